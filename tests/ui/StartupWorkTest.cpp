// The start-up's own work ahead of the first paint: the font configuration
// read on a second thread, the window's buffer made before it shows, and no
// image-format plugin loaded to draw it.

#include "tests/ui/UiTestSupport.h"

#include "app/EarlyFontSetup.h"
#include "ui/controls/FieldEdit.h"
#include "ui/desktop/DlgStyle.h"
#include "ui/desktop/WindowBuffer.h"

#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include <cstring>

#if defined(__GLIBC__)
#include <link.h>
#endif

using namespace uitest;

namespace {

int fieldEditsAlive()
{
    int count = 0;
    for (QWidget *widget : QApplication::allWidgets())
        count += qobject_cast<FieldEdit *>(widget) != nullptr ? 1 : 0;
    return count;
}

// The window waits for the fonts once, before it makes the first control
// that measures text.
class FontsReadyTest : public WindowTest
{
protected:
    void configure(DlgEnvironment &environment) override
    {
        environment.fontsReady = [this] {
            ++calls;
            fieldsAtTheCall = fieldEditsAlive();
        };
    }

    int calls = 0;
    int fieldsAtTheCall = -1;
};

TEST_F(FontsReadyTest, WaitedForOnceBeforeTheControlsAreMade)
{
    startOnDeck();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(fieldsAtTheCall, 0);
    EXPECT_GT(fieldEditsAlive(), 0);
}

#if defined(__GLIBC__)
// How many of Qt's image-format plugins this process has loaded.
int imageFormatPluginsLoaded()
{
    int count = 0;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "/imageformats/"))
                ++*static_cast<int *>(data);
            return 0;
        },
        &count);
    return count;
}

class PluginFreeStartTest : public WindowTest
{
};

TEST_F(PluginFreeStartTest, WindowShowsAndPaintsWithoutImageFormatPlugins)
{
    if (imageFormatPluginsLoaded() > 0)
        GTEST_SKIP() << "an earlier case in this process loaded them";
    useDlgStyle();
    CDIZaRuviDlg &shown = startOnDeck();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    shown.repaint();
    EXPECT_EQ(imageFormatPluginsLoaded(), 0);

    // What is counted: reading a picture as Qt's style does loads them.
    const QPixmap frame(
        QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png"));
    ASSERT_FALSE(frame.isNull());
    EXPECT_GT(imageFormatPluginsLoaded(), 0);
}
#endif

TEST(EarlyFontSetupTest, WaitsOnceAndGoesAwayWithoutBeingWaitedFor)
{
    {
        EarlyFontSetup fonts;
        fonts.wait();
        fonts.wait(); // a second wait finds nothing running
    }
    {
        EarlyFontSetup fonts; // still reading, perhaps: going away waits
    }
    EXPECT_GT(QFontMetrics(QApplication::font()).height(), 0);
}

// The buffer made before the window shows is the one its first paint
// fills: had the paint made another, mapping this one's pages early would
// only have cost time.
TEST(WindowBufferTest, FirstPaintKeepsTheBufferMadeBeforeShowing)
{
    QWidget window;
    window.setFixedSize(320, 200);
    prepareWindowBuffer(window);
    QBackingStore *store = window.backingStore();
    ASSERT_NE(store, nullptr);
    auto *image = dynamic_cast<QImage *>(store->paintDevice());
    ASSERT_NE(image, nullptr) << "the platform's buffer is no image in memory";
    const uchar *bytes = image->constBits();
    EXPECT_EQ(store->size(), window.size());

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.repaint();

    auto *painted = dynamic_cast<QImage *>(store->paintDevice());
    ASSERT_NE(painted, nullptr);
    EXPECT_EQ(painted->constBits(), bytes);
    const QColor background = window.palette().color(QPalette::Window);
    EXPECT_EQ(painted->pixelColor(10, 10).rgb(), background.rgb());
}

TEST(WindowBufferTest, ChildWidgetIsLeftAlone)
{
    QWidget window;
    QWidget child(&window);
    prepareWindowBuffer(child);
    EXPECT_FALSE(child.testAttribute(Qt::WA_NativeWindow));
    EXPECT_EQ(window.windowHandle(), nullptr);
}

} // namespace
