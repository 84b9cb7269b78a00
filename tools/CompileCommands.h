#pragma once

#include <string>
#include <vector>

// The host's equation compiler and the files it works with. The compiler
// reads the master copy and writes its outputs and its error file into its
// current folder.
inline constexpr const char *kCompilerProgramName = "linsze.exe";
inline constexpr const char *kCompilerRpnName = "LINSZEQN.RPN";
inline constexpr const char *kCompilerCtxName = "LINSZEQN.CTX";
inline constexpr const char *kCompilerErrorName = "LINSZEQN.ERR";

// An outside program with its arguments, each passed as it stands (never
// through a shell), and the command line as the user or a log reads it.
struct ProgramCommand
{
    std::string program;
    std::vector<std::string> arguments;
    std::string text;

    bool operator==(const ProgramCommand &) const = default;
};

// The compiler in SourceDir on the master copy in LineSizeEqnDir; the two
// outputs are named bare so that they land in the current folder.
ProgramCommand compilerCommand(const std::string &sourceDir, const std::string &lineSizeEqnDir);

// Where the compiler leaves its error file when it runs in LineSizeEqnDir.
std::string compilerErrorFilePath(const std::string &lineSizeEqnDir);

// The viewer for the error file: Notepad on Windows, the desktop's opener
// elsewhere.
ProgramCommand errorViewerCommand(const std::string &errorFilePath);
