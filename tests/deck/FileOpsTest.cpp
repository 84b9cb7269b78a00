// The platform's file calls a read relies on, apart from the save's steps.

#include "deck/FileOps.h"

#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>

namespace {

// A whole-file read takes a buffer the size of the file and one byte more,
// within the piece size, and never less than 64 KiB: the size is a hint.
TEST(ReadBufferSizeTest, FollowsTheFileWithinItsBounds)
{
    constexpr std::size_t kKiB = 1024;
    constexpr std::size_t kMiB = 1024 * kKiB;
    struct Case
    {
        std::size_t pieceSize;
        unsigned long long fileSize;
        std::size_t buffer;
    };
    const Case cases[] = {
        {kMiB, 0, 64 * kKiB},               // an empty file, or one that tells no size
        {kMiB, 10 * kKiB, 64 * kKiB},       // a small deck
        {kMiB, 300 * kKiB, 300 * kKiB + 1}, // the whole file at once, and its end
        {kMiB, kMiB - 1, kMiB},
        {kMiB, kMiB, kMiB}, // a large deck: a piece at a time
        {kMiB, 1ull << 40, kMiB},
        {4 * kKiB, 10 * kKiB, 4 * kKiB}, // a small piece size wins over the floor
        {0, 0, 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(fileops::readBufferSize(c.pieceSize, c.fileSize), c.buffer)
            << "piece " << c.pieceSize << ", file " << c.fileSize;
    }
}

#ifdef __linux__
// Files that report no size (those under /proc) are still read whole.
TEST(ReadBufferSizeTest, FileThatReportsNoSizeIsReadWhole)
{
    std::string bytes;
    ASSERT_EQ(fileops::readRegularFile("/proc/self/status", bytes), fileops::ReadResult::Ok);
    EXPECT_NE(bytes.find("Name:"), std::string::npos);
    EXPECT_NE(bytes.find("VmRSS:"), std::string::npos);
}
#endif

#ifdef _WIN32
// The folder lock's file is there while the lock is held and gone after; one
// left by a machine that stopped while it held it is taken over, not waited
// for.
TEST(FolderLockTest, TheLockFileLivesOnlyWhileHeldAndALeftOverOneIsTakenOver)
{
    const testsupport::ScratchFolder scratch;
    const std::filesystem::path lockFile = scratch.path() / fileops::kFolderLockName;
    const std::string deck = scratch.file("DECK.DAT");
    {
        const fileops::FolderLock lock(deck);
        EXPECT_TRUE(std::filesystem::exists(lockFile));
    }
    EXPECT_FALSE(std::filesystem::exists(lockFile));

    testsupport::writeFile(lockFile, "");
    {
        const fileops::FolderLock lock(deck);
        EXPECT_TRUE(std::filesystem::exists(lockFile));
    }
    EXPECT_FALSE(std::filesystem::exists(lockFile));
}
#endif

} // namespace
