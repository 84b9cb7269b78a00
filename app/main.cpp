#include "app/CDIZaRuviApp.h"
#include "app/EarlyFontSetup.h"
#include "startup/HostRegistry.h"
#include "startup/StartupCore.h"
#include "ui/desktop/QtPrompter.h"

#include <QApplication>

#ifdef _WIN32
#include "deck/WideText.h"

#include <windows.h>
#endif

int main(int argc, char *argv[])
{
    EarlyFontSetup fonts;
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("DIZaRuvi"));
    QApplication::setApplicationVersion(QStringLiteral(DIZARUVI_VERSION));
    // Lets a Wayland desktop match the window to the installed desktop entry
    // and its icon.
    QApplication::setDesktopFileName(QStringLiteral(DIZARUVI_DESKTOP_ID));

#ifdef _WIN32
    // As the system keeps it, in UTF-16: a deck path outside the ANSI code
    // page arrives whole.
    const std::string commandLine = widetext::narrow(::GetCommandLineW());
    const bool hasProgramPath = true;
#else
    const std::string commandLine = argumentsText(argc, argv);
    const bool hasProgramPath = false;
#endif

    HostRegistry registry;
    QtPrompter prompter;
    CDIZaRuviApp theApp(registry, prompter, commandLine, hasProgramPath);
    theApp.setFontsReady([&fonts] { fonts.wait(); });
    theApp.InitInstance();
    return theApp.ExitInstance();
}
