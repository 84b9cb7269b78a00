#pragma once

#include <string>
#include <vector>

class SaveFileSystem;

// What recoverSaveOf found and did.
struct SaveRecovery
{
    enum class Outcome {
        None,       // no record of an interrupted save
        Completed,  // the save was finished: every file holds the new content,
                    // but those in `leftAsTheyAre`
        Finished,   // every file held the new content already: the save had
                    // ended but for the removal of its record
        Undone,     // the save was undone or dropped: the files are as before it
        Unfinished, // the record stays; the next start or save tries again
    };
    Outcome outcome = Outcome::None;
    std::vector<std::string> files; // the files of the interrupted save
    // Files another save replaced after the interrupted one began: they hold
    // newer work and are not rolled forward. The new content of the
    // interrupted save is then in `keptIn`.
    std::vector<std::string> leftAsTheyAre;
    std::string keptIn;
    int leftoversRemoved = 0; // temporaries of ours that no record named
};

// Looks for the record of a save of `paths` (the deck first, as the save
// was given them) that did not end, and finishes it when every new content
// is complete and matches the record, else puts back what was written in
// place and leaves the files as they are; then removes every temporary of
// ours beside the files that no record names. A file that is no longer the
// one the save set out to replace is left as it is. All of it under the
// save's folder locks, so a save still running in another editor is waited
// for, never swept. Through `fs`, the real file system when null.
SaveRecovery recoverSaveOf(const std::vector<std::string> &paths, SaveFileSystem *fs = nullptr);
