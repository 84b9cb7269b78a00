/*
 * Hands a command's program and arguments to the runner unchanged.
 */
#include "tools/ProgramRunner.h"

#include "tools/CompileCommands.h"

RunResult runCommand(ProgramRunner &runner, const ProgramCommand &command, bool wait)
{
    return runner.run(command.program, command.arguments, wait);
}
