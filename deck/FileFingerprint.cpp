/*
 * Decides whether a file on disk still is what it was when last looked at, reading its content
 * only when nothing cheaper settles it. A fingerprint pairs the size and time from statOf with,
 * where the caller has it, a hash of the content; changedSince looks again and compares existence,
 * size, time and last the hash. ContentHasher mixes whole blocks into separate lanes and holds
 * back the remainder until more bytes or value() come. Bytes in memory and a file read in pieces
 * go through the same hasher, so their hashes can be compared.
 */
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

// Fills the result only after every query has succeeded, so a failure at any step reads as a
// missing file, never as a half-filled one. A folder or device counts as missing too.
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
    // Asked before the close, since fread returns 0 both at the end of the file and on an error.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    hash = hasher.value();
    return !failed;
}

} // namespace

void ContentHasher::update(std::string_view bytes)
{
    m_length += bytes.size();
    // Tops up the held block first, so block borders depend on the total count alone. With 32-byte
    // blocks, pieces of 20 and 50 bytes give 12 to the held block, then one whole block, and 6
    // stay held.
    if (m_filled > 0) {
        const std::size_t take = std::min(bytes.size(), kBlock - m_filled);
        std::memcpy(m_block + m_filled, bytes.data(), take);
        m_filled += take;
        bytes.remove_prefix(take);
        if (m_filled < kBlock)
            return;
        mixBlock(m_block);
        m_filled = 0;
    }
    // Whole blocks straight from the bytes, the common case.
    while (bytes.size() >= kBlock) {
        mixBlock(bytes.data());
        bytes.remove_prefix(kBlock);
    }
    std::memcpy(m_block, bytes.data(), bytes.size());
    m_filled = bytes.size();
}

std::uint64_t ContentHasher::value()
{
    if (m_filled > 0) {
        std::memset(m_block + m_filled, 0, kBlock - m_filled);
        mixBlock(m_block);
        m_filled = 0;
    }
    // Starting from the length tells content that ends in zero bytes from shorter content padded
    // with them.
    std::uint64_t h = m_length;
    for (const std::uint64_t state : m_state) {
        h = (h ^ state) * 0x9e3779b97f4a7c15ULL;
        h ^= h >> 29;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

void ContentHasher::mixBlock(const char *block)
{
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
        std::uint64_t word = 0;
        // Copied because the block may start at an address not aligned for a 64-bit word.
        std::memcpy(&word, block + lane * sizeof word, sizeof word);
        std::uint64_t &state = m_state[lane];
        state = (state ^ word) * 0x9e3779b97f4a7c15ULL;
        state ^= state >> 29;
    }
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
    // A file that cannot be read counts as changed.
    if (!hashFile(path, hash))
        return true;
    return hash != remembered.hash;
}
