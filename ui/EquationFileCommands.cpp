#include "ui/EquationFileCommands.h"

#include "deck/AtomicSave.h"
#include "deck/EquationFile.h"
#include "ui/CDIZaRuviDlg.h"
#include "ui/DiskGuard.h"
#include "ui/Globals.h"
#include "ui/LineListModel.h"
#include "ui/Messages.h"
#include "ui/Prompter.h"

void LoadEquationFile()
{
    CDIZaRuviDlg *window = CDIZaRuviDlg::current();
    Prompter &prompter = window->prompter();
    // The file is opened before the question, so that one the load cannot
    // open is reported first, and read after it, so that the list shows what
    // is on disk once the question is answered.
    if (!canOpenEquationFile(g_szInputFile)) {
        prompter.show(msg::kUnableToLoadInput, msg::kErrorCaption, Prompter::Buttons::Ok,
                      Prompter::Icon::Exclamation, Prompter::Owner::None);
        return;
    }
    if (g_bModified) {
        const Prompter::Answer answer = prompter.show(
            msg::format(msg::kModifiedFormat, g_szInputFile), msg::kQuestionCaption,
            Prompter::Buttons::YesNoCancel, Prompter::Icon::Question, Prompter::Owner::None);
        if (answer == Prompter::Answer::Cancel)
            return;
        // A save the user asked for that failed would lose the edits it was
        // to keep: the list, the form and the flag stay, and the reload ends.
        // A save declined at its overwrite question is the user's choice.
        if (answer == Prompter::Answer::Yes && SaveEquationFile() == kSaveFailed)
            return;
    }
    std::string bytes;
    if (readEquationFile(g_szInputFile, bytes) != ReadStatus::Ok) {
        // The file went away or was locked while the question was open.
        prompter.show(msg::kUnableToLoadInput, msg::kErrorCaption, Prompter::Buttons::Ok,
                      Prompter::Icon::Exclamation, Prompter::Owner::None);
        return;
    }
    g_bModified = 0;
    window->diskGuard().rememberLoaded(g_szInputFile, bytes,
                                       joinPath(g_szLineSizeEqnDir, kMasterFileName));
    DeckText deck = parseDeck(bytes);
    bytes = std::string();
    window->setDeck(std::move(deck.lines), deck.lineEnd);
    window->showInputFile(g_szInputFile);
}

int SaveEquationFile()
{
    CDIZaRuviDlg *window = CDIZaRuviDlg::current();
    Prompter &prompter = window->prompter();
    if (pathExists(g_szInputFile)) {
        const Prompter::Answer answer = prompter.show(
            msg::format(msg::kOverwriteFormat, g_szInputFile), msg::kWarningCaption,
            Prompter::Buttons::YesNo, Prompter::Icon::Exclamation, Prompter::Owner::None);
        if (answer != Prompter::Answer::Yes)
            return kOverwriteDeclined;
    }
    bool saved = false;
    // Without an input file there is nothing to save to, the master copy
    // included.
    if (!g_szInputFile.empty()) {
        const std::string masterPath = joinPath(g_szLineSizeEqnDir, kMasterFileName);
        // Another program's change to either file is not overwritten unasked.
        if (!window->diskGuard().confirmOverwrite(prompter, g_szInputFile, masterPath))
            return kOverwriteDeclined;
        // The deck's bytes are built once, straight from its blocks, and
        // serve both files.
        const std::string bytes = serializeDeck(window->lineModel().lines(), window->lineEnd());
        saved =
            saveSameBytesAtomically({g_szInputFile, masterPath}, bytes, window->saveFileSystem());
        if (saved)
            window->diskGuard().rememberSaved(g_szInputFile, masterPath, bytes);
    }
    if (!saved) {
        prompter.show(msg::format(msg::kErrorSavingFormat, g_szInputFile), msg::kWarningCaption,
                      Prompter::Buttons::Ok, Prompter::Icon::Exclamation, Prompter::Owner::None);
        return kSaveFailed;
    }
    g_bModified = 0;
    return kSaved;
}
