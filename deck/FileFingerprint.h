#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What a file on disk was when the editor last read or wrote it, so that a
// change made by another program can be noticed before a save overwrites it.
struct FileFingerprint
{
    bool known = false;  // false until a load or a save has looked
    bool exists = false; // a missing file is remembered as missing
    std::uintmax_t size = 0;
    std::int64_t modified = 0; // the modification time in the clock's ticks
    bool hashed = false;       // whether `hash` was taken
    std::uint64_t hash = 0;    // of the whole content
};

// A 64-bit hash taken word by word, so that a file can be hashed as it is
// read or written, in pieces of any size, without holding it whole: the
// pieces give the same value however the content is cut.
class ContentHasher
{
public:
    void update(std::string_view bytes);
    // The hash of everything given so far; taken once, at the end.
    std::uint64_t value();
    // The bytes given so far.
    std::uint64_t length() const { return m_length; }

private:
    // Four words at a time, each into a state of its own, so the four
    // multiplications do not wait on each other: the hash keeps up with the
    // disk.
    static constexpr std::size_t kLanes = 4;
    static constexpr std::size_t kBlock = kLanes * sizeof(std::uint64_t);
    void mixBlock(const char *block);

    std::uint64_t m_state[kLanes] = {0x6a09e667f3bcc909ULL, 0xbb67ae8584caa73bULL,
                                     0x3c6ef372fe94f82bULL, 0xa54ff53a5f1d36f1ULL};
    std::uint64_t m_length = 0;
    char m_block[kBlock] = {};
    std::size_t m_filled = 0;
};

// A hash of `bytes`, the same whether taken at once or as a file is read.
std::uint64_t contentHash(std::string_view bytes);

// The file at `path` with the content the caller already has in hand (just
// read or just written): its size and time from the file system, its hash
// from `bytes`, with no second read.
FileFingerprint fingerprintWithContent(const std::string &path, std::string_view bytes);
// The same with the content's hash (contentHash or a ContentHasher's value)
// taken as the bytes went by.
FileFingerprint fingerprintWithHash(const std::string &path, std::uint64_t hash);
// The file at `path` as the file system describes it, without reading it:
// no hash, so any later change of its time counts as a change.
FileFingerprint fingerprintOf(const std::string &path);

// Whether the file is no longer what `remembered` says. A file missing then
// and now is unchanged; a file whose time moved but whose content is the
// same (touched, or rewritten with the same bytes) is unchanged when its hash
// was taken; nothing remembered is no change.
bool changedSince(const std::string &path, const FileFingerprint &remembered);
