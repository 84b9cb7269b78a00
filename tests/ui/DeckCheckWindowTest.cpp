#include "tests/ui/UiTestSupport.h"

#include "tests/support/Printing.h"
#include "ui/AddedMenu.h"
#include "ui/DeckCheckWindow.h"
#include "ui/DeckNavigator.h"
#include "ui/DialogTemplate.h"
#include "ui/FieldEdit.h"
#include "ui/Globals.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>

using namespace uitest;

namespace {

// GoogleTest finds it by argument-dependent lookup, which the check cannot see.
using testsupport::PrintTo; // NOLINT(misc-unused-using-decls)

class DeckCheckWindowTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        install.writeDeck(lfText({
            "* LINE SIZE EQUATIONS", // 1
            card(
                {{1, "L0010D"}, {8, "PIPE LENGTH"}, {33, "I-P"}, {40, "MIN=0.5"}, {49, "MAX=2.5"}}),
            card({{1, "L0010E"}, {8, "LEN = A + B"}, {80, "OVERRUN"}}),
            "l0020E X", // 4
            "L-005E X",
            "L0030F Y",
            deck::descriptor(), // 7: a second descriptor of L0010
            card({{1, "D0040D"}, {8, "DIAMETER"}, {33, "METRIC"}, {40, "MIN=30"}, {49, "MAX=24"}}),
            "D0050  DESCRIPTION WITHOUT TYPE",
        }));
        startOnDeck();
        activate();
    }

    DeckCheckWindow &checkWindow() { return window().navigator().checkWindow(); }

    QStringList rows()
    {
        QStringList texts;
        QAbstractItemModel *model = checkWindow().problemList()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, 0).data().toString();
        return texts;
    }

    void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
};

TEST_F(DeckCheckWindowTest, ListsEachProblemWithItsReason)
{
    const QString kOrphanRow = "Line 6: continuation line does not follow an equation or "
                               "continuation line of the same item";
    const std::vector<std::string> before = listLines();
    QTest::keyClick(&window(), Qt::Key_F7);
    ASSERT_TRUE(checkWindow().isVisible());
    EXPECT_EQ(checkWindow().windowTitle(), "Deck Check");
    EXPECT_FALSE(checkWindow().isModal());
    EXPECT_EQ(checkWindow().recheckButton()->text(), "Recheck");
    EXPECT_EQ(rows(),
              QStringList({
                  "Line 2: MIN=0.5 would be written as nothing; MAX=2.5 would be written as MAX=2",
                  "Line 3: columns 80-86 would be dropped",
                  "Line 4: lower-case \"l\" in column 1: read as a comment, not an item",
                  "Line 5: reference number \"-005\" would be written as \"-000\"",
                  "Line 5: reference number \"-005\" in columns 2-5 is not four digits",
                  kOrphanRow,
                  "Line 7: second descriptor for L0010 (the first is on line 2)",
                  "Line 8: MIN 30 is greater than MAX 24",
                  "Line 9: columns 8-31 would be dropped",
                  "Line 9: data type \" \" in column 6 is not D, E or F",
              }));
    EXPECT_EQ(checkWindow().summary()->text(), "Problems found: 10");
    // The check never changes a line.
    EXPECT_EQ(listLines(), before);
    EXPECT_EQ(g_bModified, 0);
}

TEST_F(DeckCheckWindowTest, DoubleClickOrEnterShowsTheLine)
{
    QTest::keyClick(&window(), Qt::Key_F7);
    QListView *list = checkWindow().problemList();
    const QModelIndex third = list->model()->index(2, 0);
    const QPoint at = list->visualRect(third).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(window().selectedIndex(), 3);
    EXPECT_EQ(equationText(), "*0020E X");
    EXPECT_TRUE(checkWindow().isVisible());

    list->setFocus();
    list->setCurrentIndex(list->model()->index(1, 0));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(window().selectedIndex(), 2);
    EXPECT_EQ(equationText().trimmed(), "LEN = A + B");
    // Enter pressed no button: the problems are as they were.
    EXPECT_EQ(rows().size(), 10);
}

TEST_F(DeckCheckWindowTest, ChecksAgainAfterEachChange)
{
    QTest::keyClick(&window(), Qt::Key_F7);
    ASSERT_EQ(rows().size(), 10);
    // Apply writes the equation line without its overrun: that problem goes.
    clickRow(2);
    click(dlg::IDC_BTN_EDIT);
    click(dlg::IDC_BTN_APPLY);
    settle();
    EXPECT_EQ(rows().size(), 9);
    EXPECT_FALSE(rows().join('\n').contains("80-86"));
    // Deleting the lower-case line takes its problem along and renumbers.
    clickRow(3);
    click(dlg::IDC_BTN_DELETE);
    settle();
    EXPECT_EQ(rows().first(), "Line 2: MIN=0.5 would be written as nothing; MAX=2.5 would be "
                              "written as MAX=2");
    EXPECT_EQ(rows()[1], "Line 4: reference number \"-005\" would be written as \"-000\"");
    EXPECT_EQ(rows().size(), 8);
}

TEST_F(DeckCheckWindowTest, RecheckAfterAReloadWhileClosed)
{
    QTest::keyClick(&window(), Qt::Key_F7);
    checkWindow().reject();
    activate();
    install.writeDeck(lfText({"* CLEAN", "L0010E A+B"}));
    click(dlg::IDC_BTN_RELOAD);
    settle();
    QTest::keyClick(&window(), Qt::Key_F7);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(checkWindow().summary()->text(), "No problems found.");
    // The Recheck button runs it again over the deck as it is now.
    window().lineModel().appendLine("l0020E X");
    QTest::mouseClick(checkWindow().recheckButton(), Qt::LeftButton);
    EXPECT_EQ(rows(), QStringList({"Line 3: lower-case \"l\" in column 1: read as a comment, "
                                   "not an item"}));
}

TEST_F(DeckCheckWindowTest, F8AndShiftF8StepThroughTheProblems)
{
    QTest::keyClick(&window(), Qt::Key_F8);
    EXPECT_TRUE(checkWindow().isVisible());
    EXPECT_EQ(window().selectedIndex(), 1);
    activate();
    QTest::keyClick(&window(), Qt::Key_F8);
    EXPECT_EQ(window().selectedIndex(), 2);
    clickRow(4);
    QTest::keyClick(&window(), Qt::Key_F8);
    EXPECT_EQ(window().selectedIndex(), 5);
    // Line 5 has two problems: stepping back lands on the first of them.
    QTest::keyClick(&window(), Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(window().selectedIndex(), 4);
    EXPECT_EQ(checkWindow().problemList()->currentIndex().row(), 3);
    clickRow(8);
    QTest::keyClick(&window(), Qt::Key_F8); // round to the first
    EXPECT_EQ(window().selectedIndex(), 1);
    QTest::keyClick(&window(), Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(window().selectedIndex(), 8);
    EXPECT_EQ(equationText().trimmed(), QString());
    EXPECT_EQ(field(dlg::IDC_EDT_DESCRIPTION)->text(), "DESCRIPTION WITHOUT TYPE");
}

// F8 and Shift+F8 say in the window's status line when they went on from the
// other end of the problems; a step that did not clears it.
struct StepRow
{
    const char *name;
    int selected;
    std::vector<Qt::KeyboardModifiers> presses; // F8, each with these modifiers
    int expectedLine;
    const char *expectedStatus;
};

class ProblemWrapTest : public DeckCheckWindowTest, public ::testing::WithParamInterface<StepRow>
{
};

TEST_P(ProblemWrapTest, StatusLineSaysWhenTheStepWentRound)
{
    const StepRow &row = GetParam();
    clickRow(row.selected);

    for (const Qt::KeyboardModifiers modifiers : row.presses)
        QTest::keyClick(&window(), Qt::Key_F8, modifiers);

    EXPECT_EQ(window().selectedIndex(), row.expectedLine);
    EXPECT_TRUE(checkWindow().status()->isVisible());
    EXPECT_EQ(checkWindow().status()->text().toStdString(), row.expectedStatus);
}

const char *const kToFirst = "Reached the last problem, continued from the first.";
const char *const kToLast = "Reached the first problem, continued from the last.";
INSTANTIATE_TEST_SUITE_P(
    Check, ProblemWrapTest,
    ::testing::Values(StepRow{"NextWithinTheDeck", 4, {Qt::NoModifier}, 5, ""},
                      StepRow{"NextPastTheLast", 8, {Qt::NoModifier}, 1, kToFirst},
                      StepRow{"PreviousWithinTheDeck", 8, {Qt::ShiftModifier}, 7, ""},
                      StepRow{"PreviousPastTheFirst", 1, {Qt::ShiftModifier}, 8, kToLast},
                      StepRow{
                          "AStepAfterTheWrapClearsIt", 8, {Qt::NoModifier, Qt::NoModifier}, 2, ""}),
    testsupport::RowName());

} // namespace
