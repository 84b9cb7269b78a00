// Saves that fail at every step they can, and loads of files no editor
// expects: through the real window, with both files checked byte for byte.

#include "tests/ui/UiTestSupport.h"

#include "deck/AtomicSave.h"
#include "deck/BackgroundRemover.h"
#include "deck/EquationFile.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/Printing.h"
#include "tests/support/ScratchFolder.h"
#include "ui/Globals.h"
#include "ui/window/DialogTemplate.h"

#include <QLabel>
#include <QListView>
#include <QPixmap>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#ifdef __linux__
#include <sys/mount.h>
#include <sys/statvfs.h>
#endif
#ifndef _WIN32
#include <unistd.h>
#endif

using namespace uitest;
using namespace std::string_literals;

namespace {

using testsupport::permissionBits;
// GoogleTest finds it by argument-dependent lookup, which the check cannot see.
using testsupport::PrintTo; // NOLINT(misc-unused-using-decls)
#ifndef _WIN32
using testsupport::runUnprivileged;
#endif

namespace stdfs = std::filesystem;

const char *const kWarning = "DIZaRuvi Warning";

// ---- what is on disk ---------------------------------------------------------

// One file as the user would find it: its bytes, its permission bits and its
// modification time, which tells a file left alone from one rewritten with
// the same bytes.
struct FileState
{
    std::string bytes;
    unsigned mode = 0;
    stdfs::file_time_type modified;
    bool operator==(const FileState &) const = default;
};

void PrintTo(const FileState &file, std::ostream *out)
{
    *out << "{" << file.bytes.size() << " bytes \"" << file.bytes.substr(0, 40)
         << (file.bytes.size() > 40 ? "...\"" : "\"") << ", mode " << std::oct << file.mode
         << std::dec << ", modified " << file.modified.time_since_epoch().count() << "}";
}

FileState fileState(const stdfs::path &path)
{
    return {readFile(path.string()), permissionBits(path.string()), stdfs::last_write_time(path)};
}

// Every entry of a folder by name: a temporary left behind shows as an extra
// entry, a file emptied or half-written as other bytes.
using Folder = std::map<std::string, FileState>;

Folder folderState(const stdfs::path &folder)
{
    Folder files;
    for (const auto &entry : stdfs::directory_iterator(folder))
        files[entry.path().filename().string()] = fileState(entry.path());
    return files;
}

std::string deckFolder(const TestInstall &install)
{
    return stdfs::path(install.deckPath()).parent_path().string();
}

struct Folders
{
    Folder deck;
    Folder master;
    bool operator==(const Folders &) const = default;
};

void PrintTo(const Folders &folders, std::ostream *out)
{
    for (const auto &[label, folder] :
         {std::pair{"deck folder", &folders.deck}, {"master folder", &folders.master}}) {
        *out << "\n  " << label << ":";
        for (const auto &[name, file] : *folder) {
            *out << "\n    " << name << " ";
            PrintTo(file, out);
        }
    }
}

Folders foldersOf(const TestInstall &install)
{
    return {folderState(deckFolder(install)), folderState(install.lineSizeEqnDir())};
}

// Lines compared without printing megabytes when they differ.
testing::AssertionResult sameLines(const std::vector<std::string> &actual,
                                   const std::vector<std::string> &expected)
{
    if (actual.size() != expected.size())
        return testing::AssertionFailure()
               << actual.size() << " lines where " << expected.size() << " were expected";
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (actual[i] != expected[i]) {
            return testing::AssertionFailure()
                   << "line " << i << " has " << actual[i].size() << " bytes where "
                   << expected[i].size() << " were expected, or other bytes";
        }
    }
    return testing::AssertionSuccess();
}

std::string textOf(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}

// ---- a save that fails at a chosen step ----------------------------------------

using Call = testsupport::SaveCall;
using testsupport::callName;
// The save's record of what it is about to do lives beside the deck.
enum class Side { Deck, Master, Record };

// One step of a save: the `number`th call of a kind (from 1) in one folder.
struct Step
{
    Call call;
    Side side;
    int number;
    auto operator<=>(const Step &) const = default;
};

void PrintTo(const Step &step, std::ostream *out)
{
    *out << callName(step.call) << " #" << step.number << " of the "
         << (step.side == Side::Deck     ? "deck"
             : step.side == Side::Master ? "master copy"
                                         : "record");
}

// The shared faulty file system, its steps told by what they work on: the
// deck, the master copy, or the save's record beside the deck.
class FaultyFileSystem
{
public:
    FaultyFileSystem(std::string deckFolder, std::string masterFolder)
        : m_fs({deckFolder, masterFolder}), m_deckFolder(std::move(deckFolder)),
          m_masterFolder(std::move(masterFolder))
    {
    }

    SaveFileSystem *fileSystem() { return &m_fs; }
    void arm(Step step, bool diskFull)
    {
        m_fs.arm(step.call, step.number, step.side == Side::Master ? m_masterFolder : m_deckFolder,
                 diskFull, step.side == Side::Record);
    }
    void disarm() { m_fs.disarm(); }
    bool reached() const { return m_fs.reached(); }

    // Every step since the last arm, in order.
    std::vector<Step> steps() const
    {
        std::vector<Step> taken;
        for (const testsupport::FaultyFileSystem::Step &step : m_fs.steps)
            taken.push_back({step.call,
                             step.record                     ? Side::Record
                             : step.folder == m_masterFolder ? Side::Master
                                                             : Side::Deck,
                             step.number});
        return taken;
    }

private:
    testsupport::FaultyFileSystem m_fs;
    std::string m_deckFolder;
    std::string m_masterFolder;
};

// The window with its save going through the faulty file system.
class FaultySaveWindow : public WindowTest
{
protected:
    void configure(DlgEnvironment &environment) override
    {
        environment.saveFileSystem = fs.fileSystem();
    }

    FaultyFileSystem fs{deckFolder(install), install.lineSizeEqnDir()};
};

struct SaveFault
{
    const char *name;
    Step step;
    bool diskFull = false;
    bool masterExists = true;
};

class SaveFaultTest : public FaultySaveWindow, public testing::WithParamInterface<SaveFault>
{
};

TEST_P(SaveFaultTest, LeavesBothFilesTheFlagAndNoTemporary)
{
    const SaveFault &fault = GetParam();
    // Modes of their own, so a file put back shows it is the original.
    stdfs::permissions(install.deckPath(), stdfs::perms(0640));
    stdfs::permissions(install.masterPath(), stdfs::perms(0604));
    if (!fault.masterExists)
        stdfs::remove(install.masterPath());
    startOnDeck();
    click(dlg::IDC_BTN_ADD);
    const std::vector<std::string> edited = listLines();
    const Folders before = foldersOf(install);
    fs.arm(fault.step, fault.diskFull);
    prompter.expect(kWarning, Prompter::Answer::Yes);
    prompter.expect(kWarning, Prompter::Answer::Ok);

    triggerMenu(dlg::ID_FILE_SAVE);

    ASSERT_TRUE(fs.reached()) << "the save never came to this step";
    ASSERT_EQ(prompter.shown().size(), 2u);
    const ScriptedPrompter::Shown &error = prompter.shown()[1];
    EXPECT_EQ(error.text, "Error saving " + install.deckPath() + ".");
    EXPECT_EQ(error.buttons, Prompter::Buttons::Ok);
    EXPECT_EQ(error.icon, Prompter::Icon::Exclamation);
    EXPECT_EQ(error.owner, Prompter::Owner::None);
    EXPECT_EQ(foldersOf(install), before);
    EXPECT_EQ(g_bModified, 1);
    EXPECT_EQ(listLines(), edited);

    // Nothing the failure left behind is in the way of the next try.
    fs.disarm();
    prompter.forget();
    prompter.expect(kWarning, Prompter::Answer::Yes);
    triggerMenu(dlg::ID_FILE_SAVE);
    EXPECT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(readFile(install.deckPath()), textOf(edited));
    EXPECT_EQ(readFile(install.masterPath()), textOf(edited));
    EXPECT_EQ(permissionBits(install.deckPath()), 0640u);
    EXPECT_EQ(g_bModified, 0);
    EXPECT_EQ(folderState(deckFolder(install)).size(), 1u);
    EXPECT_EQ(folderState(install.lineSizeEqnDir()).size(), 1u);
}

// With both files present the save checks that each may be written, makes a
// complete temporary beside each and links a backup name to it, writes its
// record beside the deck, then renames each temporary over its original; the
// deck goes first.
const SaveFault kSaveFaults[] = {
    {"DeckReadOnly", {Call::CanWrite, Side::Deck, 1}},
    {"MasterReadOnly", {Call::CanWrite, Side::Master, 1}},
    {"DeckTemporaryNotOpened", {Call::CreateTemporary, Side::Deck, 1}},
    {"DeckBackupNotLinked", {Call::LinkBackup, Side::Deck, 1}},
    {"MasterTemporaryNotOpened", {Call::CreateTemporary, Side::Master, 1}},
    {"MasterBackupNotLinked", {Call::LinkBackup, Side::Master, 1}},
    {"DeckWriteFailed", {Call::Write, Side::Deck, 1}},
    {"DeckDiskFull", {Call::Write, Side::Deck, 1}, true},
    {"MasterWriteFailed", {Call::Write, Side::Master, 1}},
    {"MasterDiskFull", {Call::Write, Side::Master, 1}, true},
    {"DeckSyncFailed", {Call::Sync, Side::Deck, 1}},
    {"MasterSyncFailed", {Call::Sync, Side::Master, 1}},
    {"DeckPermissionsNotCopied", {Call::CopyPermissions, Side::Deck, 1}},
    {"MasterPermissionsNotCopied", {Call::CopyPermissions, Side::Master, 1}},
    {"RecordNotOpened", {Call::CreateTemporary, Side::Record, 1}},
    {"RecordWriteFailed", {Call::Write, Side::Record, 1}},
    {"RecordDiskFull", {Call::Write, Side::Record, 1}, true},
    {"RecordSyncFailed", {Call::Sync, Side::Record, 1}},
    {"RecordNotPlaced", {Call::Rename, Side::Record, 1}},
    {"DeckNotReplaced", {Call::Rename, Side::Deck, 1}},
    {"MasterNotReplacedAfterDeckReplaced", {Call::Rename, Side::Master, 1}},
    // A master copy that does not exist yet must still not exist afterwards.
    {"NewMasterTemporaryNotOpened", {Call::CreateTemporary, Side::Master, 1}, false, false},
    {"NewMasterDiskFull", {Call::Write, Side::Master, 1}, true, false},
    {"NewMasterNotPlacedAfterDeckReplaced", {Call::Rename, Side::Master, 1}, false, false},
};

INSTANTIATE_TEST_SUITE_P(EveryStep, SaveFaultTest, testing::ValuesIn(kSaveFaults),
                         [](const testing::TestParamInfo<SaveFault> &row) {
                             return std::string(row.param.name);
                         });

// The reload and the close flow offer to save; a save that fails on the way
// leaves both files as they were, and the command ends with the edits, the
// form and the flag kept, the window open.
enum class Caller { Reload, Close };

struct CallerRow
{
    const char *name;
    Caller caller;
};

class FailedSaveOnTheWayTest : public FaultySaveWindow,
                               public testing::WithParamInterface<CallerRow>
{
};

TEST_P(FailedSaveOnTheWayTest, LeavesBothFilesAndKeepsTheEdits)
{
    CDIZaRuviDlg &w = startOnDeck();
    click(dlg::IDC_BTN_ADD);
    const std::vector<std::string> edited = listLines();
    const int selected = w.selectedIndex();
    const FormSnapshot shown = form();
    const Folders before = foldersOf(install);
    // The deepest failure: the deck already replaced when the master copy fails.
    fs.arm({Call::Rename, Side::Master, 1}, false);
    prompter.expect("DIZaRuvi Question", Prompter::Answer::Yes);
    prompter.expect(kWarning, Prompter::Answer::Yes);
    prompter.expect(kWarning, Prompter::Answer::Ok);

    if (GetParam().caller == Caller::Reload)
        click(dlg::IDC_BTN_RELOAD);
    else
        click(dlg::IDCANCEL);

    ASSERT_TRUE(fs.reached());
    ASSERT_EQ(prompter.shown().size(), 3u);
    EXPECT_EQ(prompter.shown()[2].text, "Error saving " + install.deckPath() + ".");
    EXPECT_EQ(foldersOf(install), before);
    EXPECT_TRUE(windowOpen());
    EXPECT_EQ(listLines(), edited);
    EXPECT_EQ(w.selectedIndex(), selected);
    EXPECT_EQ(form(), shown);
    EXPECT_EQ(g_bModified, 1);

    // The edits are still there to be saved once the fault is gone.
    fs.disarm();
    prompter.forget();
    prompter.expect(kWarning, Prompter::Answer::Yes);
    triggerMenu(dlg::ID_FILE_SAVE);
    EXPECT_EQ(readFile(install.deckPath()), textOf(edited));
    EXPECT_EQ(readFile(install.masterPath()), textOf(edited));
    EXPECT_EQ(g_bModified, 0);
}

INSTANTIATE_TEST_SUITE_P(Callers, FailedSaveOnTheWayTest,
                         testing::Values(CallerRow{"Reload", Caller::Reload},
                                         CallerRow{"Close", Caller::Close}),
                         [](const testing::TestParamInfo<CallerRow> &row) {
                             return std::string(row.param.name);
                         });

using SaveFaultCoverage = FaultySaveWindow;

// A save that gains a step must gain its row above.
TEST_F(SaveFaultCoverage, TheTableHasARowForEveryStepOfASave)
{
    std::set<Step> covered;
    for (const SaveFault &fault : kSaveFaults) {
        if (fault.masterExists)
            covered.insert(fault.step);
    }
    startOnDeck();
    click(dlg::IDC_BTN_ADD);
    fs.arm({Call::CanWrite, Side::Deck, 0}, false); // a step that never comes
    prompter.expect(kWarning, Prompter::Answer::Yes);
    triggerMenu(dlg::ID_FILE_SAVE);
    ASSERT_EQ(g_bModified, 0);

    const std::vector<Step> steps = fs.steps();
    const std::set<Step> taken(steps.begin(), steps.end());
    EXPECT_EQ(taken, covered);
}

// ---- a real disk that fills up ---------------------------------------------------

#ifdef __linux__
// A deck of 420 card lines, about 40 KB: one copy fits the small disk below,
// two do not.
std::string fortyKilobyteDeck()
{
    std::string text;
    for (int i = 0; i < 420; ++i)
        text += card({{1, "*"}, {3, "COMMENT LINE " + std::to_string(i)}}) + "\n";
    return text;
}

struct FullDiskRow
{
    const char *name;
    bool deckFolder; // which folder is the small disk
};

// One of the install's folders becomes a 64 KB file system of its own. That
// takes the right to mount (root); elsewhere the test is skipped.
class FullDiskTest : public WindowTest, public testing::WithParamInterface<FullDiskRow>
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        m_mountPoint = GetParam().deckFolder ? deckFolder(install) : install.lineSizeEqnDir();
        if (::mount("tmpfs", m_mountPoint.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                    "size=64k,mode=0755") != 0)
            GTEST_SKIP() << "cannot mount a small file system (" << std::strerror(errno)
                         << "); this needs root";
        m_mounted = true;
    }

    void TearDown() override
    {
        if (m_mounted && ::umount(m_mountPoint.c_str()) != 0) {
            // Still gone from the folder tree at once, whatever holds it.
            EXPECT_EQ(::umount2(m_mountPoint.c_str(), MNT_DETACH), 0) << std::strerror(errno);
        }
        WindowTest::TearDown();
    }

    std::string m_mountPoint;
    bool m_mounted = false;
};

TEST_P(FullDiskTest, SaveFailsAndLeavesBothFiles)
{
    const std::string old = fortyKilobyteDeck();
    install.writeDeck(old);
    install.writeMaster(old);
    startOnDeck();
    click(dlg::IDC_BTN_ADD);
    const Folders before = foldersOf(install);
    struct statvfs disk
    {
    };
    ASSERT_EQ(::statvfs(m_mountPoint.c_str(), &disk), 0);
    ASSERT_LT(disk.f_bavail * disk.f_frsize, old.size()) << "the disk has room for a second copy";
    prompter.expect(kWarning, Prompter::Answer::Yes);
    prompter.expect(kWarning, Prompter::Answer::Ok);

    triggerMenu(dlg::ID_FILE_SAVE);

    ASSERT_EQ(prompter.shown().size(), 2u);
    EXPECT_EQ(prompter.shown()[1].text, "Error saving " + install.deckPath() + ".");
    EXPECT_EQ(foldersOf(install), before);
    EXPECT_EQ(g_bModified, 1);
}

INSTANTIATE_TEST_SUITE_P(SmallDisk, FullDiskTest,
                         testing::Values(FullDiskRow{"DeckFolderFull", true},
                                         FullDiskRow{"MasterFolderFull", false}),
                         [](const testing::TestParamInfo<FullDiskRow> &row) {
                             return std::string(row.param.name);
                         });
#endif

// ---- a user the permission bits stop ------------------------------------------

#ifndef _WIN32
struct PermissionRow
{
    const char *name;
    unsigned deckMode;
    unsigned masterMode;
    unsigned masterFolderMode;
    bool saved;
    // The user's folders for the save's record and the old bytes of a file
    // written in place.
    bool cacheWritable = true;
};

class UnprivilegedSaveTest : public WindowTest, public testing::WithParamInterface<PermissionRow>
{
};

// The save runs in a child process as "nobody" when the tests run as root,
// whom permission bits do not stop; as anyone else it runs as that user.
TEST_P(UnprivilegedSaveTest, SavesWhereItMayAndElseLeavesBothFiles)
{
    const PermissionRow &row = GetParam();
    startOnDeck();
    click(dlg::IDC_BTN_ADD);
    const std::vector<std::string> edited = listLines();
    const stdfs::path root = stdfs::path(install.deckPath()).parent_path().parent_path();
    stdfs::permissions(root, stdfs::perms(0755));
    stdfs::permissions(deckFolder(install), stdfs::perms(0777));
    stdfs::permissions(install.deckPath(), stdfs::perms(row.deckMode));
    stdfs::permissions(install.masterPath(), stdfs::perms(row.masterMode));
    stdfs::permissions(install.lineSizeEqnDir(), stdfs::perms(row.masterFolderMode));
    const stdfs::path home = root / "home";
    stdfs::create_directory(home);
    stdfs::permissions(home, stdfs::perms(row.cacheWritable ? 0777 : 0555));
    const Folders before = foldersOf(install);

    enum { kSaveAsExpected, kCannotReachTheFiles = 77, kOtherMessages, kFlagWrong, kTestFailed };
    const std::string deckPath = install.deckPath();
    const int code = runUnprivileged([&] {
        if (::access(deckPath.c_str(), R_OK) != 0)
            return int(kCannotReachTheFiles);
        ::setenv("XDG_STATE_HOME", (home / "state").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
        prompter.expect(kWarning, Prompter::Answer::Yes);
        if (!row.saved)
            prompter.expect(kWarning, Prompter::Answer::Ok);
        triggerMenu(dlg::ID_FILE_SAVE);
        // The child ends without the window's teardown, which would wait
        // for the old copies' removal.
        window().oldCopies().waitUntilDone();
        std::vector<std::string> texts;
        for (const ScriptedPrompter::Shown &shown : prompter.shown())
            texts.push_back(shown.text);
        std::vector<std::string> expected = {deckPath + " already exists. Overwrite?"};
        if (!row.saved)
            expected.push_back("Error saving " + deckPath + ".");
        if (texts != expected)
            return int(kOtherMessages);
        if (g_bModified != (row.saved ? 0 : 1))
            return int(kFlagWrong);
        return testing::Test::HasFailure() ? int(kTestFailed) : int(kSaveAsExpected);
    });
    stdfs::permissions(install.lineSizeEqnDir(), stdfs::perms(0755));

    if (code == kCannotReachTheFiles)
        GTEST_SKIP() << "the unprivileged user cannot reach the temporary folder " << root;
    ASSERT_NE(code, -1) << "could not run the save as an unprivileged user";
    EXPECT_EQ(code, kSaveAsExpected)
        << "77 unreachable, 78 other messages, 79 flag wrong, 80 failures in the child";
    if (row.saved) {
        EXPECT_EQ(readFile(install.deckPath()), textOf(edited));
        EXPECT_EQ(readFile(install.masterPath()), textOf(edited));
        EXPECT_EQ(permissionBits(install.deckPath()), row.deckMode);
        EXPECT_EQ(permissionBits(install.masterPath()), row.masterMode);
        EXPECT_EQ(folderState(deckFolder(install)).size(), 1u);
        EXPECT_EQ(folderState(install.lineSizeEqnDir()).size(), 1u);
    } else {
        EXPECT_EQ(foldersOf(install), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Permissions, UnprivilegedSaveTest,
    // A folder that takes no new files gets its file written in place, once
    // its old bytes are kept in the user's cache folder; without one, no save.
    testing::Values(PermissionRow{"MasterFolderUnwritable", 0666, 0666, 0555, true},
                    PermissionRow{"MasterFolderUnwritableWithoutACache", 0666, 0666, 0555, false,
                                  false},
                    PermissionRow{"MasterFileReadOnly", 0666, 0444, 0777, false},
                    PermissionRow{"DeckFileReadOnly", 0444, 0666, 0777, false},
                    // Shows that the user could have saved but for the row's one obstacle.
                    PermissionRow{"EverythingWritable", 0666, 0666, 0777, true}),
    [](const testing::TestParamInfo<PermissionRow> &row) { return std::string(row.param.name); });
#endif

// ---- loads of files an editor does not expect ------------------------------------

struct LoadCase
{
    std::string bytes;
    std::vector<std::string> lines;
    // What saving the unchanged list writes, where the row states it.
    std::optional<std::string> saved;
};

std::string everyByteValue()
{
    std::string bytes;
    for (int c = 0; c < 256; ++c)
        bytes += static_cast<char>(c);
    return bytes;
}

LoadCase everyByte()
{
    // LF is byte 10; the CR at 13 has no LF after it and stays in the line.
    const std::string bytes = everyByteValue();
    return {bytes, {bytes.substr(0, 10), bytes.substr(11)}, bytes + "\n"};
}

LoadCase randomBytes()
{
    std::mt19937 random(20240917);
    std::uniform_int_distribution<int> byte(0, 255);
    LoadCase c;
    for (int i = 0; i < 256 * 1024; ++i)
        c.bytes += static_cast<char>(byte(random));
    // A line ends at LF; a CR right before the LF belongs to the line end.
    std::size_t start = 0;
    for (std::size_t lf = c.bytes.find('\n'); lf != std::string::npos;
         lf = c.bytes.find('\n', start)) {
        const std::size_t end = lf > start && c.bytes[lf - 1] == '\r' ? lf - 1 : lf;
        c.lines.push_back(c.bytes.substr(start, end - start));
        start = lf + 1;
    }
    if (start < c.bytes.size())
        c.lines.push_back(c.bytes.substr(start));
    return c;
}

LoadCase nulBytes()
{
    const std::string bytes = "L0010D\0PIPE LENGTH\0\0\n\0\n* END\0\n"s;
    return {bytes, {"L0010D\0PIPE LENGTH\0\0"s, "\0"s, "* END\0"s}, bytes};
}

LoadCase lastLineEndsInCr()
{
    return {"* A\n* B\r", {"* A", "* B\r"}, "* A\n* B\r\r\n"};
}

LoadCase fiftyMegabyteLine()
{
    std::string line;
    line.reserve(50u << 20);
    const std::string piece = "L0010E (A+B)*C/D-1.5 ";
    while (line.size() < (50u << 20))
        line += piece;
    line.resize(50u << 20);
    return {line + "\r\n", {line}, line + "\r\n"};
}

struct LoadRow
{
    const char *name;
    LoadCase (*make)();
};

class LoadFaultTest : public WindowTest, public testing::WithParamInterface<LoadRow>
{
};

TEST_P(LoadFaultTest, LoadsWholeAndWritesNothingUntilSaved)
{
    const LoadCase c = GetParam().make();
    install.writeDeck(c.bytes);
    const Folders before = foldersOf(install);

    CDIZaRuviDlg &w = startOnDeck();
    // Drawn once, as the user would see it.
    EXPECT_FALSE(list()->grab().isNull());
    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_EQ(w.lineModel().rowCount(), int(c.lines.size()));
    EXPECT_TRUE(sameLines(listLines(), c.lines));
    EXPECT_EQ(g_bModified, 0);
    click(dlg::IDC_BTN_RELOAD);
    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_TRUE(sameLines(listLines(), c.lines));
    EXPECT_EQ(g_bModified, 0);
    EXPECT_EQ(foldersOf(install), before) << "start-up or reload wrote to disk";

    prompter.expect(kWarning, Prompter::Answer::Yes);
    triggerMenu(dlg::ID_FILE_SAVE);
    EXPECT_EQ(g_bModified, 0);
    const std::string saved = readFile(install.deckPath());
    EXPECT_TRUE(saved == readFile(install.masterPath())) << "the master copy differs from the deck";
    if (c.saved) {
        EXPECT_TRUE(saved == *c.saved)
            << saved.size() << " bytes saved where " << c.saved->size() << " were expected";
    }
    // What was saved loads back as the same lines.
    click(dlg::IDC_BTN_RELOAD);
    EXPECT_TRUE(sameLines(listLines(), c.lines)) << "after a save and a reload";
}

INSTANTIATE_TEST_SUITE_P(Files, LoadFaultTest,
                         testing::Values(LoadRow{"EveryByteValue", everyByte},
                                         LoadRow{"RandomBytes", randomBytes},
                                         LoadRow{"NulBytesInLines", nulBytes},
                                         LoadRow{"LastLineEndsInCr", lastLineEndsInCr},
                                         LoadRow{"FiftyMegabyteLine", fiftyMegabyteLine}),
                         [](const testing::TestParamInfo<LoadRow> &row) {
                             return std::string(row.param.name);
                         });

using VanishedDeckTest = WindowTest;

TEST_F(VanishedDeckTest, ReloadReportsItAndKeepsTheListUntilTheUserSaves)
{
    CDIZaRuviDlg &w = startOnDeck();
    click(dlg::IDC_BTN_ADD);
    clickRow(1);
    const std::vector<std::string> edited = listLines();
    const int selected = w.selectedIndex();
    const QString label = qobject_cast<QLabel *>(control(dlg::IDC_STATIC_INPUT_FILE))->text();
    const FormSnapshot shown = form();
    stdfs::remove(install.deckPath());
    const Folders before = foldersOf(install);
    prompter.expect("Error", Prompter::Answer::Ok);

    click(dlg::IDC_BTN_RELOAD);

    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].text, "Unable to load input file");
    EXPECT_EQ(prompter.shown()[0].buttons, Prompter::Buttons::Ok);
    EXPECT_EQ(prompter.shown()[0].icon, Prompter::Icon::Exclamation);
    EXPECT_EQ(prompter.shown()[0].owner, Prompter::Owner::None);
    EXPECT_EQ(listLines(), edited);
    EXPECT_EQ(w.selectedIndex(), selected);
    EXPECT_EQ(qobject_cast<QLabel *>(control(dlg::IDC_STATIC_INPUT_FILE))->text(), label);
    EXPECT_EQ(form(), shown);
    EXPECT_EQ(g_bModified, 1);
    EXPECT_EQ(foldersOf(install), before);

    // Only the user's save writes, and with nothing at the path it asks nothing.
    triggerMenu(dlg::ID_FILE_SAVE);
    EXPECT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(readFile(install.deckPath()), textOf(edited));
    EXPECT_EQ(readFile(install.masterPath()), textOf(edited));
    EXPECT_EQ(g_bModified, 0);
}

} // namespace
