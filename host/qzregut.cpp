#include "host/qzregut.h"

#include "host/IniFile.h"
#include "host/RegistryFile.h"

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

struct OpenProduct
{
    IniFile settings;
    std::string section;
    fs::path folder; // of the profile file, absolute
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

} // namespace

extern "C" int QzRegInitializeProduct(const char *product, int /*flags*/)
{
    openProduct().reset();
    if (product == nullptr)
        return 0;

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
    const auto value = product->settings.value(product->section, key);
    if (!value || value->empty())
        return 0;

    const std::string folder = resolvedFolder(product->folder, *value).string();
    if (folder.size() >= static_cast<std::size_t>(size))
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
