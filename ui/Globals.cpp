/*
 * Start-up values: nothing modified yet, no deck or folder named.
 */
#include "ui/Globals.h"

int g_bModified = 0;
std::string g_szInputFile;
std::string g_szLineSizeEqnDir;
