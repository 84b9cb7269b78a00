#pragma once

#include <string>

// Process-wide state shared by start-up, the load, the save and the tools.

// 1 while the line list holds changes that no save has written.
extern int g_bModified;
// The deck named on the command line; empty when none was named.
extern std::string g_szInputFile;
// The host's folder of the master copy.
extern std::string g_szLineSizeEqnDir;
