#include "CDIZaRuviApp.h"

#include "CDIZaRuviDlg.h"
#include "DialogTemplate.h"
#include "EquationFileCommands.h"
#include "HTMLHelpWrapper.h"
#include "StartupCore.h"

#include <QAction>
#include <cstdio>
#include <cstdlib>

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
    LoadEquationFile();
}
