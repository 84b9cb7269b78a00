// Saves that fail at every step they can, on a disk that fills up and as a
// user the permission bits stop: through the real window, with both files
// checked byte for byte.

#include "tests/ui/UiTestSupport.h"

#include "deck/BackgroundRemover.h"
#include "tests/support/Printing.h"
#include "tests/support/SaveSteps.h"
#include "tests/support/ScratchFolder.h"
#include "tests/ui/FolderState.h"
#include "ui/Globals.h"
#include "ui/window/DialogTemplate.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#ifdef __linux__
#include <sys/mount.h>
#include <sys/statvfs.h>
#endif
#ifndef _WIN32
#include <unistd.h>
#endif

using namespace uitest;

namespace {

using testsupport::permissionBits;
// GoogleTest finds it by argument-dependent lookup, which the check cannot see.
using testsupport::PrintTo; // NOLINT(misc-unused-using-decls)
#ifndef _WIN32
using testsupport::runUnprivileged;
#endif

namespace stdfs = std::filesystem;

const char *const kWarning = "DIZaRuvi Warning";

// ---- a save that fails at a chosen step ----------------------------------------

using Call = testsupport::SaveCall;
using Side = testsupport::SaveSide;
using testsupport::SaveStep;

// The window with its save going through the faulty file system.
class FaultySaveWindow : public WindowTest
{
protected:
    void configure(DlgEnvironment &environment) override
    {
        environment.saveFileSystem = fs.fileSystem();
    }

    testsupport::SaveStepFaults fs{deckFolder(install), install.lineSizeEqnDir()};
};

struct SaveFault
{
    const char *name;
    SaveStep step;
    bool diskFull = false;
    bool masterExists = true;
};

class SaveFaultTest : public FaultySaveWindow, public testing::WithParamInterface<SaveFault>
{
};

// A mode of the deck's own, so a file put back shows it is the original;
// Windows keeps only the read-only bit of it, which here is off.
#ifdef _WIN32
constexpr unsigned kDeckMode = 0666;
#else
constexpr unsigned kDeckMode = 0640;
#endif

TEST_P(SaveFaultTest, LeavesBothFilesTheFlagAndNoTemporary)
{
    const SaveFault &fault = GetParam();
    // Modes of their own, so a file put back shows it is the original.
    stdfs::permissions(install.deckPath(), stdfs::perms(kDeckMode));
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
    // Behind it, the cause: the file the failed step worked on and the
    // system's words for what went wrong.
    const std::string folder =
        fault.step.side == Side::Master ? install.lineSizeEqnDir() : deckFolder(install);
    const int cause = fault.step.call == Call::CanWrite ? EACCES : fault.diskFull ? ENOSPC : EIO;
    EXPECT_NE(error.details.find(folder), std::string::npos) << error.details;
    EXPECT_NE(error.details.find(std::generic_category().message(cause)), std::string::npos)
        << error.details;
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
    EXPECT_EQ(permissionBits(install.deckPath()), kDeckMode);
    EXPECT_EQ(g_bModified, 0);
    EXPECT_EQ(folderState(deckFolder(install)).size(), 1u);
    EXPECT_EQ(folderState(install.lineSizeEqnDir()).size(), 1u);
}

// Every step of a save (tests/support/SaveSteps.cpp); the writes also as a
// full disk fails them, half their bytes written; and a master copy that
// does not exist yet must still not exist afterwards.
std::vector<SaveFault> saveFaults()
{
    std::vector<SaveFault> faults;
    for (const auto &[name, step] : testsupport::saveSteps())
        faults.push_back({name, step});
    const SaveFault more[] = {
        {"DeckDiskFull", {Call::Write, Side::Deck, 1}, true},
        {"MasterDiskFull", {Call::Write, Side::Master, 1}, true},
        {"RecordDiskFull", {Call::Write, Side::Record, 1}, true},
        {"NewMasterTemporaryNotOpened", {Call::CreateTemporary, Side::Master, 1}, false, false},
        {"NewMasterDiskFull", {Call::Write, Side::Master, 1}, true, false},
        {"NewMasterNotPlacedAfterDeckReplaced", {Call::Rename, Side::Master, 1}, false, false},
    };
    faults.insert(faults.end(), std::begin(more), std::end(more));
    return faults;
}

INSTANTIATE_TEST_SUITE_P(EveryStep, SaveFaultTest, testing::ValuesIn(saveFaults()),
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

// A save that gains a step must gain its row in the table of save steps.
TEST_F(SaveFaultCoverage, TheTableHasARowForEveryStepOfASave)
{
    std::set<SaveStep> covered;
    for (const testsupport::NamedSaveStep &step : testsupport::saveSteps())
        covered.insert(step.step);
    startOnDeck();
    click(dlg::IDC_BTN_ADD);
    fs.arm({Call::CanWrite, Side::Deck, 0}, false); // a step that never comes
    prompter.expect(kWarning, Prompter::Answer::Yes);
    triggerMenu(dlg::ID_FILE_SAVE);
    ASSERT_EQ(g_bModified, 0);

    const std::vector<SaveStep> steps = fs.steps();
    const std::set<SaveStep> taken(steps.begin(), steps.end());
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

} // namespace
