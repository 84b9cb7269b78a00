/*
 * Builds the command lines for the equation compiler and for the viewer of its error file; nothing
 * is started here, the caller gets the program, its arguments and a readable text.
 */
#include "tools/CompileCommands.h"

#include "deck/EquationFile.h"
#include "deck/Paths.h"

ProgramCommand compilerCommand(const std::string &sourceDir, const std::string &lineSizeEqnDir)
{
    ProgramCommand command;
    command.program = joinPath(sourceDir, kCompilerProgramName);
    const std::string input = joinPath(lineSizeEqnDir, kMasterFileName);
    command.arguments = {input, kCompilerRpnName, kCompilerCtxName};
    // The host's own command line: only the master copy is quoted.
    command.text =
        command.program + " \"" + input + "\" " + kCompilerRpnName + ' ' + kCompilerCtxName;
    return command;
}

std::string compilerErrorFilePath(const std::string &lineSizeEqnDir)
{
    return joinPath(lineSizeEqnDir, kCompilerErrorName);
}

ProgramCommand errorViewerCommand(const std::string &errorFilePath)
{
#ifdef _WIN32
    const std::string viewer = "Notepad.exe";
#else
    const std::string viewer = "xdg-open";
#endif
    // The path stays one argument even with blanks in it, while text joins it unquoted and is for
    // reading only.
    return {viewer, {errorFilePath}, viewer + ' ' + errorFilePath};
}
