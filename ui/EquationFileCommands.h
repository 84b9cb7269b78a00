#pragma once

// Loading and saving the deck of a main window. Free functions, because the
// application object reloads as well as the window does; each takes the
// window whose deck it works on.

class CDIZaRuviDlg;

enum SaveResult { kSaved = 0, kOverwriteDeclined = 100, kSaveFailed = 110 };

// Replaces the line list with the input file's lines, offering first to save
// unsaved changes.
void LoadEquationFile(CDIZaRuviDlg &window);

// Writes the line list to the input file and to the master copy, both or
// neither.
int SaveEquationFile(CDIZaRuviDlg &window);

// Finishes or undoes a save of the input file and the master copy that the
// end of the process broke off, and tells the user what it found. Runs at
// start-up before the load, and before every save.
void RecoverInterruptedSave(CDIZaRuviDlg &window);
