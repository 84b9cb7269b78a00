#include "app/CDIZaRuviApp.h"

#include "host/HTMLHelpWrapper.h"
#include "startup/StartupCore.h"
#include "ui/CDIZaRuviDlg.h"
#include "ui/DialogTemplate.h"
#include "ui/EquationFileCommands.h"

#include "tools/QProcessRunner.h"

#include <QAction>
#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QThread>
#include <cstdio>
#include <cstdlib>

namespace {

// The platform's print dialog, above every other window, without page ranges,
// selection or printing to a file.
bool choosePrinter(QPrinter &printer, const QString &title)
{
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowTitle(title);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

CDIZaRuviApp::CDIZaRuviApp(RegistryApi &registry, Prompter &prompter, std::string commandLine,
                           bool commandLineHasProgramPath)
    : m_registry(registry), m_prompter(prompter), m_commandLine(std::move(commandLine)),
      m_commandLineHasProgramPath(commandLineHasProgramPath)
{
}

CDIZaRuviApp::~CDIZaRuviApp() = default;

bool CDIZaRuviApp::InitInstance()
{
    m_pszHelpFilePath = BuildHelpFilePath(m_registry);
    InitHTMLHelp(m_pszHelpFilePath);

    DlgEnvironment environment;
    environment.registry = &m_registry;
    environment.prompter = &m_prompter;
    environment.commandLine = m_commandLine;
    environment.commandLineHasProgramPath = m_commandLineHasProgramPath;
    environment.exitProcess = [](int code) {
        std::fflush(nullptr);
        std::_Exit(code);
    };
    environment.winHelp = [this](std::uint64_t context) { WinHelp(context); };
    QProcessRunner runner;
    environment.runner = &runner;
    environment.pause = [](int milliseconds) {
        QThread::msleep(static_cast<unsigned long>(milliseconds));
    };
    environment.choosePrinter = &choosePrinter;

    CDIZaRuviDlg window(std::move(environment));
    m_pMainWnd = &window;
    // The window's table has no entry for Reload; the command is the
    // application's.
    connect(window.menuAction(dlg::ID_FILE_RELOAD), &QAction::triggered, this,
            &CDIZaRuviApp::OnFileReload);
    window.DoModal();
    m_pMainWnd = nullptr;
    return false;
}

int CDIZaRuviApp::ExitInstance()
{
    CloseHTMLHelp();
    return 0;
}

void CDIZaRuviApp::WinHelp(std::uint64_t context, unsigned)
{
    DisplayHTMLHelp(helpAddress(m_pszHelpFilePath, context));
}

void CDIZaRuviApp::OnFileReload()
{
    if (m_pMainWnd)
        LoadEquationFile(*m_pMainWnd);
}
