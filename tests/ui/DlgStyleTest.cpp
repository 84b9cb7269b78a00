// The window's style draws what the desktop's style draws, without the image
// files its first paint does not need.

#include "ui/desktop/DlgStyle.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The factory hands its caller a new object on each call, so the plain style and the one under
// test share no instance.
std::unique_ptr<QStyle> fusion()
{
    return std::unique_ptr<QStyle>(QStyleFactory::create(QStringLiteral("fusion")));
}

// Renders a box that is never shown on screen. A widget does not own the style set on it, so the
// style must outlive the box, which it does here because the box is local.
QImage groupBoxImage(QStyle &style, const QString &title, const QFont &font, QSize size,
                     bool checkable)
{
    QGroupBox box(title);
    box.setStyle(&style);
    box.setFont(font);
    box.setCheckable(checkable);
    box.setFixedSize(size);
    return box.grab().toImage();
}

struct GroupBoxCase
{
    const char *title;
    bool fixedFont;
    QSize size;
    bool checkable;
};

TEST(DlgStyleTest, GroupBoxFrameIsFusionsOwn)
{
    const QFont fixedFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The cases vary what shapes the frame: title width against box width, font, a check box
    // beside the title, and no title at all.
    const GroupBoxCase cases[] = {
        {"Operators and Operands", true, {268, 86}, false},
        {"Operators and Operands", false, {268, 86}, false},
        {"X", true, {20, 30}, false},
        {"Units", false, {400, 200}, true},
        {"", false, {120, 60}, false},
    };
    std::unique_ptr<QStyle> plain = fusion();
    // release() gives up the pointer, so the temporary does not delete the style that DlgStyle is
    // built on.
    DlgStyle ours(fusion().release());
    for (const GroupBoxCase &c : cases) {
        SCOPED_TRACE(c.title);
        const QFont font = c.fixedFont ? fixedFont : QApplication::font();
        const QImage expected =
            groupBoxImage(*plain, QString::fromLatin1(c.title), font, c.size, c.checkable);
        const QImage drawn =
            groupBoxImage(ours, QString::fromLatin1(c.title), font, c.size, c.checkable);
        // Two null images would compare equal and prove nothing. For a 268 by 86 box the pixels
        // compared next are (267, 85) and (134, 83).
        ASSERT_FALSE(expected.isNull());
        // The frame is there to compare: its corner is not the background.
        EXPECT_NE(expected.pixel(c.size.width() - 1, c.size.height() - 1),
                  expected.pixel(c.size.width() / 2, c.size.height() - 3));
        EXPECT_EQ(drawn, expected);
    }
}

TEST(DlgStyleTest, MenuBarArrowIsTheStylesOwnWhenDrawn)
{
    std::unique_ptr<QStyle> plain = fusion();
    DlgStyle ours(fusion().release());
    const QStyle &style = ours; // as widgets ask it
    const QIcon expected = plain->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    const QIcon arrow = style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    // An icon without sizes would make the comparisons below pass on empty pixmaps.
    ASSERT_FALSE(expected.availableSizes().isEmpty());
    EXPECT_EQ(arrow.availableSizes(), expected.availableSizes());
    // Each size is checked in normal and disabled mode, since an icon can draw the two
    // differently.
    for (const int size : {16, 24, 32}) {
        EXPECT_EQ(arrow.actualSize(QSize(size, size)), expected.actualSize(QSize(size, size)));
        EXPECT_EQ(arrow.pixmap(size).toImage(), expected.pixmap(size).toImage());
        EXPECT_EQ(arrow.pixmap(size, QIcon::Disabled).toImage(),
                  expected.pixmap(size, QIcon::Disabled).toImage());
    }
    // A copy made its own (its engine cloned) draws the same.
    QIcon copy(arrow);
    // Copies of a QIcon share their data until detached; without this the copy would draw through
    // the same engine as the original.
    copy.detach();
    EXPECT_EQ(copy.pixmap(16).toImage(), expected.pixmap(16).toImage());
}

TEST(DlgStyleTest, OtherIconsAndStylesAreTheBaseStylesOwn)
{
    std::unique_ptr<QStyle> plain = fusion();
    DlgStyle ours(fusion().release());
    const QStyle &style = ours;
    // An icon other than the menu bar arrow must come out as the base style draws it.
    EXPECT_EQ(style.standardIcon(QStyle::SP_DialogOkButton).pixmap(16).toImage(),
              plain->standardIcon(QStyle::SP_DialogOkButton).pixmap(16).toImage());

    std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("windows")));
    // The factory returns null for a style it does not know, and the pointer is dereferenced
    // below.
    ASSERT_NE(windows, nullptr);
    // Built over another base, the style must draw that base's group box and not fusion's frame.
    DlgStyle overWindows(QStyleFactory::create(QStringLiteral("windows")));
    const QSize size(200, 80);
    EXPECT_EQ(
        groupBoxImage(overWindows, QStringLiteral("Units"), QApplication::font(), size, false),
        groupBoxImage(*windows, QStringLiteral("Units"), QApplication::font(), size, false));
}

} // namespace
