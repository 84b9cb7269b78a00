/*
 * Checks that pathExists() tells present files and folders from missing and empty paths, and that
 * joinPath() puts exactly one separator between folder and name.
 */
#include "deck/Paths.h"

#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

using namespace testsupport;

TEST(PathExists, SeesFilesAndFoldersOnly)
{
    ScratchFolder folder;
    writeFile(folder.file("DECK.DAT"), "");
    EXPECT_TRUE(pathExists(folder.file("DECK.DAT")));
    EXPECT_TRUE(pathExists(folder.path().string()));
    EXPECT_FALSE(pathExists(folder.file("MISSING.DAT")));
    EXPECT_FALSE(pathExists(""));
}

TEST(JoinPath, UsesOnePlatformSeparator)
{
#ifdef _WIN32
    EXPECT_EQ(joinPath("C:\\Tally\\LSE", "LINSZEQN.DAT"), "C:\\Tally\\LSE\\LINSZEQN.DAT");
    EXPECT_EQ(joinPath("C:\\Tally\\LSE\\", "LINSZEQN.DAT"), "C:\\Tally\\LSE\\LINSZEQN.DAT");
#else
    EXPECT_EQ(joinPath("/opt/tally/lse", "LINSZEQN.DAT"), "/opt/tally/lse/LINSZEQN.DAT");
    EXPECT_EQ(joinPath("/opt/tally/lse/", "LINSZEQN.DAT"), "/opt/tally/lse/LINSZEQN.DAT");
    // The root already ends in its separator, so the name follows directly and the result must not
    // start with two slashes.
    EXPECT_EQ(joinPath("/", "LINSZEQN.DAT"), "/LINSZEQN.DAT");
#endif
}

} // namespace
