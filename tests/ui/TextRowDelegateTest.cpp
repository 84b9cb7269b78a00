#include "ui/controls/TextRowDelegate.h"

#include "tests/ui/PaintLog.h"
#include "ui/controls/LineListModel.h"
#include "ui/controls/LineListView.h"

#include <QCursor>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPixmap>
#include <QProxyStyle>
#include <QScreen>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QStyleFactory>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Draws a selected row's text in the normal text colour, as the native
// Windows style does, and all else as the application's style.
class OwnSelectedTextStyle : public QProxyStyle
{
public:
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *row = qstyleoption_cast<const QStyleOptionViewItem *>(option);
        if (element != CE_ItemViewItem || row == nullptr) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        QStyleOptionViewItem adjusted = *row;
        adjusted.palette.setColor(QPalette::HighlightedText, row->palette.color(QPalette::Text));
        QProxyStyle::drawControl(element, &adjusted, painter, widget);
    }
};

// The rows a line list draws with its own delegate beside the same rows
// drawn by Qt's item delegate, in the style the tests run with, the native
// one among them: short and long rows, Latin-1 bytes, a selected row, the
// current row with the focus, a view that is not active or not enabled.
class TextRowDelegateTest : public testing::Test
{
protected:
    void SetUp() override
    {
        model.setLines({"* SHORT",
                        "L0010E LENGTH+ELBOWS*30*DIAM/12+TEES*60*DIAM/12+VALVES*8*DIAM/12",
                        std::string("* \xB0") + "C \xB5m \xE9t\xE9", "",
                        "D0020D LIQUID LINE DIAMETER     I-P    MIN=1    MAX=36"});
        styled.setItemDelegate(new QStyledItemDelegate(&styled));
        for (LineListView *view : {&ours, &styled}) {
            QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            font.setPixelSize(13);
            view->setFont(font);
            view->setModel(&model);
            view->setSelectionMode(QAbstractItemView::SingleSelection);
            view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            view->resize(260, 120);
            view->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
        }
        ASSERT_TRUE(dynamic_cast<TextRowDelegate *>(ours.itemDelegate()));
        // No row under the pointer in either view.
        QCursor::setPos(ours.screen()->geometry().bottomRight());
        elsewhere.resize(60, 40);
        elsewhere.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&elsewhere));
    }

    // The rows as drawn, the view's window active with the focus in the
    // view, or another window active.
    QImage rows(LineListView &view, bool focused)
    {
        QWidget &active = focused ? static_cast<QWidget &>(view) : elsewhere;
        active.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&active));
        if (focused)
            view.setFocus(Qt::OtherFocusReason);
        return view.viewport()->grab().toImage();
    }

    void expectRowsAsTheStyleDrawsThem();

    OwnSelectedTextStyle ownSelectedText; // outlives the views that use it
    std::unique_ptr<QStyle> fusion{QStyleFactory::create("Fusion")};
    QWidget elsewhere;
    LineListModel model;
    LineListView ours;
    LineListView styled;
};

void TextRowDelegateTest::expectRowsAsTheStyleDrawsThem()
{
    struct State
    {
        const char *name;
        std::function<void(LineListView &)> set;
        bool focused;
    };
    const std::vector<State> states = {
        {"nothing selected", [](LineListView &) {}, false},
        // Drawn first of its kind, an empty row shows nothing of how the
        // style draws the text of the rows of that kind after it.
        {"an empty row selected and current, with the focus",
         [this](LineListView &view) { view.setCurrentIndex(model.index(3)); }, true},
        {"a row selected and current, with the focus",
         [this](LineListView &view) { view.setCurrentIndex(model.index(1)); }, true},
        {"the row selected, the view not active",
         [this](LineListView &view) { view.setCurrentIndex(model.index(2)); }, false},
        {"the view not enabled", [](LineListView &view) { view.setEnabled(false); }, false},
    };
    for (const State &state : states) {
        state.set(ours);
        state.set(styled);
        const QImage expected = rows(styled, state.focused);
        const QImage seen = rows(ours, state.focused);
        EXPECT_EQ(seen, expected) << state.name;
        if (seen != expected) {
            const std::string base =
                ::testing::TempDir() + "text_rows_" + std::to_string(&state - states.data());
            expected.save(QString::fromStdString(base + "_styled.png"));
            seen.save(QString::fromStdString(base + "_ours.png"));
        }
    }
}

TEST_F(TextRowDelegateTest, RowsAreDrawnAsTheStyleDrawsThem)
{
    expectRowsAsTheStyleDrawsThem();
}

// The short way draws the panel of a selected row, where the style draws
// one (as Fusion does), and leaves out that of the other rows, where it
// draws nothing: both kinds are drawn the short way, as the style draws them.
TEST_F(TextRowDelegateTest, SelectedAndPlainRowsAreBothDrawnTheShortWay)
{
    // Fusion's selected row on the native Windows platform differs from its
    // row drawn the short way by a few pixels of the text, whatever the
    // panel; a matter of its own.
    if (QGuiApplication::platformName() == "windows")
        GTEST_SKIP() << "Fusion's selected text on Windows";
    ASSERT_TRUE(fusion);
    for (LineListView *view : {&ours, &styled}) {
        view->setStyle(fusion.get());
        view->setCurrentIndex(model.index(1));
    }
    EXPECT_EQ(rows(ours, true), rows(styled, true));
    if (!ours.placedText(0))
        GTEST_SKIP() << "the rows' face has no places of its own here: the style draws them";
    EXPECT_TRUE(ours.placedText(1).has_value());
}

TEST_F(TextRowDelegateTest, AStyleThatDrawsSelectedTextItsOwnWayIsFollowed)
{
    for (LineListView *view : {&ours, &styled})
        view->setStyle(&ownSelectedText);
    expectRowsAsTheStyleDrawsThem();
}

} // namespace

namespace {

// A row's text changed without the model saying so, as the Deck Check rows
// do when lines come or go: LineListView::updateRowTexts draws again only
// what changed, and the screen then shows what a fresh drawing of the view
// shows. In the fixed-pitch face of the line list and the proportional one
// of the Deck Check list.
struct TextChange
{
    const char *name;
    QString before;
    QString after;
    // How far the part drawn again may reach across the row: a few
    // characters, or to the end of the row from where it changes; in a
    // proportional face, and where it differs, in one whose characters are
    // all as wide.
    enum class Drawn { Nothing, AFewCharacters, ToTheEnd, TheWholeRow } drawn;
    std::optional<Drawn> drawnInFixedPitch = std::nullopt;
};

const QString kLongReason = " note, the compiler accepts it: second descriptor for L0010 (the "
                            "first is line 3), by the card layout a comment, not an item";

// The line list's fixed-pitch face, a proportional one, and the
// application's own, which the Deck Check list has.
enum class Face { FixedPitch, Proportional, TheApplications };

void PrintTo(Face face, std::ostream *out)
{
    const char *const names[] = {"fixed pitch", "proportional", "the application's"};
    *out << names[static_cast<int>(face)];
}

// The view drawn in the face; the application's is the view's own.
void useFace(QWidget &view, Face face)
{
    if (face == Face::TheApplications)
        return;
    QFont font = face == Face::FixedPitch ? QFontDatabase::systemFont(QFontDatabase::FixedFont)
                                          : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(13);
    view.setFont(font);
}

class RowTextUpdateTest : public testing::TestWithParam<Face>
{
protected:
    void SetUp() override
    {
        useFace(view, GetParam());
        view.setModel(&model);
        view.setSelectionMode(QAbstractItemView::SingleSelection);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.resize(420, 120);
        view.viewport()->installEventFilter(&paints);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QCursor::setPos(view.screen()->geometry().bottomRight());
    }

    // Every row but the first selected and current, with the focus: the
    // rows' look in all its states.
    void showRows(const QStringList &rows)
    {
        model.setStringList(rows);
        view.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
        view.setFocus(Qt::OtherFocusReason);
        view.setCurrentIndex(model.index(1));
        settle();
    }

    void changeSilently(int row, const QString &text)
    {
        const QSignalBlocker quiet(model);
        model.setData(model.index(row), text);
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // A window system may draw the window again a while after it showed or
    // was grabbed (Wine does): what the view draws is watched only once
    // nothing more comes.
    void waitUntilNothingIsDrawn()
    {
        for (int wait = 0; wait < 100; ++wait) {
            paints.forget();
            QTest::qWait(30);
            if (paints.painted.isEmpty())
                return;
        }
    }

    QImage onScreen()
    {
        settle();
        return shownNow();
    }

    // What the screen shows now, no event handled first.
    QImage shownNow()
    {
        return view.screen()
            ->grabWindow(view.winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    // The view drawn again whole, as the screen then shows it.
    QImage drawnAfresh()
    {
        view.viewport()->repaint();
        return onScreen();
    }

    void expectDrawnAgainAsItChanged(const TextChange &change);

    QStringListModel model;
    LineListView view;
    uitest::PaintLog paints;
};

// The changes each face is put through.
std::vector<TextChange> textChanges()
{
    return {
        TextChange{"LineRenumbered", "Line 41: columns 80-86 would be dropped",
                   "Line 42: columns 80-86 would be dropped", TextChange::Drawn::AFewCharacters},
        TextChange{"ElidedRowRenumbered", "Line 7:" + kLongReason, "Line 8:" + kLongReason,
                   TextChange::Drawn::AFewCharacters},
        TextChange{"NumberGrowsADigit", "Line 99: columns 80-86 would be dropped",
                   "Line 100: columns 80-86 would be dropped", TextChange::Drawn::ToTheEnd},
        TextChange{"ElidedRowGrowsADigit", "Line 9:" + kLongReason, "Line 10:" + kLongReason,
                   TextChange::Drawn::ToTheEnd},
        TextChange{"CharactersOfOtherWidths", "Line 5: iiii would be dropped",
                   "Line 5: WWWW would be dropped", TextChange::Drawn::ToTheEnd,
                   TextChange::Drawn::AFewCharacters},
        TextChange{"ChangeHiddenByTheElision", "Line 7:" + kLongReason,
                   "Line 7:" + kLongReason.chopped(4) + "ITEM", TextChange::Drawn::Nothing},
        TextChange{"Latin1Bytes", "Line 3: \u00b0C \u00b5m \u00e9t\u00e9",
                   "Line 4: \u00b0C \u00b5m \u00e9t\u00e9", TextChange::Drawn::AFewCharacters},
        TextChange{"CharacterOutsideLatin1", "Line 3: \u2192 here", "Line 4: \u2192 here",
                   TextChange::Drawn::TheWholeRow},
        TextChange{"NoChange", "Line 3: the same", "Line 3: the same", TextChange::Drawn::Nothing}};
}

TEST_P(RowTextUpdateTest, DrawsAgainWhatChangedAndTheScreenShowsTheNewText)
{
    for (const TextChange &change : textChanges()) {
        SCOPED_TRACE(change.name);
        expectDrawnAgainAsItChanged(change);
    }
}

void RowTextUpdateTest::expectDrawnAgainAsItChanged(const TextChange &change)
{
    // A face whose characters are all as wide (a fixed-pitch one, where the
    // platform has one) keeps more of a row in place.
    const QFontMetricsF metrics(view.font());
    const bool onePitch =
        metrics.horizontalAdvance(QLatin1Char('i')) == metrics.horizontalAdvance(QLatin1Char('W'));
    const TextChange::Drawn expected =
        onePitch ? change.drawnInFixedPitch.value_or(change.drawn) : change.drawn;
    // The row changed in each state: plain, and selected with the focus.
    for (const int row : {0, 1}) {
        SCOPED_TRACE(row == 0 ? "a plain row" : "the current row");
        QStringList rows = {"Line 1: first", "Line 2: second", "Line 3: third"};
        rows[row] = change.before;
        showRows(rows);
        ASSERT_EQ(onScreen(), drawnAfresh());
        waitUntilNothingIsDrawn();
        // A style that draws a selected row its own way (the native Windows
        // one) has it drawn again whole.
        const bool placed = view.placedText(row).has_value();
        TextChange::Drawn drawnAs = expected;
        if (!placed)
            drawnAs = change.before == change.after ? TextChange::Drawn::Nothing
                                                    : TextChange::Drawn::TheWholeRow;

        changeSilently(row, change.after);
        paints.forget();
        view.updateRowTexts(0, model.rowCount() - 1);
        settle();
        // What the view drew again, before a fresh drawing adds to it.
        const QRect drawn = paints.painted.boundingRect();
        const bool drewNothing = paints.painted.isEmpty();
        const QImage screen = onScreen();
        const QImage fresh = drawnAfresh();
        EXPECT_EQ(screen, fresh);
        if (screen != fresh) {
            const std::string base =
                ::testing::TempDir() + "row_text_" + change.name + "_" + std::to_string(row);
            screen.save(QString::fromStdString(base + "_shown.png"));
            fresh.save(QString::fromStdString(base + "_drawn.png"));
        }

        const QRect rowRect = view.visualRect(model.index(row));
        EXPECT_TRUE(drewNothing || rowRect.contains(drawn)) << "only the row is drawn again";
        switch (drawnAs) {
        case TextChange::Drawn::Nothing:
            EXPECT_TRUE(drewNothing);
            break;
        case TextChange::Drawn::AFewCharacters:
            EXPECT_FALSE(drawn.isEmpty());
            EXPECT_LT(drawn.width(), rowRect.width() / 4);
            break;
        case TextChange::Drawn::ToTheEnd:
            // From the change on, to the end or to an ellipsis that stayed.
            EXPECT_GT(drawn.left(), rowRect.left() + 20);
            EXPECT_GT(drawn.right(), rowRect.right() - rowRect.width() / 8);
            break;
        case TextChange::Drawn::TheWholeRow:
            EXPECT_EQ(drawn, rowRect);
            break;
        }
    }
}

// Drawn now, the changed characters are on the screen when updateRowTexts
// returns, before any event is handled, and only they were drawn.
TEST_P(RowTextUpdateTest, RowsDrawnNowShowAtOnce)
{
    showRows({"Line 41: columns 80-86 would be dropped", "Line 2: second", "Line 3: third"});
    ASSERT_EQ(onScreen(), drawnAfresh());
    waitUntilNothingIsDrawn();
    changeSilently(0, "Line 42: columns 80-86 would be dropped");
    paints.forget();
    view.updateRowTexts(0, model.rowCount() - 1, LineListView::Redraw::Now);
    const QRect drawn = paints.painted.boundingRect();
    const QImage screen = shownNow();
    EXPECT_EQ(screen, drawnAfresh());
    if (view.placedText(0)) {
        EXPECT_FALSE(drawn.isEmpty());
        EXPECT_LT(drawn.width(), view.visualRect(model.index(0)).width() / 4);
    }
}

std::string nameOfFace(const testing::TestParamInfo<Face> &param)
{
    const char *const faces[] = {"FixedPitch", "Proportional", "TheApplicationsFace"};
    return faces[static_cast<int>(param.param)];
}

INSTANTIATE_TEST_SUITE_P(Faces, RowTextUpdateTest,
                         testing::Values(Face::FixedPitch, Face::Proportional,
                                         Face::TheApplications),
                         nameOfFace);

// A part of a row shown again (a window moved off it, a few characters
// changed) draws only the glyphs that reach it, each where the whole text
// puts it: every slice across the rows looks as the rows drawn whole.
TEST(RowTextSlices, EverySliceLooksAsTheWholeRow)
{
    for (const Face face : {Face::FixedPitch, Face::Proportional}) {
        SCOPED_TRACE(::testing::PrintToString(face));
        QStringListModel model({"Line 7:" + kLongReason, "Line 12: columns 80-86 would be dropped",
                                "Line 3: \u00b0C \u00b5m \u00e9t\u00e9 fi ffl WAVE"});
        LineListView view;
        useFace(view, face);
        view.setModel(&model);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.resize(420, 90);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.setCurrentIndex(model.index(1));
        const auto onScreen = [&view] {
            QCoreApplication::processEvents();
            return view.screen()
                ->grabWindow(view.winId())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        };
        QWidget *viewport = view.viewport();
        viewport->repaint();
        const QImage whole = onScreen();
        for (int width : {1, 3, 9}) {
            for (int left = 0; left < viewport->width(); left += width + 2) {
                viewport->repaint(QRect(left, 0, width, viewport->height()));
                QCoreApplication::processEvents();
            }
            const QImage sliced = onScreen();
            EXPECT_EQ(sliced, whole) << "slices " << width << " pixels wide";
            if (sliced != whole) {
                sliced.save(QString::fromStdString(::testing::TempDir() + "row_slices.png"));
                break;
            }
        }
    }
}

} // namespace

namespace {

// A list takes the height of its last row for every row. The view of rows
// of text works it out without laying out their text once it has learned it
// from the style; each text is appended as the last row in turn, and the
// rows are as high as a list whose delegate asks the style every time.
TEST(TextRowSizes, AreTheStylesSizes)
{
    const QStringList texts = {"Line 1: columns 80-86 would be dropped",
                               "Line 12: columns 80-86 would be dropped",
                               "L0010E LENGTH+ELBOWS*30*DIAM/12+TEES*60*DIAM/12+VALVES*8*DIAM/12",
                               "* \u00b0C \u00b5m \u00e9t\u00e9 fi ffl WAVE",
                               "i",
                               "trailing spaces   ",
                               "  leading spaces",
                               "an arrow \u2192 outside Latin-1",
                               "",
                               "Line 100:" + kLongReason};
    for (const Face face : {Face::FixedPitch, Face::Proportional, Face::TheApplications}) {
        SCOPED_TRACE(::testing::PrintToString(face));
        QStringListModel model;
        LineListView ours;
        LineListView styled;
        styled.setItemDelegate(new QStyledItemDelegate(&styled));
        for (LineListView *view : {&ours, &styled}) {
            useFace(*view, face);
            view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            view->setModel(&model);
            view->resize(300, 200);
        }
        // Twice over: learning, then answering from what was learned.
        for (int pass = 0; pass < 2; ++pass) {
            for (const QString &text : texts) {
                const int row = model.rowCount();
                model.insertRows(row, 1);
                model.setData(model.index(row), text);
                EXPECT_EQ(ours.visualRect(model.index(row)).height(),
                          styled.visualRect(model.index(row)).height())
                    << "pass " << pass << ": " << text.toStdString();
            }
        }
    }
}

} // namespace
