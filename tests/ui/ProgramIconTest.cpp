#include "ui/window/ProgramIcon.h"

#include <QIcon>
#include <QImage>
#include <QString>

#include <string>

#include <gtest/gtest.h>

namespace {

// The package installs the icon as the program draws it, saved once by
// dz_make_icons; a change to the drawing must be saved again, or the desktop's
// menu and the window would show two different icons.
class InstalledIcon : public testing::TestWithParam<int>
{
};

TEST_P(InstalledIcon, IsTheProgramsOwnDrawing)
{
    const int size = GetParam();
    const QString file =
        QStringLiteral(DZ_PACKAGING_DIR "/icons/hicolor/%1x%1/apps/" DZ_APP_ID ".png").arg(size);
    const QImage installed(file);
    ASSERT_FALSE(installed.isNull()) << file.toStdString() << " is missing";
    ASSERT_EQ(installed.size(), QSize(size, size)) << file.toStdString();
    EXPECT_TRUE(installed.convertToFormat(QImage::Format_ARGB32) ==
                programIconPixmap(size).toImage().convertToFormat(QImage::Format_ARGB32))
        << file.toStdString() << " differs from the drawing: run the dz_icons target";
}

// The hicolor theme's usual sizes.
INSTANTIATE_TEST_SUITE_P(HicolorSizes, InstalledIcon,
                         testing::Values(16, 22, 24, 32, 48, 64, 128, 256),
                         [](const testing::TestParamInfo<int> &size) {
                             return std::to_string(size.param);
                         });

// The window's icon draws its pixmaps only when one is first asked for, and
// answers as an icon made of every drawn pixmap does.
TEST(ProgramIcon, AnswersAsTheDrawnPixmapsDo)
{
    QIcon drawn;
    for (const int size : {16, 24, 32, 48, 64, 256})
        drawn.addPixmap(programIconPixmap(size));
    const QIcon icon = programIcon();
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), drawn.availableSizes());
    for (const int extent : {16, 20, 32, 40, 100, 256, 300}) {
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Selected}) {
            SCOPED_TRACE(testing::Message() << extent << " pixels, mode " << mode);
            const QSize size(extent, extent);
            EXPECT_EQ(icon.actualSize(size, mode), drawn.actualSize(size, mode));
            EXPECT_TRUE(icon.pixmap(size, mode).toImage() == drawn.pixmap(size, mode).toImage());
        }
    }
}

} // namespace
