#pragma once

// Loading and saving the deck of a main window. Free functions, because the
// application object reloads as well as the window does; each takes the
// window whose deck it works on.

class CDIZaRuviDlg;

enum SaveResult {
    kSaved = 0,
    kOverwriteDeclined = 100,
    kSaveFailed = 110,
    // Another program changed a file since it was read or written, and the
    // user chose to keep that change (No) or to give up the command (Cancel).
    kOtherChangeKept = 120,
    kSaveCancelled = 130,
};

// Whether a command that saved on its way (Reload, Close, Compile) must stop
// there: going on would lose the edits the save did not write.
inline bool saveStopsCommand(int result)
{
    return result == kSaveFailed || result == kOtherChangeKept || result == kSaveCancelled;
}

// Replaces the line list with the input file's lines, offering first to save
// unsaved changes.
void LoadEquationFile(CDIZaRuviDlg &window);

// Writes the line list to the input file and to the master copy, both or
// neither. `onTheWay`: the save was asked for by a command that offers Cancel,
// and so does the question about a file changed on disk.
int SaveEquationFile(CDIZaRuviDlg &window, bool onTheWay = false);

// Finishes or undoes a save of the input file and the master copy that the
// end of the process broke off, and tells the user what it found. Runs at
// start-up before the load, and before every save.
void RecoverInterruptedSave(CDIZaRuviDlg &window);
