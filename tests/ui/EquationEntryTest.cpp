/*
 * Exercises how text gets into the equation field: from the keypad buttons, from the symbol list
 * and from typing. Each test starts the window on a deck, usually loads a row into the form with a
 * double-click, places the caret or a selection, then clicks a button and compares the field's
 * text and caret. The caret left by one step decides what the next click does, so the order of
 * steps within a test matters. Text built up in the field stays out of the list unless it is
 * applied, which some tests check through the list lines and the modified flag.
 */
#include "tests/ui/UiTestSupport.h"

#include "tests/support/Printing.h"
#include "ui/Globals.h"
#include "ui/controls/FieldEdit.h"
#include "ui/window/DialogTemplate.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <cstdio>

using namespace uitest;

namespace {

// GoogleTest finds it by argument-dependent lookup, which the check cannot see.
using testsupport::PrintTo; // NOLINT(misc-unused-using-decls)

// The user works in an active window, so the focus really moves from the
// equation field to the key that is clicked.
class EquationEntryTest : public WindowTest
{
protected:
    // Tests that depend on focus, caret or selection start here. They rely on row 1 of the deck
    // being the descriptor and row 2 the equation "A+B".
    CDIZaRuviDlg &startActive()
    {
        CDIZaRuviDlg &w = startOnDeck();
        activate();
        return w;
    }

    void keys(std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>> presses)
    {
        FieldEdit *equation = field(dlg::IDC_EDT_EQUATION);
        // Qt's line edits select all their text when focus arrives by Tab, which would spoil the
        // caret position a test builds on, so the focus is given as if by mouse.
        equation->setFocus(Qt::MouseFocusReason);
        for (const auto &[key, modifiers] : presses)
            QTest::keyClick(equation, key, modifiers);
    }
};

// ---- the keypad -------------------------------------------------------------

struct KeyRow
{
    const char *name;
    int id;
    const char *caption;
};

class KeypadKeyTest : public WindowTest, public ::testing::WithParamInterface<KeyRow>
{
};

TEST_P(KeypadKeyTest, InsertsItsCaption)
{
    startOnDeck();

    click(GetParam().id);

    // The form starts out with "* " in the field, and the caption lands behind it: the Power row
    // ends as "* **".
    EXPECT_EQ(equationText(), QString("* ") + GetParam().caption);
    EXPECT_EQ(g_bModified, 0);
}

INSTANTIATE_TEST_SUITE_P(Keypad, KeypadKeyTest,
                         ::testing::Values(KeyRow{"Point", 1045, "."}, KeyRow{"Plus", 1027, "+"},
                                           KeyRow{"Minus", 1028, "-"}, KeyRow{"Times", 1029, "*"},
                                           KeyRow{"Divide", 1030, "/"}, KeyRow{"Power", 1031, "**"},
                                           KeyRow{"Open", 1032, "("}, KeyRow{"Close", 1033, ")"},
                                           KeyRow{"One", 1034, "1"}, KeyRow{"Two", 1035, "2"},
                                           KeyRow{"Three", 1036, "3"}, KeyRow{"Four", 1037, "4"},
                                           KeyRow{"Five", 1038, "5"}, KeyRow{"Six", 1039, "6"},
                                           KeyRow{"Seven", 1040, "7"}, KeyRow{"Eight", 1041, "8"},
                                           KeyRow{"Nine", 1042, "9"}, KeyRow{"Zero", 1043, "0"}),
                         testsupport::RowName());

// The same control ids as in the table above; a renumbered key has to be changed in both places.
constexpr int kTimes = 1029, kTwo = 1035, kOpen = 1032, kMinus = 1028, kPlus = 1027, kPower = 1031,
              kOne = 1034;

TEST_F(EquationEntryTest, WithTheCaretAtTheStartKeysAppend)
{
    startActive();
    doubleClickRow(2);
    // A caret at 0 makes a key append instead of inserting in front. The caret then stays at 0, so
    // the next key appends too: "A+B", "A+B*", "A+B*2".
    ASSERT_EQ(caret(), 0);

    click(kTimes);
    EXPECT_EQ(equationText(), "A+B*");
    EXPECT_EQ(caret(), 0);
    click(kTwo);
    EXPECT_EQ(equationText(), "A+B*2");
    EXPECT_EQ(caret(), 0);
}

TEST_F(EquationEntryTest, WithTheCaretInsideAKeyInsertsThere)
{
    startActive();
    doubleClickRow(2);
    // Home and one step right put the caret at 1, between "A" and "+".
    keys({{Qt::Key_Home, {}}, {Qt::Key_Right, {}}});

    click(kOpen);

    EXPECT_EQ(equationText(), "A(+B");
    EXPECT_EQ(caret(), 2);
}

TEST_F(EquationEntryTest, AKeyReplacesTheSelectionKeptWhileTheFocusMoved)
{
    CDIZaRuviDlg &w = startActive();
    doubleClickRow(2);
    // Selects backwards from the end, which leaves "+B" selected; the minus replaces both
    // characters and the caret ends behind it, at 2.
    keys({{Qt::Key_End, {}}, {Qt::Key_Left, Qt::ShiftModifier}, {Qt::Key_Left, Qt::ShiftModifier}});
    ASSERT_EQ(field(dlg::IDC_EDT_EQUATION)->selectedText(), "+B");

    // The press takes the focus; the field keeps its selection.
    QTest::mousePress(button(kMinus), Qt::LeftButton);
    EXPECT_EQ(w.focusWidget(), button(kMinus));
    EXPECT_EQ(field(dlg::IDC_EDT_EQUATION)->selectedText(), "+B");
    QTest::mouseRelease(button(kMinus), Qt::LeftButton);

    EXPECT_EQ(equationText(), "A-");
    EXPECT_EQ(caret(), 2);
}

TEST_F(EquationEntryTest, TypingLimitHoldsForKeysButNotForAppending)
{
    // With the "Y" the first line's equation has 72 characters and is full; the second has 71 and
    // room for one more.
    const std::string text71(71, 'X');
    // The second line ends right after its 71 equation characters.
    install.writeDeck(joinLines({card({{1, "L0010E"}, {8, text71 + "Y"}}), "L0011E " + text71}));
    startActive();
    doubleClickRow(0);
    ASSERT_EQ(equationText().size(), 72);

    keys({{Qt::Key_End, {}}});
    click(kPlus);
    EXPECT_EQ(equationText(), QString::fromStdString(text71 + "Y"));

    // With the caret back at the start the key appends, and appending goes past the limit, to 73
    // characters.
    keys({{Qt::Key_Home, {}}});
    click(kPlus);
    EXPECT_EQ(equationText(), QString::fromStdString(text71 + "Y+"));

    // One place left takes the first star of "**".
    doubleClickRow(1);
    keys({{Qt::Key_End, {}}});
    click(kPower);
    EXPECT_EQ(equationText(), QString::fromStdString(text71 + "*"));
}

TEST_F(EquationEntryTest, KeypadWorksWhileTheEquationFieldIsDisabled)
{
    startActive();
    doubleClickRow(1);
    ASSERT_FALSE(field(dlg::IDC_EDT_EQUATION)->isEnabled());

    click(kOne);

    // The field holds 128 spaces for this row, and the key is appended behind them.
    EXPECT_EQ(equationText(), QString(128, ' ') + "1");
    // Apply on a descriptor ignores the field.
    click(dlg::IDC_BTN_APPLY);
    EXPECT_EQ(listLines()[1], deck::descriptor());
}

TEST_F(EquationEntryTest, AfterTheTypeIsChosenKeysBuildTheEquationWithoutAStar)
{
    startActive();
    doubleClickRow(1);
    choose(dlg::IDC_CBO_DATA_TYPE, 1);
    ASSERT_EQ(equationText(), "");

    click(kOpen);
    click(kOne);
    click(1033);

    // The caret stays at 0 throughout, so the order shows that the keys append; inserting at 0
    // would give ")1(".
    EXPECT_EQ(equationText(), "(1)");
    EXPECT_EQ(caret(), 0);
}

// ---- symbols ----------------------------------------------------------------

TEST_F(EquationEntryTest, SymbolsAreSortedAndSelectInsertsTheSymbolOnly)
{
    install.writeSymbols(joinLines({"; comment", "ALPHA description", "ABCDEFGHIJ", ""}));
    startActive();
    QComboBox *symbols = box(dlg::IDC_CBO_SYMBOLS);
    // The comment line is not listed, and the blank entry sorts first.
    ASSERT_EQ(symbols->count(), 3);
    EXPECT_EQ(symbols->itemText(0), "");
    EXPECT_EQ(symbols->itemText(1), "ABCDEFGHIJ");
    EXPECT_EQ(symbols->itemText(2), "ALPHA description");
    EXPECT_EQ(symbols->currentIndex(), 0);

    // The blank entry is current, so nothing is inserted.
    click(dlg::IDC_BTN_SELECT);
    EXPECT_EQ(equationText(), "* ");

    choose(dlg::IDC_CBO_SYMBOLS, 2);
    click(dlg::IDC_BTN_SELECT);
    EXPECT_EQ(equationText(), "* ALPHA");

    choose(dlg::IDC_CBO_SYMBOLS, 1);
    click(dlg::IDC_BTN_SELECT);
    // A symbol ends at its first space or after eight characters: "ALPHA description" gives
    // "ALPHA", and "ABCDEFGHIJ" loses "IJ".
    EXPECT_EQ(equationText(), "* ALPHAABCDEFGH");
    EXPECT_EQ(listLines(), deck::lines());
    EXPECT_EQ(g_bModified, 0);
}

TEST_F(EquationEntryTest, MissingSymbolsFileIsReported)
{
    std::remove(install.symbolsPath().c_str());
    // The message appears during the start, so its answer has to be lined up beforehand.
    prompter.expect("Error", Prompter::Answer::Ok);
    startActive();

    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].text, "Unable to load symbols file");
    EXPECT_EQ(prompter.shown()[0].icon, Prompter::Icon::Exclamation);
    EXPECT_EQ(prompter.shown()[0].owner, Prompter::Owner::MainWindow);
    EXPECT_EQ(box(dlg::IDC_CBO_SYMBOLS)->count(), 0);
    // The deck is loaded all the same.
    EXPECT_EQ(listLines(), deck::lines());

    // Select then only removes a selection.
    doubleClickRow(2);
    // Selects the final "B", which Select replaces with nothing because no symbol is listed.
    keys({{Qt::Key_End, {}}, {Qt::Key_Left, Qt::ShiftModifier}});
    click(dlg::IDC_BTN_SELECT);
    EXPECT_EQ(equationText(), "A+");
}

} // namespace
