#include "ui/controls/TextRowDelegate.h"
#include "ui/controls/LineListModel.h"
#include "ui/controls/LineListView.h"

#include <QCursor>
#include <QFontDatabase>
#include <QImage>
#include <QPixmap>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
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

TEST_F(TextRowDelegateTest, AStyleThatDrawsSelectedTextItsOwnWayIsFollowed)
{
    for (LineListView *view : {&ours, &styled})
        view->setStyle(&ownSelectedText);
    expectRowsAsTheStyleDrawsThem();
}

} // namespace
