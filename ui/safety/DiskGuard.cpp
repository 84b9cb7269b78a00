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
}

DiskGuard::Answer DiskGuard::confirmOverwrite(Prompter &prompter, const std::string &deckPath,
                                              const std::string &masterPath, bool offerCancel) const
{
    const Prompter::Buttons buttons =
        offerCancel ? Prompter::Buttons::YesNoCancelDefaultNo : Prompter::Buttons::YesNoDefaultNo;
    // `unknownIsChanged`: a file this editor has neither looked at nor
    // written holds someone else's work as far as it knows.
    auto confirm = [&](const std::string &path, const FileFingerprint &remembered,
                       const char *format, bool unknownIsChanged) {
        // A file gone from disk holds nothing a save could overwrite.
        if (!pathExists(path))
            return Answer::Overwrite;
        const bool changed = remembered.known ? changedSince(path, remembered) : unknownIsChanged;
        if (!changed)
            return Answer::Overwrite;
        switch (prompter.show(msg::format(format, path), msg::kWarningCaption, buttons,
                              Prompter::Icon::Exclamation, Prompter::Owner::None)) {
        case Prompter::Answer::Yes:
            return Answer::Overwrite;
        case Prompter::Answer::Cancel:
            return Answer::Cancel;
        default:
            return Answer::Keep;
        }
    };
    // The deck is what the load read; the master copy, shared by every deck
    // of the install, is overwritten unasked only once this editor has seen it.
    const Answer deck = confirm(deckPath, m_deck, msg::kChangedOnDiskFormat, false);
    if (deck != Answer::Overwrite || masterPath == deckPath)
        return deck;
    return confirm(masterPath, m_master, msg::kMasterChangedOnDiskFormat, true);
}
