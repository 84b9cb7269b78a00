#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CDIZaRuviDlg;
class Prompter;
class RegistryApi;

// The one application object: works out the help path, runs the main window
// modally and takes the commands the window leaves to it.
class CDIZaRuviApp : public QObject
{
    Q_OBJECT

public:
    // `registry` and `prompter` are the host's registry and the message
    // boxes; `commandLine` is what the platform gives (see DlgEnvironment).
    CDIZaRuviApp(RegistryApi &registry, Prompter &prompter, std::string commandLine,
                 bool commandLineHasProgramPath);
    ~CDIZaRuviApp() override;

    // What the window waits for before it first measures text (see
    // DlgEnvironment::fontsReady); nothing by default.
    void setFontsReady(std::function<void()> fontsReady) { m_fontsReady = std::move(fontsReady); }

    // Runs the program; the main window's modal run is its only loop.
    bool InitInstance();
    // The process exit code.
    int ExitInstance();

    // Shows the help page for a context number; the command is ignored.
    void WinHelp(std::uint64_t context, unsigned command = kHelpContext);

    CDIZaRuviDlg *mainWindow() const { return m_pMainWnd; }

    static constexpr unsigned kHelpContext = 1;

public slots:
    void OnFileReload();

private:
    RegistryApi &m_registry;
    Prompter &m_prompter;
    std::string m_commandLine;
    bool m_commandLineHasProgramPath;
    std::string m_pszHelpFilePath;
    std::function<void()> m_fontsReady;
    CDIZaRuviDlg *m_pMainWnd = nullptr;
};
