#pragma once

#include "tools/ProgramRunner.h"

// Runs programs with QProcess. A program named without a folder is looked up
// on the PATH. While the editor waits, the program's output goes to the
// editor's own output channels and its input is empty.
class QProcessRunner : public ProgramRunner
{
public:
    RunResult run(const std::string &program, const std::vector<std::string> &arguments,
                  bool wait) override;
};
