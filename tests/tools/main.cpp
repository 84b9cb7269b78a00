#include "tests/HeadlessPlatform.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

// Printing needs the font database, which needs a GUI application.
int main(int argc, char **argv)
{
    useOffscreenPlatformWithoutDisplay();
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
