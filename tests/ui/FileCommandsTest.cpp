/*
 * Drives the deck's Reload and Save commands through the main window, then compares the list, the
 * selection, both files on disk and g_bModified with what the answers should lead to. The
 * prompter's answers must be queued before the command that raises the boxes, because the command
 * runs through them before it returns. Most tests add a line first to make the deck modified, and
 * those that rewrite the deck file do so after loading, so list and disk differ and the result
 * shows which one won.
 */
#include "tests/ui/UiTestSupport.h"

#include "app/CDIZaRuviApp.h"
#include "tests/support/Printing.h"
#include "ui/Globals.h"
#include "ui/window/DialogTemplate.h"
#include "ui/window/EquationFileCommands.h"

#include <QAction>
#include <QTimer>

using namespace uitest;

namespace {

// GoogleTest finds it by argument-dependent lookup, which the check cannot see.
using testsupport::PrintTo; // NOLINT(misc-unused-using-decls)

const char *const kQuestion = "DIZaRuvi Question";
const char *const kWarning = "DIZaRuvi Warning";
// The same two lines twice, as file text and as the list shows them after a load; change both
// together.
const std::string kDiskDeck = joinLines({"* CHANGED ON DISK", "L0020E X"});
const std::vector<std::string> kDiskLines = {"* CHANGED ON DISK", "L0020E X"};

// ---- reload with unsaved changes ---------------------------------------------

enum class ListAfter { Unchanged, Disk, Saved };

struct ReloadRow
{
    const char *name;
    // Captions and answers in the order the boxes come up.
    std::vector<std::pair<const char *, Prompter::Answer>> script;
    // Picks a whole block of checks in the test: list lines, selection and file contents.
    ListAfter list;
    int modifiedAfter;
};

// WindowTest already brings the GoogleTest base class, so only the parameter interface is mixed
// in; TestWithParam would bring that base in twice.
class ReloadTest : public WindowTest, public ::testing::WithParamInterface<ReloadRow>
{
};

TEST_P(ReloadTest, OffersToSaveFirst)
{
    const ReloadRow &row = GetParam();
    CDIZaRuviDlg &w = startOnDeck();
    doubleClickRow(2);
    // Add appends a "*" line at the end and selects it, although row 2 was double-clicked.
    click(dlg::IDC_BTN_ADD);
    const std::vector<std::string> edited = listLines();
    const FormSnapshot shown = form();
    // Written after the edit, so the edited list, the deck on disk and the old master all differ.
    install.writeDeck(kDiskDeck);
    for (const auto &[caption, answer] : row.script)
        prompter.expect(caption, answer);

    click(dlg::IDC_BTN_RELOAD);

    ASSERT_FALSE(prompter.shown().empty());
    EXPECT_EQ(prompter.shown()[0].text,
              install.deckPath() + " has been modified.\n\nDo you wish to save the changes?");
    EXPECT_EQ(prompter.shown()[0].owner, Prompter::Owner::None);
    EXPECT_EQ(g_bModified, row.modifiedAfter);
    // The load never touches the form.
    EXPECT_EQ(form(), shown);
    switch (row.list) {
    case ListAfter::Unchanged:
        EXPECT_EQ(listLines(), edited);
        EXPECT_EQ(w.selectedIndex(), int(edited.size()) - 1);
        EXPECT_EQ(readFile(install.deckPath()), kDiskDeck);
        break;
    case ListAfter::Disk:
        EXPECT_EQ(listLines(), kDiskLines);
        EXPECT_EQ(w.selectedIndex(), -1);
        EXPECT_EQ(readFile(install.deckPath()), kDiskDeck);
        EXPECT_EQ(readFile(install.masterPath()), "OLD MASTER\n");
        break;
    case ListAfter::Saved:
        // The list alone cannot tell a save from a cancel, since both keep the edit; the cleared
        // selection below shows that the file was loaded again after the save.
        EXPECT_EQ(listLines(), edited);
        EXPECT_EQ(w.selectedIndex(), -1);
        EXPECT_EQ(readFile(install.deckPath()), deck::text() + "*\n");
        EXPECT_EQ(readFile(install.masterPath()), deck::text() + "*\n");
        break;
    }
}

// Answering No to the overwrite warning gives up the save but not the reload: YesThenKeepTheFile
// loses the added line and ends with the disk's lines and a flag of 0, just as No does.
INSTANTIATE_TEST_SUITE_P(
    Reload, ReloadTest,
    ::testing::Values(
        ReloadRow{"Cancel", {{kQuestion, Prompter::Answer::Cancel}}, ListAfter::Unchanged, 1},
        ReloadRow{"No", {{kQuestion, Prompter::Answer::No}}, ListAfter::Disk, 0},
        ReloadRow{"YesThenKeepTheFile",
                  {{kQuestion, Prompter::Answer::Yes}, {kWarning, Prompter::Answer::No}},
                  ListAfter::Disk,
                  0},
        // The deck on disk changed since the load: the save asks about that too.
        ReloadRow{"YesThenOverwrite",
                  {{kQuestion, Prompter::Answer::Yes},
                   {kWarning, Prompter::Answer::Yes},
                   {kWarning, Prompter::Answer::Yes}},
                  ListAfter::Saved,
                  0}),
    testsupport::RowName());

using FileCommandsTest = WindowTest;

// The file is read once the question is answered: what reached the disk while
// the box was open is what the list shows.
TEST_F(FileCommandsTest, ReloadReadsTheFileAfterTheQuestion)
{
    startOnDeck();
    click(dlg::IDC_BTN_ADD);
    prompter.expect(kQuestion, Prompter::Answer::No, [this] { install.writeDeck(kDiskDeck); });

    click(dlg::IDC_BTN_RELOAD);

    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(listLines(), kDiskLines);
    EXPECT_EQ(g_bModified, 0);
}

TEST_F(FileCommandsTest, ReloadWithoutChangesAsksNothingAndDropsTheSelection)
{
    CDIZaRuviDlg &w = startOnDeck();
    // A row has to be selected beforehand, or the -1 below would prove nothing.
    clickRow(1);
    install.writeDeck(kDiskDeck);

    click(dlg::IDC_BTN_RELOAD);

    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_EQ(listLines(), kDiskLines);
    EXPECT_EQ(w.selectedIndex(), -1);
    // With no line selected Apply has nowhere to write.
    click(dlg::IDC_BTN_APPLY);
    EXPECT_EQ(listLines(), kDiskLines);
    EXPECT_EQ(g_bModified, 0);
}

// The menu item is the application's command, not the window's.
TEST_F(FileCommandsTest, ReloadMenuItemReachesTheApplication)
{
    CDIZaRuviApp app(registry, prompter, install.deckPath() + " linszeqn.rpn", false);
    std::vector<std::string> before;
    std::vector<std::string> after;
    // Starts at 0, so the -1 expected at the end can only come from the timer's code having run.
    int selectedAfter = 0;
    // Acts inside the window's modal run, then closes it.
    QTimer::singleShot(0, [&] {
        CDIZaRuviDlg *w = app.mainWindow();
        ASSERT_NE(w, nullptr);
        before = w->lineModel().lines().lines();
        w->selectIndex(1);
        install.writeDeck(kDiskDeck);
        w->menuAction(dlg::ID_FILE_RELOAD)->trigger();
        after = w->lineModel().lines().lines();
        selectedAfter = w->selectedIndex();
        w->OnCloseCommand();
    });

    // Blocks until the window closes, so the timer has to be set before this call. The window is
    // gone afterwards, which is why the lambda copies its findings into locals.
    app.InitInstance();

    EXPECT_EQ(before, deck::lines());
    EXPECT_EQ(after, kDiskLines);
    EXPECT_EQ(selectedAfter, -1);
    EXPECT_EQ(app.mainWindow(), nullptr);
}

// ---- save ------------------------------------------------------------------

TEST_F(FileCommandsTest, SaveDeclinedAtTheOverwriteQuestionWritesNothing)
{
    startOnDeck();
    click(dlg::IDC_BTN_ADD);
    prompter.expect(kWarning, Prompter::Answer::No);
    triggerMenu(dlg::ID_FILE_SAVE);
    prompter.expect(kWarning, Prompter::Answer::No);
    // The same refusal through a direct call, where the result can be checked: 100 when the
    // overwrite is declined.
    EXPECT_EQ(SaveEquationFile(window()), 100);

    ASSERT_EQ(prompter.shown().size(), 2u);
    for (const ScriptedPrompter::Shown &shown : prompter.shown()) {
        EXPECT_EQ(shown.text, install.deckPath() + " already exists. Overwrite?");
        EXPECT_EQ(shown.buttons, Prompter::Buttons::YesNo);
        EXPECT_EQ(shown.icon, Prompter::Icon::Exclamation);
        EXPECT_EQ(shown.owner, Prompter::Owner::None);
    }
    EXPECT_EQ(readFile(install.deckPath()), deck::text());
    EXPECT_EQ(readFile(install.masterPath()), "OLD MASTER\n");
    EXPECT_EQ(g_bModified, 1);
}

struct SaveRow
{
    const char *name;
    // Ends each line of the deck written at the start and of both files expected after the save.
    const char *lineEnd;
};

class SaveTest : public WindowTest, public ::testing::WithParamInterface<SaveRow>
{
};

TEST_P(SaveTest, WritesBothFilesAlike)
{
    const std::string end = GetParam().lineEnd;
    const std::string original = joinLines(deck::lines(), end);
    install.writeDeck(original);
    startOnDeck();
    click(dlg::IDC_BTN_ADD);
    prompter.expect(kWarning, Prompter::Answer::Yes);

    triggerMenu(dlg::ID_FILE_SAVE);

    // The deck is unchanged on disk since the load, so only the overwrite question comes; in the
    // YesThenOverwrite reload a second warning follows.
    EXPECT_EQ(prompter.shown().size(), 1u);
    // The added line takes the line end of the loaded file: a deck with "\r\n" ends in "*\r\n", in
    // the master too.
    EXPECT_EQ(readFile(install.deckPath()), original + "*" + end);
    EXPECT_EQ(readFile(install.masterPath()), original + "*" + end);
    EXPECT_EQ(g_bModified, 0);
}

INSTANTIATE_TEST_SUITE_P(Save, SaveTest,
                         ::testing::Values(SaveRow{"LineFeed", "\n"},
                                           SaveRow{"CarriageReturnLineFeed", "\r\n"}),
                         testsupport::RowName());

TEST_F(FileCommandsTest, FailedSaveLeavesTheDeckAndTheFlag)
{
    // Points the master's folder at one the test never creates, so that file cannot be written
    // while the deck's own path still can.
    registry.folders[kLineSizeEqnDirKey].folder = install.lineSizeEqnDir() + "/missing";
    startOnDeck();
    click(dlg::IDC_BTN_ADD);
    prompter.expect(kWarning, Prompter::Answer::Yes);
    prompter.expect(kWarning, Prompter::Answer::Ok);

    triggerMenu(dlg::ID_FILE_SAVE);

    ASSERT_EQ(prompter.shown().size(), 2u);
    EXPECT_EQ(prompter.shown()[1].text, "Error saving " + install.deckPath() + ".");
    EXPECT_EQ(prompter.shown()[1].buttons, Prompter::Buttons::Ok);
    EXPECT_EQ(prompter.shown()[1].owner, Prompter::Owner::None);
    // Overwriting was agreed to, yet the deck must keep its old text when the master fails, and
    // the flag stays 1 so the edit still counts as unsaved.
    EXPECT_EQ(readFile(install.deckPath()), deck::text());
    EXPECT_FALSE(pathExists(registry.folders[kLineSizeEqnDirKey].folder + "/LINSZEQN.DAT"));
    EXPECT_EQ(g_bModified, 1);
}

} // namespace
