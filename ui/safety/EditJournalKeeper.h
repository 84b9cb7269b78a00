#pragma once

#include "deck/JournalWriter.h"
#include "deck/ProcessIdentity.h"
#include "editor/EditJournal.h"
#include "editor/LineFields.h"
#include "ui/controls/LineListModel.h"

#include <functional>
#include <optional>
#include <string>

// Keeps the edit journal of the window's deck: from the first change after
// the list last matched the disk, every change the list goes through (undo
// and redo included, so that a replay makes the same list), and the form's
// values that Apply has not written. A change appends its record and
// returns; the writer syncs on its own thread.
//
// The journal goes when the list matches the disk again (a save, a load,
// an undo back to the saved state) or the user lets the changes go (a close
// answered No); anything else that ends the process leaves it for the next
// start.
class EditJournalKeeper
{
public:
    struct Sources
    {
        // The deck's path; empty when there is none.
        std::function<std::string()> deck;
        // The content the list matched when it last matched the disk;
        // nullopt when the deck was never read nor written.
        std::function<std::optional<JournalBase>()> base;
        // The form's values when they hold what Apply has not written.
        std::function<std::optional<LineFields>()> unappliedForm;
        // The user's state folder, where a deck's folder takes no new files.
        std::function<std::string()> stateFolder;
    };

    explicit EditJournalKeeper(Sources sources);
    EditJournalKeeper(const EditJournalKeeper &) = delete;
    EditJournalKeeper &operator=(const EditJournalKeeper &) = delete;

    void changed(const LineChange &change);
    // The form's values may have changed; recorded while a journal is open.
    void formChanged();
    // The list matches the disk again, or its changes are let go.
    void discard();

    bool active() const { return m_writer.active(); }
    const std::string &path() const { return m_writer.path(); }
    JournalWriter &writer() { return m_writer; }

private:
    bool start();
    void recordForm(const std::optional<LineFields> &form);
    void giveUpIfFailed();

    Sources m_sources;
    ProcessIdentity m_owner;
    JournalWriter m_writer;
    // The form as last recorded; none recorded reads as none unapplied.
    std::optional<LineFields> m_recordedForm;
    // A journal that could not be made is not tried again at every change,
    // only after the next return to the disk's state.
    bool m_unavailable = false;
};
