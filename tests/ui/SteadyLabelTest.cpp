#include "ui/controls/SteadyLabel.h"

#include "tests/ui/PaintLog.h"
#include "ui/controls/PlacedFont.h"

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using uitest::PaintLog;

// The label beside the style drawing its text as a label's: the count of
// the Deck Check window in the faces and sizes the window may have, in
// heights that centre the line on whole and half pixels, enabled or not.
TEST(SteadyLabelTest, DrawsItsTextAsTheStyleDoes)
{
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPixelSize(13);
    QFont large = QApplication::font();
    large.setPointSizeF(12.5);
    const std::vector<QFont> fonts = {QApplication::font(), fixed, large};
    const QStringList texts = {"Problems found: 10 (3 refused by the compiler)",
                               "No problems found.", "Checking: 65536 of 1000000 lines",
                               "\u00b0C \u00b5m \u00e9t\u00e9"};
    for (const QFont &font : fonts) {
        for (const int extraHeight : {0, 3, 4}) {
            for (const bool enabled : {true, false}) {
                SteadyLabel label;
                label.setFont(font);
                label.setEnabled(enabled);
                label.resize(400, label.fontMetrics().height() + extraHeight);
                for (const QString &text : texts) {
                    SCOPED_TRACE(::testing::Message()
                                 << font.key().toStdString() << ", " << label.height() << " high, "
                                 << (enabled ? "enabled" : "disabled") << ": "
                                 << text.toStdString());
                    label.setText(text);
                    const QImage drawn = label.grab().toImage();
                    QImage expected(drawn.size(), drawn.format());
                    expected.setDevicePixelRatio(drawn.devicePixelRatio());
                    expected.fill(label.palette().color(label.backgroundRole()));
                    {
                        QPainter painter(&expected);
                        painter.setFont(label.font());
                        label.style()->drawItemText(
                            &painter, label.contentsRect(), Qt::AlignLeft | Qt::AlignVCenter,
                            label.palette(), label.isEnabled(), text, label.foregroundRole());
                    }
                    EXPECT_EQ(drawn, expected);
                    // Drawn straight, not the style's long way round.
                    EXPECT_TRUE(label.drawnStraight());
                }
            }
        }
    }
}

// Nothing to see settles nothing: a text of spaces is left to the style.
TEST(SteadyLabelTest, ATextOfSpacesIsLeftToTheStyle)
{
    SteadyLabel label;
    label.resize(200, 20);
    label.setText("   ");
    label.grab();
    EXPECT_FALSE(label.drawnStraight());
}

// A count that goes on is drawn again where its text changed, in a font
// that keeps each character in its place (as the Deck Check window gives
// its count), and the screen then shows what a fresh drawing shows.
struct CountChange
{
    const char *name;
    QString before;
    QString after;
    enum class Drawn { AFewCharacters, ToTheEnd, Whole } drawn;
};

TEST(SteadyLabelTest, DrawsAgainWhereItsTextChanged)
{
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPixelSize(13);
    QFont proportional = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    proportional.setPixelSize(13);
    // The application's own face, as the window sets it: only the two
    // properties, the rest inherited.
    const std::vector<QFont> fonts = {withoutShaping(QFont()), withoutShaping(fixed),
                                      withoutShaping(proportional)};
    using Drawn = CountChange::Drawn;
    const std::vector<CountChange> changes = {
        {"CountGoesOn", "Problems found: 3 (3 refused by the compiler)",
         "Problems found: 4 (4 refused by the compiler)", Drawn::AFewCharacters},
        {"CountGrowsADigit", "Problems found: 9 (2 refused by the compiler)",
         "Problems found: 10 (2 refused by the compiler)", Drawn::ToTheEnd},
        {"CheckingOn", "Checking: 65536 of 1000000 lines read...",
         "Checking: 131072 of 1000000 lines read...", Drawn::ToTheEnd},
        {"Latin1Bytes", "\u00b0C 1 \u00b5m", "\u00b0C 2 \u00b5m", Drawn::AFewCharacters},
        {"FromNoProblems", "No problems found.", "Problems found: 1 (0 refused by the compiler)",
         Drawn::Whole},
        {"CharacterOutsideLatin1", "Problems \u2192 3", "Problems \u2192 4", Drawn::Whole},
    };
    for (const QFont &font : fonts) {
        SteadyLabel label;
        label.setFont(font);
        label.resize(420, label.fontMetrics().height() + 3);
        PaintLog paints;
        label.installEventFilter(&paints);
        label.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
        const auto onScreen = [&label] { return uitest::shownOnScreen(label); };
        for (const CountChange &change : changes) {
            SCOPED_TRACE(::testing::Message()
                         << label.font().key().toStdString() << ": " << change.name);
            label.setText(change.before);
            label.repaint();
            QCoreApplication::processEvents();
            paints.forget();

            label.setText(change.after);
            const QImage shown = onScreen();
            const QRect drawn = paints.painted.boundingRect();
            label.repaint();
            EXPECT_EQ(shown, onScreen());
            switch (change.drawn) {
            case Drawn::AFewCharacters:
                EXPECT_FALSE(drawn.isEmpty());
                EXPECT_LT(drawn.width(), label.width() / 4);
                EXPECT_TRUE(label.drawnStraight());
                break;
            case Drawn::ToTheEnd:
                EXPECT_GT(drawn.left(), 0);
                EXPECT_EQ(drawn.right(), label.rect().right());
                EXPECT_TRUE(label.drawnStraight());
                break;
            case Drawn::Whole:
                EXPECT_EQ(drawn, label.rect());
                break;
            }
        }
    }
}

// A font that moves characters by the ones beside them (kerning) says
// nothing of where a glyph is: the label is drawn again whole.
TEST(SteadyLabelTest, AKernedFontIsDrawnAgainWhole)
{
    QFont kerned = QApplication::font();
    kerned.setKerning(true);
    SteadyLabel label;
    label.setFont(kerned);
    label.resize(420, label.fontMetrics().height());
    PaintLog paints;
    label.installEventFilter(&paints);
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    label.setText("Problems found: 3 (3 refused by the compiler)");
    label.repaint();
    paints.forget();
    label.setText("Problems found: 4 (4 refused by the compiler)");
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.painted.boundingRect(), label.rect());
}

} // namespace
