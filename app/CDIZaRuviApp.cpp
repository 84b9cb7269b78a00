#include "app/CDIZaRuviApp.h"

#include "host/HTMLHelpWrapper.h"
#include "startup/StartupCore.h"
#include "ui/CDIZaRuviDlg.h"
#include "ui/DialogTemplate.h"
#include "ui/EquationFileCommands.h"

#include <QAction>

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

    DlgEnvironment environment = makeDlgEnvironment(m_commandLine, m_commandLineHasProgramPath);
    environment.registry = &m_registry;
    environment.prompter = &m_prompter;
    environment.winHelp = [this](std::uint64_t context) { WinHelp(context); };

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
