#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class Prompter;
class ProgramRunner;
class QPrinter;
class RegistryApi;
class SaveFileSystem;

// What the main window needs from its surroundings. makeDlgEnvironment()
// gives every part its real form; start-up, tests and the benchmark replace
// only the parts they need.
struct DlgEnvironment
{
    RegistryApi *registry = nullptr;
    Prompter *prompter = nullptr;
    // The command line as the platform gives it: the whole line on Windows,
    // the text after the program path elsewhere.
    std::string commandLine;
    bool commandLineHasProgramPath = false;
    // Ends the process at once with the given code.
    std::function<void(int)> exitProcess;
    // Shows help for a context number (the application's help operation).
    std::function<void(std::uint64_t)> winHelp;
    // Starts the compiler and the error viewer.
    ProgramRunner *runner = nullptr;
    // Holds the user-interface thread for a number of milliseconds.
    std::function<void(int)> pause;
    // Lets the user choose the printer; false when the choice was cancelled.
    std::function<bool(QPrinter &, const QString &title)> choosePrinter;
    // Called once before the window first measures text: the application
    // may still be reading the font configuration on another thread.
    std::function<void()> fontsReady;
    // The file system the save writes through; null for the real one.
    SaveFileSystem *saveFileSystem = nullptr;
    // Owns the real parts makeDlgEnvironment() made, for as long as any copy
    // of the environment lives.
    std::shared_ptr<void> realParts;
};

// The environment with every part real: the host's registry, message boxes,
// the command line as given, the process exit, the QProcess runner, a pause
// that holds the thread, the platform's print dialog and the real file
// system. Help shows nothing until the caller gives the application's.
DlgEnvironment makeDlgEnvironment(std::string commandLine, bool commandLineHasProgramPath);
