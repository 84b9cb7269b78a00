/*
 * Drives the window's form with clicks, keys and menu commands and checks what its rules do to the
 * fields, the line list and the global modified flag. A test opens the sample deck with
 * startOnDeck, usually shows a line by double-clicking it, acts, then compares the form with a
 * FormSnapshot and the list with deck::lines(). In that deck rows 0 and 3 are comments, row 1 is a
 * descriptor and row 2 the equation A+B. Choices, typing and steps stay in the form until Apply,
 * except that choosing an equation data type writes the selected line at once.
 */
#include "tests/ui/UiTestSupport.h"

#include "tests/support/Printing.h"
#include "tests/ui/PaintLog.h"
#include "ui/Globals.h"
#include "ui/controls/FieldEdit.h"
#include "ui/controls/UpDownControl.h"
#include "ui/window/DialogTemplate.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QToolButton>

using namespace uitest;

namespace {

// GoogleTest finds it by argument-dependent lookup, which the check cannot see.
using testsupport::PrintTo; // NOLINT(misc-unused-using-decls)

// What the Description shows after an equation line has been read into the form: blanks, not an
// empty text. A snapshot with "" there means that no such line was read.
const QString k128Blanks(128, QLatin1Char(' '));

using FormRulesTest = WindowTest;

// ---- Clear and the card type ------------------------------------------------

TEST_F(FormRulesTest, ClearTurnsAnItemIntoAnEmptyComment)
{
    CDIZaRuviDlg &w = startOnDeck();
    doubleClickRow(2);
    ASSERT_EQ(w.cardTypeMirror(), 1);

    click(dlg::IDC_BTN_CLEAR);

    EXPECT_EQ(form(), (FormSnapshot{"* (Comment)", "", -1, "", -1, "", "", "* ", kCommentFields}));
    // The caret stands behind the "* " prefix, ready for the comment's text.
    EXPECT_EQ(caret(), 2);
    EXPECT_EQ(w.cardTypeMirror(), 0);
    // The box shows no data type (-1) after Clear, yet the mirror keeps the 1 it had from the
    // equation line, so the two must not be taken for the same value.
    EXPECT_EQ(w.dataTypeMirror(), 1);
    // Clear works on the form alone: the line keeps its text and its selection, and the deck does
    // not count as modified.
    EXPECT_EQ(listLines(), deck::lines());
    EXPECT_EQ(w.selectedIndex(), 2);
    EXPECT_EQ(g_bModified, 0);
}

// The star rule runs when the equation text changes, not when the card type does. That leaves a
// comment form holding "A+B" without a star, which Apply writes as it stands.
TEST_F(FormRulesTest, ChoosingCommentKeepsTheEquationTextUntilItChanges)
{
    CDIZaRuviDlg &w = startOnDeck();
    doubleClickRow(2);

    choose(dlg::IDC_CBO_CARD_TYPE, 0);

    EXPECT_EQ(w.cardTypeMirror(), 0);
    EXPECT_EQ(form(), (FormSnapshot{"* (Comment)", "0010", 1, k128Blanks, -1, "", "", "A+B",
                                    kCommentFields}));
    // Applied at once, the text is the line, without a star.
    click(dlg::IDC_BTN_APPLY);
    EXPECT_EQ(listLines()[2], "A+B");
    // The next change puts the star first.
    typeInto(dlg::IDC_EDT_EQUATION, "x");
    // The x goes in front of the old text, giving "xA+B", and the rule then adds "* ". The caret
    // ends up behind the whole text, at 6, and not behind the x.
    EXPECT_EQ(equationText(), "* xA+B");
    EXPECT_EQ(caret(), 6);
}

struct ItemChoice
{
    const char *name;
    int cardType;
    // The text the card type box shows for this choice.
    const char *label;
};

class ChooseItemCardTypeTest : public WindowTest, public ::testing::WithParamInterface<ItemChoice>
{
};

TEST_P(ChooseItemCardTypeTest, OnACommentEnablesTheItemFields)
{
    CDIZaRuviDlg &w = startOnDeck();
    doubleClickRow(0);

    choose(dlg::IDC_CBO_CARD_TYPE, GetParam().cardType);

    EXPECT_EQ(w.cardTypeMirror(), GetParam().cardType);
    // The comment's "* " is gone from the equation field, and no data type is chosen yet.
    EXPECT_EQ(form(), (FormSnapshot{GetParam().label, "", -1, "", -1, "", "", "", kItemFields}));
    EXPECT_EQ(listLines(), deck::lines());
    EXPECT_EQ(g_bModified, 0);
}

INSTANTIATE_TEST_SUITE_P(Form, ChooseItemCardTypeTest,
                         ::testing::Values(ItemChoice{"Length", 1, "L (Length)"},
                                           ItemChoice{"Diameter", 2, "D (Diameter)"}),
                         testsupport::RowName());

// ---- the data type ----------------------------------------------------------

TEST_F(FormRulesTest, ChoosingDescriptorChangesNothing)
{
    CDIZaRuviDlg &w = startOnDeck();
    doubleClickRow(2);
    FormSnapshot expected = form();
    expected.dataType = 0;

    choose(dlg::IDC_CBO_DATA_TYPE, 0);

    EXPECT_EQ(form(), expected);
    EXPECT_EQ(listLines(), deck::lines());
    // Only the box moves to 0. The mirror keeps the 1 of the equation line, and neither the line
    // nor the enabled fields follow the choice.
    EXPECT_EQ(w.dataTypeMirror(), 1);
    EXPECT_EQ(g_bModified, 0);
}

struct EquationChoice
{
    const char *name;
    int dataType;
    // The letter that the choice puts in column 6 of the line.
    char column6;
};

class ChooseEquationDataTypeTest : public WindowTest,
                                   public ::testing::WithParamInterface<EquationChoice>
{
};

// Unlike Descriptor, these two choices write the selected line without Apply and then read it back
// into the form. The new line keeps only the card type, the number and the letter, so row 1
// becomes "L0010E" or "L0010F" filled with blanks, and its description, units and limits are lost.
TEST_P(ChooseEquationDataTypeTest, AppliesDecomposesAndOpensTheEquationField)
{
    CDIZaRuviDlg &w = startOnDeck();
    doubleClickRow(1);

    choose(dlg::IDC_CBO_DATA_TYPE, GetParam().dataType);

    const std::string expectedLine = card({{1, std::string("L0010") + GetParam().column6}});
    EXPECT_EQ(listLines()[1], expectedLine);
    EXPECT_EQ(w.selectedIndex(), 1);
    EXPECT_EQ(g_bModified, 1);
    EXPECT_EQ(w.dataTypeMirror(), GetParam().dataType);
    // An equation line enables the same fields as a comment, hence kCommentFields under an L card.
    EXPECT_EQ(form(), (FormSnapshot{"L (Length)", "0010", GetParam().dataType, k128Blanks, -1, "",
                                    "", "", kCommentFields}));
}

INSTANTIATE_TEST_SUITE_P(Form, ChooseEquationDataTypeTest,
                         ::testing::Values(EquationChoice{"Equation", 1, 'E'},
                                           EquationChoice{"Continuation", 2, 'F'}),
                         testsupport::RowName());

// With no line to write, only the form part of the rule runs: the equation field opens and the
// item fields close. The Description stays "" rather than 128 blanks because no line was read
// back.
TEST_F(FormRulesTest, ChoosingEquationWithNoLineSelectedChangesNoLine)
{
    startOnDeck();
    choose(dlg::IDC_CBO_CARD_TYPE, 1);

    choose(dlg::IDC_CBO_DATA_TYPE, 1);

    EXPECT_EQ(listLines(), deck::lines());
    EXPECT_EQ(g_bModified, 0);
    EXPECT_EQ(form(), (FormSnapshot{"L (Length)", "", 1, "", -1, "", "", "", kCommentFields}));
}

TEST_F(FormRulesTest, DataTypeChosenWithTheArrowKeyOfTheClosedBox)
{
    CDIZaRuviDlg &w = startOnDeck();
    doubleClickRow(1);

    // The closed box steps from Descriptor (0) to Equation (1), and the key has to run the same
    // rule as a choice from the list.
    QTest::keyClick(box(dlg::IDC_CBO_DATA_TYPE), Qt::Key_Down);

    EXPECT_EQ(listLines()[1], card({{1, "L0010E"}}));
    EXPECT_EQ(w.dataTypeMirror(), 1);
    EXPECT_EQ(enabledFields(w), kCommentFields);
}

TEST_F(FormRulesTest, NewEquationLine)
{
    CDIZaRuviDlg &w = startOnDeck();
    click(dlg::IDC_BTN_ADD);
    choose(dlg::IDC_CBO_CARD_TYPE, 1);
    choose(dlg::IDC_CBO_DATA_TYPE, 1);

    // The choice writes the line while Ref No. is still empty, so columns 2 to 5 are blank. The
    // form then shows 0001, which reaches the line only with the Apply further down.
    EXPECT_EQ(listLines().back(), card({{1, "L    E"}}));
    EXPECT_EQ(field(dlg::IDC_EDT_REF_NO)->text(), "0001");
    EXPECT_FALSE(field(dlg::IDC_EDT_REF_NO)->isEnabled());
    EXPECT_FALSE(box(dlg::IDC_CBO_DATA_TYPE)->isEnabled());
    EXPECT_EQ(equationText(), "");
    EXPECT_TRUE(field(dlg::IDC_EDT_EQUATION)->isEnabled());

    typeInto(dlg::IDC_EDT_EQUATION, "PI*D");
    click(dlg::IDC_BTN_APPLY);

    EXPECT_EQ(listLines().back(), card({{1, "L0001E"}, {8, "PI*D"}}));
    // The trailing blanks count: the text ends in column 11, but the line is 95 characters long.
    EXPECT_EQ(listLines().back().size(), 95u);
    // The added line is the last, so its index equals the number of lines the deck had before.
    EXPECT_EQ(w.selectedIndex(), int(deck::lines().size()));
}

// What the Description and the equation field show of an equation line,
// shown again in the form (Copy shows it before it copies it), is what they
// showed: neither is emptied or switched off on the way, so neither is drawn
// again, and the keyboard stays where the user typed.
TEST_F(FormRulesTest, ShowingALineAgainLeavesTheFieldsAsTheyStand)
{
    // The flash time belongs to the whole application, so the old value is kept to be put back at
    // the end.
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0); // no blinking caret to draw
    CDIZaRuviDlg &w = startOnDeck();
    activate();
    doubleClickRow(2);
    FieldEdit *equation = field(dlg::IDC_EDT_EQUATION);
    QTest::mouseClick(equation, Qt::LeftButton);
    QTest::keyClick(equation, Qt::Key_Home);
    ASSERT_TRUE(equation->hasFocus());
    PaintLog paints;
    equation->installEventFilter(&paints);
    field(dlg::IDC_EDT_DESCRIPTION)->installEventFilter(&paints);
    // Showing the line, the click and the Home key may have left paint events queued. They are
    // delivered first and then forgotten, so that the count covers the Copy command alone.
    QCoreApplication::processEvents();
    paints.forget();

    triggerMenu(dlg::ID_EDIT_COPY_LINE);
    // Widgets repaint from the event queue, so without this the count could be 0 merely because
    // nothing had been delivered yet.
    QCoreApplication::processEvents();

    EXPECT_EQ(listLines().back(), card({{1, "L0010E"}, {8, "A+B"}}));
    EXPECT_EQ(enabledFields(w), kCommentFields);
    EXPECT_EQ(equationText(), "A+B");
    EXPECT_TRUE(equation->hasFocus());
    EXPECT_EQ(paints.paints, 0);
    QApplication::setCursorFlashTime(flashTime);
}

// ---- composition from the widgets -------------------------------------------

TEST_F(FormRulesTest, ApplyComposesADescriptorTypedByTheUser)
{
    CDIZaRuviDlg &w = startOnDeck();
    click(dlg::IDC_BTN_ADD);
    // Cleared after Add, so that the check before Apply speaks for the typing and choosing only.
    g_bModified = 0;
    const int last = w.selectedIndex();
    choose(dlg::IDC_CBO_CARD_TYPE, 1);
    typeInto(dlg::IDC_EDT_REF_NO, "0010");
    choose(dlg::IDC_CBO_DATA_TYPE, 0);
    typeInto(dlg::IDC_EDT_DESCRIPTION, "ABC");
    choose(dlg::IDC_CBO_UNITS, 1);
    typeInto(dlg::IDC_EDT_MIN, "5");
    EXPECT_EQ(listLines().back(), "*") << "typing and choosing write nothing";
    EXPECT_EQ(g_bModified, 0);

    click(dlg::IDC_BTN_APPLY);

    // The letter stands in column 6, the description starts in column 8, the units in column 33
    // and the minimum in column 40 with its "MIN=". The empty Max field adds nothing to the line.
    EXPECT_EQ(listLines().back(), card({{1, "L0010D"}, {8, "ABC"}, {33, "METRIC"}, {40, "MIN=5"}}));
    EXPECT_EQ(w.selectedIndex(), last);
    EXPECT_EQ(g_bModified, 1);
    // The form keeps what the user typed.
    EXPECT_EQ(field(dlg::IDC_EDT_REF_NO)->text(), "0010");
}

TEST_F(FormRulesTest, ApplyWritesACommentUnpaddedIntoTheClickedLine)
{
    CDIZaRuviDlg &w = startOnDeck();
    // A single click selects the line without loading it, so the form still holds the empty
    // comment "* " it started with. Typing makes that "* NOTE", which replaces the text of row 3.
    clickRow(3);
    typeInto(dlg::IDC_EDT_EQUATION, "NOTE");

    click(dlg::IDC_BTN_APPLY);

    EXPECT_EQ(listLines()[3], "* NOTE");
    EXPECT_EQ(w.selectedIndex(), 3);
    EXPECT_EQ(g_bModified, 1);
}

// startOnDeck leaves no line selected, so Apply has nowhere to write and must not add a line
// either.
TEST_F(FormRulesTest, ApplyWithNoLineSelectedChangesNothing)
{
    startOnDeck();
    typeInto(dlg::IDC_EDT_EQUATION, "NOTE");

    click(dlg::IDC_BTN_APPLY);

    EXPECT_EQ(listLines(), deck::lines());
    EXPECT_EQ(g_bModified, 0);
}

TEST_F(FormRulesTest, ApplyPadsAnEditedEquationLine)
{
    startOnDeck();
    doubleClickRow(2);
    // The caret has to be at the end, so that "*2" follows "A+B".
    QTest::keyClick(field(dlg::IDC_EDT_EQUATION), Qt::Key_End);
    typeInto(dlg::IDC_EDT_EQUATION, "*2");

    click(dlg::IDC_BTN_APPLY);

    EXPECT_EQ(listLines()[2], card({{1, "L0010E"}, {8, "A+B*2"}}));
}

TEST_F(FormRulesTest, TypingLimitsOfTheForm)
{
    startOnDeck();
    doubleClickRow(1);
    retype(dlg::IDC_EDT_DESCRIPTION, QString(30, QLatin1Char('d')));
    retype(dlg::IDC_EDT_REF_NO, "12345abc");
    retype(dlg::IDC_EDT_MIN, "-12 x");

    // Of 30 characters 24 are kept. They fill columns 8 to 31, short of the units in column 33.
    EXPECT_EQ(field(dlg::IDC_EDT_DESCRIPTION)->text(), QString(24, QLatin1Char('d')));
    // The number fields take letters, signs and blanks as typed; nothing is filtered or cut here.
    EXPECT_EQ(field(dlg::IDC_EDT_REF_NO)->text(), "12345abc");
    EXPECT_EQ(field(dlg::IDC_EDT_MIN)->text(), "-12 x");

    doubleClickRow(2);
    QTest::keyClick(field(dlg::IDC_EDT_EQUATION), Qt::Key_End);
    typeInto(dlg::IDC_EDT_EQUATION, QString(80, QLatin1Char('e')));
    // The equation field holds 72 characters: after the 3 of "A+B" only 69 of the 80 typed ones
    // fit.
    EXPECT_EQ(equationText(), "A+B" + QString(69, QLatin1Char('e')));
}

// ---- the comment prefix rule, by typing --------------------------------------

TEST_F(FormRulesTest, TypedCommentsAlwaysBeginWithAStar)
{
    startOnDeck();
    ASSERT_EQ(equationText(), "* ");
    ASSERT_EQ(caret(), 2);

    typeInto(dlg::IDC_EDT_EQUATION, "x");
    EXPECT_EQ(equationText(), "* x");
    EXPECT_EQ(caret(), 3);

    // Retyping replaces the star along with the text, and the rule puts it back in front of the y.
    retype(dlg::IDC_EDT_EQUATION, "y");
    EXPECT_EQ(equationText(), "* y");
    EXPECT_EQ(caret(), 3);

    QTest::keyClick(field(dlg::IDC_EDT_EQUATION), Qt::Key_Home);
    // Deleting the star leaves " y" with its blank. The rule puts a whole "* " in front, so there
    // are now two blanks, and the caret goes to the end, at 4.
    QTest::keyClick(field(dlg::IDC_EDT_EQUATION), Qt::Key_Delete);
    EXPECT_EQ(equationText(), "*  y");
    EXPECT_EQ(caret(), 4);
}

// ---- the up-down controls -----------------------------------------------------

enum class Step {
    UpArrow,
    DownArrow,
    UpKeyInField,
    DownKeyInField,
    UpKeyOnControl,
    DownKeyOnControl
};

struct StepRow
{
    const char *name;
    int fieldId;
    int upDownId;
    // The field's text before the step; it may lie outside the range of the arrows.
    const char *typed;
    Step step;
    const char *expected;
};

class UpDownTest : public WindowTest, public ::testing::WithParamInterface<StepRow>
{
protected:
    // Finds the arrow button inside an up-down control by the direction it shows, so that a test
    // can click that very button.
    QToolButton *arrow(int upDownId, Qt::ArrowType type)
    {
        for (QToolButton *button : upDown(upDownId)->findChildren<QToolButton *>())
            if (button->arrowType() == type)
                return button;
        // ADD_FAILURE records the failure without returning; FAIL would not compile in a function
        // that returns a pointer.
        ADD_FAILURE() << "no arrow on " << upDownId;
        return nullptr;
    }
};

TEST_P(UpDownTest, StepsWithinTheRange)
{
    const StepRow &row = GetParam();
    startOnDeck();
    // The descriptor in row 1 is the line whose Ref No., Min and Max fields are enabled.
    doubleClickRow(1);
    retype(row.fieldId, QString::fromLatin1(row.typed));
    // Makes sure the field took the whole text, so that the final value is the work of the step
    // alone.
    ASSERT_EQ(field(row.fieldId)->text(), QString::fromLatin1(row.typed));

    switch (row.step) {
    case Step::UpArrow:
        QTest::mouseClick(arrow(row.upDownId, Qt::UpArrow), Qt::LeftButton);
        break;
    case Step::DownArrow:
        QTest::mouseClick(arrow(row.upDownId, Qt::DownArrow), Qt::LeftButton);
        break;
    case Step::UpKeyInField:
        QTest::keyClick(field(row.fieldId), Qt::Key_Up);
        break;
    case Step::DownKeyInField:
        QTest::keyClick(field(row.fieldId), Qt::Key_Down);
        break;
    case Step::UpKeyOnControl:
        QTest::keyClick(upDown(row.upDownId), Qt::Key_Up);
        break;
    case Step::DownKeyOnControl:
        QTest::keyClick(upDown(row.upDownId), Qt::Key_Down);
        break;
    }

    EXPECT_EQ(field(row.fieldId)->text(), QString::fromLatin1(row.expected));
    // A step changes the field only; the line waits for Apply.
    EXPECT_EQ(listLines(), deck::lines());
    EXPECT_EQ(g_bModified, 0);
}

constexpr int kRef = dlg::IDC_EDT_REF_NO;
constexpr int kRefSpin = dlg::IDC_SPN_REF_NO;
constexpr int kMin = dlg::IDC_EDT_MIN;
constexpr int kMinSpin = dlg::IDC_SPN_MIN;
constexpr int kMax = dlg::IDC_EDT_MAX;
constexpr int kMaxSpin = dlg::IDC_SPN_MAX;

// The rows show Ref No. held between 1000 and 9999, Min stopping at 0 and Max at 9999. Typed text
// may lie outside, and the next step brings it to the nearest limit: 0010 goes up to 1000, and
// 2147483647 goes to 9999 even on the up arrow. A stepped number is written without leading zeros,
// so 0012 becomes 13.
INSTANTIATE_TEST_SUITE_P(
    Form, UpDownTest,
    ::testing::Values(
        StepRow{"RefNoUpArrow", kRef, kRefSpin, "1234", Step::UpArrow, "1235"},
        StepRow{"RefNoDownKey", kRef, kRefSpin, "1234", Step::DownKeyInField, "1233"},
        StepRow{"RefNoStopsAtTheTop", kRef, kRefSpin, "9999", Step::UpKeyInField, "9999"},
        StepRow{"RefNoStopsAtTheBottom", kRef, kRefSpin, "1000", Step::DownArrow, "1000"},
        StepRow{"RefNoBelowTheRangeStepsIntoIt", kRef, kRefSpin, "0010", Step::UpArrow, "1000"},
        StepRow{"RefNoKeyOnTheControl", kRef, kRefSpin, "1234", Step::UpKeyOnControl, "1235"},
        StepRow{"MinDropsLeadingZeros", kMin, kMinSpin, "0012", Step::UpArrow, "13"},
        StepRow{"MinStopsAtZero", kMin, kMinSpin, "0", Step::DownKeyInField, "0"},
        StepRow{"MinKeyOnTheControl", kMin, kMinSpin, "7", Step::DownKeyOnControl, "6"},
        StepRow{"MaxStopsAtTheTop", kMax, kMaxSpin, "9999", Step::UpArrow, "9999"},
        // The largest number a field can hold steps without overflowing.
        StepRow{"MaxFromTheLargestNumber", kMax, kMaxSpin, "2147483647", Step::UpArrow, "9999"},
        StepRow{"MaxDownKey", kMax, kMaxSpin, "5", Step::DownKeyInField, "4"}),
    testsupport::RowName());

} // namespace
