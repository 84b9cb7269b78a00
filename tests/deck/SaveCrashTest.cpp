// A save killed at each of its steps: a child process (this test program
// started again) runs a real save that ends itself at step N, as a kill or a
// power cut would end it; then the recovery runs and both files must hold
// the old content or the new, whole, with nothing of the save left behind
// and the user told when it found one.

#include "deck/AtomicSave.h"
#include "deck/SaveFileSystem.h"
#include "deck/SaveRecord.h"
#include "deck/SaveRecovery.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace testsupport;

namespace stdfs = std::filesystem;
using namespace std::string_literals;

constexpr int kDied = 42;
constexpr int kFinished = 43;
constexpr int kFailed = 44;

// How the process ends at its step: before the call, or half-way through a
// write (part of the bytes on disk, as a kill in the middle leaves them).
enum class Death { Before, Torn };

struct CrashOptions
{
    std::string stateFolder;
    std::string cacheFolder;
    std::string refusingFolder;    // takes no new files (as a read-only folder)
    std::string crossDeviceTarget; // cannot be renamed over (a file mounted on its own)
};

// The real file system, where every call that changes the disk is a step.
class CrashingFileSystem final : public SaveFileSystem
{
public:
    CrashingFileSystem(CrashOptions options, int dieAt = 0, Death death = Death::Before)
        : m_options(std::move(options)), m_dieAt(dieAt), m_death(death)
    {
    }

    bool createTemporary(const std::string &nearPath, std::string &temporaryPath) override
    {
        step("createTemporary", nearPath);
        if (!m_options.refusingFolder.empty() &&
            stdfs::path(nearPath).parent_path() == stdfs::path(m_options.refusingFolder)) {
            errno = EACCES;
            return false;
        }
        return m_real->createTemporary(nearPath, temporaryPath);
    }
    bool write(const std::string &path, const ContentSource &content) override
    {
        if (step("write", path, true))
            tear([&] { m_real->write(path, firstHalf(content)); });
        return m_real->write(path, content);
    }
    bool sync(const std::string &path) override
    {
        step("sync", path);
        return m_real->sync(path);
    }
    bool copyPermissions(const std::string &from, const std::string &to) override
    {
        step("copyPermissions", to);
        return m_real->copyPermissions(from, to);
    }
    bool rename(const std::string &from, const std::string &to) override
    {
        step("rename", to);
        if (to == m_options.crossDeviceTarget) {
            errno = EXDEV;
            return false;
        }
        return m_real->rename(from, to);
    }
    bool syncFolderOf(const std::string &path) override
    {
        step("syncFolder", path);
        return m_real->syncFolderOf(path);
    }
    bool remove(const std::string &path) override
    {
        step("remove", path);
        return m_real->remove(path);
    }
    bool exists(const std::string &path) override { return m_real->exists(path); }
    bool canWrite(const std::string &path) override { return m_real->canWrite(path); }
    bool linkBackup(const std::string &path, std::string &backupPath) override
    {
        step("linkBackup", path);
        return m_real->linkBackup(path, backupPath);
    }
    bool read(const std::string &path, std::string &bytes) override
    {
        return m_real->read(path, bytes);
    }
    bool overwrite(const std::string &path, const ContentSource &content) override
    {
        if (step("overwrite", path, true))
            tear([&] { m_real->overwrite(path, firstHalf(content)); });
        return m_real->overwrite(path, content);
    }
    std::string stateFolder() override { return m_options.stateFolder; }
    std::string cacheFolder() override { return m_options.cacheFolder; }

    // Every step taken, as "call file", and which of them write bytes.
    std::vector<std::string> steps;
    std::vector<bool> writes;

private:
    // What a write cut off half-way leaves.
    BytesSource firstHalf(const ContentSource &content)
    {
        m_torn = content.bytes();
        return BytesSource(std::string_view(m_torn).substr(0, m_torn.size() / 2));
    }

    // True when a torn write is to end the process at this step.
    bool step(const char *call, const std::string &path, bool writesBytes = false)
    {
        steps.push_back(std::string(call) + " " + stdfs::path(path).filename().string());
        writes.push_back(writesBytes);
        if (static_cast<int>(steps.size()) != m_dieAt)
            return false;
        if (m_death == Death::Torn && writesBytes)
            return true;
        endChildNow(kDied);
    }
    template <typename Part> [[noreturn]] void tear(Part part)
    {
        part();
        endChildNow(kDied);
    }

    std::unique_ptr<SaveFileSystem> m_real = makeRealFileSystem();
    CrashOptions m_options;
    int m_dieAt;
    Death m_death;
    std::string m_torn;
};

struct Scenario
{
    const char *name;
    bool masterIsHardLink = false;  // one file under two names
    bool deckFolderRefuses = false; // the deck is written in place
    bool masterCrossDevice = false; // the master copy is written in place at its rename
    bool masterExists = true;
};

// The files of a scenario in its scratch folder.
struct CrashFiles
{
    explicit CrashFiles(const stdfs::path &folder)
        : scratch(folder), deck((folder / "input" / "DECK.DAT").string()),
          master((folder / "master" / "LINSZEQN.DAT").string())
    {
    }

    CrashOptions options(const Scenario &row) const
    {
        CrashOptions o{(scratch / "state" / "DIZaRuvi").string(),
                       (scratch / "cache" / "DIZaRuvi").string(),
                       {},
                       {}};
        if (row.deckFolderRefuses)
            o.refusingFolder = (scratch / "input").string();
        if (row.masterCrossDevice)
            o.crossDeviceTarget = master;
        return o;
    }

    std::vector<std::string> paths() const { return {deck, master}; }

    stdfs::path scratch;
    std::string deck;
    std::string master;
};

void PrintTo(const Scenario &row, std::ostream *out)
{
    *out << row.name;
}

const std::string kOldDeck = "* old deck\r\nL0010D OLD\r\n"s + std::string(3000, 'o') + "\r\n";
const std::string kOldMaster = "* old master\r\n"s + std::string(2000, 'm') + "\r\n";
const std::string kNewDeck = "* new deck\r\nL0010D NEW \xE9\xFF\0\r\n"s + std::string(5000, 'n');

// The child's side: "<step> <torn> <refuses> <cross-device> <scratch folder>"
// names the save to run and the step to die at.
constexpr char kCrashRole[] = "DIZARUVI_TEST_SAVE_CRASH";

std::string crashTask(int dieAt, Death death, const Scenario &row, const stdfs::path &scratch)
{
    return std::to_string(dieAt) + " " + (death == Death::Torn ? "1" : "0") + " " +
           (row.deckFolderRefuses ? "1" : "0") + " " + (row.masterCrossDevice ? "1" : "0") + " " +
           scratch.string();
}

int runCrashTask(const std::string &task)
{
    std::istringstream in(task);
    int dieAt = 0;
    int torn = 0;
    Scenario row{"child"};
    in >> dieAt >> torn >> row.deckFolderRefuses >> row.masterCrossDevice;
    std::string scratch;
    std::getline(in >> std::ws, scratch);
    const CrashFiles files{stdfs::path(scratch)};
    CrashingFileSystem fs(files.options(row), dieAt, torn ? Death::Torn : Death::Before);
    return saveSameBytesAtomically(files.paths(), kNewDeck, &fs) ? kFinished : kFailed;
}

// Runs before the test framework's main when this process is a crash child.
[[maybe_unused]] const bool kIsCrashChild = [] {
    const std::string task = childTask(kCrashRole);
    if (task.empty())
        return false;
    endChildNow(runCrashTask(task));
}();

// Runs the save of `row` in a child that dies at step `dieAt`; its exit code.
int saveInAChildThatDies(int dieAt, Death death, const Scenario &row, const stdfs::path &scratch)
{
    ChildProcess child(kCrashRole, crashTask(dieAt, death, row, scratch));
    return child.wait();
}

class SaveCrash : public testing::TestWithParam<Scenario>
{
protected:
    void fresh()
    {
        for (const char *folder : {"input", "master", "state", "cache"}) {
            stdfs::remove_all(m_scratch.path() / folder);
            stdfs::create_directory(m_scratch.path() / folder);
        }
        writeFile(m_deck, kOldDeck);
        if (GetParam().masterIsHardLink)
            stdfs::create_hard_link(m_deck, m_master);
        else if (GetParam().masterExists)
            writeFile(m_master, kOldMaster);
    }

    CrashOptions options() const { return CrashFiles(m_scratch.path()).options(GetParam()); }

    std::string oldMaster() const
    {
        if (GetParam().masterIsHardLink)
            return kOldDeck;
        return GetParam().masterExists ? kOldMaster : "<missing>";
    }

    // Whatever the moment of death, the files are old and old, or new and new.
    void expectWholeAndLeftClean(const std::string &where)
    {
        const std::string deck = readFile(m_deck);
        const std::string master = stdfs::exists(m_master) ? readFile(m_master) : "<missing>";
        const bool old = deck == kOldDeck && master == oldMaster();
        const bool renewed = deck == kNewDeck && master == kNewDeck;
        EXPECT_TRUE(old || renewed) << where << ": deck of " << deck.size()
                                    << " bytes, master copy of " << master.size() << " bytes";
        const std::set<std::string> masterFolder = stdfs::exists(m_master)
                                                       ? std::set<std::string>{"LINSZEQN.DAT"}
                                                       : std::set<std::string>{};
        EXPECT_EQ(folderEntries(m_scratch.path() / "input"), std::set<std::string>{"DECK.DAT"})
            << where;
        EXPECT_EQ(folderEntries(m_scratch.path() / "master"), masterFolder) << where;
        for (const char *folder : {"state", "cache"}) {
            const stdfs::path own = m_scratch.path() / folder / "DIZaRuvi";
            if (stdfs::exists(own)) {
                EXPECT_EQ(folderEntries(own), std::set<std::string>{}) << where;
            }
        }
    }

    bool recordPresent() const
    {
        if (stdfs::exists(m_scratch.path() / "input" / ".DECK.DAT.dizaruvi-save"))
            return true;
        const stdfs::path state = m_scratch.path() / "state" / "DIZaRuvi";
        if (!stdfs::exists(state))
            return false;
        for (const std::string &name : folderEntries(state)) {
            if (name.size() > 14 && name.substr(name.size() - 14) == ".dizaruvi-save")
                return true;
        }
        return false;
    }

    ScratchFolder m_scratch;
    const std::string m_deck = CrashFiles(m_scratch.path()).deck;
    const std::string m_master = CrashFiles(m_scratch.path()).master;
};

TEST_P(SaveCrash, EveryStepLeavesOldOrNewAfterRecovery)
{
    const std::vector<std::string> paths = {m_deck, m_master};
    // The steps of a save that runs to its end.
    fresh();
    CrashingFileSystem counter(options());
    ASSERT_TRUE(saveSameBytesAtomically(paths, kNewDeck, &counter));
    const std::vector<std::string> steps = counter.steps;
    const std::vector<bool> writes = counter.writes;
    ASSERT_GT(steps.size(), 10u);

    int deaths = 0;
    for (std::size_t n = 1; n <= steps.size(); ++n) {
        for (const Death death : {Death::Before, Death::Torn}) {
            if (death == Death::Torn && !writes[n - 1])
                continue;
            const std::string where = "killed " +
                                      std::string(death == Death::Torn ? "in " : "at ") + "step " +
                                      std::to_string(n) + " (" + steps[n - 1] + ")";
            fresh();
            ASSERT_EQ(
                saveInAChildThatDies(static_cast<int>(n), death, GetParam(), m_scratch.path()),
                kDied)
                << where;
            ++deaths;

            // Never missing, not even before the recovery.
            EXPECT_TRUE(stdfs::exists(m_deck)) << where;
            if (GetParam().masterExists) {
                EXPECT_TRUE(stdfs::exists(m_master)) << where;
            }
            const bool recorded = recordPresent();

            CrashingFileSystem real(options());
            const SaveRecovery recovery = recoverSaveOf(paths, &real);
            expectWholeAndLeftClean(where);
            if (recorded) {
                // The user is told, naming both files.
                EXPECT_NE(recovery.outcome, SaveRecovery::Outcome::None) << where;
                EXPECT_NE(recovery.outcome, SaveRecovery::Outcome::Unfinished) << where;
                EXPECT_EQ(recovery.files.size(), 2u) << where;
            } else {
                EXPECT_EQ(recovery.outcome, SaveRecovery::Outcome::None) << where;
            }
            // Told once: a second look finds nothing.
            EXPECT_EQ(recoverSaveOf(paths, &real).outcome, SaveRecovery::Outcome::None) << where;
        }
    }
    EXPECT_GT(deaths, static_cast<int>(steps.size()));
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveCrash,
                         testing::Values(Scenario{"TwoFiles"},
                                         Scenario{"MasterIsAHardLinkOfTheDeck", true},
                                         Scenario{"DeckWrittenInPlace", false, true},
                                         Scenario{"MasterCannotBeRenamedOver", false, false, true},
                                         Scenario{"BothInPlace", false, true, true},
                                         Scenario{"NewMaster", false, false, false, false}),
                         [](const testing::TestParamInfo<Scenario> &row) {
                             return std::string(row.param.name);
                         });

// A record that was damaged names nothing to trust: the files stay as they
// are, the record and our leftovers go, and the user is told.
TEST(SaveRecord, ADamagedRecordLeavesTheFilesAndIsReported)
{
    ScratchFolder scratch;
    const std::string deck = scratch.file("DECK.DAT");
    const std::string master = scratch.file("LINSZEQN.DAT");
    writeFile(deck, kOldDeck);
    writeFile(master, kOldMaster);
    writeFile(scratch.file(".DECK.DAT.dizaruvi-save"), "DIZaRuvi save record 1\nlength 3\n");
    writeFile(scratch.file("DECK.DAT.Ab12Cd.tmp"), "half");
    writeFile(scratch.file("OTHER.DAT.Ab12Cd.tmp"), "not ours");
    writeFile(scratch.file("DECK.DAT.Ab12C.tmp"), "not ours either");

    const SaveRecovery recovery = recoverSaveOf({deck, master});
    EXPECT_EQ(recovery.outcome, SaveRecovery::Outcome::Undone);
    EXPECT_EQ(recovery.files, (std::vector<std::string>{deck, master}));
    EXPECT_EQ(readFile(deck), kOldDeck);
    EXPECT_EQ(readFile(master), kOldMaster);
    EXPECT_EQ(folderEntries(scratch.path()),
              (std::set<std::string>{"DECK.DAT", "LINSZEQN.DAT", "OTHER.DAT.Ab12Cd.tmp",
                                     "DECK.DAT.Ab12C.tmp"}));
}

// Leftovers of ours with no record are removed without a word.
TEST(SaveRecord, LeftoversWithoutARecordGoSilently)
{
    ScratchFolder scratch;
    const std::string deck = scratch.file("DECK.DAT");
    writeFile(deck, kOldDeck);
    writeFile(scratch.file("DECK.DAT.x9Y8z7.tmp"), "");
    writeFile(scratch.file("LINSZEQN.DAT.x9Y8z7.tmp"), kNewDeck);
    const SaveRecovery recovery = recoverSaveOf({deck, scratch.file("LINSZEQN.DAT")});
    EXPECT_EQ(recovery.outcome, SaveRecovery::Outcome::None);
    EXPECT_EQ(recovery.leftoversRemoved, 2);
    EXPECT_EQ(folderEntries(scratch.path()), std::set<std::string>{"DECK.DAT"});
}

// A hash as records of the first kind hold it: taken byte by byte.
std::string byteHashText(std::string_view bytes)
{
    return saverecord::hashText(saverecord::byteHash(bytes));
}

// A save cut off by an older version of the editor, whose record hashed the
// content byte by byte, is still finished from that record.
TEST(SaveRecord, ARecordOfTheFirstKindIsStillFinished)
{
    ScratchFolder scratch;
    for (const char *folder : {"input", "master", "state", "cache"})
        stdfs::create_directory(scratch.path() / folder);
    const CrashFiles files(scratch.path());
    const std::string deck = files.deck;
    const std::string master = files.master;
    const std::vector<std::string> paths = files.paths();
    writeFile(deck, kOldDeck);
    writeFile(master, kOldMaster);
    const Scenario twoFiles{"TwoFiles"};
    const CrashOptions options = files.options(twoFiles);
    // Where a save puts the master copy in place: the deck is new by then.
    CrashingFileSystem counter(options);
    ASSERT_TRUE(saveSameBytesAtomically(paths, kNewDeck, &counter));
    const auto at = std::find(counter.steps.begin(), counter.steps.end(), "rename LINSZEQN.DAT");
    ASSERT_NE(at, counter.steps.end());
    writeFile(deck, kOldDeck);
    writeFile(master, kOldMaster);
    ASSERT_EQ(saveInAChildThatDies(static_cast<int>(at - counter.steps.begin()) + 1, Death::Before,
                                   twoFiles, scratch.path()),
              kDied);
    ASSERT_EQ(readFile(deck), kNewDeck);
    ASSERT_EQ(readFile(master), kOldMaster);

    // The record rewritten as the older version wrote it.
    const stdfs::path recordPath = scratch.path() / "input" / ".DECK.DAT.dizaruvi-save";
    std::string record = readFile(recordPath);
    std::string older;
    std::size_t start = 0;
    while (start < record.size()) {
        const std::size_t end = record.find('\n', start);
        const std::string line = record.substr(start, end - start);
        start = end + 1;
        if (line.rfind("DIZaRuvi save record ", 0) == 0)
            older += "DIZaRuvi save record 1\n";
        else if (line.rfind("hash ", 0) == 0)
            older += "hash " + byteHashText(kNewDeck) + "\n";
        else if (line.rfind("oldhash ", 0) == 0)
            older += "oldhash " + byteHashText("") + "\n";
        else if (line.rfind("check ", 0) != 0)
            older += line + "\n";
    }
    ASSERT_NE(older, record);
    older += "check " + byteHashText(older) + "\n";
    writeFile(recordPath, older);

    CrashingFileSystem real(options);
    const SaveRecovery recovery = recoverSaveOf(paths, &real);
    EXPECT_EQ(recovery.outcome, SaveRecovery::Outcome::Completed);
    EXPECT_EQ(readFile(deck), kNewDeck);
    EXPECT_EQ(readFile(master), kNewDeck);
}

} // namespace
