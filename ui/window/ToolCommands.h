#pragma once

// Compile and Print of a main window: they work on the files on disk, never
// on the line list. Free functions, as the file commands are; each takes the
// window whose files it works on.

#include <string>

class CDIZaRuviDlg;

// Offers to save unsaved changes, or asks to compile, then runs the compiler.
void CompileEquationFile(CDIZaRuviDlg &window);

// One compile run of the master copy in LineSizeEqnDir, and its report.
void RunCompiler(CDIZaRuviDlg &window);

// Prints the file at `path` as saved, with `folder` current meanwhile; 0 when
// it was printed.
int PrintEquationFile(CDIZaRuviDlg &window, const std::string &folder, const std::string &path);
