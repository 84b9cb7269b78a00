#include "ui/window/EquationFileCommands.h"

#include "deck/AtomicSave.h"
#include "deck/BackgroundRemover.h"
#include "deck/EquationFile.h"
#include "deck/Paths.h"
#include "deck/SaveRecovery.h"
#include "ui/Globals.h"
#include "ui/Messages.h"
#include "ui/Prompter.h"
#include "ui/controls/LineListModel.h"
#include "ui/desktop/BusyCursor.h"
#include "ui/safety/DeckHistory.h"
#include "ui/safety/DiskGuard.h"
#include "ui/window/CDIZaRuviDlg.h"

namespace {

// Notes whether the window's run ended while this command waited on a box
// without an owner: the window stays usable behind those boxes and may have
// been closed in the meantime, and a closed window is not acted on.
class WindowCloseWatch
{
public:
    explicit WindowCloseWatch(CDIZaRuviDlg *window)
        : m_connection(QObject::connect(window, &QDialog::finished, [this] { m_closed = true; }))
    {
    }
    ~WindowCloseWatch() { QObject::disconnect(m_connection); }
    WindowCloseWatch(const WindowCloseWatch &) = delete;
    WindowCloseWatch &operator=(const WindowCloseWatch &) = delete;

    bool closed() const { return m_closed; }

private:
    bool m_closed = false;
    QMetaObject::Connection m_connection;
};

} // namespace

void LoadEquationFile(CDIZaRuviDlg &window)
{
    Prompter &prompter = window.prompter();
    // The file is opened before the question, so that one the load cannot
    // open is reported first, and read after it, so that the list shows what
    // is on disk once the question is answered.
    if (!canOpenEquationFile(g_szInputFile)) {
        prompter.show(msg::kUnableToLoadInput, msg::kErrorCaption, Prompter::Buttons::Ok,
                      Prompter::Icon::Exclamation, Prompter::Owner::None);
        return;
    }
    if (g_bModified) {
        const WindowCloseWatch watch(&window);
        const Prompter::Answer answer = prompter.show(
            msg::format(msg::kModifiedFormat, g_szInputFile), msg::kQuestionCaption,
            Prompter::Buttons::YesNoCancel, Prompter::Icon::Question, Prompter::Owner::None);
        if (answer == Prompter::Answer::Cancel || watch.closed())
            return;
        // A save the user asked for that failed, or that kept another
        // program's change, would lose the edits it was to keep: the list,
        // the form and the flag stay, and the reload ends. A save declined at
        // its overwrite question is the user's choice.
        if (answer == Prompter::Answer::Yes && saveStopsCommand(SaveEquationFile(window, true)))
            return;
        if (watch.closed())
            return;
    }
    // Reading, splitting and showing a large deck takes a while. It is read
    // in pieces straight into lines, the hash taken on the way: the file's
    // bytes are never held whole beside the deck.
    const BusyCursor busy;
    LoadedDeck deck;
    if (loadDeckFile(g_szInputFile, deck) != ReadStatus::Ok) {
        // The file went away or was locked while the question was open.
        prompter.show(msg::kUnableToLoadInput, msg::kErrorCaption, Prompter::Buttons::Ok,
                      Prompter::Icon::Exclamation, Prompter::Owner::None);
        return;
    }
    g_bModified = 0;
    window.diskGuard().rememberLoaded(g_szInputFile, deck.hash,
                                      joinPath(g_szLineSizeEqnDir, kMasterFileName));
    window.setDeck(std::move(deck.lines), deck.lineEnd);
    window.showInputFile(g_szInputFile);
}

void RecoverInterruptedSave(CDIZaRuviDlg &window)
{
    if (g_szInputFile.empty())
        return;
    // The last save's old copies are gone before anything looks for leftovers.
    window.oldCopies().waitUntilDone();
    const SaveRecovery recovery = recoverSaveOf(
        {g_szInputFile, joinPath(g_szLineSizeEqnDir, kMasterFileName)}, window.saveFileSystem());
    std::string files;
    for (const std::string &file : recovery.files)
        files += (files.empty() ? "" : "\n") + file;
    switch (recovery.outcome) {
    case SaveRecovery::Outcome::None:
        return;
    case SaveRecovery::Outcome::Completed:
        window.prompter().show(msg::format(msg::kSaveCompletedFormat, files),
                               msg::kInformationCaption, Prompter::Buttons::Ok,
                               Prompter::Icon::Information);
        return;
    case SaveRecovery::Outcome::Undone:
        window.prompter().show(msg::format(msg::kSaveUndoneFormat, files), msg::kWarningCaption,
                               Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
        return;
    case SaveRecovery::Outcome::Unfinished:
        window.prompter().show(msg::format(msg::kSaveUnfinishedFormat, files), msg::kWarningCaption,
                               Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
        return;
    }
}

int SaveEquationFile(CDIZaRuviDlg &window, bool onTheWay)
{
    Prompter &prompter = window.prompter();
    if (pathExists(g_szInputFile)) {
        const WindowCloseWatch watch(&window);
        const Prompter::Answer answer = prompter.show(
            msg::format(msg::kOverwriteFormat, g_szInputFile), msg::kWarningCaption,
            Prompter::Buttons::YesNo, Prompter::Icon::Exclamation, Prompter::Owner::None);
        if (answer != Prompter::Answer::Yes || watch.closed())
            return kOverwriteDeclined;
    }
    bool saved = false;
    // Without an input file there is nothing to save to, the master copy
    // included.
    if (!g_szInputFile.empty()) {
        // Checking the files on disk and writing both takes a while with a
        // large deck; a box shown meanwhile shows the normal pointer.
        const BusyCursor busy;
        const std::string masterPath = joinPath(g_szLineSizeEqnDir, kMasterFileName);
        // Another program's change to either file is not overwritten unasked;
        // keeping it writes nothing and keeps the edits for another try.
        const WindowCloseWatch watch(&window);
        const DiskGuard::Answer guard =
            window.diskGuard().confirmOverwrite(prompter, g_szInputFile, masterPath, onTheWay);
        if (watch.closed())
            return kOverwriteDeclined;
        if (guard == DiskGuard::Answer::Keep)
            return kOtherChangeKept;
        if (guard == DiskGuard::Answer::Cancel)
            return kSaveCancelled;
        // Each file is written straight from the deck's lines, a buffer at a
        // time; the hash the guard keeps is taken as the first is written.
        const DeckContent content(window.lineModel().lines(), window.lineEnd());
        RecoverInterruptedSave(window);
        std::uint64_t hash = 0;
        saved = saveContentAtomically({g_szInputFile, masterPath}, content, window.saveFileSystem(),
                                      &hash, &window.oldCopies());
        if (saved) {
            window.diskGuard().rememberSaved(g_szInputFile, masterPath, hash);
            window.history().markSaved();
        }
    }
    if (!saved) {
        prompter.show(msg::format(msg::kErrorSavingFormat, g_szInputFile), msg::kWarningCaption,
                      Prompter::Buttons::Ok, Prompter::Icon::Exclamation, Prompter::Owner::None);
        return kSaveFailed;
    }
    g_bModified = 0;
    return kSaved;
}
