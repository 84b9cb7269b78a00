/*
 * Keeps a small text file for a deck that lists the processes having it open. markOpen() adds this
 * process at the first of places() that takes the file and remembers it in m_markedAt, from which
 * the destructor takes the process off again. Both go through rewrite(), which drops processes no
 * longer running and replaces the file under a lock, while othersWithTheDeckOpen() only reads.
 */
#include "deck/OpenDeckMarker.h"

#include "deck/ContentSource.h"
#include "deck/FileOps.h"
#include "deck/SaveRecord.h"
#include "deck/WideText.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <utility>

namespace stdfs = std::filesystem;

namespace {

constexpr const char *kMarkSuffix = ".dizaruvi-open";

// The one name of the deck's file, however its path was written.
std::string realPathOf(const std::string &deck)
{
    return fileops::normalPath(fileops::followLink(deck));
}

// A file that cannot be read gives an empty list, the same as no file.
std::vector<ProcessIdentity> readMark(const std::string &path)
{
    std::vector<ProcessIdentity> editors;
    std::string text;
    if (fileops::readRegularFile(path, text) != fileops::ReadResult::Ok)
        return editors;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        // The last line may lack its newline; `from` then lands past the end and the loop stops.
        if (end == std::string::npos)
            end = text.size();
        ProcessIdentity editor;
        // A line that does not read (cut short, from another version) names
        // nobody.
        if (parseIdentity(text.substr(from, end - from), editor))
            editors.push_back(std::move(editor));
        from = end + 1;
    }
    return editors;
}

} // namespace

OpenDeckMarker::OpenDeckMarker(std::string deck, std::string stateFolder)
    : m_deck(std::move(deck)), m_stateFolder(std::move(stateFolder)), m_self(currentProcess())
{
}

OpenDeckMarker::~OpenDeckMarker()
{
    // Empty unless markOpen() succeeded, so an editor that never marked the deck leaves the mark
    // alone.
    if (!m_markedAt.empty())
        rewrite(m_markedAt, false);
}

std::string OpenDeckMarker::besideDeck(const std::string &deck)
{
    const std::string path = realPathOf(deck);
    return widetext::hiddenBeside(path, kMarkSuffix);
}

std::string OpenDeckMarker::inStateFolder(const std::string &deck, const std::string &stateFolder)
{
    if (stateFolder.empty())
        return {};
    // One folder can hold the marks of many decks, so the name comes from a hash of the deck's
    // real path.
    const std::string key = saverecord::hashText(saverecord::byteHash(realPathOf(deck)));
    return widetext::inFolder(stateFolder, key + kMarkSuffix);
}

std::vector<std::string> OpenDeckMarker::places() const
{
    std::vector<std::string> found = {besideDeck(m_deck)};
    if (std::string state = inStateFolder(m_deck, m_stateFolder); !state.empty())
        found.push_back(std::move(state));
    return found;
}

std::vector<ProcessIdentity> OpenDeckMarker::othersWithTheDeckOpen() const
{
    std::vector<ProcessIdentity> others;
    if (m_deck.empty())
        return others;
    for (const std::string &place : places()) {
        // Both places are read, as another editor may have had to use the other one. The find
        // keeps a process named in both from being listed twice.
        for (ProcessIdentity &editor : readMark(place)) {
            if (!(editor == m_self) && isRunning(editor) &&
                std::find(others.begin(), others.end(), editor) == others.end())
                others.push_back(std::move(editor));
        }
    }
    return others;
}

bool OpenDeckMarker::markOpen()
{
    if (m_deck.empty())
        return false;
    for (const std::string &place : places()) {
        // errno decides below what a failure means, so a value left by an earlier call must not
        // remain.
        errno = 0;
        if (rewrite(place, true)) {
            m_markedAt = place;
            return true;
        }
        // Only a folder that refuses new files leads on to the next place; other failures end the
        // attempt.
        if (!fileops::refusesNewFiles(errno))
            return false;
        fileops::makeFolders(widetext::parentOf(place));
    }
    return false;
}

bool OpenDeckMarker::rewrite(const std::string &path, bool withThisOne) const
{
    // One editor's change to the mark at a time, so two starting together
    // both end up on it.
    const fileops::FolderLock lock(path);
    std::string text;
    for (const ProcessIdentity &editor : readMark(path)) {
        // This process is left out even when listed, so adding it below cannot list it twice.
        if (!(editor == m_self) && isRunning(editor))
            text += formatIdentity(editor) + "\n";
    }
    if (withThisOne)
        text += formatIdentity(m_self) + "\n";
    if (text.empty())
        return fileops::removeFile(path) || !fileops::isPresent(path);

    // The list is written under another name and renamed over the mark, because readers take no
    // lock and could otherwise meet half a list.
    const std::string temporary = path + "." + std::to_string(m_self.pid) + ".tmp";
    int error = 0;
    // A leftover from an earlier process with the same id would make the exclusive creation fail.
    fileops::removeFile(temporary);
    if (!fileops::createExclusive(temporary, error)) {
        errno = error;
        return false;
    }
    if (!fileops::writeFile(temporary, BytesSource(text))) {
        fileops::removeFile(temporary);
        return false;
    }
    if (!fileops::renameOver(temporary, path, error)) {
        fileops::removeFile(temporary);
        // Set after the removal, which could change errno itself.
        errno = error;
        return false;
    }
    return true;
}
