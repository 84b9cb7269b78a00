#pragma once

#include "deck/FileFingerprint.h"

#include <cstdint>
#include <string>
#include <string_view>

class Prompter;

// Remembers what the deck and its master copy were on disk when they were
// last loaded or saved, and asks before a save overwrites a file that
// another program has changed since.
class DiskGuard
{
public:
    // After a load: the deck's bytes are in hand; the master copy is only
    // looked at, not read, so the load reads nothing more than the deck.
    void rememberLoaded(const std::string &deckPath, std::string_view deckBytes,
                        const std::string &masterPath);
    // The same with the hash (contentHash) of the deck's bytes, taken as
    // they were read.
    void rememberLoaded(const std::string &deckPath, std::uint64_t deckHash,
                        const std::string &masterPath);
    // After a save: both files hold `bytes`.
    void rememberSaved(const std::string &deckPath, const std::string &masterPath,
                       std::string_view bytes);
    // The same with the hash (contentHash) of the bytes, taken as they were
    // written.
    void rememberSaved(const std::string &deckPath, const std::string &masterPath,
                       std::uint64_t hash);

    enum class Answer {
        Overwrite, // nothing changed, or every question was answered Yes
        Keep,      // No: the other program's change stays, nothing is written
        Cancel,    // the command that saves is given up
    };

    // Asks about each file that is on disk and changed, in turn. No is the
    // default answer: Enter must not overwrite another program's work.
    // `offerCancel` adds Cancel, for a save that a command runs on its way.
    Answer confirmOverwrite(Prompter &prompter, const std::string &deckPath,
                            const std::string &masterPath, bool offerCancel = false);
    // Whether both files are still as the last confirmOverwrite found them,
    // or as the user agreed to overwrite them. The save asks this once it
    // holds the files' folders, so no other editor's save can land between
    // the question and the write unnoticed.
    bool stillAsConfirmed(const std::string &deckPath, const std::string &masterPath) const;

    // The deck as last loaded or saved.
    const FileFingerprint &deck() const { return m_deck; }

private:
    FileFingerprint m_deck;
    FileFingerprint m_master;
    FileFingerprint m_deckConfirmed;
    FileFingerprint m_masterConfirmed;
    // What the user last agreed to overwrite, until the next load or save:
    // asked again after another save came between, the same state is not
    // asked about twice.
    FileFingerprint m_deckAgreed;
    FileFingerprint m_masterAgreed;
};
