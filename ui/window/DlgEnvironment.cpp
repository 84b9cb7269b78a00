#include "ui/window/CDIZaRuviDlg.h"

#include "startup/HostRegistry.h"
#include "tools/QProcessRunner.h"
#include "ui/desktop/PrinterChoice.h"
#include "ui/desktop/QtPrompter.h"

#include <QApplication>
#include <QThread>
#include <cstdio>
#include <cstdlib>

namespace {

// The real parts the builder hands out by address, owned by every copy of
// the environment together.
struct RealParts
{
    HostRegistry registry;
    QtPrompter prompter;
    QProcessRunner runner;
};

} // namespace

DlgEnvironment makeDlgEnvironment(std::string commandLine, bool commandLineHasProgramPath)
{
    auto parts = std::make_shared<RealParts>();
    DlgEnvironment environment;
    environment.registry = &parts->registry;
    environment.prompter = &parts->prompter;
    environment.commandLine = std::move(commandLine);
    environment.commandLineHasProgramPath = commandLineHasProgramPath;
    environment.exitProcess = [](int code) {
        std::fflush(nullptr);
        std::_Exit(code);
    };
    // Help needs the help file's path, which the application object works
    // out; until it gives its own, a help request shows nothing.
    environment.winHelp = [](std::uint64_t) {};
    environment.runner = &parts->runner;
    environment.pause = [](int milliseconds) {
        QThread::msleep(static_cast<unsigned long>(milliseconds));
    };
    environment.choosePrinter = &choosePrinter;
    environment.saveFileSystem = nullptr;
    environment.realParts = std::move(parts);
    return environment;
}
