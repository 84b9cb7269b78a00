/*
 * Checks when a file counts as changed since it was remembered. A fingerprint made with the
 * content is judged by that content, so a new time alone does not matter; one made by looking at
 * the file only is judged changed when its time moves. The tests write a file, remember it, alter
 * it and ask again. Others check that ContentHasher, fed piece by piece, agrees with contentHash
 * over the whole.
 */
#include "deck/FileFingerprint.h"

#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

namespace stdfs = std::filesystem;
using testsupport::ScratchFolder;
using testsupport::writeFile;

TEST(FileFingerprintTest, AHashedFileIsChangedOnlyWhenItsContentIs)
{
    ScratchFolder scratch;
    const std::string path = scratch.file("DECK.DAT");
    writeFile(path, "ABCD\n");
    const FileFingerprint remembered = fingerprintWithContent(path, "ABCD\n");
    EXPECT_FALSE(changedSince(path, remembered));

    const auto time = stdfs::last_write_time(path);
    stdfs::last_write_time(path, time + std::chrono::hours(1));
    EXPECT_FALSE(changedSince(path, remembered)) << "touched";
    writeFile(path, "ABCE\n");
    // The time is moved by hand because a quick rewrite may get the same time as before, and the
    // size is the same as well. Two hours differ from both the remembered time and the touched
    // one.
    stdfs::last_write_time(path, time + std::chrono::hours(2));
    EXPECT_TRUE(changedSince(path, remembered)) << "same size, new content";
    writeFile(path, "ABCD\nE\n");
    EXPECT_TRUE(changedSince(path, remembered)) << "grown";
    writeFile(path, "ABCD\n");
    EXPECT_FALSE(changedSince(path, remembered)) << "written back as it was";
    stdfs::remove(path);
    EXPECT_TRUE(changedSince(path, remembered)) << "gone";
}

TEST(FileFingerprintTest, AFileReadInPiecesHashesAsTheBytesInHand)
{
    ScratchFolder scratch;
    const std::string path = scratch.file("LARGE.DAT");
    std::string bytes;
    // The length runs past 3 MiB by a few bytes, so it does not end on a round block size.
    for (int i = 0; bytes.size() < 3 * 1024 * 1024 + 5; ++i)
        bytes += "LINE " + std::to_string(i) + "\n";
    writeFile(path, bytes);
    const FileFingerprint remembered = fingerprintWithContent(path, bytes);
    stdfs::last_write_time(path, stdfs::last_write_time(path) + std::chrono::hours(1));
    EXPECT_FALSE(changedSince(path, remembered));
    // One flipped bit in the middle leaves the size as it was, so only the content can tell.
    bytes[bytes.size() / 2] ^= 1;
    writeFile(path, bytes);
    stdfs::last_write_time(path, stdfs::last_write_time(path) + std::chrono::hours(2));
    EXPECT_TRUE(changedSince(path, remembered));
    // The length is given because the literal alone would end at its zero byte.
    EXPECT_NE(contentHash("AB"), contentHash(std::string_view("AB\0", 3))) << "a zero byte counts";
}

TEST(FileFingerprintTest, TheHashIsTheSameHoweverTheBytesAreCut)
{
    std::string bytes;
    // 7 is odd, so 256 steps in a row give 256 different byte values, and 300 bytes hold them all.
    for (int i = 0; i < 300; ++i)
        bytes += static_cast<char>(i * 7);
    const std::uint64_t whole = contentHash(bytes);
    for (std::size_t size = 1; size <= 70; ++size) {
        ContentHasher hasher;
        // substr shortens the last piece: at 70 bytes a piece the fifth has only 20.
        for (std::size_t at = 0; at < bytes.size(); at += size)
            hasher.update(std::string_view(bytes).substr(at, size));
        EXPECT_EQ(hasher.length(), bytes.size());
        EXPECT_EQ(hasher.value(), whole) << "in pieces of " << size;
    }
    // Words that trade places, a byte moved within a word, a longer run of
    // zeros: each is another content.
    const std::string a(16, 'A');
    EXPECT_NE(contentHash(std::string(8, 'A') + std::string(8, 'B')),
              contentHash(std::string(8, 'B') + std::string(8, 'A')));
    EXPECT_NE(contentHash("ABCDEFGH"), contentHash("BACDEFGH"));
    EXPECT_NE(contentHash(std::string(32, '\0')), contentHash(std::string(33, '\0')));
    EXPECT_NE(contentHash(a + a + a), contentHash(a + a + a + "A"));
}

TEST(FileFingerprintTest, AFileOnlyLookedAtIsChangedWhenItsTimeMoves)
{
    ScratchFolder scratch;
    const std::string path = scratch.file("MASTER.DAT");
    writeFile(path, "ABCD\n");
    const FileFingerprint remembered = fingerprintOf(path);
    EXPECT_FALSE(remembered.hashed);
    EXPECT_FALSE(changedSince(path, remembered));
    // The content stays the same, yet without a hash the moved time is enough.
    stdfs::last_write_time(path, stdfs::last_write_time(path) + std::chrono::hours(1));
    EXPECT_TRUE(changedSince(path, remembered));
}

TEST(FileFingerprintTest, MissingThenAndNowIsNoChangeAndNothingRememberedIsNone)
{
    ScratchFolder scratch;
    const std::string path = scratch.file("NONE.DAT");
    const FileFingerprint missing = fingerprintOf(path);
    // Known but not existing means that the file was looked for and not found. A default
    // fingerprint has looked at nothing, so it reports no change below although the file is there
    // by then.
    EXPECT_TRUE(missing.known);
    EXPECT_FALSE(missing.exists);
    EXPECT_FALSE(changedSince(path, missing));
    writeFile(path, "");
    EXPECT_TRUE(changedSince(path, missing)) << "made since";
    EXPECT_FALSE(changedSince(path, FileFingerprint{}));
}

} // namespace
