/*
 * Drives a JournalWriter against files in a scratch folder and checks ProcessIdentity values that
 * name a process. In the journal tests start lays down the header, append adds records that a
 * background thread syncs, and discard or keep ends the journal, after which the same writer can
 * be started again. The identity tests turn an identity into text and back, then alter one part at
 * a time to see which differences make isRunning say no.
 */
#include "deck/JournalWriter.h"
#include "deck/ProcessIdentity.h"

#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

using testsupport::readFile;
using testsupport::ScratchFolder;

namespace {

TEST(JournalWriter, WritesEachRecordAtOnceAndSyncsThemAfter)
{
    ScratchFolder folder;
    const std::string path = folder.file(".deck.journal");
    JournalWriter writer;
    ASSERT_TRUE(writer.start(path, "HEADER\n"));
    EXPECT_TRUE(writer.active());
    writer.append("ONE\n");
    // Written before append returns: a process killed now has lost nothing.
    EXPECT_EQ(readFile(path), "HEADER\nONE\n");
    writer.append("TWO\n");
    // Syncing happens on the writer's thread, so failed() is asked only after this wait, when it
    // can also tell of a sync that went wrong.
    writer.waitUntilSynced();
    EXPECT_EQ(readFile(path), "HEADER\nONE\nTWO\n");
    EXPECT_FALSE(writer.failed());
#ifndef _WIN32
    EXPECT_EQ(testsupport::permissionBits(path), 0600u) << "the journal holds the user's work";
#endif
}

// The thread is woken only from its wait for a first record: records that
// come while it gathers or syncs are synced in a round of their own, and a
// record once all are synced wakes it again.
TEST(JournalWriter, EveryBurstOfRecordsIsSynced)
{
    ScratchFolder folder;
    const std::string path = folder.file(".deck.journal");
    JournalWriter writer(std::chrono::milliseconds(1));
    ASSERT_TRUE(writer.start(path, "H\n"));
    std::string written = "H\n";
    // Burst 0 appends one record, burst 3 four and burst 4 one again, so the twenty bursts append
    // 50 records.
    for (int burst = 0; burst < 20; ++burst) {
        // One record alone, then bursts of two to four.
        for (int record = 0; record <= burst % 4; ++record) {
            writer.append("R\n");
            written += "R\n";
        }
        auto synced = std::async(std::launch::async, [&writer] { writer.waitUntilSynced(); });
        ASSERT_EQ(synced.wait_for(std::chrono::seconds(20)), std::future_status::ready)
            << "burst " << burst << " was never synced";
    }
    EXPECT_EQ(readFile(path), written);
    EXPECT_FALSE(writer.failed());
}

TEST(JournalWriter, DiscardRemovesAndKeepLeavesTheJournal)
{
    ScratchFolder folder;
    const std::string first = folder.file("first");
    const std::string second = folder.file("second");
    JournalWriter writer;
    ASSERT_TRUE(writer.start(first, "A\n"));
    writer.discard();
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_FALSE(writer.active());
    // Must leave no trace: had this record been held over, it would show up in the second journal,
    // read below.
    writer.append("IGNORED\n");

    ASSERT_TRUE(writer.start(second, "B\n"));
    writer.append("C\n");
    writer.keep();
    EXPECT_EQ(readFile(second), "B\nC\n");
    // A new start replaces a kept journal's file at the same place.
    ASSERT_TRUE(writer.start(second, "D\n"));
    writer.keep();
    EXPECT_EQ(readFile(second), "D\n");
}

TEST(JournalWriter, AFolderThatTakesNoFileIsReported)
{
    JournalWriter writer;
    EXPECT_FALSE(writer.start("/nonexistent-folder/for/sure/journal", "H\n"));
    EXPECT_FALSE(writer.active());
}

TEST(ProcessIdentity, ReadsBackFromItsText)
{
    const ProcessIdentity who{77, "host with blanks", "boot:id", 99};
    ProcessIdentity read;
    ASSERT_TRUE(parseIdentity(formatIdentity(who), read));
    EXPECT_EQ(read, who);
    EXPECT_FALSE(parseIdentity("12 x", read));
    EXPECT_FALSE(parseIdentity("12 3 99:short", read));
}

TEST(ProcessIdentity, ThisProcessRunsAndOthersAreToldApart)
{
    const ProcessIdentity self = currentProcess();
    EXPECT_GT(self.pid, 0);
    EXPECT_TRUE(isRunning(self));
    // The pid is still live here, so only the boot text can give the answer; when this system
    // yields no boot text, the difference is not counted.
    ProcessIdentity earlierBoot = self;
    earlierBoot.boot = "another boot";
    EXPECT_EQ(isRunning(earlierBoot), self.boot.empty());
    ProcessIdentity reused = self;
    // A start time of 0 counts as unknown: 500 against 501 means another process, but 0 against 1
    // still passes as running.
    reused.started = self.started + 1; // the same id, given to a later process
    EXPECT_EQ(isRunning(reused), self.started == 0);
    ProcessIdentity elsewhere = self;
    elsewhere.host += "-other";
    elsewhere.pid = 1;
    EXPECT_TRUE(isRunning(elsewhere)) << "another host's process cannot be looked at";
}

#ifndef _WIN32
TEST(ProcessIdentity, AnEndedProcessIsNotRunning)
{
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    if (child == 0) {
        // Taken inside the child, because currentProcess describes its caller.
        const ProcessIdentity who = currentProcess();
        const std::string text = formatIdentity(who);
        (void)!write(pipeEnds[1], text.data(), text.size());
        // Leaves without running the exit handlers or flushing the stdio buffers copied from the
        // parent test program.
        _exit(0);
    }
    // With the parent's write end closed, the read below returns 0 if the child dies before
    // writing, instead of blocking forever.
    close(pipeEnds[1]);
    char buffer[512] = {};
    const ssize_t size = read(pipeEnds[0], buffer, sizeof buffer - 1);
    close(pipeEnds[0]);
    int status = 0;
    // Reaps the child; until then its pid would linger as a zombie and could still be found.
    waitpid(child, &status, 0);
    ProcessIdentity who;
    ASSERT_GT(size, 0);
    ASSERT_TRUE(parseIdentity(std::string(buffer, static_cast<std::size_t>(size)), who));
    EXPECT_EQ(who.pid, child);
    EXPECT_FALSE(isRunning(who));
}
#endif

} // namespace
