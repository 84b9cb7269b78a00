#include "deck/FileFingerprint.h"

#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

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
    for (int i = 0; bytes.size() < 3 * 1024 * 1024 + 5; ++i)
        bytes += "LINE " + std::to_string(i) + "\n";
    writeFile(path, bytes);
    const FileFingerprint remembered = fingerprintWithContent(path, bytes);
    stdfs::last_write_time(path, stdfs::last_write_time(path) + std::chrono::hours(1));
    EXPECT_FALSE(changedSince(path, remembered));
    bytes[bytes.size() / 2] ^= 1;
    writeFile(path, bytes);
    stdfs::last_write_time(path, stdfs::last_write_time(path) + std::chrono::hours(2));
    EXPECT_TRUE(changedSince(path, remembered));
    EXPECT_NE(contentHash("AB"), contentHash(std::string_view("AB\0", 3))) << "a zero byte counts";
}

TEST(FileFingerprintTest, AFileOnlyLookedAtIsChangedWhenItsTimeMoves)
{
    ScratchFolder scratch;
    const std::string path = scratch.file("MASTER.DAT");
    writeFile(path, "ABCD\n");
    const FileFingerprint remembered = fingerprintOf(path);
    EXPECT_FALSE(remembered.hashed);
    EXPECT_FALSE(changedSince(path, remembered));
    stdfs::last_write_time(path, stdfs::last_write_time(path) + std::chrono::hours(1));
    EXPECT_TRUE(changedSince(path, remembered));
}

TEST(FileFingerprintTest, MissingThenAndNowIsNoChangeAndNothingRememberedIsNone)
{
    ScratchFolder scratch;
    const std::string path = scratch.file("NONE.DAT");
    const FileFingerprint missing = fingerprintOf(path);
    EXPECT_TRUE(missing.known);
    EXPECT_FALSE(missing.exists);
    EXPECT_FALSE(changedSince(path, missing));
    writeFile(path, "");
    EXPECT_TRUE(changedSince(path, missing)) << "made since";
    EXPECT_FALSE(changedSince(path, FileFingerprint{}));
}

} // namespace
