#include "ui/controls/SteadyLabel.h"

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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

} // namespace
