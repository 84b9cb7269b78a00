#include "deck/AtomicSave.h"
#include "deck/BackgroundRemover.h"
#include "deck/SaveFileSystem.h"

#include "deck/FileFingerprint.h"
#include "deck/WideText.h"

#include "tests/support/FaultyFileSystem.h"
#include "tests/support/Printing.h"
#include "tests/support/SaveSteps.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace {

using namespace testsupport;

// GoogleTest finds it by argument-dependent lookup, which the check cannot see.
using testsupport::PrintTo; // NOLINT(misc-unused-using-decls)

namespace stdfs = std::filesystem;

using Call = SaveCall;

const std::string kOldDeck = "* old deck\r\nL0010D OLD\r\n";
const std::string kOldMaster = "* old master\r\n";
using namespace std::string_literals;
const std::string kNewDeck = "* new deck\r\nL0010D NEW \xE9\xFF\x80\0\r\n"s;

// What a file's owner set on it, which a save keeps: its permission bits,
// or on Windows, which has none, its attributes (hidden, archive, not to be
// indexed, system).
#ifdef _WIN32
constexpr unsigned kInputMode = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE;
constexpr unsigned kMasterMode = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_SYSTEM;

void setMode(const std::string &path, unsigned mode)
{
    ASSERT_NE(::SetFileAttributesW(stdfs::path(path).c_str(), mode), 0) << path;
}

unsigned modeOf(const std::string &path)
{
    const DWORD attributes = ::GetFileAttributesW(stdfs::path(path).c_str());
    return attributes == INVALID_FILE_ATTRIBUTES
               ? 0u
               : attributes &
                     (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                      FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
}
#else
constexpr unsigned kInputMode = 0640;
constexpr unsigned kMasterMode = 0604;

void setMode(const std::string &path, unsigned mode)
{
    stdfs::permissions(path, stdfs::perms(mode));
}

unsigned modeOf(const std::string &path)
{
    return permissionBits(path);
}
#endif

// An input folder and a master folder, as the save meets them.
class TwoFolders : public testing::Test
{
protected:
    void SetUp() override
    {
        stdfs::create_directory(m_scratch.path() / "input");
        stdfs::create_directory(m_scratch.path() / "master");
        writeFile(m_input, kOldDeck);
        writeFile(m_master, kOldMaster);
        setMode(m_input, kInputMode);
        setMode(m_master, kMasterMode);
    }

    std::vector<FileContent> both() const { return {{m_input, kNewDeck}, {m_master, kNewDeck}}; }

    void expectOriginalsIntact() const
    {
        EXPECT_EQ(readFile(m_input), kOldDeck);
        EXPECT_EQ(readFile(m_master), kOldMaster);
        EXPECT_EQ(modeOf(m_input), kInputMode);
        EXPECT_EQ(modeOf(m_master), kMasterMode);
        expectNoStrayFiles();
    }

    void expectNoStrayFiles() const
    {
        EXPECT_EQ(folderEntries(m_scratch.path() / "input"), std::set<std::string>{"DECK.DAT"});
        const std::set<std::string> master = stdfs::exists(m_master)
                                                 ? std::set<std::string>{"LINSZEQN.DAT"}
                                                 : std::set<std::string>{};
        EXPECT_EQ(folderEntries(m_scratch.path() / "master"), master);
    }

    ScratchFolder m_scratch;
    const std::string m_input = (m_scratch.path() / "input" / "DECK.DAT").string();
    const std::string m_master = (m_scratch.path() / "master" / "LINSZEQN.DAT").string();
};

// Content handed out in small pieces, counting the passes over it.
class CountedPieces final : public ContentSource
{
public:
    explicit CountedPieces(std::string bytes) : m_bytes(std::move(bytes)) {}
    bool writeTo(const Sink &sink) const override
    {
        ++passes;
        for (std::size_t at = 0; at < m_bytes.size(); at += 3) {
            if (!sink(std::string_view(m_bytes).substr(at, 3)))
                return false;
        }
        return true;
    }
    mutable int passes = 0;

private:
    std::string m_bytes;
};

// With a remover, the save hands it the copies of the old files it kept;
// the new content is in place when the save returns, and once the remover
// is done nothing else is left.
TEST_F(TwoFolders, OldCopiesGoToTheRemover)
{
    BackgroundRemover oldCopies;
    ASSERT_TRUE(saveContentAtomically({m_input, m_master}, BytesSource(kNewDeck), nullptr, nullptr,
                                      &oldCopies));
    EXPECT_EQ(readFile(m_input), kNewDeck);
    EXPECT_EQ(readFile(m_master), kNewDeck);
    oldCopies.waitUntilDone();
    expectNoStrayFiles();
}

// A file system of its own (a test's, or one wrapping the real one) is asked
// to remove the old copies itself, one by one, before the save returns.
TEST_F(TwoFolders, OwnFileSystemRemovesTheOldCopiesBeforeTheSaveReturns)
{
    FaultyFileSystem fs;
    BackgroundRemover unused;
    ASSERT_TRUE(
        saveContentAtomically({m_input, m_master}, BytesSource(kNewDeck), &fs, nullptr, &unused));
    expectNoStrayFiles();
}

TEST_F(TwoFolders, WritesEachFileInOnePassAndGivesTheHashOfThatPass)
{
    const CountedPieces content(kNewDeck);
    std::uint64_t hash = 0;
    ASSERT_TRUE(saveContentAtomically({m_input, m_master}, content, nullptr, &hash));
    EXPECT_EQ(readFile(m_input), kNewDeck);
    EXPECT_EQ(readFile(m_master), kNewDeck);
    EXPECT_EQ(hash, contentHash(kNewDeck));
    EXPECT_EQ(content.passes, 2) << "one pass per file, the hash taken in the first";
    expectNoStrayFiles();
}

TEST_F(TwoFolders, WritesBothFilesAndKeepsTheirPermissions)
{
    ASSERT_TRUE(saveFilesAtomically(both()));
    EXPECT_EQ(readFile(m_input), kNewDeck);
    EXPECT_EQ(readFile(m_master), kNewDeck);
    EXPECT_EQ(modeOf(m_input), kInputMode);
    EXPECT_EQ(modeOf(m_master), kMasterMode);
    expectNoStrayFiles();
}

TEST_F(TwoFolders, NamingTheSameFileTwiceWritesItOnce)
{
    const std::string sameInput = (m_scratch.path() / "input" / "." / "DECK.DAT").string();
    const std::string newFile = (m_scratch.path() / "master" / "NEW.DAT").string();
    const std::string sameNewFile =
        (m_scratch.path() / "input" / ".." / "master" / "NEW.DAT").string();
    FaultyFileSystem fs;
    ASSERT_TRUE(saveFilesAtomically(
        {{m_input, kNewDeck}, {sameInput, kNewDeck}, {newFile, kNewDeck}, {sameNewFile, kNewDeck}},
        &fs));
    EXPECT_EQ(fs.counts()[Call::Write], 3); // the two files and the record
    EXPECT_EQ(readFile(m_input), kNewDeck);
    EXPECT_EQ(readFile(newFile), kNewDeck);
    EXPECT_EQ(folderEntries(m_scratch.path() / "master"),
              (std::set<std::string>{"LINSZEQN.DAT", "NEW.DAT"}));
}

#ifdef _WIN32
// The read-only attribute refuses a save, as it refuses a write; both files
// stay as they were.
TEST_F(TwoFolders, ReadOnlyAttributeRefusesTheSave)
{
    setMode(m_master, kMasterMode | FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(saveFilesAtomically(both()));
    EXPECT_EQ(readFile(m_input), kOldDeck);
    EXPECT_EQ(readFile(m_master), kOldMaster);
    EXPECT_EQ(modeOf(m_master), kMasterMode | FILE_ATTRIBUTE_READONLY);
    setMode(m_master, kMasterMode);
    expectOriginalsIntact();
}

// A file another program holds open without sharing it (as an editor that
// locks what it has open does) cannot be saved: the save fails with the
// sharing violation and both files stay as they were.
TEST_F(TwoFolders, FileHeldWithoutSharingRefusesTheSave)
{
    for (const std::string &held : {m_input, m_master}) {
        const HANDLE handle = ::CreateFileW(stdfs::path(held).c_str(), GENERIC_READ, 0, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE) << held;
        EXPECT_FALSE(saveFilesAtomically(both())) << held;
        ::CloseHandle(handle);
        expectOriginalsIntact();
    }
}

// A file's alternate data streams (the Windows counterpart of extended
// attributes: a zone mark, a tool's note) stay with it through a save.
TEST_F(TwoFolders, AlternateStreamsAreKept)
{
    const std::wstring stream = stdfs::path(m_master).wstring() + L":note";
    const HANDLE handle = ::CreateFileW(stream.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        GTEST_SKIP() << "this file system keeps no alternate streams";
    DWORD written = 0;
    ASSERT_TRUE(::WriteFile(handle, "kept", 4, &written, nullptr));
    ::CloseHandle(handle);

    ASSERT_TRUE(saveFilesAtomically(both()));

    EXPECT_EQ(readFile(m_master), kNewDeck);
    EXPECT_EQ(readFile(stdfs::path(stream)), "kept");
}

// A deck whose path holds characters outside the ANSI code page (Greek and
// Cyrillic letters, a CJK ideograph) is saved under that very name.
TEST_F(TwoFolders, PathOutsideTheAnsiCodePageIsSaved)
{
    const stdfs::path folder = m_scratch.path() / L"\u0394\u03ad\u03ba \u0434\u0435\u043a \u6570";
    stdfs::create_directory(folder);
    const stdfs::path deck = folder / L"DECK.DAT";
    writeFile(deck, kOldDeck);
    const std::string utf8 = widetext::pathText(deck);
    ASSERT_TRUE(saveFilesAtomically({{utf8, kNewDeck}}));
    EXPECT_EQ(readFile(deck), kNewDeck);
    EXPECT_EQ(folderEntries(folder), std::set<std::string>{"DECK.DAT"});
}
#endif

#ifndef _WIN32
TEST_F(TwoFolders, ANewFileGetsThePermissionsOfAnOrdinaryCreate)
{
    stdfs::remove(m_master);
    const mode_t previous = ::umask(027);
    const bool saved = saveFilesAtomically(both());
    ::umask(previous);
    ASSERT_TRUE(saved);
    EXPECT_EQ(readFile(m_master), kNewDeck);
    EXPECT_EQ(permissionBits(m_master), 0640u);
}
#endif

struct Fault
{
    const char *name;
    SaveStep step;
    bool masterExists = true;
};

class FailedSave : public TwoFolders, public testing::WithParamInterface<Fault>
{
protected:
    SaveStepFaults m_faults{(m_scratch.path() / "input").string(),
                            (m_scratch.path() / "master").string()};
};

TEST_P(FailedSave, LeavesBothOriginalsAsTheyWere)
{
    if (!GetParam().masterExists)
        stdfs::remove(m_master);
    m_faults.arm(GetParam().step, true);
    EXPECT_FALSE(saveFilesAtomically(both(), m_faults.fileSystem()));
    ASSERT_TRUE(m_faults.reached()) << "the fault was never reached";
    EXPECT_EQ(readFile(m_input), kOldDeck);
    EXPECT_EQ(modeOf(m_input), kInputMode);
    if (GetParam().masterExists) {
        expectOriginalsIntact();
    } else {
        EXPECT_FALSE(stdfs::exists(m_master));
        expectNoStrayFiles();
    }
}

// Every step of a save (tests/support/SaveSteps.cpp), each failing as on a
// full disk, and the steps where a save that creates the master copy can
// still fail.
std::vector<Fault> faults()
{
    std::vector<Fault> rows;
    for (const auto &[name, step] : saveSteps())
        rows.push_back({name, step});
    rows.push_back({"NewMasterPermissions", {Call::CopyPermissions, SaveSide::Master, 1}, false});
    rows.push_back(
        {"NewMasterPlacedAfterDeckReplaced", {Call::Rename, SaveSide::Master, 1}, false});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(EveryCall, FailedSave, testing::ValuesIn(faults()),
                         [](const testing::TestParamInfo<Fault> &row) {
                             return std::string(row.param.name);
                         });

// A save that gains a call must gain its row in the table of save steps.
TEST_F(TwoFolders, TheFaultTableCoversEveryCallOfASave)
{
    std::set<SaveStep> covered;
    for (const NamedSaveStep &step : saveSteps())
        covered.insert(step.step);
    SaveStepFaults fs((m_scratch.path() / "input").string(),
                      (m_scratch.path() / "master").string());
    ASSERT_TRUE(saveFilesAtomically(both(), fs.fileSystem()));
    const std::vector<SaveStep> steps = fs.steps();
    EXPECT_EQ(std::set<SaveStep>(steps.begin(), steps.end()), covered);
}

// The record is written once every temporary is complete and before any
// original is replaced: the steps come in the order the table lists them.
TEST_F(TwoFolders, TheStepsComeInTheTablesOrder)
{
    std::vector<SaveStep> listed;
    for (const NamedSaveStep &step : saveSteps())
        listed.push_back(step.step);
    SaveStepFaults fs((m_scratch.path() / "input").string(),
                      (m_scratch.path() / "master").string());
    ASSERT_TRUE(saveFilesAtomically(both(), fs.fileSystem()));
    EXPECT_EQ(fs.steps(), listed);
}

#ifndef _WIN32
struct RealFault
{
    const char *name;
    unsigned inputFolderMode;
    unsigned inputMode;
    unsigned masterFolderMode;
    unsigned masterMode;
    bool cacheWritable; // the user's folders for the record and old bytes
    bool saved;
};

class UnprivilegedSave : public TwoFolders, public testing::WithParamInterface<RealFault>
{
};

// Run as a user the permission bits stop, the save meets real refusals: a
// file it may not write fails the save and leaves both; a folder that takes
// no new files gets its file written in place, its old bytes kept first in
// the user's cache folder, and without that folder the save fails too.
TEST_P(UnprivilegedSave, SavesInPlaceOrFailsWithoutTouchingEitherFile)
{
    const RealFault &fault = GetParam();
    const stdfs::path home = m_scratch.path() / "home";
    stdfs::create_directory(home);
    stdfs::permissions(home, stdfs::perms(fault.cacheWritable ? 0777 : 0555));
    stdfs::permissions(m_scratch.path(), stdfs::perms(0755));
    stdfs::permissions(m_input, stdfs::perms(fault.inputMode));
    stdfs::permissions(m_master, stdfs::perms(fault.masterMode));
    stdfs::permissions(m_scratch.path() / "input", stdfs::perms(fault.inputFolderMode));
    stdfs::permissions(m_scratch.path() / "master", stdfs::perms(fault.masterFolderMode));
    const std::vector<FileContent> files = both();
    EXPECT_EQ(runUnprivileged([&files, &home] {
                  ::setenv("XDG_STATE_HOME", (home / "state").c_str(), 1);
                  ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
                  return saveFilesAtomically(files) ? 0 : 1;
              }),
              fault.saved ? 0 : 1);

    stdfs::permissions(m_scratch.path() / "input", stdfs::perms(0755));
    stdfs::permissions(m_scratch.path() / "master", stdfs::perms(0755));
    EXPECT_EQ(readFile(m_input), fault.saved ? kNewDeck : kOldDeck);
    EXPECT_EQ(readFile(m_master), fault.saved ? kNewDeck : kOldMaster);
    EXPECT_EQ(permissionBits(m_input), fault.inputMode);
    EXPECT_EQ(permissionBits(m_master), fault.masterMode);
    expectNoStrayFiles();
    // Neither a record nor a copy of old bytes outlives the save.
    for (const char *folder : {"state/DIZaRuvi", "cache/DIZaRuvi"}) {
        if (stdfs::exists(home / folder)) {
            EXPECT_EQ(folderEntries(home / folder), std::set<std::string>{}) << folder;
        }
    }
}

TEST_F(TwoFolders, UnprivilegedSaveSucceedsWhereItMayWrite)
{
    stdfs::permissions(m_scratch.path(), stdfs::perms(0755));
    stdfs::permissions(m_input, stdfs::perms(0666));
    stdfs::permissions(m_master, stdfs::perms(0666));
    stdfs::permissions(m_scratch.path() / "input", stdfs::perms(0777));
    stdfs::permissions(m_scratch.path() / "master", stdfs::perms(0777));
    const std::vector<FileContent> files = both();
    EXPECT_EQ(runUnprivileged([&files] { return saveFilesAtomically(files) ? 0 : 1; }), 0);
    EXPECT_EQ(readFile(m_input), kNewDeck);
    EXPECT_EQ(readFile(m_master), kNewDeck);
    EXPECT_EQ(permissionBits(m_input), 0666u);
    expectNoStrayFiles();
}

INSTANTIATE_TEST_SUITE_P(
    Permissions, UnprivilegedSave,
    testing::Values(RealFault{"MasterFolderUnwritable", 0777, 0666, 0555, 0666, true, true},
                    RealFault{"InputFolderUnwritable", 0555, 0666, 0777, 0666, true, true},
                    RealFault{"BothFoldersUnwritable", 0555, 0646, 0555, 0666, true, true},
                    RealFault{"InputFileReadOnly", 0777, 0444, 0777, 0666, true, false},
                    RealFault{"MasterFolderAndFileUnwritable", 0777, 0666, 0555, 0444, true, false},
                    RealFault{"InPlaceWithoutACacheFolder", 0555, 0666, 0777, 0666, false, false}),
    [](const testing::TestParamInfo<RealFault> &row) { return std::string(row.param.name); });
#endif

} // namespace

#ifndef _WIN32
// A path whose status cannot be read (here a loop of links) may still name a
// file; taken for absent, it would be replaced without a backup.
TEST_F(TwoFolders, AFileThatCannotBeLookedAtCountsAsPresent)
{
    const stdfs::path loop = m_scratch.path() / "loop";
    stdfs::create_symlink(loop, loop);
    const auto fs = makeRealFileSystem();
    EXPECT_TRUE(fs->exists((loop / "DECK.DAT").string()));
    EXPECT_FALSE(fs->exists((m_scratch.path() / "input" / "NONE.DAT").string()));
    EXPECT_TRUE(fs->exists(m_input));
}
#endif
