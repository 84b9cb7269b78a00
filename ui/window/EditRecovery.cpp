#include "ui/window/EditRecovery.h"

#include "deck/FileOps.h"
#include "deck/JournalFiles.h"
#include "editor/EditJournal.h"
#include "ui/Globals.h"
#include "ui/Messages.h"
#include "ui/Prompter.h"
#include "ui/controls/LineListModel.h"
#include "ui/safety/DeckHistory.h"
#include "ui/safety/DiskGuard.h"
#include "ui/safety/EditJournalKeeper.h"
#include "ui/window/CDIZaRuviDlg.h"

#include <QDateTime>

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::int64_t kKeptSeconds = std::int64_t(30) * 24 * 60 * 60;
// A journal cut inside its header names no editor; one this old is not
// being written by a live editor that has only just made it.
constexpr std::int64_t kHeaderlessSeconds = std::int64_t(60) * 60;

std::string lastChangeTime(const ReadJournal &journal, const std::string &path)
{
    std::int64_t last = 0;
    for (const JournalChange &change : journal.changes)
        last = std::max(last, change.time);
    const QDateTime when =
        last > 0 ? QDateTime::fromSecsSinceEpoch(last)
                 : QDateTime::currentDateTime().addSecs(-journalfiles::secondsSinceWritten(path));
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

void tell(CDIZaRuviDlg &window, const std::string &text)
{
    window.prompter().show(text, msg::kRecoveryCaption, Prompter::Buttons::Ok,
                           Prompter::Icon::Exclamation);
}

// Sets the journal aside and says why; where it cannot be moved it stays
// where it is, and the next start tells again.
void keepAside(CDIZaRuviDlg &window, const std::string &path, const std::string &problem)
{
    std::string kept = journalfiles::setAside(path, g_szInputFile, window.stateFolder());
    if (kept.empty())
        kept = path;
    tell(window, problem.empty()
                     ? msg::format(msg::kRecoveryFileChangedFormat, {g_szInputFile, kept})
                     : msg::format(msg::kRecoveryDamagedFormat, {g_szInputFile, problem, kept}));
}

// Makes the journal's changes on the list, as one step; false, with the
// list untouched, when they do not fit it.
bool replayIntoList(CDIZaRuviDlg &window, const ReadJournal &journal)
{
    LineListModel &model = window.lineModel();
    {
        LineList trial = model.lines();
        if (!replayJournal(journal.changes, trial))
            return false;
    }
    const DeckHistory::Step step(window.history(), DeckHistory::kRecoverChanges);
    for (const JournalChange &change : journal.changes) {
        const int row = static_cast<int>(change.row);
        switch (change.kind) {
        case JournalChange::Kind::Insert:
            model.insertLine(row, change.after);
            break;
        case JournalChange::Kind::Remove:
            model.removeLine(row);
            break;
        case JournalChange::Kind::Replace:
            model.replaceLine(row, change.after);
            break;
        }
    }
    return true;
}

} // namespace

void OfferRecoveredEdits(CDIZaRuviDlg &window)
{
    if (g_szInputFile.empty())
        return;
    const std::string state = window.stateFolder();
    journalfiles::pruneKept(state, kKeptSeconds);
    // Changes are offered only onto the content they start from, as loaded.
    const FileFingerprint &deck = window.diskGuard().deck();
    if (!deck.known || !deck.exists || !deck.hashed)
        return;
    const JournalBase onDisk{deck.size, deck.hash};
    bool recovered = false;
    for (const std::string &path : journalfiles::journalsOf(g_szInputFile, state)) {
        if (path == window.journal().path())
            continue;
        std::string bytes;
        if (fileops::readRegularFile(path, bytes) != fileops::ReadResult::Ok)
            continue;
        const ReadJournal journal = readJournal(bytes);
        if (journal.status == ReadJournal::Status::Empty) {
            if (journalfiles::secondsSinceWritten(path) > kHeaderlessSeconds)
                std::remove(path.c_str());
            continue;
        }
        if (journal.status == ReadJournal::Status::Damaged) {
            keepAside(window, path, journal.problem);
            continue;
        }
        // Another editor at work on the deck: its journal is its own.
        if (isRunning(journal.owner))
            continue;
        if (journal.changes.empty() && !journal.form) {
            std::remove(path.c_str());
            continue;
        }
        if (journal.base != onDisk) {
            keepAside(window, path, {});
            continue;
        }
        // A second journal would start from the deck as loaded, which the
        // first one's changes no longer are: it waits for the next start.
        if (recovered)
            continue;
        const Prompter::Answer answer = window.prompter().show(
            msg::format(msg::kRecoverFormat, {g_szInputFile, std::to_string(journal.changes.size()),
                                              lastChangeTime(journal, path)}),
            msg::kRecoveryCaption, Prompter::Buttons::YesNoCancel, Prompter::Icon::Question);
        if (answer == Prompter::Answer::Cancel)
            continue;
        if (answer == Prompter::Answer::No) {
            journalfiles::setAside(path, g_szInputFile, state);
            continue;
        }
        if (!replayIntoList(window, journal)) {
            keepAside(window, path, msg::kJournalDoesNotFit);
            continue;
        }
        if (journal.form)
            window.restoreUnappliedForm(*journal.form);
        g_bModified = 1;
        recovered = true;
        // The changes are in this editor's own journal now; the old one goes
        // once they are on disk there.
        window.journal().writer().waitUntilSynced();
        if (window.journal().active() && !window.journal().writer().failed())
            std::remove(path.c_str());
    }
}
