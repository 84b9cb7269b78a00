/*
 * Notices when the deck or its master copy on disk differs from what was last loaded or saved. The
 * remember methods store a fingerprint of each file, and confirmOverwrite compares the disk with
 * them before the next save, asking about each changed file. Where both paths are equal, one
 * fingerprint serves both and the question comes once.
 */
#include "ui/DiskGuard.h"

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
    // The caller passes a hash for the deck alone, so a separate master is fingerprinted from its
    // path.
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
    // Both files were written with the same bytes, so one hash fits either.
    m_master = masterPath == deckPath ? m_deck : fingerprintWithHash(masterPath, hash);
}

bool DiskGuard::confirmOverwrite(Prompter &prompter, const std::string &deckPath,
                                 const std::string &masterPath) const
{
    auto confirm = [&prompter](const std::string &path, const FileFingerprint &remembered) {
        // A file gone from disk holds nothing a save could overwrite.
        if (!pathExists(path) || !changedSince(path, remembered))
            return true;
        return prompter.show(msg::format(msg::kChangedOnDiskFormat, path), msg::kWarningCaption,
                             Prompter::Buttons::YesNo, Prompter::Icon::Exclamation,
                             Prompter::Owner::None) == Prompter::Answer::Yes;
    };
    // A refusal here ends the check without asking about the master.
    if (!confirm(deckPath, m_deck))
        return false;
    return masterPath == deckPath || confirm(masterPath, m_master);
}
