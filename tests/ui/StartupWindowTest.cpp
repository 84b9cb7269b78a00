/*
 * Starts the editor window against a scripted registry and prompter and checks what each way of
 * starting leaves on screen and in the globals. A test sets the registry results or writes a deck
 * first and queues the answer to each message box it expects, because the boxes come up while the
 * start runs. How far a start gets shows in its traces: a failed registry lookup asks for exit
 * code 100, a missing input path leaves the boxes unfilled, an unreadable deck still gets an empty
 * comment card, and a good deck fills the list, the label and the globals.
 */
#include "tests/ui/UiTestSupport.h"

#include "deck/WideText.h"
#include "startup/StartupCore.h"
#include "tests/support/Printing.h"
#include "ui/Globals.h"
#include "ui/controls/FieldEdit.h"
#include "ui/window/DialogTemplate.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListView>

#include <filesystem>
#include <optional>

using namespace uitest;

namespace {

// GoogleTest finds it by argument-dependent lookup, which the check cannot see.
using testsupport::PrintTo; // NOLINT(misc-unused-using-decls)

// Compared as a whole, so the two blanks after the colon and both line breaks count.
const std::string kRegistryError = "Error:  DIZaRuvi 100\nUnable to obtain required registry "
                                   "data.\nPlease contact your system administrator";

struct RegistryFailure
{
    const char *name;
    // 2 is expected to fail just as 0 does, so a start that took any non-zero answer for success
    // would break the ProductAnswersTwo row.
    int initializeResult;
    int sourceDirResult;
    int lineSizeEqnDirResult;
};

class RegistryFailureTest : public WindowTest, public ::testing::WithParamInterface<RegistryFailure>
{
};

TEST_P(RegistryFailureTest, ShowsTheSevereErrorAndEndsWithCode100)
{
    registry.initializeResults = {GetParam().initializeResult};
    // Only the result changes; the rest of the folder's entry stays as it was, so the failure
    // comes from the result code alone.
    registry.folders[kSourceDirKey].result = GetParam().sourceDirResult;
    registry.folders[kLineSizeEqnDirKey].result = GetParam().lineSizeEqnDirResult;
    prompter.expect("DIZaRuvi Severe Error", Prompter::Answer::Ok);

    startOnDeck();

    // An ASSERT, because indexing an empty list below would be undefined; it leaves the test
    // before that happens.
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].text, kRegistryError);
    EXPECT_EQ(prompter.shown()[0].buttons, Prompter::Buttons::Ok);
    EXPECT_EQ(prompter.shown()[0].icon, Prompter::Icon::Exclamation);
    // The whole list is compared: exactly one exit is asked for. It is recorded instead of carried
    // out, which is why the window can still be examined afterwards.
    EXPECT_EQ(exitCodes, std::vector<int>{100});
    // The process would be gone: nothing after the folders ran.
    EXPECT_EQ(window().lineModel().count(), 0);
    EXPECT_TRUE(g_szInputFile.empty());
}

// Each row spoils one of the three results and leaves the other two at 1. NoSourceDir, for
// example, is 1, 0, 1: the product opens, then the first folder fails.
INSTANTIATE_TEST_SUITE_P(Startup, RegistryFailureTest,
                         ::testing::Values(RegistryFailure{"ProductCannotBeOpened", 0, 1, 1},
                                           RegistryFailure{"ProductAnswersTwo", 2, 1, 1},
                                           RegistryFailure{"NoSourceDir", 1, 0, 1},
                                           RegistryFailure{"NoLineSizeEqnDir", 1, 1, 0}),
                         testsupport::RowName());

using StartupTest = WindowTest;

TEST_F(StartupTest, WithoutAnInputPathShowsTheUsageAndAHalfReadyWindow)
{
    prompter.expect("Error Loading File", Prompter::Answer::Ok);
    // Names a .dat and an .rpn file but no .ctx; the first name is not taken as the deck, and
    // g_szInputFile stays empty.
    start(install.sourceDir() + "/linszeqn.dat linszeqn.rpn");

    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].text,
              "Unable to open input file.\n\nUsage: [QZDIR]\\bin\\DIZaRuvi.exe "
              "[PIDDIR]\\Linszeqn.dat linszeqn.rpn linszeqn.ctx");
    EXPECT_EQ(prompter.shown()[0].icon, Prompter::Icon::Exclamation);
    EXPECT_TRUE(exitCodes.empty());
    EXPECT_TRUE(windowOpen());
    EXPECT_EQ(window().lineModel().count(), 0);
    for (int id :
         {dlg::IDC_CBO_CARD_TYPE, dlg::IDC_CBO_DATA_TYPE, dlg::IDC_CBO_UNITS, dlg::IDC_CBO_SYMBOLS})
        EXPECT_EQ(box(id)->count(), 0) << "box " << id;
    // Still the placeholder that equals the control's own id, so the start never wrote to the
    // label.
    EXPECT_EQ(qobject_cast<QLabel *>(control(dlg::IDC_STATIC_INPUT_FILE))->text(),
              "IDC_STATIC_INPUT_FILE");
    // Not even the "* " of a new comment, which a start with a missing deck does reach.
    EXPECT_EQ(equationText(), "");
    EXPECT_TRUE(g_szInputFile.empty());
    EXPECT_EQ(g_bModified, 0);

    // Save has nowhere to write: neither the deck nor the master copy.
    prompter.forget();
    // A single box: with no input path the error comes without the overwrite question that
    // precedes a save of a loaded deck.
    prompter.expect("DIZaRuvi Warning", Prompter::Answer::Ok);
    triggerMenu(dlg::ID_FILE_SAVE);
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].text, "Error saving .");
    EXPECT_EQ(readFile(install.masterPath()), "OLD MASTER\n");
    EXPECT_EQ(readFile(install.deckPath()), deck::text());

    // Closing works as usual.
    click(dlg::IDCANCEL);
    EXPECT_FALSE(windowOpen());
}

TEST_F(StartupTest, NormalStartShowsTheDeckAndAnEmptyComment)
{
    CDIZaRuviDlg &w = startOnDeck();

    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_EQ(listLines(), deck::lines());
    // No line is selected although the list is full, so the fields below show a new comment and
    // not the deck's first line.
    EXPECT_EQ(w.selectedIndex(), -1);
    EXPECT_EQ(qobject_cast<QLabel *>(control(dlg::IDC_STATIC_INPUT_FILE))->text(),
              QString::fromStdString(install.deckPath()));
    EXPECT_EQ(g_szInputFile, install.deckPath());
    EXPECT_EQ(g_szLineSizeEqnDir, install.lineSizeEqnDir());

    EXPECT_EQ(box(dlg::IDC_CBO_CARD_TYPE)->currentText(), "* (Comment)");
    EXPECT_EQ(w.cardTypeMirror(), 0);
    EXPECT_EQ(equationText(), "* ");
    // Just behind the two characters of "* ", where typing continues the comment.
    EXPECT_EQ(caret(), 2);
    for (int id : {dlg::IDC_CBO_DATA_TYPE, dlg::IDC_CBO_UNITS}) {
        EXPECT_EQ(box(id)->currentIndex(), -1) << "box " << id;
        EXPECT_FALSE(box(id)->isEnabled()) << "box " << id;
    }
    for (int id :
         {dlg::IDC_EDT_REF_NO, dlg::IDC_EDT_DESCRIPTION, dlg::IDC_EDT_MIN, dlg::IDC_EDT_MAX})
        EXPECT_EQ(field(id)->text(), "") << "field " << id;
    EXPECT_EQ(enabledFields(w), kCommentFields);
    // Card Type is never switched off; the arrows go with their fields.
    EXPECT_TRUE(control(dlg::IDC_CBO_CARD_TYPE)->isEnabled());
    for (int id : {dlg::IDC_SPN_REF_NO, dlg::IDC_SPN_MIN, dlg::IDC_SPN_MAX})
        EXPECT_FALSE(control(id)->isEnabled()) << "control " << id;
    EXPECT_EQ(box(dlg::IDC_CBO_SYMBOLS)->currentIndex(), 0);
    EXPECT_EQ(box(dlg::IDC_CBO_SYMBOLS)->currentText(), "DIA pipe diameter");

    // focusWidget() tells which child holds the window's focus even when the window is not the
    // active one, so this does not depend on the desktop.
    EXPECT_EQ(w.focusWidget(), control(dlg::IDC_BTN_COMPILE));
    // Filling the controls during the start must not count as an edit.
    EXPECT_EQ(g_bModified, 0);
    // The start makes the source folder the current one. Canonical paths are compared because a
    // symbolic link could spell the same folder in two ways.
    EXPECT_EQ(QFileInfo(QDir::currentPath()).canonicalFilePath(),
              QFileInfo(QString::fromStdString(install.sourceDir())).canonicalFilePath());
}

#ifdef _WIN32
// On Windows the deck's path is kept in its short form where the file
// system gives one, as the host's own programs take it: a folder with a long
// name and a blank in it is named by its 8.3 alias.
TEST_F(StartupTest, InputPathIsKeptInItsShortForm)
{
    const std::string folder = install.sourceDir() + "\\Long Folder Name";
    std::filesystem::create_directory(widetext::nativePath(folder));
    // Twelve characters before the dot, over the eight of a short name, so the file needs an alias
    // as well as its folder.
    const std::string deckPath = folder + "\\LONGDECKNAME.DAT";
    writeFile(widetext::nativePath(deckPath), joinLines({"* LONG"}));
    // Asked for only after the file is written, since an alias belongs to an existing file.
    const std::optional<std::string> shortForm = GetShortPath(deckPath);
    ASSERT_TRUE(shortForm.has_value());
    // With equal forms the test could not tell whether the start had shortened the path.
    if (*shortForm == deckPath)
        GTEST_SKIP() << "this file system makes no short names";
    start(deckPath);
    EXPECT_EQ(g_szInputFile, *shortForm);
    EXPECT_EQ(qobject_cast<QLabel *>(control(dlg::IDC_STATIC_INPUT_FILE))->text(),
              QString::fromStdString(*shortForm));
    EXPECT_EQ(listLines(), std::vector<std::string>{"* LONG"});
}
#endif

TEST_F(StartupTest, RelativeInputPathIsTakenInSourceDir)
{
    writeFile(install.sourceDir() + "/REL.DAT", joinLines({"* RELATIVE"}));
    start("REL.DAT");

    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_EQ(listLines(), std::vector<std::string>{"* RELATIVE"});
    // The path is kept as given and not made absolute, so it depends on the source folder staying
    // the current one.
    EXPECT_EQ(g_szInputFile, "REL.DAT");
}

TEST_F(StartupTest, MissingDeckIsReportedAndTheListStaysEmpty)
{
    prompter.expect("Error", Prompter::Answer::Ok);
    start(install.sourceDir() + "/MISSING.DAT");

    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].text, "Unable to load input file");
    // Shown without an owner window, unlike the notice about a completed save.
    EXPECT_EQ(prompter.shown()[0].owner, Prompter::Owner::None);
    EXPECT_EQ(window().lineModel().count(), 0);
    EXPECT_EQ(qobject_cast<QLabel *>(control(dlg::IDC_STATIC_INPUT_FILE))->text(),
              "IDC_STATIC_INPUT_FILE");
    // The start carries on after the failed load and sets up the empty comment.
    EXPECT_EQ(equationText(), "* ");
}

} // namespace
