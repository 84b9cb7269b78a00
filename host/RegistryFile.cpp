/*
 * Works out which settings file applies by trying the places in order of precedence. Environment
 * variables are read through one function that treats an empty value as unset, so an empty
 * override falls through to the next place.
 */
#include "host/RegistryFile.h"

#include "deck/WideText.h"

#include <cstdlib>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

std::optional<std::string> environmentValue(const char *name)
{
#ifdef _WIN32
    std::string result = widetext::environmentText(name);
#else
    const char *value = std::getenv(name);
    if (value == nullptr)
        return std::nullopt;
    std::string result(value);
#endif
    if (result.empty())
        return std::nullopt;
    return result;
}

namespace {

const fs::path kRelativeFile = fs::path("Tally") / "registry.ini";

#ifndef _WIN32
// The error code overload makes a missing or unreachable path count as no file instead of
// throwing.
bool isFile(const fs::path &path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}
#endif

} // namespace

fs::path tallyRegistryFile()
{
    // Returned without a look at the disk, so a named file that is missing does not fall back to
    // the other places.
    if (auto named = environmentValue(kRegistryFileVariable))
        return fs::path(*named);

#ifdef _WIN32
    return fs::path(environmentValue("APPDATA").value_or(".")) / kRelativeFile;
#else
    // Relative XDG folders are invalid and are ignored, as the XDG rules say.
    fs::path userFolder;
    if (auto config = environmentValue("XDG_CONFIG_HOME"); config && config->front() == '/')
        userFolder = *config;
    else if (auto home = environmentValue("HOME"))
        userFolder = fs::path(*home) / ".config";
    fs::path userFile = userFolder.empty() ? fs::path() : userFolder / kRelativeFile;
    if (!userFile.empty() && isFile(userFile))
        return userFile;

    const std::string systemFolders = environmentValue("XDG_CONFIG_DIRS").value_or("/etc/xdg");
    std::string_view rest = systemFolders;
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        // A list such as "/a::b:/c" gives "/a", "", "b" and "/c"; only the first and last are
        // tried.
        const std::string_view folder = rest.substr(0, colon);
        rest.remove_prefix(colon == std::string_view::npos ? rest.size() : colon + 1);
        if (!folder.empty() && folder.front() == '/') {
            fs::path candidate = fs::path(folder) / kRelativeFile;
            if (isFile(candidate))
                return candidate;
        }
    }
    // No file was found, so this names the preferred place for one.
    return userFile.empty() ? fs::path("/etc/xdg") / kRelativeFile : userFile;
#endif
}
