#include "ui/controls/LineListView.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/controls/LineListModel.h"

#include "tests/support/Printing.h"
#include "tests/ui/PaintLog.h"
#include "ui/Messages.h"
#include "ui/window/DialogTemplate.h"

#include <QFontDatabase>
#include <QImage>
#include <QListView>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

// LineListView stands in for a plain QListView with uniform item sizes, the
// view the line list had before. Every case drives both views on the same
// model through the same steps and, after each step, compares what a user
// sees and what the window asks of them: the current and selected rows, the
// scroll bar, the row under each point, row rectangles and the painted
// pixels.

namespace {

// GoogleTest finds it by argument-dependent lookup, which the check cannot see.
using testsupport::PrintTo; // NOLINT(misc-unused-using-decls)

constexpr int kLines = 200;

std::string lineText(int row)
{
    // Lengths vary, some lines run past the right edge of the view and some
    // hold bytes above ASCII (shown as Latin-1).
    std::string text = "* LINE " + std::to_string(row) +
                       (row % 5 ? ""
                                : " \xB0"
                                  "C \xB5m \xE9t\xE9 fi ffl");
    text.append(static_cast<std::size_t>(row * 7 % 90), row % 3 ? '=' : ' ');
    return text + "|";
}

std::vector<std::string> deckLines(int count)
{
    std::vector<std::string> lines;
    for (int row = 0; row < count; ++row)
        lines.push_back(lineText(row));
    return lines;
}

// The settings the main window gives its line list.
void configure(QListView &view, LineListModel &model)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(13);
    view.setFont(font);
    view.setModel(&model);
    view.setUniformItemSizes(true);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setTextElideMode(Qt::ElideNone);
    view.setWordWrap(false);
    view.setFrameShadow(QFrame::Sunken);
    // Not a whole number of rows high, so the last row in view is cut.
    view.resize(220, 171);
}

enum class Act {
    Key,         // a: the key
    Click,       // a: the row, clicked at the middle of its rectangle
    DoubleClick, // a: the row
    ClickBelow,  // a click under the last row
    Wheel,       // a: the wheel's angle delta
    ScrollTo,    // a: the row, b: the hint
    Select,      // a: the row made current and selected, as the window does
    Remove,      // a: the row taken out of the model
    Insert,      // a: the row a line is put in front of (-1 appends)
    Replace,     // a: the row given a new text
    Blank,       // a: the row made an empty line
    Reset,       // a: the number of lines the model is set to
    Background,  // a: the rows' background: 0 one colour, 1 a pattern of pixels
};

// A background the view fills as Qt does, or as its own painter may.
QBrush background(int kind)
{
    if (kind == 0)
        return QColor(250, 240, 200);
    QImage tile(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < tile.height(); ++y) {
        for (int x = 0; x < tile.width(); ++x)
            tile.setPixelColor(x, y, QColor(200 + 8 * x, 220 + 7 * y, 255 - 9 * x));
    }
    return QPixmap::fromImage(tile);
}

struct Step
{
    Act act;
    int a = 0;
    int b = 0;
};

struct Case
{
    const char *name;
    std::vector<Step> steps;
};

// What one view shows and answers.
struct Observed
{
    int current = -1;
    std::vector<int> selected;
    int scrollValue = 0;
    int scrollMaximum = 0;
    int pageStep = 0;
    int horizontalMaximum = 0;
    std::vector<QRect> rects;      // of the first rows, the rows in view and the last
    std::vector<int> rowsAtY;      // the row under points down the viewport
    std::vector<int> doubleClicks; // rows the view reported double-clicked
    QImage image;                  // the view painted afresh
    QImage shown;                  // what the window last put on the screen

    bool operator==(const Observed &other) const = default;
};

void PrintTo(const Observed &o, std::ostream *out)
{
    *out << "current " << o.current << ", selected {";
    for (int row : o.selected)
        *out << ' ' << row;
    *out << " }, scroll " << o.scrollValue << " of " << o.scrollMaximum << " page " << o.pageStep
         << ", across " << o.horizontalMaximum << ", rects";
    for (const QRect &r : o.rects)
        *out << " (" << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height() << ')';
    *out << ", rows at y";
    for (int row : o.rowsAtY)
        *out << ' ' << row;
    *out << ", double clicks";
    for (int row : o.doubleClicks)
        *out << ' ' << row;
    *out << ", image " << o.image.width() << 'x' << o.image.height();
}

class LineListViewTest : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        model.setLines(deckLines(kLines));
        for (QListView *list : views()) {
            configure(*list, model);
            list->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
            QObject::connect(list, &QAbstractItemView::doubleClicked, list,
                             [this, list](const QModelIndex &index) {
                                 doubleClicked[list == &reference ? 0 : 1].push_back(index.row());
                             });
        }
    }

    std::vector<QListView *> views() { return {&reference, &view}; }

    void focus(QListView &list)
    {
        list.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
        list.setFocus(Qt::OtherFocusReason);
    }

    void act(QListView &list, const Step &step)
    {
        const QModelIndex index = model.index(step.a);
        switch (step.act) {
        case Act::Key:
            focus(list);
            QTest::keyClick(&list, Qt::Key(step.a));
            break;
        case Act::Click:
            focus(list);
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(index).center());
            break;
        case Act::DoubleClick: {
            focus(list);
            const QPoint at = list.visualRect(index).center();
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, at);
            break;
        }
        case Act::ClickBelow:
            focus(list);
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                              QPoint(10, list.viewport()->height() - 2));
            break;
        case Act::Wheel: {
            const QPointF at(list.viewport()->rect().center());
            QWheelEvent wheel(at, list.viewport()->mapToGlobal(at), QPoint(), QPoint(0, step.a),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(list.viewport(), &wheel);
            break;
        }
        case Act::ScrollTo:
            list.scrollTo(index, QAbstractItemView::ScrollHint(step.b));
            break;
        case Act::Select:
            list.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
            list.scrollTo(index);
            break;
        case Act::Background: {
            QPalette palette = list.palette();
            palette.setBrush(QPalette::Base, background(step.a));
            list.setPalette(palette);
            break;
        }
        case Act::Remove:
        case Act::Insert:
        case Act::Replace:
        case Act::Blank:
        case Act::Reset:
            break;
        }
    }

    void changeModel(const Step &step)
    {
        switch (step.act) {
        case Act::Remove:
            model.removeLine(step.a);
            break;
        case Act::Insert:
            model.insertLine(step.a, "* NEW " + std::to_string(step.a));
            break;
        case Act::Replace:
            model.replaceLine(step.a,
                              "* CHANGED " + std::string(static_cast<std::size_t>(step.a), '#'));
            break;
        case Act::Blank:
            model.replaceLine(step.a, std::string());
            break;
        case Act::Reset:
            model.setLines(deckLines(step.a));
            break;
        default:
            break;
        }
    }

    Observed observe(QListView &list, int which)
    {
        // Whatever the step left for later (a delayed layout, a repaint)
        // is done first, as the event loop would.
        QCoreApplication::processEvents();
        // With the keyboard focus, as a user sees it (and so the focus frame
        // shows); a view's first focus makes its first row current.
        focus(list);
        Observed o;
        o.current = list.currentIndex().isValid() ? list.currentIndex().row() : -1;
        for (const QModelIndex &index : list.selectionModel()->selectedIndexes())
            o.selected.push_back(index.row());
        o.scrollValue = list.verticalScrollBar()->value();
        o.scrollMaximum = list.verticalScrollBar()->maximum();
        o.pageStep = list.verticalScrollBar()->pageStep();
        o.horizontalMaximum = list.horizontalScrollBar()->maximum();
        const int rows = model.count();
        const QModelIndex top = list.indexAt(QPoint(1, 1));
        std::vector<int> rectRows{0, 1, rows - 1};
        for (int row = top.isValid() ? top.row() : 0, n = 0; row < rows && n < 14; ++row, ++n)
            rectRows.push_back(row);
        for (int row : rectRows) {
            QRect rect = list.visualRect(model.index(row));
            // Without a horizontal scroll bar, rows end at the viewport's
            // right edge, where QListView lets a long one run on.
            if (which == 0)
                rect.setWidth(
                    std::min(rect.width(), list.viewport()->width() - 2 * list.spacing()));
            o.rects.push_back(rect);
        }
        for (int y = -3; y < list.viewport()->height() + 20; y += 4) {
            const QModelIndex at = list.indexAt(QPoint(5, y));
            o.rowsAtY.push_back(at.isValid() ? at.row() : -1);
        }
        o.doubleClicks = doubleClicked[which];
        o.image = list.viewport()->grab().toImage();
        // The screen keeps what earlier paints left where the view moved
        // pixels instead of painting them again.
        QCoreApplication::processEvents();
        o.shown = list.screen()->grabWindow(list.winId()).toImage();
        return o;
    }

    LineListModel model;
    QListView reference;
    LineListView view;
    std::vector<int> doubleClicked[2];
};

TEST_P(LineListViewTest, LooksAndBehavesLikeTheListViewItReplaces)
{
    const std::vector<Step> &steps = GetParam().steps;
    EXPECT_EQ(observe(view, 1), observe(reference, 0)) << "before any step";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        changeModel(steps[i]);
        act(reference, steps[i]);
        act(view, steps[i]);
        const Observed expected = observe(reference, 0);
        const Observed seen = observe(view, 1);
        EXPECT_EQ(seen, expected) << "after step " << i;
        if (seen.image != expected.image || seen.shown != expected.shown) {
            const std::string base =
                ::testing::TempDir() + GetParam().name + "_" + std::to_string(i);
            expected.image.save(QString::fromStdString(base + "_qlistview.png"));
            seen.image.save(QString::fromStdString(base + "_linelistview.png"));
            expected.shown.save(QString::fromStdString(base + "_qlistview_shown.png"));
            seen.shown.save(QString::fromStdString(base + "_linelistview_shown.png"));
            ADD_FAILURE() << "images differ, saved at " << base << "_*.png";
        }
        if (::testing::Test::HasFailure())
            break;
    }
}

constexpr int kTop = QAbstractItemView::PositionAtTop;
constexpr int kBottom = QAbstractItemView::PositionAtBottom;
constexpr int kCenter = QAbstractItemView::PositionAtCenter;
constexpr int kVisible = QAbstractItemView::EnsureVisible;

INSTANTIATE_TEST_SUITE_P(
    LineListView, LineListViewTest,
    ::testing::Values(
        Case{"ClickSelectsTheRowUnderThePointer",
             {{Act::Click, 3}, {Act::Click, 9}, {Act::ClickBelow}}},
        Case{"DoubleClickReportsTheRow", {{Act::DoubleClick, 4}, {Act::DoubleClick, 0}}},
        Case{"ScrollToPutsTheRowOnTop",
             {{Act::ScrollTo, 120, kTop},
              {Act::ScrollTo, 7, kTop},
              {Act::ScrollTo, 199, kTop},
              {Act::ScrollTo, 0, kTop}}},
        Case{"ScrollToOtherHints",
             {{Act::ScrollTo, 50, kVisible},
              {Act::ScrollTo, 40, kVisible},
              {Act::ScrollTo, 100, kBottom},
              {Act::ScrollTo, 150, kCenter},
              {Act::ScrollTo, 2, kCenter}}},
        Case{"UpAndDownMoveOneRow",
             {{Act::Click, 2},
              {Act::Key, Qt::Key_Down},
              {Act::Key, Qt::Key_Down},
              {Act::Key, Qt::Key_Up},
              {Act::Key, Qt::Key_Up},
              {Act::Key, Qt::Key_Up},
              {Act::Key, Qt::Key_Up}}},
        Case{"DownScrollsAtTheBottomOfThePage",
             {{Act::Select, 8},
              {Act::Key, Qt::Key_Down},
              {Act::Key, Qt::Key_Down},
              {Act::Key, Qt::Key_Down}}},
        Case{"PageDownAndPageUp",
             {{Act::Click, 1},
              {Act::Key, Qt::Key_PageDown},
              {Act::Key, Qt::Key_PageDown},
              {Act::Key, Qt::Key_PageUp},
              {Act::Key, Qt::Key_PageUp},
              {Act::Key, Qt::Key_PageUp}}},
        Case{"PageDownAtTheEnd",
             {{Act::Select, 190}, {Act::Key, Qt::Key_PageDown}, {Act::Key, Qt::Key_PageDown}}},
        Case{"HomeAndEnd", {{Act::Click, 5}, {Act::Key, Qt::Key_End}, {Act::Key, Qt::Key_Home}}},
        Case{"KeysWithNoCurrentRow", {{Act::Key, Qt::Key_Down}}},
        Case{"WheelScrolls", {{Act::Wheel, -120}, {Act::Wheel, -240}, {Act::Wheel, 120}}},
        Case{"RemovingTheSelectedRowSelectsTheNext",
             {{Act::Select, 5}, {Act::Remove, 5}, {Act::Remove, 5}, {Act::Remove, 0}}},
        Case{"RemovingTheLastRowSelectsThePrevious", {{Act::Select, 199}, {Act::Remove, 199}}},
        Case{"RemovingRowsAboveKeepsTheSelectedLine",
             {{Act::ScrollTo, 60, kTop}, {Act::Click, 64}, {Act::Remove, 10}, {Act::Remove, 62}}},
        Case{"RemovingEveryRow",
             {{Act::Reset, 2}, {Act::Select, 1}, {Act::Remove, 1}, {Act::Remove, 0}}},
        Case{"InsertingAndAppending",
             {{Act::Select, 3},
              {Act::Insert, 3},
              {Act::Insert, 0},
              {Act::Insert, -1},
              {Act::Select, 202},
              {Act::Insert, -1}}},
        Case{"ReplacingALine",
             {{Act::Select, 2}, {Act::Replace, 2}, {Act::Replace, 0}, {Act::Replace, 5}}},
        Case{"EmptyLines",
             {{Act::Blank, 0},
              {Act::Select, 0},
              {Act::Blank, 3},
              {Act::Insert, 0},
              {Act::Blank, 200},
              {Act::Select, 200},
              {Act::Insert, -1},
              {Act::Remove, 201}}},
        Case{"BackgroundsOfOneColourOrAPattern",
             {{Act::Background, 1},
              {Act::Click, 3},
              {Act::Wheel, -120},
              {Act::Remove, 6},
              {Act::Background, 0},
              {Act::Click, 9},
              {Act::Insert, 8},
              {Act::Background, 1},
              {Act::Reset, 4}}},
        Case{"ResettingTheModel",
             {{Act::ScrollTo, 100, kTop},
              {Act::Select, 105},
              {Act::Reset, 30},
              {Act::Reset, 0},
              {Act::Reset, 40},
              {Act::Key, Qt::Key_End}}}),
    testsupport::RowName());

// Rows that end above the bottom of the view: after each change the rows
// below it moved and the view's empty part is empty, as the screen shows it
// with nothing else drawn in between (the window stays active).
TEST(LineListViewShortList, TheScreenShowsTheRowsAfterEachChange)
{
    LineListModel model;
    model.setLines(deckLines(4));
    LineListView view;
    configure(view, model);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    view.setFocus(Qt::OtherFocusReason);
    view.setCurrentIndex(model.index(1));
    const auto onScreen = [&view] { return uitest::shownOnScreen(view); };
    onScreen();
    const std::vector<std::pair<const char *, std::function<void()>>> changes = {
        {"a row removed", [&] { model.removeLine(1); }},
        {"a row appended", [&] { model.appendLine("* APPENDED"); }},
        {"a row inserted", [&] { model.insertLine(1, "* INSERTED"); }},
        {"the last row removed", [&] { model.removeLine(model.count() - 1); }},
        {"the first row removed", [&] { model.removeLine(0); }},
    };
    for (const auto &[name, change] : changes) {
        SCOPED_TRACE(name);
        change();
        const QImage shown = onScreen();
        view.viewport()->repaint();
        EXPECT_EQ(shown, onScreen());
    }
}

// The row arithmetic holds at the sizes the editor is built for.
TEST(LineListViewLarge, FindsRowsOfAMillionLineDeck)
{
    LineListModel model;
    model.setLines(std::vector<std::string>(1000000, "* A LINE"));
    LineListView view;
    configure(view, model);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    const QModelIndex last = model.index(999999);
    view.scrollTo(last, QAbstractItemView::PositionAtTop);
    const QRect rect = view.visualRect(last);
    EXPECT_GT(rect.height(), 0);
    EXPECT_EQ(view.indexAt(rect.center()), last);
    EXPECT_GE(rect.top(), 0);
    EXPECT_LT(rect.top(), view.viewport()->height());

    view.selectionModel()->setCurrentIndex(model.index(500000),
                                           QItemSelectionModel::ClearAndSelect);
    view.scrollTo(model.index(500000), QAbstractItemView::PositionAtTop);
    EXPECT_EQ(view.indexAt(QPoint(1, 1)).row(), 500000);
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_End);
    EXPECT_EQ(view.currentIndex().row(), 999999);
    EXPECT_EQ(view.visualRect(view.currentIndex()).bottom() < view.viewport()->height(), true);
}

// ---- a row shows the start of a very long line ------------------------------

struct LongLine
{
    const char *name;
    std::size_t length;
};

class ShownTextTest : public ::testing::TestWithParam<LongLine>
{
};

TEST_P(ShownTextTest, RowShowsAtMostTheCapAndTheLineStaysWhole)
{
    // Every byte value, so the cut is seen to keep each byte as it is.
    std::string line(GetParam().length, '\0');
    for (std::size_t i = 0; i < line.size(); ++i)
        line[i] = static_cast<char>(32 + i % 224);
    LineListModel model;
    model.setLines({"* FIRST", line});

    const std::size_t shown = std::min<std::size_t>(line.size(), 512);
    const QString expected = QString::fromLatin1(line.data(), static_cast<qsizetype>(shown));
    EXPECT_EQ(model.data(model.index(1), Qt::DisplayRole).toString(), expected);
    EXPECT_EQ(model.data(model.index(1), Qt::AccessibleTextRole).toString(), expected);
    EXPECT_EQ(model.line(1), line);
    EXPECT_EQ(model.data(model.index(0), Qt::DisplayRole).toString(), QString("* FIRST"));
}

INSTANTIATE_TEST_SUITE_P(LineListModel, ShownTextTest,
                         ::testing::Values(LongLine{"Empty", 0}, LongLine{"JustUnder", 511},
                                           LongLine{"AtTheCap", 512}, LongLine{"JustOver", 513},
                                           LongLine{"FiftyMegabytes", 50u << 20}),
                         testsupport::RowName());

class LongLineWindowTest : public uitest::WindowTest
{
};

// A file without line ends is one line; the window shows it at once and the
// save writes it back whole.
TEST_F(LongLineWindowTest, FiftyMegabyteLineLoadsShowsAndSavesWhole)
{
    const std::string line(50u << 20, 'X');
    install.writeDeck(line);
    CDIZaRuviDlg &w = startOnDeck();
    QListView *lines = list();
    lines->viewport()->repaint();
    const QModelIndex first = w.lineModel().index(0);
    EXPECT_EQ(lines->indexAt(lines->visualRect(first).center()), first);
    ASSERT_EQ(w.lineModel().count(), 1);
    EXPECT_EQ(w.lineModel().line(0).size(), line.size());

    prompter.expect(msg::kWarningCaption, Prompter::Answer::Yes);
    triggerMenu(dlg::ID_FILE_SAVE);
    prompter.verifyDone();
    EXPECT_EQ(uitest::readFile(install.deckPath()), line + "\n");
}

} // namespace
