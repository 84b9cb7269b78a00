#pragma once

#include "tools/ProgramRunner.h"

// Runs programs with QProcess. A program named without a folder is looked up
// on the PATH. The program's input is empty and its output goes nowhere. While
// the editor waits, the thread's events are processed in a local loop, so the
// caller blocks whatever input its windows must not take.
class QProcessRunner : public ProgramRunner
{
public:
    RunResult run(const std::string &program, const std::vector<std::string> &arguments,
                  bool wait) override;
};
