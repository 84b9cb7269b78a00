#include "ui/CDIZaRuviDlg.h"

#include "startup/HostRegistry.h"
#include "tools/QProcessRunner.h"
#include "ui/QtPrompter.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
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

bool choosePrinterInDialog(QPrinter &printer, const QString &title)
{
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowTitle(title);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    return dialog.exec() == QDialog::Accepted;
}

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
    environment.choosePrinter = &choosePrinterInDialog;
    environment.saveFileSystem = nullptr;
    environment.realParts = std::move(parts);
    return environment;
}
