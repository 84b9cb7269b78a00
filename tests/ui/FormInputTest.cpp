#include "tests/ui/UiTestSupport.h"

#include "tests/support/Printing.h"
#include "ui/Globals.h"
#include "ui/controls/FieldEdit.h"
#include "ui/controls/UpDownControl.h"
#include "ui/window/DialogTemplate.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QWindow>

using namespace uitest;

namespace {

// The widget with the keyboard focus once the events already queued are done.
QWidget *focusAfterQueuedEvents()
{
    QCoreApplication::processEvents();
    return QApplication::focusWidget();
}

// Counts the wheel events that reach an object.
class WheelCounter : public QObject
{
public:
    int wheels = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Wheel)
            ++wheels;
        return false;
    }
};

// ---- the mouse wheel over the drop-down lists ------------------------------

struct WheelRow
{
    const char *name;
    int row;              // the line shown in the form
    const char *retyped;  // an equation typed but not applied, or null
    int boxId;            // the box under the wheel
    int chosen;           // its choice after one notch with the focus
    int changedLine;      // the line the choice's rule rewrites, or -1
    const char *newLine;  // its new text from column 1, blank-filled
    const char *equation; // the equation field after the rule
};

void PrintTo(const WheelRow &row, std::ostream *out)
{
    *out << row.name;
}

class WheelTest : public WindowTest, public ::testing::WithParamInterface<WheelRow>
{
protected:
    void showTheLine()
    {
        const WheelRow &row = GetParam();
        startOnDeck();
        doubleClickRow(row.row);
        if (row.retyped)
            retype(dlg::IDC_EDT_EQUATION, QString::fromLatin1(row.retyped));
        activate();
        // The focus is elsewhere, on a button.
        button(dlg::IDC_BTN_CLEAR)->setFocus(Qt::TabFocusReason);
    }
};

TEST_P(WheelTest, AClosedListWithoutTheFocusLeavesTheWheelToTheWindow)
{
    showTheLine();
    QComboBox *list = box(GetParam().boxId);
    const FormSnapshot before = form();
    WheelCounter windowWheels;
    window().installEventFilter(&windowWheels);

    wheelThroughWindowSystem(list, -120);
    wheelThroughWindowSystem(list, 120);
    wheelThroughWindowSystem(list, -120);

    EXPECT_EQ(form(), before);
    EXPECT_EQ(listLines(), deck::lines());
    EXPECT_EQ(g_bModified, 0);
    EXPECT_FALSE(list->hasFocus()) << "the wheel gave the list the focus";
    EXPECT_EQ(windowWheels.wheels, 3) << "the wheel did not pass on to the window";
}

TEST_P(WheelTest, WithTheFocusTheWheelChoosesAndTheRuleRuns)
{
    const WheelRow &row = GetParam();
    showTheLine();
    QComboBox *list = box(row.boxId);
    list->setFocus(Qt::TabFocusReason);
    std::vector<std::string> expectedLines = deck::lines();
    if (row.changedLine >= 0)
        expectedLines[std::size_t(row.changedLine)] = card({{1, row.newLine}});

    wheelThroughWindowSystem(list, -120);

    EXPECT_EQ(list->currentIndex(), row.chosen);
    EXPECT_EQ(listLines(), expectedLines);
    EXPECT_EQ(equationText(), QString::fromLatin1(row.equation));
}

INSTANTIATE_TEST_SUITE_P(Form, WheelTest,
                         ::testing::Values(
                             // Choosing E for a descriptor line takes its description, units and
                             // limits away at once.
                             WheelRow{"DataTypeOfADescriptor", 1, nullptr, dlg::IDC_CBO_DATA_TYPE,
                                      1, 1, "L0010E", ""},
                             // Choosing another card type empties the equation typed so far.
                             WheelRow{"CardTypeOverAnUnappliedEquation", 2, "A+B+C",
                                      dlg::IDC_CBO_CARD_TYPE, 2, -1, nullptr, ""}),
                         testsupport::RowName());

// ---- the up-down controls ----------------------------------------------------

struct UpDownRow
{
    const char *name;
    int fieldId;
    int upDownId;
    const char *firstStep; // the field after one click on the up arrow
    const char *accessibleName;
};

void PrintTo(const UpDownRow &row, std::ostream *out)
{
    *out << row.name;
}

class UpDownInputTest : public WindowTest, public ::testing::WithParamInterface<UpDownRow>
{
protected:
    void clickUpArrow(UpDownControl *control)
    {
        clickThroughWindowSystem(control, QPoint(control->width() / 2, control->height() / 4));
    }
};

TEST_P(UpDownInputTest, DisabledWithItsFieldAndAClickFocusesTheField)
{
    const UpDownRow &row = GetParam();
    startOnDeck();
    activate();
    UpDownControl *control = upDown(row.upDownId);
    FieldEdit *buddy = field(row.fieldId);

    // A comment: the field is greyed, and so are its arrows.
    ASSERT_FALSE(buddy->isEnabled());
    EXPECT_FALSE(control->isEnabled());
    clickUpArrow(control);
    QTest::keyClick(control, Qt::Key_Up);
    EXPECT_EQ(buddy->text(), "");

    choose(dlg::IDC_CBO_CARD_TYPE, 1);
    EXPECT_TRUE(control->isEnabled());
    activate();
    button(dlg::IDC_BTN_CLEAR)->setFocus(Qt::TabFocusReason);
    clickUpArrow(control);
    EXPECT_EQ(buddy->text(), QLatin1String(row.firstStep));
    EXPECT_TRUE(buddy->hasFocus()) << "the arrows' click leaves the focus off their field";
}

TEST_P(UpDownInputTest, TheFocusOnTheArrowsIsDrawn)
{
    const UpDownRow &row = GetParam();
    startOnDeck();
    choose(dlg::IDC_CBO_CARD_TYPE, 1);
    activate();
    UpDownControl *control = upDown(row.upDownId);
    field(row.fieldId)->setFocus(Qt::TabFocusReason);
    const QImage unfocused = control->grab().toImage();

    QTest::keyClick(field(row.fieldId), Qt::Key_Tab);
    ASSERT_TRUE(control->hasFocus());
    const QImage focused = control->grab().toImage();
    QTest::keyClick(control, Qt::Key_Tab);
    ASSERT_FALSE(control->hasFocus());

    EXPECT_NE(focused, unfocused) << "nothing shows where the focus is";
    EXPECT_EQ(control->grab().toImage(), unfocused);
}

// Tab from a field lands on its arrows, which assistive technology reads by
// the field's label.
TEST_P(UpDownInputTest, TabReachesArrowsNamedAfterTheirField)
{
    const UpDownRow &row = GetParam();
    startOnDeck();
    choose(dlg::IDC_CBO_CARD_TYPE, 1);
    activate();
    field(row.fieldId)->setFocus(Qt::TabFocusReason);

    QTest::keyClick(field(row.fieldId), Qt::Key_Tab);

    ASSERT_EQ(QApplication::focusWidget(), upDown(row.upDownId));
    QAccessibleInterface *reached = QAccessible::queryAccessibleInterface(upDown(row.upDownId));
    ASSERT_NE(reached, nullptr);
    EXPECT_EQ(reached->text(QAccessible::Name).toStdString(), row.accessibleName);
}

INSTANTIATE_TEST_SUITE_P(
    Form, UpDownInputTest,
    ::testing::Values(UpDownRow{"RefNo", dlg::IDC_EDT_REF_NO, dlg::IDC_SPN_REF_NO, "1001",
                                "Ref No. up-down"},
                      UpDownRow{"Min", dlg::IDC_EDT_MIN, dlg::IDC_SPN_MIN, "1", "Min. up-down"},
                      UpDownRow{"Max", dlg::IDC_EDT_MAX, dlg::IDC_SPN_MAX, "1", "Max. up-down"}),
    testsupport::RowName());

// ---- the focus on a control that a rule disables -----------------------------

enum class Rule { DataTypeEByKey, EditLineFromTheMenu };

struct FocusRow
{
    const char *name;
    int shownRow;   // the line shown first
    int focusId;    // the control with the focus
    Rule rule;      // what disables it
    int nextRow;    // for Edit Line: the line it shows
    int expectedId; // where the focus goes
};

void PrintTo(const FocusRow &row, std::ostream *out)
{
    *out << row.name;
}

class DisabledFocusTest : public WindowTest, public ::testing::WithParamInterface<FocusRow>
{
};

TEST_P(DisabledFocusTest, GoesToTheEquationFieldWhenEnabledElseToTheNextTabStop)
{
    const FocusRow &row = GetParam();
    CDIZaRuviDlg &w = startOnDeck();
    doubleClickRow(row.shownRow);
    activate();
    control(row.focusId)->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(control(row.focusId)->hasFocus());

    switch (row.rule) {
    case Rule::DataTypeEByKey:
        QTest::keyClick(control(row.focusId), Qt::Key_Down);
        break;
    case Rule::EditLineFromTheMenu:
        w.selectIndex(row.nextRow);
        triggerMenu(dlg::ID_EDIT_EDIT_LINE);
        break;
    }

    ASSERT_FALSE(control(row.focusId)->isEnabled());
    EXPECT_EQ(focusAfterQueuedEvents(), control(row.expectedId));
    if (row.expectedId == dlg::IDC_EDT_EQUATION) {
        // Typing goes into the equation field.
        const QString before = equationText();
        QTest::keyClicks(QApplication::focusWidget(), "X");
        EXPECT_NE(equationText(), before);
        EXPECT_TRUE(equationText().contains(QLatin1Char('X'))) << equationText().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Form, DisabledFocusTest,
    ::testing::Values(FocusRow{"DataTypeE", 1, dlg::IDC_CBO_DATA_TYPE, Rule::DataTypeEByKey, 0,
                               dlg::IDC_EDT_EQUATION},
                      FocusRow{"UpDownOfACommentShown", 1, dlg::IDC_SPN_MIN,
                               Rule::EditLineFromTheMenu, 0, dlg::IDC_EDT_EQUATION},
                      FocusRow{"DescriptionOfAnEquationShown", 1, dlg::IDC_EDT_DESCRIPTION,
                               Rule::EditLineFromTheMenu, 2, dlg::IDC_EDT_EQUATION},
                      // A descriptor has no equation field: the next tab stop after the
                      // equation field is the first of the window.
                      FocusRow{"EquationFieldOfADescriptorShown", 0, dlg::IDC_EDT_EQUATION,
                               Rule::EditLineFromTheMenu, 1, dlg::IDC_BTN_COMPILE},
                      FocusRow{"UnitsOfACommentShown", 1, dlg::IDC_CBO_UNITS,
                               Rule::EditLineFromTheMenu, 3, dlg::IDC_EDT_EQUATION}),
    testsupport::RowName());

// ---- the line list -------------------------------------------------------------

using LineListInputTest = WindowTest;

// A single-selection list box keeps its line on a click below the last one and
// on Ctrl with a click or the space bar on it, so Insert still goes in front of
// it.
TEST_F(LineListInputTest, TheSelectionStaysOnClicksThatChooseNoOtherLine)
{
    CDIZaRuviDlg &w = startOnDeck();
    activate();
    QListView *lines = list();
    const QPoint onRow1 = lines->visualRect(w.lineModel().index(1)).center();
    QWindow *top = w.windowHandle();
    auto inWindow = [&](QPoint at) { return lines->viewport()->mapTo(&w, at); };

    QTest::mouseClick(top, Qt::LeftButton, {}, inWindow(onRow1));
    ASSERT_EQ(w.selectedIndex(), 1);
    const QRect last = lines->visualRect(w.lineModel().index(w.lineModel().count() - 1));
    ASSERT_LT(last.bottom() + 10, lines->viewport()->height());
    QTest::mouseClick(top, Qt::LeftButton, {}, inWindow(QPoint(20, last.bottom() + 10)));
    EXPECT_EQ(w.selectedIndex(), 1) << "click below the last line";
    QTest::mouseClick(top, Qt::LeftButton, Qt::ControlModifier, inWindow(onRow1));
    EXPECT_EQ(w.selectedIndex(), 1) << "Ctrl+click on the selected line";
    QTest::keyClick(lines, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(w.selectedIndex(), 1) << "Ctrl+Space on the selected line";

    click(dlg::IDC_BTN_INSERT);

    std::vector<std::string> expected = deck::lines();
    expected.insert(expected.begin() + 1, "*");
    EXPECT_EQ(listLines(), expected);
    EXPECT_EQ(w.selectedIndex(), 1);
}

// A screen reader takes a row's place from the list and clicks its centre:
// however long the line, the row ends at the list's right edge.
TEST_F(LineListInputTest, RowExtentsStayInsideTheList)
{
    install.writeDeck(joinLines({"* SHORT", std::string(259, 'X'), "L0010E A+B"}));
    startOnDeck();
    QListView *lines = list();
    QAccessibleInterface *listInterface = QAccessible::queryAccessibleInterface(lines);
    ASSERT_NE(listInterface, nullptr);
    ASSERT_NE(listInterface->tableInterface(), nullptr);
    const QRect viewport(lines->viewport()->mapToGlobal(QPoint(0, 0)), lines->viewport()->size());

    for (int row = 0; row < 3; ++row) {
        QAccessibleInterface *cell = listInterface->tableInterface()->cellAt(row, 0);
        ASSERT_NE(cell, nullptr);
        const QRect rect = cell->rect();
        EXPECT_TRUE(viewport.contains(rect)) << "row " << row << " reaches past the list";
        EXPECT_EQ(lines->indexAt(lines->viewport()->mapFromGlobal(rect.center())).row(), row);
    }
}

} // namespace
