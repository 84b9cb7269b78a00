/*
 * Checks on real files that a BackgroundRemover deletes the paths handed to removeAll, whether the
 * test waits with waitUntilDone or lets the remover go out of scope.
 */
#include "deck/BackgroundRemover.h"

#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>

namespace {

using namespace testsupport;
namespace stdfs = std::filesystem;

TEST(BackgroundRemoverTest, RemovesEachBatchInTurnAndSkipsWhatIsGone)
{
    ScratchFolder scratch;
    const std::string a = (scratch.path() / "A.tmp").string();
    const std::string b = (scratch.path() / "B.tmp").string();
    const std::string c = (scratch.path() / "C.tmp").string();
    const std::string kept = (scratch.path() / "DECK.DAT").string();
    for (const std::string &path : {a, b, c, kept})
        writeFile(path, "bytes");

    BackgroundRemover remover;
    // The missing path stands between two real ones, so B.tmp goes only if the remover carries on
    // past it.
    remover.removeAll({a, (scratch.path() / "MISSING.tmp").string(), b});
    remover.removeAll({c});
    remover.waitUntilDone();

    EXPECT_EQ(folderEntries(scratch.path()), std::set<std::string>{"DECK.DAT"});
    remover.waitUntilDone(); // nothing left to wait for
}

TEST(BackgroundRemoverTest, GoingAwayWaitsForItsRemovals)
{
    ScratchFolder scratch;
    const std::string old = (scratch.path() / "OLD.tmp").string();
    writeFile(old, std::string(std::size_t(4) << 20, 'x'));
    {
        // The inner scope destroys the remover before the check, with no call to waitUntilDone, so
        // the destructor itself has to wait.
        BackgroundRemover remover;
        remover.removeAll({old});
    }
    EXPECT_FALSE(stdfs::exists(old));
}

} // namespace
