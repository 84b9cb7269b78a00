/*
 * Drives the main window through commands that change the deck and checks the undo history behind
 * them. A table runs seven commands through the same cycle of run, undo and redo, comparing the
 * lines, the selected row, the form and the global g_bModified. The other tests cover chains of
 * steps, what empties the history, the Edit menu, which widget the undo keys act on, and how
 * g_bModified follows the lines last loaded or saved. Row numbers refer to the small start deck:
 * comment, descriptor, equation and end comment in rows 0 to 3.
 */
#include "tests/ui/UiTestSupport.h"

#include "tests/support/Printing.h"
#include "ui/Globals.h"
#include "ui/Messages.h"
#include "ui/controls/FieldEdit.h"
#include "ui/safety/DeckHistory.h"
#include "ui/window/DialogTemplate.h"

#include <QAction>
#include <QListView>
#include <QMenu>
#include <QTest>
#include <QUndoStack>

using namespace uitest;

namespace {

// ---- every command is one step, undone and redone ---------------------------

enum class Command { Add, Insert, Copy, Delete, DeleteLast, Apply, DataTypeRule };

struct StepCase
{
    const char *name;
    Command command;
    // The wording that the undo and redo items add to their own name, so Delete gives "&Undo
    // Delete Line".
    const char *stepName;
    // The row selected and shown after the undo, and after the redo.
    int rowAfterUndo;
    int rowAfterRedo;
};

void PrintTo(const StepCase &step, std::ostream *out)
{
    *out << step.name;
}

class UndoStepTest : public WindowTest, public ::testing::WithParamInterface<StepCase>
{
protected:
    // Must leave exactly one step behind, whatever clicks and typing the command needs, because
    // the test counts the stack afterwards.
    void run(Command command)
    {
        switch (command) {
        case Command::Add:
            click(dlg::IDC_BTN_ADD);
            break;
        case Command::Insert:
            clickRow(1);
            click(dlg::IDC_BTN_INSERT);
            break;
        case Command::Copy:
            clickRow(2);
            click(dlg::IDC_BTN_COPY);
            break;
        case Command::Delete:
            clickRow(1);
            click(dlg::IDC_BTN_DELETE);
            break;
        case Command::DeleteLast:
            clickRow(3);
            click(dlg::IDC_BTN_DELETE);
            break;
        case Command::Apply:
            doubleClickRow(2);
            retype(dlg::IDC_EDT_EQUATION, QStringLiteral("A*B"));
            click(dlg::IDC_BTN_APPLY);
            break;
        case Command::DataTypeRule:
            // Needs no Apply: choosing item 1 is enough to change the deck and counts as a step.
            doubleClickRow(1);
            choose(dlg::IDC_CBO_DATA_TYPE, 1);
            break;
        }
    }

    // The form as Edit Line shows the selected row.
    FormSnapshot editLineForm()
    {
        // Kept before Edit Line is clicked, because that click fills the form anew and would hide
        // a form that undo or redo had left showing another line.
        const FormSnapshot shown = form();
        click(dlg::IDC_BTN_EDIT);
        FormSnapshot edited = form();
        EXPECT_EQ(shown, edited);
        return edited;
    }
};

TEST_P(UndoStepTest, UndoRestoresTheLinesAndRedoRepeatsTheStep)
{
    const StepCase &step = GetParam();
    CDIZaRuviDlg &w = startOnDeck();
    QAction *undo = w.history().undoAction();
    QAction *redo = w.history().redoAction();
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    EXPECT_EQ(undo->text(), QStringLiteral("&Undo"));

    run(step.command);
    const std::vector<std::string> changed = listLines();
    ASSERT_NE(changed, deck::lines());
    ASSERT_TRUE(undo->isEnabled());
    EXPECT_EQ(undo->text(), QStringLiteral("&Undo %1").arg(QLatin1String(step.stepName)));
    EXPECT_EQ(w.history().stack().count(), 1);

    // Something else in the form, so that showing the line is seen.
    doubleClickRow(0);
    undo->trigger();
    EXPECT_EQ(listLines(), deck::lines());
    EXPECT_EQ(w.selectedIndex(), step.rowAfterUndo);
    EXPECT_EQ(g_bModified, 0) << "back to the lines as loaded";
    EXPECT_FALSE(undo->isEnabled());
    ASSERT_TRUE(redo->isEnabled());
    EXPECT_EQ(redo->text(), QStringLiteral("&Redo %1").arg(QLatin1String(step.stepName)));
    // Being selected is not enough: the row must also be scrolled into view, so its rectangle has
    // to meet the viewport.
    const QModelIndex shownRow = list()->model()->index(step.rowAfterUndo, 0);
    EXPECT_TRUE(list()->viewport()->rect().intersects(list()->visualRect(shownRow)));
    const FormSnapshot afterUndo = form();
    EXPECT_EQ(afterUndo, editLineForm());

    doubleClickRow(0);
    redo->trigger();
    EXPECT_EQ(listLines(), changed);
    EXPECT_EQ(w.selectedIndex(), step.rowAfterRedo);
    EXPECT_EQ(g_bModified, 1);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    const FormSnapshot afterRedo = form();
    EXPECT_EQ(afterRedo, editLineForm());
}

// Add and Copy put their line at row 4, and undoing that leaves row 3 as the last one. Delete
// keeps row 1 selected either way, since the next line moves up into it, while DeleteLast ends on
// row 2 because only three lines remain after the redo.
INSTANTIATE_TEST_SUITE_P(
    Undo, UndoStepTest,
    ::testing::Values(StepCase{"Add", Command::Add, "Add Line", 3, 4},
                      StepCase{"Insert", Command::Insert, "Insert Line", 1, 1},
                      StepCase{"Copy", Command::Copy, "Copy Line", 3, 4},
                      StepCase{"Delete", Command::Delete, "Delete Line", 1, 1},
                      StepCase{"DeleteLast", Command::DeleteLast, "Delete Line", 3, 2},
                      StepCase{"Apply", Command::Apply, "Apply", 2, 2},
                      StepCase{"DataTypeRule", Command::DataTypeRule, "Data Type", 1, 1}),
    testsupport::RowName());

class UndoTest : public WindowTest
{
};

TEST_F(UndoTest, StepsUndoInTurnAndANewStepDropsTheRedo)
{
    CDIZaRuviDlg &w = startOnDeck();
    clickRow(0);
    click(dlg::IDC_BTN_DELETE);
    clickRow(0);
    click(dlg::IDC_BTN_DELETE);
    click(dlg::IDC_BTN_ADD);
    ASSERT_EQ(listLines(), (std::vector<std::string>{deck::kEquation, deck::kSecondComment, "*"}));

    triggerMenu(dlg::ID_EDIT_ADD_LINE); // a fourth step, through the menu
    // The three undos take back both added lines and the second deletion, so the descriptor
    // returns at row 0 and one step is left to undo.
    w.history().undoAction()->trigger();
    w.history().undoAction()->trigger();
    w.history().undoAction()->trigger();
    EXPECT_EQ(listLines(), (std::vector<std::string>{deck::descriptor(), deck::kEquation,
                                                     deck::kSecondComment}));
    EXPECT_EQ(w.selectedIndex(), 0);

    // The three undone steps are still there to redo, and a new deletion must drop them. The two
    // undos below then take back this deletion and the first one.
    clickRow(2);
    click(dlg::IDC_BTN_DELETE);
    EXPECT_FALSE(w.history().redoAction()->isEnabled());
    w.history().undoAction()->trigger();
    w.history().undoAction()->trigger();
    EXPECT_EQ(listLines(), deck::lines());
    EXPECT_FALSE(w.history().undoAction()->isEnabled());
}

TEST_F(UndoTest, ApplyingAnUnchangedLineIsNoStep)
{
    CDIZaRuviDlg &w = startOnDeck();
    doubleClickRow(0);
    click(dlg::IDC_BTN_APPLY);
    ASSERT_EQ(listLines(), deck::lines());
    // count() includes undone steps too, so zero shows that nothing was pushed, not just that
    // nothing can be undone.
    EXPECT_EQ(w.history().stack().count(), 0);
    EXPECT_FALSE(w.history().undoAction()->isEnabled());
}

TEST_F(UndoTest, ReloadEmptiesTheHistory)
{
    CDIZaRuviDlg &w = startOnDeck();
    clickRow(1);
    click(dlg::IDC_BTN_DELETE);
    ASSERT_TRUE(w.history().undoAction()->isEnabled());

    // The deletion is unsaved, so Reload asks. No lets the reload go on without it, as the four
    // lines checked below show.
    prompter.expect(msg::kQuestionCaption, Prompter::Answer::No);
    click(dlg::IDC_BTN_RELOAD);

    EXPECT_EQ(listLines(), deck::lines());
    EXPECT_FALSE(w.history().undoAction()->isEnabled());
    EXPECT_FALSE(w.history().redoAction()->isEnabled());
    EXPECT_EQ(w.history().stack().count(), 0);
}

TEST_F(UndoTest, UndoAndRedoComeAfterTheTemplateItemsOfTheEditMenu)
{
    CDIZaRuviDlg &w = startOnDeck();
    QMenu *edit = nullptr;
    for (QObject *owner : w.history().undoAction()->associatedObjects())
        if (auto *menu = qobject_cast<QMenu *>(owner))
            edit = menu;
    ASSERT_NE(edit, nullptr);
    QStringList texts;
    for (QAction *action : edit->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    // Find and the deck check follow undo and redo after a separator of their own.
    EXPECT_EQ(texts,
              (QStringList{"&Add Line", "&Insert Line", "&Delete Line", "&Edit Line", "&Copy Line",
                           "-", "&Undo", "&Redo", "-", "&Find...", "Find &Next", "Find &Previous",
                           "&Go To Line...", "&Check Deck"}));
    EXPECT_EQ(w.history().undoAction()->shortcuts(),
              (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Z"))}));
    // The lists are compared in order, and Qt shows the first shortcut in the menu, so Ctrl+Y is
    // the one displayed.
    EXPECT_EQ(w.history().redoAction()->shortcuts(),
              (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Y")),
                                   QKeySequence(QStringLiteral("Ctrl+Shift+Z"))}));
}

// ---- the keys: the field's own undo inside a field, the deck's elsewhere ------

TEST_F(UndoTest, InATextFieldTheKeysUndoTypingAndFromTheListTheDeck)
{
    // Two deletions with the second undone leave one step to undo and one to redo. Row 3 goes
    // first, giving three lines; then row 0, giving two; the undo brings back three.
    CDIZaRuviDlg &w = startOnDeck();
    activate();
    clickRow(3);
    click(dlg::IDC_BTN_DELETE);
    const std::vector<std::string> afterFirst = listLines();
    clickRow(0);
    click(dlg::IDC_BTN_DELETE);
    const std::vector<std::string> afterSecond = listLines();
    w.history().undoAction()->trigger();
    ASSERT_EQ(listLines(), afterFirst);
    // Both a deck undo and a deck redo are there to be stolen.
    ASSERT_TRUE(w.history().undoAction()->isEnabled());
    ASSERT_TRUE(w.history().redoAction()->isEnabled());

    FieldEdit *equation = field(dlg::IDC_EDT_EQUATION);
    equation->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(equation->hasFocus());
    const QString before = equation->text();
    equation->end(false);
    QTest::keyClicks(equation, QStringLiteral("XY"));
    ASSERT_EQ(equation->text(), before + QStringLiteral("XY"));
    QTest::keyClick(equation, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(equation->text(), before);
    EXPECT_EQ(listLines(), afterFirst);
    QTest::keyClick(equation, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(equation->text(), before + QStringLiteral("XY"));
    EXPECT_EQ(listLines(), afterFirst);
    // The field has nothing left to redo by now, yet the key must still not reach the deck, which
    // does have a step to redo.
    QTest::keyClick(equation, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(listLines(), afterFirst);

    // A single click moves the focus to the list but leaves the form as it is, so XY is still
    // unapplied when the next undo comes.
    clickRow(0);
    ASSERT_TRUE(list()->hasFocus());
    // The typing left in the field is not thrown away unasked.
    prompter.expect(msg::kQuestionCaption, Prompter::Answer::Yes);
    QTest::keyClick(list(), Qt::Key_Z, Qt::ControlModifier);
    prompter.verifyDone();
    EXPECT_EQ(listLines(), deck::lines());
    EXPECT_EQ(w.selectedIndex(), 3);
    // The undo has refilled the form, so these redos find nothing unapplied and must not ask; a
    // box here would fail the test.
    QTest::keyClick(list(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(listLines(), afterFirst);
    QTest::keyClick(list(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(listLines(), afterSecond);
}

// ---- the state last loaded or saved ----------------------------------------------

TEST_F(UndoTest, UndoBackToTheLoadedLinesLeavesNothingToSave)
{
    // g_bModified must follow the place in the history, not just be set by each command: it swings
    // between 1 and 0 as the one step is undone and redone.
    CDIZaRuviDlg &w = startOnDeck();
    click(dlg::IDC_BTN_ADD);
    EXPECT_EQ(g_bModified, 1);
    w.history().undoAction()->trigger();
    EXPECT_EQ(g_bModified, 0);
    w.history().redoAction()->trigger();
    EXPECT_EQ(g_bModified, 1);
    w.history().undoAction()->trigger();
    // No question: the list is the file as loaded.
    click(dlg::IDCANCEL);
    EXPECT_FALSE(windowOpen());
}

TEST_F(UndoTest, UndoAndRedoAroundASaveFollowTheSavedLines)
{
    CDIZaRuviDlg &w = startOnDeck();
    clickRow(1);
    click(dlg::IDC_BTN_DELETE);
    prompter.expect(msg::kWarningCaption, Prompter::Answer::Yes);
    triggerMenu(dlg::ID_FILE_SAVE);
    prompter.verifyDone();
    // The saved deck lacks the descriptor. Its bytes are kept to show at the end that closing the
    // window left the file as saved.
    const std::string saved = readFile(install.deckPath());
    EXPECT_EQ(g_bModified, 0);

    w.history().undoAction()->trigger();
    EXPECT_EQ(g_bModified, 1) << "the list is no longer what was saved";
    prompter.expect(msg::kQuestionCaption, Prompter::Answer::Cancel);
    click(dlg::IDCANCEL);
    prompter.verifyDone();
    ASSERT_TRUE(windowOpen());

    w.history().redoAction()->trigger();
    EXPECT_EQ(g_bModified, 0);
    click(dlg::IDCANCEL);
    EXPECT_FALSE(windowOpen());
    EXPECT_EQ(readFile(install.deckPath()), saved);
}

TEST_F(UndoTest, ANewStepAfterUndoingPastTheSaveCannotReturnToIt)
{
    CDIZaRuviDlg &w = startOnDeck();
    clickRow(1);
    click(dlg::IDC_BTN_DELETE);
    prompter.expect(msg::kWarningCaption, Prompter::Answer::Yes);
    triggerMenu(dlg::ID_FILE_SAVE);
    w.history().undoAction()->trigger();
    // The saved state was on the redo side, which a new step drops.
    clickRow(0);
    click(dlg::IDC_BTN_DELETE);
    // Only the new deletion is undone. The list has its four lines again but the file holds the
    // three saved, so g_bModified must stay 1 although the history is back at its start.
    w.history().undoAction()->trigger();
    EXPECT_EQ(listLines(), deck::lines());
    EXPECT_EQ(g_bModified, 1) << "the loaded lines are not what was saved";
}

} // namespace
