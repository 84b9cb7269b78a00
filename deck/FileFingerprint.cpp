#include "deck/FileFingerprint.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <system_error>

namespace {

struct Stat
{
    bool exists = false;
    std::uintmax_t size = 0;
    std::int64_t modified = 0;
};

Stat statOf(const std::string &path)
{
    Stat result;
    if (path.empty())
        return result;
    std::error_code error;
    const std::filesystem::path file(path);
    if (!std::filesystem::is_regular_file(file, error))
        return result;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error)
        return result;
    const auto time = std::filesystem::last_write_time(file, error);
    if (error)
        return result;
    result.exists = true;
    result.size = size;
    result.modified = static_cast<std::int64_t>(time.time_since_epoch().count());
    return result;
}

bool readWhole(const std::string &path, std::string &bytes)
{
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

} // namespace

std::uint64_t contentHash(std::string_view bytes)
{
    return static_cast<std::uint64_t>(std::hash<std::string_view>{}(bytes));
}

FileFingerprint fingerprintWithContent(const std::string &path, std::string_view bytes)
{
    const Stat now = statOf(path);
    FileFingerprint result;
    result.known = true;
    result.exists = now.exists;
    if (!now.exists)
        return result;
    result.size = now.size;
    result.modified = now.modified;
    result.hashed = true;
    result.hash = contentHash(bytes);
    return result;
}

FileFingerprint fingerprintOf(const std::string &path)
{
    const Stat now = statOf(path);
    FileFingerprint result;
    result.known = true;
    result.exists = now.exists;
    result.size = now.size;
    result.modified = now.modified;
    return result;
}

bool changedSince(const std::string &path, const FileFingerprint &remembered)
{
    if (!remembered.known)
        return false;
    const Stat now = statOf(path);
    if (now.exists != remembered.exists)
        return true;
    if (!now.exists)
        return false;
    if (now.size != remembered.size)
        return true;
    if (now.modified == remembered.modified)
        return false;
    // Same size, another time: only the content can tell.
    if (!remembered.hashed)
        return true;
    std::string bytes;
    if (!readWhole(path, bytes))
        return true;
    return contentHash(bytes) != remembered.hash;
}
