// Two editors saving through the real file system, each in a process of its
// own: one is held at a chosen step of its save (the pause a slow disk or a
// large deck makes) while the other goes for the same files; then the first
// is let go. What each ends with, and what the files hold, must be what one
// save after the other gives: never a save landing unseen inside another.

#include "deck/AtomicSave.h"
#include "deck/FileFingerprint.h"
#include "deck/SaveFileSystem.h"
#include "deck/SaveRecovery.h"

#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace testsupport;
namespace stdfs = std::filesystem;

constexpr int kSaved = 10;
constexpr int kRefused = 11;
constexpr int kFailed = 12;
constexpr int kRecovered = 13;

// A pipe the parent lets a held child go through, and one the child says it
// is held through.
struct Hold
{
    int held[2] = {-1, -1};
    int release[2] = {-1, -1};

    Hold()
    {
        EXPECT_EQ(::pipe(held), 0);
        EXPECT_EQ(::pipe(release), 0);
    }
    ~Hold()
    {
        for (const int fd : {held[0], held[1], release[0], release[1]}) {
            if (fd >= 0)
                ::close(fd);
        }
    }
    // In the child, at the step it is held at.
    void stop()
    {
        char byte = 'h';
        (void)!::write(held[1], &byte, 1);
        (void)!::read(release[0], &byte, 1);
    }
    // In the parent.
    bool waitUntilHeld()
    {
        char byte = 0;
        return ::read(held[0], &byte, 1) == 1;
    }
    void letGo()
    {
        const char byte = 'g';
        (void)!::write(release[1], &byte, 1);
    }
};

// The real file system, holding the process at the `number`th call of
// `holdAt`.
class HeldFileSystem final : public ForwardingFileSystem
{
public:
    HeldFileSystem(Hold *hold, std::string holdAt, int number = 1)
        : m_hold(hold), m_holdAt(std::move(holdAt)), m_number(number)
    {
    }

    bool createTemporary(const std::string &nearPath, std::string &temporaryPath) override
    {
        step("createTemporary");
        return ForwardingFileSystem::createTemporary(nearPath, temporaryPath);
    }
    bool sync(const std::string &path) override
    {
        step("sync");
        return ForwardingFileSystem::sync(path);
    }
    bool rename(const std::string &from, const std::string &to) override
    {
        step("rename");
        return ForwardingFileSystem::rename(from, to);
    }
    // Nothing of these saves goes outside the scratch folder.
    std::string stateFolder() override { return {}; }
    std::string cacheFolder() override { return {}; }

private:
    void step(const char *call)
    {
        if (m_hold && m_holdAt == call && --m_number == 0) {
            m_hold->stop();
            m_hold = nullptr;
        }
    }

    Hold *m_hold;
    std::string m_holdAt;
    int m_number;
};

// Whether process `pid` waits for a lock another holds, as /proc/locks
// lists such a waiter ("->").
bool waitsForALock(pid_t pid)
{
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        if (line.find("->") == std::string::npos)
            continue;
        std::istringstream words(line);
        std::string word;
        while (words >> word) {
            if (word == std::to_string(pid))
                return true;
        }
    }
    return false;
}

// Waits until `pid` is held at a lock, or has ended (a save that takes no
// lock runs straight through). Not a timing of the test: the wait ends as
// soon as either is seen.
void waitUntilBlockedOrEnded(pid_t pid)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitsForALock(pid))
            return;
        // Ended, but left for exitCodeOf to collect.
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

int exitCodeOf(pid_t pid)
{
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// An editor's save: it loaded both files as `deckWas` and `masterWas` and
// writes `bytes` to both only if they still are.
int editorSave(const std::vector<std::string> &paths, const FileFingerprint &deckWas,
               const FileFingerprint &masterWas, const std::string &bytes, HeldFileSystem &fs)
{
    const BytesSource content(bytes);
    SaveRequest request;
    request.paths = paths;
    request.content = &content;
    request.fs = &fs;
    request.stillAsChecked = [&] {
        return !changedSince(paths[0], deckWas) && !changedSince(paths[1], masterWas);
    };
    switch (saveContent(request).result) {
    case SaveOutcome::Result::Saved:
        return kSaved;
    case SaveOutcome::Result::Refused:
        return kRefused;
    default:
        return kFailed;
    }
}

class TwoEditors : public testing::Test
{
protected:
    TwoEditors()
    {
        stdfs::create_directories(m_scratch.path() / "decks1");
        stdfs::create_directories(m_scratch.path() / "decks2");
        stdfs::create_directories(m_scratch.path() / "master");
        writeFile(m_deck1, "* DECK ONE\r\n");
        writeFile(m_deck2, "* DECK TWO\r\n");
        writeFile(m_master, "* THE MASTER COPY\r\n");
    }

    // Forks an editor that saves `bytes` to `deck` and the master copy,
    // having loaded them as they are now.
    pid_t startSave(const std::string &deck, const std::string &bytes, Hold *hold,
                    const char *holdAt, int number = 1)
    {
        const FileFingerprint deckWas = fingerprintWithContent(deck, readFile(deck));
        const FileFingerprint masterWas = fingerprintWithContent(m_master, readFile(m_master));
        const pid_t child = ::fork();
        if (child == 0) {
            HeldFileSystem fs(hold, holdAt ? holdAt : "", number);
            ::_exit(editorSave({deck, m_master}, deckWas, masterWas, bytes, fs));
        }
        return child;
    }

    ScratchFolder m_scratch;
    const std::string m_deck1 = (m_scratch.path() / "decks1" / "DECK1.DAT").string();
    const std::string m_deck2 = (m_scratch.path() / "decks2" / "DECK2.DAT").string();
    const std::string m_master = (m_scratch.path() / "master" / "LINSZEQN.DAT").string();
};

struct RaceRow
{
    const char *name;
    bool sameDeck; // the second editor is on the first one's deck, or on another
    bool firstHeldFirst;
};

class SaveRace : public TwoEditors, public testing::WithParamInterface<RaceRow>
{
};

// The first save is held between its check of the files and its write; the
// second reaches its own check meanwhile. It must wait for the first and
// then find the files changed: refused, nothing written, the first save's
// lines in place.
TEST_P(SaveRace, TheSecondSaveSeesTheFirst)
{
    const std::string firstDeck = m_deck1;
    const std::string secondDeck = GetParam().sameDeck ? m_deck1 : m_deck2;
    const std::string firstLines = "* SAVED BY THE FIRST EDITOR\r\n";
    const std::string secondLines = "* SAVED BY THE SECOND ONE\r\n";
    const std::string secondDeckBefore = readFile(secondDeck);

    Hold hold;
    const pid_t first = startSave(firstDeck, firstLines, &hold, "createTemporary");
    ASSERT_GT(first, 0);
    ASSERT_TRUE(hold.waitUntilHeld());
    const pid_t second = startSave(secondDeck, secondLines, nullptr, nullptr);
    ASSERT_GT(second, 0);
    waitUntilBlockedOrEnded(second);
    hold.letGo();

    EXPECT_EQ(exitCodeOf(first), kSaved);
    EXPECT_EQ(exitCodeOf(second), kRefused);
    EXPECT_EQ(readFile(m_master), firstLines);
    EXPECT_EQ(readFile(firstDeck), firstLines);
    if (!GetParam().sameDeck) {
        EXPECT_EQ(readFile(secondDeck), secondDeckBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(Editors, SaveRace,
                         testing::Values(RaceRow{"OnTheSameDeck", true, true},
                                         RaceRow{"OnTwoDecksOfOneInstall", false, true}),
                         [](const testing::TestParamInfo<RaceRow> &row) {
                             return std::string(row.param.name);
                         });

// Each of the two editors in turn holds its save while the other comes: who
// reaches the lock first saves, and the other is refused, whichever it is.
TEST_F(TwoEditors, EitherOrderGivesOneSaveAndOneRefusal)
{
    for (const bool deckOneFirst : {true, false}) {
        SCOPED_TRACE(deckOneFirst ? "deck one first" : "deck two first");
        writeFile(m_master, "* THE MASTER COPY\r\n");
        const std::string firstDeck = deckOneFirst ? m_deck1 : m_deck2;
        const std::string secondDeck = deckOneFirst ? m_deck2 : m_deck1;
        Hold hold;
        const pid_t first = startSave(firstDeck, "* FIRST\r\n", &hold, "createTemporary");
        ASSERT_TRUE(hold.waitUntilHeld());
        const pid_t second = startSave(secondDeck, "* SECOND\r\n", nullptr, nullptr);
        waitUntilBlockedOrEnded(second);
        hold.letGo();
        EXPECT_EQ(exitCodeOf(first), kSaved);
        EXPECT_EQ(exitCodeOf(second), kRefused);
        EXPECT_EQ(readFile(m_master), "* FIRST\r\n");
    }
}

// A save of deck one is held in its first sync, its temporaries beside both
// files; an editor starting on deck two looks for leftovers of a save of its
// own in the master copy's folder. It must wait for the running save rather
// than take that save's temporary for a leftover.
TEST_F(TwoEditors, AStartingEditorDoesNotSweepARunningSave)
{
    Hold hold;
    const pid_t saving = startSave(m_deck1, "* SAVED WHILE ANOTHER STARTED\r\n", &hold, "sync");
    ASSERT_TRUE(hold.waitUntilHeld());
    const pid_t starting = ::fork();
    if (starting == 0) {
        const SaveRecovery recovery = recoverSaveOf({m_deck2, m_master});
        ::_exit(recovery.outcome == SaveRecovery::Outcome::None && recovery.leftoversRemoved == 0
                    ? kRecovered
                    : kFailed);
    }
    waitUntilBlockedOrEnded(starting);
    hold.letGo();

    EXPECT_EQ(exitCodeOf(saving), kSaved);
    EXPECT_EQ(exitCodeOf(starting), kRecovered);
    EXPECT_EQ(readFile(m_deck1), "* SAVED WHILE ANOTHER STARTED\r\n");
    EXPECT_EQ(readFile(m_master), "* SAVED WHILE ANOTHER STARTED\r\n");
    EXPECT_EQ(folderEntries(m_scratch.path() / "master"), std::set<std::string>{"LINSZEQN.DAT"});
}

// A save of deck one dies before it puts the master copy in place; deck two
// is saved afterwards, so the master copy holds deck two's newer lines. The
// recovery of deck one's save must not roll the master copy back to deck
// one's lines: it leaves it, says so, and says where deck one's lines are.
TEST_F(TwoEditors, RecoveryLeavesAMasterCopySavedSince)
{
    const std::string deckOneLines = "* DECK ONE, SAVED WHEN THE EDITOR DIED\r\n";
    Hold hold;
    // Renames: the record, the deck, then the master copy.
    const pid_t dying = startSave(m_deck1, deckOneLines, &hold, "rename", 3);
    ASSERT_TRUE(hold.waitUntilHeld());
    ASSERT_EQ(::kill(dying, SIGKILL), 0);
    ASSERT_EQ(exitCodeOf(dying), -1);
    ASSERT_EQ(readFile(m_deck1), deckOneLines);
    ASSERT_EQ(readFile(m_master), "* THE MASTER COPY\r\n");
    // An editor starts on deck two: it has no save of its own to finish.
    EXPECT_EQ(recoverSaveOf({m_deck2, m_master}).outcome, SaveRecovery::Outcome::None);

    const std::string deckTwoLines = "* DECK TWO, SAVED LATER\r\n";
    ASSERT_TRUE(saveSameBytesAtomically({m_deck2, m_master}, deckTwoLines));

    const SaveRecovery recovery = recoverSaveOf({m_deck1, m_master});
    EXPECT_EQ(recovery.outcome, SaveRecovery::Outcome::Completed);
    EXPECT_EQ(recovery.leftAsTheyAre, std::vector<std::string>{m_master});
    EXPECT_EQ(readFile(m_master), deckTwoLines);
    EXPECT_EQ(readFile(m_deck1), deckOneLines);
    EXPECT_EQ(recovery.keptIn, m_deck1);
    // Nothing of it is left to be told again.
    EXPECT_EQ(recoverSaveOf({m_deck1, m_master}).outcome, SaveRecovery::Outcome::None);
}

} // namespace
#endif
