#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Where the edit journals of a deck live. Each editor writes its own,
// named with its process id, so two editors on one deck never write into
// one file and a journal left by an editor that ended is never overwritten
// by one that runs now. A journal lives where the save's record does:
// hidden beside the deck, or, where the deck's folder takes no new files, in
// the user's state folder under a name made from the deck's path.
//
// A journal that is not replayed (declined, for content that has changed
// since, or damaged) is set aside in a folder of its own under the state
// folder, where it is kept for a while and then pruned.
namespace journalfiles {

// A name for a new journal of `deck` for the process `pid`, beside the deck
// or (with `inStateFolder`) in `stateFolder`; a name some file already has
// is passed over. Empty when there is no such place.
std::string newJournalPath(const std::string &deck, std::int64_t pid, bool inStateFolder,
                           const std::string &stateFolder);

// Every journal of `deck`, beside it and in the state folder, by name.
std::vector<std::string> journalsOf(const std::string &deck, const std::string &stateFolder);

// The folder of the journals set aside.
std::string keptFolder(const std::string &stateFolder);

// Moves `journal` of `deck` into the kept folder; its time there starts now.
// The path it has there; empty when it could not be moved.
std::string setAside(const std::string &journal, const std::string &deck,
                     const std::string &stateFolder);

// Removes the journals set aside more than `maxAgeSeconds` ago.
void pruneKept(const std::string &stateFolder, std::int64_t maxAgeSeconds);

// Seconds since the file at `path` was last written; -1 when unknown.
std::int64_t secondsSinceWritten(const std::string &path);

} // namespace journalfiles
