// Two editors saving through the real file system, each in a process of its
// own (this test program started again): one is held at a chosen step of its
// save (the pause a slow disk or a large deck makes) while the other goes for
// the same files; then the first is let go. What each ends with, and what the
// files hold, must be what one save after the other gives: never a save
// landing unseen inside another.

#include "deck/AtomicSave.h"
#include "deck/FileFingerprint.h"
#include "deck/SaveFileSystem.h"
#include "deck/SaveRecovery.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace testsupport;
namespace stdfs = std::filesystem;

constexpr int kSaved = 10;
constexpr int kRefused = 11;
constexpr int kFailed = 12;
constexpr int kRecovered = 13;

// Polls until `ready` says so, for at most a minute: not a timing of the
// test, the wait ends as soon as it is seen.
template <typename Ready> bool waitFor(Ready ready)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Files in a folder of their own through which the parent lets a held child
// go, and the child says it is held, or is about to save.
struct Hold
{
    explicit Hold(stdfs::path place) : folder(std::move(place)) {}

    // In the child, at the step it is held at.
    void stop() const
    {
        writeFile(folder / "held", "");
        waitFor([this] { return stdfs::exists(folder / "go"); });
    }
    // In the child, just before its save takes the locks.
    void trying() const { writeFile(folder / "trying", ""); }
    // In the parent.
    bool waitUntilHeld() const
    {
        return waitFor([this] { return stdfs::exists(folder / "held"); });
    }
    bool isTrying() const { return stdfs::exists(folder / "trying"); }
    void letGo() const { writeFile(folder / "go", ""); }

    stdfs::path folder;
};

// The real file system, holding the process at the `number`th call of
// `holdAt`.
class HeldFileSystem final : public ForwardingFileSystem
{
public:
    HeldFileSystem(const Hold *hold, std::string holdAt, int number = 1)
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

    const Hold *m_hold;
    std::string m_holdAt;
    int m_number;
};

#ifndef _WIN32
// Whether process `pid` waits for a lock another holds, as /proc/locks
// lists such a waiter ("->").
bool waitsForALock(long long pid)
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
#endif

// Waits until `child` is held at a lock, or has ended (a save that takes no
// lock runs straight through). Windows shows no process's wait for a lock
// file: there the wait is for the child to be about to take it, and a moment
// more. Either way, the outcome the tests expect is the same whether the
// child waits at the lock or comes to it after the other save.
void waitUntilBlockedOrEnded(ChildProcess &child, const Hold &hold)
{
#ifdef _WIN32
    waitFor([&] { return hold.isTrying() || child.hasEnded(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
#else
    (void)hold;
    waitFor([&] { return waitsForALock(child.pid()) || child.hasEnded(); });
#endif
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

// The children's side. A save: "save|<deck>|<master>|<line>|<hold at>|<number>|<hold
// folder>", having loaded both files as they are when it starts, writing
// <line> and CR LF. A start-up's recovery: "recover|<deck>|<master>|<hold
// folder>".
constexpr char kEditorRole[] = "DIZARUVI_TEST_TWO_EDITORS";

std::vector<std::string> taskFields(const std::string &task)
{
    std::vector<std::string> fields;
    std::istringstream in(task);
    for (std::string field; std::getline(in, field, '|');)
        fields.push_back(field);
    return fields;
}

int runEditorTask(const std::vector<std::string> &task)
{
    const std::string &deck = task.at(1);
    const std::string &master = task.at(2);
    if (task.at(0) == "recover") {
        Hold(task.at(3)).trying();
        const SaveRecovery recovery = recoverSaveOf({deck, master});
        return recovery.outcome == SaveRecovery::Outcome::None && recovery.leftoversRemoved == 0
                   ? kRecovered
                   : kFailed;
    }
    const FileFingerprint deckWas = fingerprintWithContent(deck, readFile(deck));
    const FileFingerprint masterWas = fingerprintWithContent(master, readFile(master));
    const Hold hold(task.at(6));
    HeldFileSystem fs(task.at(4).empty() ? nullptr : &hold, task.at(4), std::stoi(task.at(5)));
    hold.trying();
    return editorSave({deck, master}, deckWas, masterWas, task.at(3) + "\r\n", fs);
}

[[maybe_unused]] const bool kIsEditorChild = [] {
    const std::string task = childTask(kEditorRole);
    if (task.empty())
        return false;
    endChildNow(runEditorTask(taskFields(task)));
}();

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

    // A folder of its own for each hold.
    Hold newHold()
    {
        const stdfs::path folder = m_scratch.path() / ("hold" + std::to_string(++m_holds));
        stdfs::create_directories(folder);
        return Hold(folder);
    }

    // Starts an editor that saves `line` to `deck` and the master copy,
    // having loaded them as they are when it starts; held at `holdAt`.
    std::unique_ptr<ChildProcess> startSave(const std::string &deck, const std::string &line,
                                            const Hold &hold, const char *holdAt = "",
                                            int number = 1)
    {
        return std::make_unique<ChildProcess>(
            kEditorRole, "save|" + deck + "|" + m_master + "|" + line + "|" + holdAt + "|" +
                             std::to_string(number) + "|" + hold.folder.string());
    }

    int m_holds = 0;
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

void PrintTo(const RaceRow &row, std::ostream *out)
{
    *out << row.name;
}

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
    const std::string secondDeckBefore = readFile(secondDeck);

    const Hold hold = newHold();
    const Hold secondsHold = newHold();
    const auto first = startSave(firstDeck, "* SAVED BY THE FIRST EDITOR", hold, "createTemporary");
    ASSERT_TRUE(hold.waitUntilHeld());
    const auto second = startSave(secondDeck, "* SAVED BY THE SECOND ONE", secondsHold);
    waitUntilBlockedOrEnded(*second, secondsHold);
    hold.letGo();

    EXPECT_EQ(first->wait(), kSaved);
    EXPECT_EQ(second->wait(), kRefused);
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
        const Hold hold = newHold();
        const Hold secondsHold = newHold();
        const auto first = startSave(firstDeck, "* FIRST", hold, "createTemporary");
        ASSERT_TRUE(hold.waitUntilHeld());
        const auto second = startSave(secondDeck, "* SECOND", secondsHold);
        waitUntilBlockedOrEnded(*second, secondsHold);
        hold.letGo();
        EXPECT_EQ(first->wait(), kSaved);
        EXPECT_EQ(second->wait(), kRefused);
        EXPECT_EQ(readFile(m_master), "* FIRST\r\n");
    }
}

// A save of deck one is held in its first sync, its temporaries beside both
// files; an editor starting on deck two looks for leftovers of a save of its
// own in the master copy's folder. It must wait for the running save rather
// than take that save's temporary for a leftover.
TEST_F(TwoEditors, AStartingEditorDoesNotSweepARunningSave)
{
    const Hold hold = newHold();
    const Hold startsHold = newHold();
    const auto saving = startSave(m_deck1, "* SAVED WHILE ANOTHER STARTED", hold, "sync");
    ASSERT_TRUE(hold.waitUntilHeld());
    ChildProcess starting(kEditorRole,
                          "recover|" + m_deck2 + "|" + m_master + "|" + startsHold.folder.string());
    waitUntilBlockedOrEnded(starting, startsHold);
    hold.letGo();

    EXPECT_EQ(saving->wait(), kSaved);
    EXPECT_EQ(starting.wait(), kRecovered);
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
    const Hold hold = newHold();
    // Renames: the record, the deck, then the master copy.
    const auto dying =
        startSave(m_deck1, "* DECK ONE, SAVED WHEN THE EDITOR DIED", hold, "rename", 3);
    ASSERT_TRUE(hold.waitUntilHeld());
    dying->kill();
    ASSERT_EQ(dying->wait(), -1);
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
