/*
 * Turns changes to the line list into records of an on-disk journal. The file is created lazily,
 * by the first change that finds no journal open, and later changes and form edits append to it. A
 * failure to create or write it sets m_unavailable, which stops further attempts until discard()
 * clears the flag.
 */
#include "ui/safety/EditJournalKeeper.h"

#include "deck/FileOps.h"
#include "deck/JournalFiles.h"

#include <ctime>
#include <filesystem>

EditJournalKeeper::EditJournalKeeper(Sources sources)
    : m_sources(std::move(sources)), m_owner(currentProcess())
{
}

bool EditJournalKeeper::start()
{
    if (m_unavailable)
        return false;
    const std::string deck = m_sources.deck();
    const std::optional<JournalBase> base = m_sources.base();
    // Changes to content never read nor written have nothing to start from.
    if (deck.empty() || !base) {
        m_unavailable = true;
        return false;
    }
    // The header ties the journal to this process and to the content its records start from, so it
    // has to be written before any of them.
    const std::string header = journalHeader(m_owner, *base);
    std::string path = journalfiles::newJournalPath(deck, m_owner.pid, false, {});
    // The deck's own folder is tried first; the state folder, created if needed, is the fallback
    // when no path is found or the file can't be started.
    if (path.empty() || !m_writer.start(path, header)) {
        const std::string state = m_sources.stateFolder();
        path = journalfiles::newJournalPath(deck, m_owner.pid, true, state);
        if (path.empty() ||
            !fileops::makeFolders(std::filesystem::path(path).parent_path().string()) ||
            !m_writer.start(path, header)) {
            m_writer.discard();
            m_unavailable = true;
            return false;
        }
    }
    // A new file holds no form record yet, so what the previous journal recorded must not count.
    // Values already waiting in the form are written now, ahead of the change that opened the
    // journal.
    m_recordedForm.reset();
    recordForm(m_sources.unappliedForm());
    return true;
}

void EditJournalKeeper::changed(const LineChange &change)
{
    if (!m_writer.active() && !start())
        return;
    JournalChange record;
    record.kind = change.kind == LineChange::Kind::Insert   ? JournalChange::Kind::Insert
                  : change.kind == LineChange::Kind::Remove ? JournalChange::Kind::Remove
                                                            : JournalChange::Kind::Replace;
    record.row = change.row;
    record.before = change.before;
    record.after = change.after;
    record.time = static_cast<std::int64_t>(std::time(nullptr));
    m_writer.append(journalRecord(record));
    giveUpIfFailed();
}

void EditJournalKeeper::giveUpIfFailed()
{
    // A journal missing a record would replay into another list than the
    // user's: it goes, and none is kept until the list matches the disk.
    if (!m_writer.failed())
        return;
    m_writer.discard();
    m_unavailable = true;
}

void EditJournalKeeper::formChanged()
{
    // Typing in the form alone opens no journal; start() picks up the values once a change does.
    if (m_writer.active())
        recordForm(m_sources.unappliedForm());
}

void EditJournalKeeper::recordForm(const std::optional<LineFields> &form)
{
    // Repeated calls with the same values add nothing. Going from values to none is a difference
    // too, and is recorded so that a replay does not bring back a form already applied.
    if (form == m_recordedForm)
        return;
    m_recordedForm = form;
    m_writer.append(journalFormRecord(form));
    giveUpIfFailed();
}

void EditJournalKeeper::discard()
{
    m_writer.discard();
    m_recordedForm.reset();
    // The list has a known starting point again, so the next change may try to open a journal.
    m_unavailable = false;
}
