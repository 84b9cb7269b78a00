/*
 * Names, finds, sets aside and expires the journal files of a deck, which lie beside it or in a
 * state folder. The same prefix builds a new name and drives the search, so journalsOf finds what
 * newJournalPath names when given the same deck and state folder. setAside moves a journal into
 * the kept folder and renews its write time, from which pruneKept reckons its age. Nothing is
 * remembered between calls: the folders themselves are the state, and an empty path tells the
 * caller that nothing was named or moved.
 */
#include "deck/JournalFiles.h"

#include "deck/FileOps.h"
#include "deck/SaveRecord.h"
#include "deck/WideText.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace stdfs = std::filesystem;

namespace journalfiles {

namespace {

// The process number follows the last hyphen. A kept journal ends in kKeptExtension instead, which
// pruneKept matches at the end of the name.
constexpr const char *kJournalSuffix = ".dizaruvi-journal-";
constexpr const char *kKeptFolder = "kept-journals";
constexpr const char *kKeptExtension = ".dizaruvi-journal";

// The journals' common start of name, as a path: a folder and a prefix.
std::string journalPrefix(const std::string &deck, bool inStateFolder,
                          const std::string &stateFolder)
{
    return inStateFolder ? saverecord::inStateFolder(deck, stateFolder, kJournalSuffix)
                         : saverecord::besideDeck(deck, kJournalSuffix);
}

bool taken(const std::string &path)
{
    // A name that cannot be looked at counts as taken.
    std::error_code error;
    // The link itself is looked at, not its target, so a dangling link also counts as taken.
    return stdfs::symlink_status(widetext::nativePath(path), error).type() !=
           stdfs::file_type::not_found;
}

} // namespace

// Picks a free name without creating the file. For process 4120 the name ends in "-4120", then
// "-4120-2", up to "-4120-999"; empty when all are taken or there is no prefix.
std::string newJournalPath(const std::string &deck, std::int64_t pid, bool inStateFolder,
                           const std::string &stateFolder)
{
    const std::string prefix = journalPrefix(deck, inStateFolder, stateFolder);
    if (prefix.empty())
        return {};
    const std::string base = prefix + std::to_string(pid);
    for (int n = 1; n < 1000; ++n) {
        std::string path = n == 1 ? base : base + "-" + std::to_string(n);
        if (!taken(path))
            return path;
    }
    return {};
}

// Lists the journals beside the deck first, then those in the state folder, each group sorted as
// text, so "-10" comes before "-2". Journals of every process number match.
std::vector<std::string> journalsOf(const std::string &deck, const std::string &stateFolder)
{
    std::vector<std::string> journals;
    for (const bool inState : {false, true}) {
        const std::string prefix = journalPrefix(deck, inState, stateFolder);
        if (prefix.empty())
            continue;
        const std::string start = widetext::nameOf(prefix);
        const std::string folder = widetext::parentOf(prefix);
        std::vector<std::string> names = fileops::folderNames(folder);
        std::sort(names.begin(), names.end());
        for (const std::string &name : names)
            if (name.size() > start.size() && name.compare(0, start.size(), start) == 0)
                journals.push_back(widetext::inFolder(folder, name));
    }
    return journals;
}

std::string keptFolder(const std::string &stateFolder)
{
    if (stateFolder.empty())
        return {};
    return widetext::inFolder(stateFolder, kKeptFolder);
}

// Returns the kept file's path. On an empty result the journal has not been moved.
std::string setAside(const std::string &journal, const std::string &deck,
                     const std::string &stateFolder)
{
    const std::string folder = keptFolder(stateFolder);
    if (folder.empty() || !fileops::makeFolders(folder))
        return {};
    const std::time_t now = std::time(nullptr);
    char stamp[32] = "";
    if (const std::tm *utc = std::gmtime(&now))
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", utc);
    const std::string base = widetext::inFolder(folder, widetext::nameOf(deck) + "-" + stamp);
    std::string target;
    for (int n = 1; n < 1000 && target.empty(); ++n) {
        std::string candidate = base;
        if (n > 1)
            candidate.append(1, '-').append(std::to_string(n));
        candidate += kKeptExtension;
        if (!taken(candidate))
            target = candidate;
    }
    if (target.empty())
        return {};
    std::error_code error;
    stdfs::rename(journal, target, error);
    if (error) {
        // The state folder is on another file system than the deck: a copy,
        // complete before the journal goes.
        if (!stdfs::copy_file(journal, target, error) || error) {
            // A failed copy may leave a partial file, which must not pass for a kept journal; the
            // original is still in place.
            stdfs::remove(target, error);
            return {};
        }
        // A failure here is ignored: the kept copy is complete, though the journal then exists in
        // both places.
        stdfs::remove(journal, error);
    }
    // A rename keeps the old write time, so without this a long untouched journal could be pruned
    // right after being set aside.
    stdfs::last_write_time(target, stdfs::file_time_type::clock::now(), error);
    return target;
}

// With a limit of 60, a file 60 seconds old stays and one of 61 goes. An unreadable time gives -1,
// which keeps the file for any limit of zero or more.
void pruneKept(const std::string &stateFolder, std::int64_t maxAgeSeconds)
{
    const std::string folder = keptFolder(stateFolder);
    if (folder.empty())
        return;
    for (const std::string &name : fileops::folderNames(folder)) {
        const std::string path = widetext::inFolder(folder, name);
        if (name.size() > std::string(kKeptExtension).size() && name.ends_with(kKeptExtension) &&
            secondsSinceWritten(path) > maxAgeSeconds) {
            std::error_code error;
            stdfs::remove(path, error);
        }
    }
}

// Whole seconds, the fraction dropped. A write time ahead of the clock gives zero or a negative
// age, so -1 is not proof of an error.
std::int64_t secondsSinceWritten(const std::string &path)
{
    std::error_code error;
    const stdfs::file_time_type written = stdfs::last_write_time(path, error);
    if (error)
        return -1;
    const auto age = stdfs::file_time_type::clock::now() - written;
    return std::chrono::duration_cast<std::chrono::seconds>(age).count();
}

} // namespace journalfiles
