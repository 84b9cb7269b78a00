#include "ui/DiskGuard.h"

#include "deck/Paths.h"
#include "ui/Messages.h"
#include "ui/Prompter.h"

void DiskGuard::rememberLoaded(const std::string &deckPath, std::string_view deckBytes,
                               const std::string &masterPath)
{
    m_deck = fingerprintWithContent(deckPath, deckBytes);
    m_master = masterPath == deckPath ? m_deck : fingerprintOf(masterPath);
}

void DiskGuard::rememberSaved(const std::string &deckPath, const std::string &masterPath,
                              std::string_view bytes)
{
    m_deck = fingerprintWithContent(deckPath, bytes);
    m_master = masterPath == deckPath ? m_deck : fingerprintWithContent(masterPath, bytes);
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
    if (!confirm(deckPath, m_deck))
        return false;
    return masterPath == deckPath || confirm(masterPath, m_master);
}
