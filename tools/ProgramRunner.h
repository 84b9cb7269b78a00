#pragma once

#include <string>
#include <vector>

struct ProgramCommand;

enum class RunStatus {
    Ok,         // started and, when waited for, ended
    NotStarted, // missing, not executable, or refused by the system
    WaitFailed, // started, but the wait for its end broke off
    Crashed,    // started, then ended by a signal or a crash: killed, or faulted
};

struct RunResult
{
    RunStatus status = RunStatus::Ok;
    int exitCode = 0; // the program's own code, when it was waited for

    // 0 when the program was started (and waited for), 1 otherwise, as the
    // editor's callers count results.
    int code() const { return status == RunStatus::Ok ? 0 : 1; }
};

// Starts outside programs. The program inherits the editor's environment and
// current folder, so the caller makes the folder current that the program is
// to work in. Arguments reach the program one by one, never through a shell.
class ProgramRunner
{
public:
    virtual ~ProgramRunner() = default;
    // wait: do not return until the program has ended, with no time limit.
    virtual RunResult run(const std::string &program, const std::vector<std::string> &arguments,
                          bool wait) = 0;
};

RunResult runCommand(ProgramRunner &runner, const ProgramCommand &command, bool wait);
