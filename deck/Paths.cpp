/*
 * Tests whether a path is taken and joins path parts.
 */
#include "deck/Paths.h"

#include <filesystem>
#include <system_error>

bool pathExists(const std::string &path)
{
    if (path.empty())
        return false;
    std::error_code error;
    // symlink_status does not follow links, so a dangling one still counts. An error gives an
    // unknown status, which reads as false.
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

std::string joinPath(const std::string &folder, const std::string &name)
{
#ifdef _WIN32
    constexpr char kSeparator = '\\';
    const bool endsWithSeparator =
        !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
#else
    constexpr char kSeparator = '/';
    const bool endsWithSeparator = !folder.empty() && folder.back() == '/';
#endif
    // "decks/" and "a" give "decks/a", without a doubled separator.
    if (endsWithSeparator)
        return folder + name;
    return folder + kSeparator + name;
}
