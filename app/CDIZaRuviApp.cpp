#include "app/CDIZaRuviApp.h"

#include "host/HTMLHelpWrapper.h"
#include "startup/StartupCore.h"
#include "ui/desktop/DlgStyle.h"
#include "ui/window/CDIZaRuviDlg.h"
#include "ui/window/DialogTemplate.h"
#include "ui/window/EquationFileCommands.h"

#include <QAction>
#include <QGuiApplication>
#include <QThreadPool>

CDIZaRuviApp::CDIZaRuviApp(RegistryApi &registry, Prompter &prompter, std::string commandLine,
                           bool commandLineHasProgramPath)
    : m_registry(registry), m_prompter(prompter), m_commandLine(std::move(commandLine)),
      m_commandLineHasProgramPath(commandLineHasProgramPath)
{
}

CDIZaRuviApp::~CDIZaRuviApp() = default;

bool CDIZaRuviApp::InitInstance()
{
    // Qt spreads each fill of a tall gradient over the threads of its pool,
    // one a core, and waits for them; the window's first paint has such a
    // fill (the list's scroll bar), where starting the threads and handing
    // the parts over took longer than the fill itself. The editor gives the
    // pool no work of its own, and one thread serves these fills.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    useDlgStyle();

    m_pszHelpFilePath = BuildHelpFilePath(m_registry);
    InitHTMLHelp(m_pszHelpFilePath);

    DlgEnvironment environment = makeDlgEnvironment(m_commandLine, m_commandLineHasProgramPath);
    environment.registry = &m_registry;
    environment.prompter = &m_prompter;
    environment.winHelp = [this](std::uint64_t context) { WinHelp(context); };
    environment.fontsReady = m_fontsReady;

    CDIZaRuviDlg window(std::move(environment));
    m_pMainWnd = &window;
    // The window's table has no entry for Reload; the command is the
    // application's.
    connect(window.menuAction(dlg::ID_FILE_RELOAD), &QAction::triggered, this,
            &CDIZaRuviApp::OnFileReload);
    // A logout that asks the programs to save first.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, &window,
            &CDIZaRuviDlg::commitSessionData);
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
