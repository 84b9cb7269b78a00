#include "tests/ui/UiTestSupport.h"

#include "deck/Paths.h"
#include "editor/DeckCheck.h"
#include "tests/support/Printing.h"
#include "tools/QProcessRunner.h"
#include "ui/Globals.h"
#include "ui/controls/FieldEdit.h"
#include "ui/controls/LineListView.h"
#include "ui/controls/SteadyLabel.h"
#include "ui/navigation/DeckCheckWindow.h"
#include "ui/navigation/DeckNavigator.h"
#include "ui/window/AddedMenu.h"
#include "ui/window/DialogTemplate.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <future>

#include <sstream>
#include <string>
#include <vector>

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
        install.writeDeck(joinLines({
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

    // A click on a row of the problem list.
    void clickProblem(int row)
    {
        QAbstractItemView *problems = checkWindow().problemList();
        const QModelIndex index = problems->model()->index(row, 0);
        problems->scrollTo(index);
        QTest::mouseClick(problems->viewport(), Qt::LeftButton, {},
                          problems->visualRect(index).center());
    }

    // The text of the problem list's current row, when it is also the one
    // row selected.
    QString selectedProblem()
    {
        QAbstractItemView *problems = checkWindow().problemList();
        const QModelIndexList selected = problems->selectionModel()->selectedIndexes();
        if (selected.size() != 1 || selected.front() != problems->currentIndex())
            return QString("<%1 selected, current row %2>")
                .arg(selected.size())
                .arg(problems->currentIndex().row());
        return selected.front().data().toString();
    }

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

const QString kLowerCaseRow = "Line 4: note, the compiler accepts it: lower-case \"l\" in "
                              "column 1: by the card layout a comment, not an item";
const QString kRefNoRow = "Line 5: the compiler would refuse it: the reference number in "
                          "columns 2-5 is not four digits";
const QString kOrphanRow = "Line 6: the compiler would refuse it: the continuation line does "
                           "not follow an equation line of the same item";
const QString kSecondDescriptorRow = "Line 7: note, the compiler accepts it: second descriptor "
                                     "for L0010 (the first is on line 2)";
const QString kMinAboveMaxRow = "Line 8: note, the compiler accepts it: MIN 30 is greater than "
                                "MAX 24";

const QString kDataTypeRow = "Line 9: the compiler would refuse it: the data type in column 6 "
                             "is not D, E or F";

TEST_F(DeckCheckWindowTest, ListsEachProblemWithItsReason)
{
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
                  kLowerCaseRow,
                  "Line 5: reference number \"-005\" would be written as \"-000\"",
                  kRefNoRow,
                  kOrphanRow,
                  kSecondDescriptorRow,
                  kMinAboveMaxRow,
                  "Line 9: columns 8-31 would be dropped",
                  kDataTypeRow,
              }));
    EXPECT_EQ(checkWindow().summary()->text(), "Problems found: 10 (3 refused by the compiler)");
    const SteadyLabel *summary = checkWindow().summary();
    EXPECT_GE(summary->contentsRect().width(),
              summary->fontMetrics().horizontalAdvance(summary->text()))
        << "the count is cut off";
    // The check never changes a line.
    EXPECT_EQ(listLines(), before);
    EXPECT_EQ(g_bModified, 0);
}

TEST_F(DeckCheckWindowTest, DoubleClickOrEnterShowsTheLine)
{
    QTest::keyClick(&window(), Qt::Key_F7);
    QAbstractItemView *list = checkWindow().problemList();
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
    install.writeDeck(joinLines({"* CLEAN", "L0010E A+B"}));
    click(dlg::IDC_BTN_RELOAD);
    settle();
    QTest::keyClick(&window(), Qt::Key_F7);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(checkWindow().summary()->text(), "No problems found.");
    // The Recheck button runs it again over the deck as it is now.
    window().lineModel().appendLine("l0020E X");
    QTest::mouseClick(checkWindow().recheckButton(), Qt::LeftButton);
    EXPECT_EQ(rows(), QStringList({"Line 3: note, the compiler accepts it: lower-case \"l\" in "
                                   "column 1: by the card layout a comment, not an item"}));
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

// ---- the selected row across an edit -------------------------------------------

TEST_F(DeckCheckWindowTest, SelectionStaysOnItsProblemWhenLinesAboveGoAndCome)
{
    QTest::keyClick(&window(), Qt::Key_F7);
    clickProblem(7);
    ASSERT_EQ(selectedProblem(), kMinAboveMaxRow);

    // The lower-case line above it goes: its note with it, so the problem
    // moves up a row and a line.
    activate();
    clickRow(3);
    click(dlg::IDC_BTN_DELETE);
    settle();
    EXPECT_EQ(rows().size(), 9);
    EXPECT_EQ(selectedProblem(), QString(kMinAboveMaxRow).replace("Line 8", "Line 7"));

    // A line inserted above the continuation's problem: the same problem,
    // now a line further down, not the reference number's on the line it
    // had.
    clickProblem(4);
    ASSERT_EQ(selectedProblem(), QString(kOrphanRow).replace("Line 6", "Line 5"));
    activate();
    clickRow(3);
    click(dlg::IDC_BTN_INSERT);
    settle();
    EXPECT_EQ(selectedProblem(), kOrphanRow);
}

TEST_F(DeckCheckWindowTest, SelectionMovesToTheNextProblemWhenItsProblemGoes)
{
    QTest::keyClick(&window(), Qt::Key_F7);
    clickProblem(1);
    ASSERT_EQ(selectedProblem(), "Line 3: columns 80-86 would be dropped");

    // Apply writes line 3 without its overrun: the row goes, the next one
    // is selected.
    activate();
    clickRow(2);
    click(dlg::IDC_BTN_EDIT);
    click(dlg::IDC_BTN_APPLY);
    settle();
    EXPECT_EQ(selectedProblem(), kLowerCaseRow);

    // Its line deleted, the problem of the line that takes its place.
    clickRow(3);
    click(dlg::IDC_BTN_DELETE);
    settle();
    EXPECT_EQ(selectedProblem(), "Line 4: reference number \"-005\" would be written as \"-000\"");
}

// ---- kept up as the deck changes ---------------------------------------------------

// An edit while the window is open changes its rows where they stand: the
// list is not refilled, the selection stays on its problem, the count
// follows; Ctrl+Z brings the rows back the same way.
TEST_F(DeckCheckWindowTest, AnEditUpdatesTheRowsInPlace)
{
    QTest::keyClick(&window(), Qt::Key_F7);
    clickProblem(7);
    ASSERT_EQ(selectedProblem(), kMinAboveMaxRow);
    const QStringList before = rows();
    const QString summaryBefore = checkWindow().summary()->text();
    int refills = 0;
    QObject::connect(checkWindow().problemList()->model(), &QAbstractItemModel::modelReset,
                     [&refills] { ++refills; });

    // The first descriptor of L0010 goes: its own row, and the note on the
    // second one, which is the first now.
    activate();
    clickRow(1);
    click(dlg::IDC_BTN_DELETE);
    settle();
    EXPECT_EQ(refills, 0);
    EXPECT_EQ(rows().size(), before.size() - 2);
    EXPECT_FALSE(rows().join('\n').contains("second descriptor"));
    EXPECT_EQ(selectedProblem(), QString(kMinAboveMaxRow).replace("Line 8", "Line 7"));
    EXPECT_EQ(checkWindow().summary()->text(), "Problems found: 8 (3 refused by the compiler)");

    QTest::keyClick(list(), Qt::Key_Z, Qt::ControlModifier);
    settle();
    EXPECT_EQ(refills, 0);
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(selectedProblem(), kMinAboveMaxRow);
    EXPECT_EQ(checkWindow().summary()->text(), summaryBefore);
}

// The window draws again only what an edit changed: what the screen shows
// after each edit is what a fresh drawing of the window gives, the rows, the
// space below them, the scroll bar and the count alike.
TEST_F(DeckCheckWindowTest, TheScreenShowsTheRowsAsTheyAreAfterEachEdit)
{
    QTest::keyClick(&window(), Qt::Key_F7);
    QAbstractItemView *problems = checkWindow().problemList();
    // Low enough for a scroll bar, whose handle the edits move.
    checkWindow().resize(520, 150);
    settle();
    ASSERT_TRUE(problems->verticalScrollBar()->isVisible());
    const auto shown = [&] {
        settle();
        return checkWindow()
            .screen()
            ->grabWindow(checkWindow().winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const auto drawn = [&] {
        return checkWindow().grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    const auto expectShownAsDrawn = [&](const char *after) {
        const QImage screen = shown();
        const QImage fresh = drawn();
        EXPECT_EQ(screen, fresh) << "after " << after;
        if (screen != fresh) {
            const std::string base = ::testing::TempDir() + "deck_check_" + after;
            screen.save(QString::fromStdString(base + "_shown.png"));
            fresh.save(QString::fromStdString(base + "_drawn.png"));
        }
    };
    expectShownAsDrawn("opening");

    activate();
    clickRow(0); // above every problem: each row names a line one higher
    click(dlg::IDC_BTN_DELETE);
    expectShownAsDrawn("delete");
    QTest::keyClick(list(), Qt::Key_Z, Qt::ControlModifier);
    expectShownAsDrawn("undo");
    clickRow(3); // the lower-case line: its row goes, the rows below move up
    click(dlg::IDC_BTN_DELETE);
    expectShownAsDrawn("a row gone");
    clickRow(5);
    click(dlg::IDC_BTN_COPY); // a second descriptor at the end: a row more
    expectShownAsDrawn("copy");
    problems->verticalScrollBar()->setValue(problems->verticalScrollBar()->maximum());
    clickRow(0);
    click(dlg::IDC_BTN_INSERT);
    expectShownAsDrawn("insert, scrolled to the end");
}

// An edit that only renumbers the rows (a line above them goes) has them on
// the screen when it returns, before any event is handled.
TEST_F(DeckCheckWindowTest, RenumberedRowsAreOnTheScreenWhenTheEditReturns)
{
    QTest::keyClick(&window(), Qt::Key_F7);
    activate();
    clickRow(0);
    settle();
    window().OnDeleteLine();
    const QImage screen = checkWindow()
                              .screen()
                              ->grabWindow(checkWindow().winId())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    const QImage fresh = checkWindow().grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(rows().contains(QString(kLowerCaseRow).replace("Line 4", "Line 3")));
    EXPECT_EQ(screen, fresh);
}

// An equation's continuation edited: the refusal moves to the lines the
// change reaches, above and below the edited one.
TEST_F(DeckCheckWindowTest, AnEditReachesTheEquationAroundIt)
{
    QTest::keyClick(&window(), Qt::Key_F7);
    clickProblem(5); // the orphan continuation, line 6
    ASSERT_EQ(selectedProblem(), kOrphanRow);
    // The line before it made the equation line of its item: line 6 now
    // continues it, and its refusal goes; the selection moves on to the next
    // problem.
    window().lineModel().replaceLine(4, "L0030E (X");
    settle();
    const QString unclosed = "Line 5: the compiler would refuse it: an opening parenthesis of "
                             "the equation is not closed";
    EXPECT_TRUE(rows().contains(unclosed));
    EXPECT_FALSE(rows().contains(kOrphanRow));
    EXPECT_EQ(selectedProblem(), kSecondDescriptorRow);
    EXPECT_EQ(checkWindow().problems(), checkDeck(window().lineModel().lines()));
}

// A deck checked off the window's thread: the edits made while it runs are
// in the rows it ends with.
TEST_F(DeckCheckWindowTest, AnEditDuringTheBackgroundCheckIsInItsResult)
{
    std::promise<void> go;
    std::shared_future<void> released = go.get_future().share();
    checkWindow().setBackgroundLines(1, [released] { released.wait(); });
    QTest::keyClick(&window(), Qt::Key_F7);
    ASSERT_TRUE(checkWindow().checking());
    EXPECT_TRUE(checkWindow().summary()->text().startsWith("Checking: "));

    // The lower-case line deleted while the check waits to read the deck.
    activate();
    clickRow(3);
    click(dlg::IDC_BTN_DELETE);
    const bool stillChecking = checkWindow().checking();
    go.set_value();
    ASSERT_TRUE(stillChecking);
    for (int i = 0; i < 500 && checkWindow().checking(); ++i)
        QTest::qWait(10);
    ASSERT_FALSE(checkWindow().checking());

    EXPECT_EQ(rows().size(), 9);
    EXPECT_FALSE(rows().contains(kLowerCaseRow));
    EXPECT_EQ(rows()[2], "Line 4: reference number \"-005\" would be written as \"-000\"");
    EXPECT_EQ(checkWindow().problems(), checkDeck(window().lineModel().lines()));
    EXPECT_EQ(checkWindow().summary()->text(), "Problems found: 9 (3 refused by the compiler)");

    // From then on it keeps up as the small one does.
    clickRow(0);
    click(dlg::IDC_BTN_DELETE);
    settle();
    EXPECT_EQ(checkWindow().problems(), checkDeck(window().lineModel().lines()));
}

// ---- the check and the stand-in compiler -----------------------------------------

// The Compile button runs the built stand-in compiler on the deck.
class DeckCheckAndCompilerTest : public WindowTest
{
protected:
    void configure(DlgEnvironment &environment) override
    {
        environment.runner = &m_runner;
        environment.pause = [](int) {};
    }

    void startOn(const std::vector<std::string> &lines)
    {
        const QString compiler = QFile::decodeName(
            QByteArray::fromStdString(joinPath(install.sourceDir(), "linsze.exe")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(LINSZE_PATH), compiler));
        std::string text;
        for (const std::string &line : lines)
            text += line + '\n';
        install.writeDeck(text);
        install.writeMaster(text);
        startOnDeck();
        activate();
        QTest::keyClick(&window(), Qt::Key_F7);
    }

    // The check's refusals as the error file writes them: "Line 3: <reason>:
    // <the line>".
    std::vector<std::string> refusalsAsErrorLines(const std::vector<std::string> &lines)
    {
        const QString refusal = "the compiler would refuse it: ";
        std::vector<std::string> result;
        QAbstractItemModel *model = window().navigator().checkWindow().problemList()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QString text = model->index(row, 0).data().toString();
            if (!text.contains(refusal))
                continue;
            const std::size_t line = text.section(' ', 1, 1).chopped(1).toULongLong();
            result.push_back(QString(text).remove(refusal).toStdString() + ": " +
                             lines.at(line - 1));
        }
        return result;
    }

    // Compiles the unchanged deck; the error file's lines, none when it
    // compiled.
    std::vector<std::string> compile(bool compiles)
    {
        prompter.expect(kPlainQuestion, Prompter::Answer::Yes);
        if (compiles)
            prompter.expect(kInformation, Prompter::Answer::Ok);
        else
            prompter.expect(kPlainQuestion, Prompter::Answer::No); // view the error file?
        click(dlg::IDC_BTN_COMPILE);
        std::vector<std::string> errors;
        std::istringstream file(readFile(joinPath(install.lineSizeEqnDir(), "LINSZEQN.ERR")));
        // A text file of the platform's own: on Windows its lines end in
        // CR LF.
        for (std::string line; std::getline(file, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            errors.push_back(line);
        }
        return errors;
    }

    static constexpr const char *kPlainQuestion = "Question";
    static constexpr const char *kInformation = "Information";

private:
    QProcessRunner m_runner;
};

TEST_F(DeckCheckAndCompilerTest, RefusalsAreTheErrorFileLines)
{
    const std::vector<std::string> lines = {
        "* LINE SIZE EQUATIONS",
        card({{1, "L0010D"}, {8, "PIPE LENGTH"}, {33, "I-P"}, {40, "MIN=50"}, {49, "MAX=10"}}),
        "L0010E (LENGTH+ELBOWS*30*DIAM/12",
        "L0010F +1",
        deck::descriptor(),
        "L00A0E X",
        "L0020F Y",
        "D0030E A)+(B",
        "l0040E X",
        "D0050X",
    };
    startOn(lines);
    const std::vector<std::string> refusals = refusalsAsErrorLines(lines);
    ASSERT_EQ(refusals.size(), 5u);
    EXPECT_EQ(refusals.front(), "Line 3: an opening parenthesis of the equation is not closed: "
                                "L0010E (LENGTH+ELBOWS*30*DIAM/12");
    EXPECT_EQ(compile(false), refusals);
}

TEST_F(DeckCheckAndCompilerTest, NotesAloneAreADeckThatCompiles)
{
    // The second descriptor, MIN above MAX and the lower-case line are
    // listed, as notes, and the compiler takes the deck.
    const std::vector<std::string> lines = {
        card({{1, "L0010D"}, {8, "PIPE LENGTH"}, {33, "I-P"}, {40, "MIN=50"}, {49, "MAX=10"}}),
        deck::descriptor(),
        "l0040E X",
        "L0010E (A+B)",
    };
    startOn(lines);
    EXPECT_EQ(window().navigator().checkWindow().problems().size(), 3u);
    EXPECT_TRUE(refusalsAsErrorLines(lines).empty());
    EXPECT_TRUE(compile(true).empty());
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
    EXPECT_EQ(checkWindow().status()->text().toStdString(), row.expectedStatus);
    // Shown only with something to say, so it takes no room from the count.
    EXPECT_EQ(checkWindow().status()->isVisible(), *row.expectedStatus != '\0');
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
