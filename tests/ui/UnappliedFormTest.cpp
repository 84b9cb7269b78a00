/*
 * Tests what happens to typing in the form that Apply has not yet put into the deck. The tests
 * start on a five-line deck, show the descriptor of row 1 and type over its description, which
 * must bring up the mark beside Apply. Edit Line, Clear and a click on a line may replace the
 * typing unasked, while undo, redo, find, go to line and the deck check must ask first. Answering
 * No must leave form, list and selection alone, so that the same command can be run again and
 * answered Yes.
 */
#include "tests/ui/UiTestSupport.h"

#include "tests/support/Printing.h"
#include "ui/Messages.h"
#include "ui/controls/FieldEdit.h"
#include "ui/navigation/DeckNavigator.h"
#include "ui/navigation/FindDialog.h"
#include "ui/navigation/GoToLineDialog.h"
#include "ui/safety/DeckHistory.h"
#include "ui/window/DialogTemplate.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace uitest;

namespace {

// Differs from the descriptor's own description, so finding it in the field shows that the typing
// is still there.
const QString kTyped = QStringLiteral("TYPED BUT NOT APPLIED");

// A deck whose last line the compiler refuses, so the deck check has a
// problem to step to.
std::vector<std::string> deckLines()
{
    std::vector<std::string> lines = deck::lines();
    // Goes to row 4, behind the four lines of deck::lines(), so the descriptor stays at row 1
    // where the tests look for it.
    lines.push_back("L00X0E A+B");
    return lines;
}

class UnappliedFormTest : public WindowTest
{
protected:
    void SetUp() override
    {
        // The order counts: the base class resets the globals, the deck must be on disk before the
        // window loads it, and activate() needs the window that startOnDeck() creates.
        WindowTest::SetUp();
        install.writeDeck(joinLines(deckLines()));
        startOnDeck();
        activate();
    }

    QLabel *mark() { return window().formChangeMark(); }
    QString description() { return field(dlg::IDC_EDT_DESCRIPTION)->text(); }

    // The descriptor shown in the form, its description typed over.
    void typeWithoutApplying()
    {
        doubleClickRow(1);
        retype(dlg::IDC_EDT_DESCRIPTION, kTyped);
        ASSERT_TRUE(mark()->isVisible());
    }
};

TEST_F(UnappliedFormTest, TheMarkBesideApplyShowsWhileTheFormDiffersFromItsLine)
{
    EXPECT_FALSE(mark()->isVisible());
    doubleClickRow(1);
    EXPECT_FALSE(mark()->isVisible());
    // Read after the line is loaded, so it is the form's own wording to type back later. The mark
    // must go out then, which a flag set by the first keystroke would not do.
    const QString asLoaded = description();
    retype(dlg::IDC_EDT_DESCRIPTION, kTyped);
    EXPECT_TRUE(mark()->isVisible());
    EXPECT_FALSE(mark()->toolTip().isEmpty());
    // Typed back as it was: nothing is unapplied.
    retype(dlg::IDC_EDT_DESCRIPTION, asLoaded);
    EXPECT_FALSE(mark()->isVisible());
    choose(dlg::IDC_CBO_UNITS, 1);
    EXPECT_TRUE(mark()->isVisible());
    click(dlg::IDC_BTN_APPLY);
    EXPECT_FALSE(mark()->isVisible());
    // The mark sits just left of Apply, clear of it.
    const QRect apply = button(dlg::IDC_BTN_APPLY)->geometry();
    // geometry() is relative to the parent widget, so these comparisons hold only while the mark
    // and Apply share one.
    EXPECT_LE(mark()->geometry().right(), apply.left());
    EXPECT_EQ(mark()->geometry().center().y(), apply.center().y());
}

TEST_F(UnappliedFormTest, TheTemplatesOwnCommandsReplaceTheFormAsBefore)
{
    // Edit Line, Clear and a click on another line ask nothing.
    typeWithoutApplying();
    click(dlg::IDC_BTN_EDIT);
    EXPECT_NE(description(), kTyped);
    EXPECT_FALSE(mark()->isVisible());
    typeWithoutApplying();
    click(dlg::IDC_BTN_CLEAR);
    EXPECT_FALSE(mark()->isVisible());
    EXPECT_TRUE(prompter.shown().empty());
}

enum class Addition { Undo, Redo, FindNext, GoToLine, NextProblem };

struct AdditionCase
{
    const char *name;
    Addition addition;
};

void PrintTo(const AdditionCase &row, std::ostream *out)
{
    *out << row.name;
}

class AdditionAsksFirstTest : public UnappliedFormTest,
                              public ::testing::WithParamInterface<AdditionCase>
{
protected:
    void prepare(Addition addition)
    {
        // Undo and redo need a step to work on. Deleting row 3, below the descriptor, leaves row 1
        // in place for typeWithoutApplying().
        if (addition == Addition::Undo || addition == Addition::Redo) {
            clickRow(3);
            click(dlg::IDC_BTN_DELETE);
        }
        // Undoing the deletion here, before anything is typed, raises no question and leaves a
        // step to redo.
        if (addition == Addition::Redo)
            window().history().undoAction()->trigger();
        if (addition == Addition::FindNext) {
            QTest::keyClick(&window(), Qt::Key_F3); // nothing to find yet: opens Find
            QTest::keyClicks(window().navigator().findDialog().textField(), "A+B");
            QTest::mouseClick(window().navigator().findDialog().closeButton(), Qt::LeftButton);
            activate();
        }
    }

    void run(Addition addition)
    {
        switch (addition) {
        case Addition::Undo:
            window().history().undoAction()->trigger();
            break;
        case Addition::Redo:
            window().history().redoAction()->trigger();
            break;
        case Addition::FindNext:
            QTest::keyClick(&window(), Qt::Key_F3);
            break;
        case Addition::GoToLine: {
            QTest::keyClick(&window(), Qt::Key_G, Qt::ControlModifier);
            QLineEdit *number = window().navigator().goToLineDialog().numberField();
            QTest::keyClicks(number, "5");
            QTest::keyClick(number, Qt::Key_Return);
            break;
        }
        case Addition::NextProblem:
            QTest::keyClick(&window(), Qt::Key_F8);
            break;
        }
        // A dialog may have taken the activation, and Qt matches a window's shortcuts only while
        // that window is active.
        activate();
    }
};

TEST_P(AdditionAsksFirstTest, NoKeepsTheTypingAndYesLetsItGo)
{
    const Addition addition = GetParam().addition;
    prepare(addition);
    typeWithoutApplying();
    // Taken after prepare(), so for Undo it is the deck without row 3, and for the others all five
    // lines.
    const std::vector<std::string> lines = listLines();

    prompter.expect(msg::kQuestionCaption, Prompter::Answer::No);
    run(addition);
    prompter.verifyDone();
    ASSERT_FALSE(prompter.shown().empty());
    EXPECT_EQ(prompter.shown().back().text,
              "The form holds changes that have not been applied.\n\nDiscard them?");
    EXPECT_EQ(prompter.shown().back().buttons, Prompter::Buttons::YesNoDefaultNo);
    EXPECT_EQ(prompter.shown().back().owner, Prompter::Owner::MainWindow);
    EXPECT_EQ(description(), kTyped);
    EXPECT_TRUE(mark()->isVisible());
    EXPECT_EQ(window().selectedIndex(), 1);
    EXPECT_EQ(listLines(), lines) << "the list changed behind the kept form";

    prompter.expect(msg::kQuestionCaption, Prompter::Answer::Yes);
    run(addition);
    prompter.verifyDone();
    EXPECT_NE(description(), kTyped);
    EXPECT_FALSE(mark()->isVisible());
    // Undo and redo show in the list itself; the other three are judged by the selection leaving
    // row 1.
    if (addition == Addition::Undo || addition == Addition::Redo)
        EXPECT_NE(listLines(), lines);
    else
        EXPECT_NE(window().selectedIndex(), 1);
}

INSTANTIATE_TEST_SUITE_P(Additions, AdditionAsksFirstTest,
                         ::testing::Values(AdditionCase{"Undo", Addition::Undo},
                                           AdditionCase{"Redo", Addition::Redo},
                                           AdditionCase{"FindNext", Addition::FindNext},
                                           AdditionCase{"GoToLine", Addition::GoToLine},
                                           AdditionCase{"NextProblem", Addition::NextProblem}),
                         testsupport::RowName());

} // namespace
