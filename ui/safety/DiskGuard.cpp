#include "ui/safety/DiskGuard.h"

#include "deck/Paths.h"
#include "ui/Messages.h"
#include "ui/Prompter.h"

void DiskGuard::rememberLoaded(const std::string &deckPath, std::string_view deckBytes,
                               const std::string &masterPath)
{
    rememberLoaded(deckPath, contentHash(deckBytes), masterPath);
}

void DiskGuard::rememberLoaded(const std::string &deckPath, std::uint64_t deckHash,
                               const std::string &masterPath)
{
    m_deck = fingerprintWithHash(deckPath, deckHash);
    m_master = masterPath == deckPath ? m_deck : fingerprintOf(masterPath);
    m_deckAgreed = m_masterAgreed = {};
}

void DiskGuard::rememberSaved(const std::string &deckPath, const std::string &masterPath,
                              std::string_view bytes)
{
    rememberSaved(deckPath, masterPath, contentHash(bytes));
}

void DiskGuard::rememberSaved(const std::string &deckPath, const std::string &masterPath,
                              std::uint64_t hash)
{
    m_deck = fingerprintWithHash(deckPath, hash);
    m_master = masterPath == deckPath ? m_deck : fingerprintWithHash(masterPath, hash);
    m_deckAgreed = m_masterAgreed = {};
}

DiskGuard::Answer DiskGuard::confirmOverwrite(Prompter &prompter, const std::string &deckPath,
                                              const std::string &masterPath, bool offerCancel)
{
    const Prompter::Buttons buttons =
        offerCancel ? Prompter::Buttons::YesNoCancelDefaultNo : Prompter::Buttons::YesNoDefaultNo;
    // `unknownIsChanged`: a file this editor has neither looked at nor
    // written holds someone else's work as far as it knows. `confirmed`
    // receives what the save may overwrite.
    auto confirm = [&](const std::string &path, const FileFingerprint &remembered,
                       const char *format, bool unknownIsChanged, FileFingerprint &confirmed,
                       FileFingerprint &agreed) {
        // Taken before the question: a change made while it is open is
        // another change.
        const FileFingerprint now = fingerprintOf(path);
        confirmed = now;
        // A file gone from disk holds nothing a save could overwrite.
        if (!pathExists(path))
            return Answer::Overwrite;
        const bool changed = remembered.known ? changedSince(path, remembered) : unknownIsChanged;
        if (!changed) {
            confirmed = remembered.known ? remembered : now;
            return Answer::Overwrite;
        }
        if (agreed.known && !changedSince(path, agreed)) {
            confirmed = agreed;
            return Answer::Overwrite;
        }
        switch (prompter.show(msg::format(format, path), msg::kWarningCaption, buttons,
                              Prompter::Icon::Exclamation, Prompter::Owner::None)) {
        case Prompter::Answer::Yes:
            agreed = now;
            return Answer::Overwrite;
        case Prompter::Answer::Cancel:
            return Answer::Cancel;
        default:
            return Answer::Keep;
        }
    };
    // The deck is what the load read; the master copy, shared by every deck
    // of the install, is overwritten unasked only once this editor has seen it.
    const Answer deck =
        confirm(deckPath, m_deck, msg::kChangedOnDiskFormat, false, m_deckConfirmed, m_deckAgreed);
    if (deck != Answer::Overwrite || masterPath == deckPath) {
        m_masterConfirmed = m_deckConfirmed;
        return deck;
    }
    return confirm(masterPath, m_master, msg::kMasterChangedOnDiskFormat, true, m_masterConfirmed,
                   m_masterAgreed);
}

bool DiskGuard::stillAsConfirmed(const std::string &deckPath, const std::string &masterPath) const
{
    return !changedSince(deckPath, m_deckConfirmed) &&
           (masterPath == deckPath || !changedSince(masterPath, m_masterConfirmed));
}
