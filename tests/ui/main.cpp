#include "tests/HeadlessPlatform.h"

#include <QApplication>

#include <gtest/gtest.h>

// The window needs a widget application; tests run it headless.
int main(int argc, char **argv)
{
    useOffscreenPlatformWithoutDisplay();
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
