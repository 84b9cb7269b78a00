#include "deck/FileFingerprint.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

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

// The hash of the file's content as it is read; false when it cannot be.
bool hashFile(const std::string &path, std::uint64_t &hash)
{
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    ContentHasher hasher;
    std::vector<char> buffer(1 << 20);
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), file)) > 0)
        hasher.update(std::string_view(buffer.data(), got));
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    hash = hasher.value();
    return !failed;
}

} // namespace

void ContentHasher::update(std::string_view bytes)
{
    m_length += bytes.size();
    while (!bytes.empty()) {
        // Whole words straight from the bytes, the common case.
        if (m_filled == 0) {
            while (bytes.size() >= sizeof m_word) {
                std::uint64_t word = 0;
                std::memcpy(&word, bytes.data(), sizeof word);
                mix(word);
                bytes.remove_prefix(sizeof word);
            }
            if (bytes.empty())
                break;
        }
        const std::size_t take = std::min(bytes.size(), sizeof m_word - m_filled);
        std::memcpy(m_word + m_filled, bytes.data(), take);
        m_filled += take;
        bytes.remove_prefix(take);
        if (m_filled == sizeof m_word)
            mixWord();
    }
}

std::uint64_t ContentHasher::value()
{
    if (m_filled > 0) {
        std::memset(m_word + m_filled, 0, sizeof m_word - m_filled);
        mixWord();
    }
    std::uint64_t h = m_state ^ m_length;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

void ContentHasher::mix(std::uint64_t word)
{
    m_state = (m_state ^ word) * 0x9e3779b97f4a7c15ULL;
    m_state ^= m_state >> 29;
}

void ContentHasher::mixWord()
{
    std::uint64_t word = 0;
    std::memcpy(&word, m_word, sizeof word);
    mix(word);
    m_filled = 0;
}

std::uint64_t contentHash(std::string_view bytes)
{
    ContentHasher hasher;
    hasher.update(bytes);
    return hasher.value();
}

FileFingerprint fingerprintWithContent(const std::string &path, std::string_view bytes)
{
    return fingerprintWithHash(path, contentHash(bytes));
}

FileFingerprint fingerprintWithHash(const std::string &path, std::uint64_t hash)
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
    result.hash = hash;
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
    std::uint64_t hash = 0;
    if (!hashFile(path, hash))
        return true;
    return hash != remembered.hash;
}
