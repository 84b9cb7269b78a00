#include "host/qzregut.h"

#include "host/IniFile.h"
#include "host/RegistryFile.h"

#include <cstring>
#include <cwchar>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#ifdef _WIN32
#include "deck/WideText.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace {

struct OpenProduct
{
    IniFile settings;
    std::string section;
    fs::path folder; // of the profile file, absolute
#ifdef _WIN32
    // Where the product's key was found, when it came from the registry.
    HKEY registryRoot = nullptr;
#endif
};

// The utility keeps one product open per process, as the host's does.
std::optional<OpenProduct> &openProduct()
{
    static std::optional<OpenProduct> product;
    return product;
}

// Absolute, so that the folder still names the same place after the
// program has changed its current directory.
fs::path resolvedFolder(const fs::path &base, const std::string &value)
{
    fs::path folder(value);
    if (folder.is_relative())
        folder = base / folder;
    folder = folder.lexically_normal();
    // "help/" names the same folder as "help"; callers append their own separator.
    if (!folder.has_filename() && folder != folder.root_path())
        folder = folder.parent_path();
    return folder;
}

#ifdef _WIN32
std::wstring productKey(const std::string &product)
{
    return widetext::widen("Software\\" + product);
}

// The host's own place for its folders: the product's key under the
// current user, else under the machine.
HKEY registryRootOf(const std::string &product)
{
    for (const HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        HKEY key = nullptr;
        if (::RegOpenKeyExW(root, productKey(product).c_str(), 0, KEY_READ, &key) ==
            ERROR_SUCCESS) {
            ::RegCloseKey(key);
            return root;
        }
    }
    return nullptr;
}

// A text value of the product's key; empty when it has none.
std::string registryValue(HKEY root, const std::string &product, const char *name)
{
    const std::wstring wideName = widetext::widen(name);
    // A REG_EXPAND_SZ value comes expanded, as a REG_SZ.
    const DWORD flags = RRF_RT_REG_SZ;
    DWORD bytes = 0;
    if (::RegGetValueW(root, productKey(product).c_str(), wideName.c_str(), flags, nullptr, nullptr,
                       &bytes) != ERROR_SUCCESS ||
        bytes < sizeof(wchar_t))
        return {};
    std::wstring value(bytes / sizeof(wchar_t), L'\0');
    if (::RegGetValueW(root, productKey(product).c_str(), wideName.c_str(), flags, nullptr,
                       value.data(), &bytes) != ERROR_SUCCESS)
        return {};
    value.resize(std::wcslen(value.c_str()));
    return widetext::narrow(value);
}
#endif

// The folder stored under `key`, as the product's settings give it.
std::string storedFolder(const OpenProduct &product, const char *key)
{
#ifdef _WIN32
    if (product.registryRoot)
        return registryValue(product.registryRoot, product.section, key);
#endif
    const auto value = product.settings.value(product.section, key);
    if (!value || value->empty())
        return {};
    return resolvedFolder(product.folder, *value).string();
}

} // namespace

extern "C" int QzRegInitializeProduct(const char *product, int /*flags*/)
{
    openProduct().reset();
    if (product == nullptr)
        return 0;
#ifdef _WIN32
    // Without a settings file named for the purpose, the Windows registry.
    if (!environmentValue(kRegistryFileVariable)) {
        const HKEY root = registryRootOf(product);
        if (!root)
            return 0;
        openProduct() = OpenProduct{IniFile{}, product, {}, root};
        return 1;
    }
#endif

    const fs::path file = tallyRegistryFile();
    auto settings = IniFile::load(file.string());
    if (!settings || !settings->hasSection(product))
        return 0;

    std::error_code ec;
    fs::path absoluteFile = fs::absolute(file, ec);
    if (ec)
        absoluteFile = file;
    openProduct() = OpenProduct{std::move(*settings), product, absoluteFile.parent_path()};
    return 1;
}

extern "C" int QzRegGetInstallDir(const char *key, char *buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return 0;
    buffer[0] = '\0';

    const auto &product = openProduct();
    if (!product || key == nullptr)
        return 0;
    const std::string folder = storedFolder(*product, key);
    if (folder.empty() || folder.size() >= static_cast<std::size_t>(size))
        return 0;
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return 1;
}

extern "C" int QzRegTerminateProduct(void)
{
    const bool wasOpen = openProduct().has_value();
    openProduct().reset();
    return wasOpen ? 1 : 0;
}
