#include "ui/controls/SteadyScrollBar.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget &widget) { widget.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

QImage shown(QWidget &bar)
{
    settle();
    return bar.screen()->grabWindow(bar.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

QImage drawn(QWidget &bar)
{
    return bar.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A list of ten thousand rows that gains or loses one keeps its handle where
// it is; the bar is drawn again when the handle moves or an end is reached,
// and the screen then shows it as it is.
TEST(SteadyScrollBarTest, DrawnAgainOnlyWhenWhatItShowsChanges)
{
    SteadyScrollBar bar(Qt::Vertical);
    bar.setRange(0, 10000);
    bar.setPageStep(20);
    bar.setValue(5000);
    bar.resize(bar.sizeHint().width(), 200);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    settle();
    PaintCounter paints(bar);

    bar.setMaximum(10001);
    bar.setMaximum(9999);
    settle();
    EXPECT_EQ(paints.count, 0) << "the handle did not move";
    EXPECT_EQ(shown(bar), drawn(bar));

    struct Change
    {
        const char *name;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"range doubled", [&] { bar.setMaximum(20000); }},
        {"scrolled to the end", [&] { bar.setValue(bar.maximum()); }},
        {"page step", [&] { bar.setPageStep(10000); }},
        {"resized, then the range back",
         [&] {
             bar.resize(bar.width(), 300);
             settle();
             bar.setMaximum(10000);
         }},
    };
    for (const Change &change : changes) {
        paints.count = 0;
        change.make();
        settle();
        EXPECT_GT(paints.count, 0) << change.name;
        EXPECT_EQ(shown(bar), drawn(bar)) << change.name;
    }
}

} // namespace
