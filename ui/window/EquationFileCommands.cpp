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

// What the details of "Error saving" say: the failed step, and whether the
// files were left as they were.
std::string saveProblemDetails(const SaveOutcome &outcome)
{
    std::string details = outcome.problem.empty() ? msg::kSaveProblemUnknown : outcome.problem;
    if (outcome.result == SaveOutcome::Result::SavedUnsettled)
        details += std::string("\n\n") + msg::kSaveUnsettled;
    return details;
}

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
    const auto listed = [](const std::vector<std::string> &paths) {
        std::string list;
        for (const std::string &path : paths)
            list += (list.empty() ? "" : "\n") + path;
        return list;
    };
    const std::string files = listed(recovery.files);
    switch (recovery.outcome) {
    case SaveRecovery::Outcome::None:
    case SaveRecovery::Outcome::Finished:
        return;
    case SaveRecovery::Outcome::Completed:
        if (!recovery.leftAsTheyAre.empty()) {
            window.prompter().show(msg::format(msg::kSaveLeftAloneFormat,
                                               listed(recovery.leftAsTheyAre), recovery.keptIn),
                                   msg::kWarningCaption, Prompter::Buttons::Ok,
                                   Prompter::Icon::Exclamation);
            return;
        }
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

namespace {

// Writes the list to both files once the guard has let it, and again after
// asking anew when another editor's save landed in between. `outcome`
// receives what the last try came to.
int writeBothFiles(CDIZaRuviDlg &window, bool onTheWay, SaveOutcome &outcome)
{
    Prompter &prompter = window.prompter();
    const std::string masterPath = joinPath(g_szLineSizeEqnDir, kMasterFileName);
    // Each file is written straight from the deck's lines, a buffer at a
    // time; the hash the guard keeps is taken as the first is written.
    const DeckContent content(window.lineModel().lines(), window.lineEnd());
    SaveRequest request;
    request.paths = {g_szInputFile, masterPath};
    request.content = &content;
    request.fs = window.saveFileSystem();
    request.oldCopies = &window.oldCopies();
    request.stillAsChecked = [&window, &masterPath] {
        return window.diskGuard().stillAsConfirmed(g_szInputFile, masterPath);
    };
    for (;;) {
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
        RecoverInterruptedSave(window);
        outcome = saveContent(request);
        if (outcome.result != SaveOutcome::Result::Refused)
            break;
        // Another editor saved between the question and the write: the
        // guard now sees that change and asks about it.
    }
    if (outcome.filesHoldContent())
        window.diskGuard().rememberSaved(g_szInputFile, masterPath, outcome.hash);
    if (outcome.result != SaveOutcome::Result::Saved)
        return kSaveFailed;
    window.history().markSaved();
    return kSaved;
}

} // namespace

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
    SaveOutcome outcome;
    int result = kSaveFailed;
    // Without an input file there is nothing to save to, the master copy
    // included.
    if (g_szInputFile.empty()) {
        outcome.problem = msg::kNoInputFileToSave;
    } else {
        // Checking the files on disk and writing both takes a while with a
        // large deck; a box shown meanwhile shows the normal pointer.
        const BusyCursor busy;
        result = writeBothFiles(window, onTheWay, outcome);
        if (result != kSaved && result != kSaveFailed)
            return result;
    }
    if (result == kSaveFailed) {
        // The same words as ever, and behind them what went wrong where.
        prompter.showWithDetails(msg::format(msg::kErrorSavingFormat, g_szInputFile),
                                 saveProblemDetails(outcome), msg::kWarningCaption,
                                 Prompter::Buttons::Ok, Prompter::Icon::Exclamation,
                                 Prompter::Owner::None);
        return kSaveFailed;
    }
    g_bModified = 0;
    return kSaved;
}
