#pragma once

// Loading and saving the deck of the current main window. Free functions,
// because the application object reloads as well as the window does.

enum SaveResult { kSaved = 0, kOverwriteDeclined = 100, kSaveFailed = 110 };

// Replaces the line list with the input file's lines, offering first to save
// unsaved changes.
void LoadEquationFile();

// Writes the line list to the input file and to the master copy, both or
// neither.
int SaveEquationFile();
