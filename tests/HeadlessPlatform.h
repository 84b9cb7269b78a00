#pragma once

#include <QByteArray>
#include <QtGlobal>

// A test program started without a display (from an IDE, over ssh, in CI)
// takes the offscreen platform rather than aborting in the application's
// constructor. A platform that is asked for, or a display that is there,
// is left to Qt. Call before the application object is made.
inline void useOffscreenPlatformWithoutDisplay()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
