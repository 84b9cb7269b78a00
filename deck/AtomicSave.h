#pragma once

#include "deck/ContentSource.h"
#include "deck/SaveFileSystem.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class BackgroundRemover;

// Writes several files as one all-or-nothing step: each goes to a temporary
// file in its own folder, is flushed and synced and given the permissions,
// owner and extended attributes of the file it replaces. When every
// temporary is complete an intent record naming them is written and synced,
// and only then is each original replaced by one rename over it, so its
// name always holds the whole old or the whole new content. When any step
// fails every original is left byte for byte as it was and no temporary is
// left behind; when the process dies on the way, recoverSaveOf
// (deck/SaveRecovery.h) finishes or undoes the save from the record
// (deck/SaveRecord.h).
//
// A file whose folder takes no new files, but which may itself be written,
// is written in place instead, after a copy of its old bytes went to the
// user's cache folder and into the record.
struct FileContent
{
    std::string path;
    std::string bytes;
};

// Saves `files` through `fs` (the real file system when null). Two entries
// naming the same file are written once; two names of one file (a hard
// link) are each given the new content. Returns true when all were saved.
bool saveFilesAtomically(const std::vector<FileContent> &files, SaveFileSystem *fs = nullptr);
// The same, with one content for every file: a large deck and its master
// copy are saved without a second copy of the bytes in memory.
bool saveSameBytesAtomically(const std::vector<std::string> &paths, const std::string &bytes,
                             SaveFileSystem *fs = nullptr);
// The same, with the content given in pieces: each file is written from
// `content` in one pass, and the content is never held whole. When saved,
// `savedHash` (if given) receives the content's hash (contentHash), taken
// as the first file was written.
// With the real file system (`fs` null) and `oldCopies`, the old files'
// copies are removed on that remover's thread after the save returns.
bool saveContentAtomically(const std::vector<std::string> &paths, const ContentSource &content,
                           SaveFileSystem *fs = nullptr, std::uint64_t *savedHash = nullptr,
                           BackgroundRemover *oldCopies = nullptr);

// A save of one content to several files, with a check of the files on disk
// that no other save can come between and the write.
struct SaveRequest
{
    std::vector<std::string> paths;
    const ContentSource *content = nullptr;
    SaveFileSystem *fs = nullptr;           // the real file system when null
    BackgroundRemover *oldCopies = nullptr; // as saveContentAtomically
    // Asked once the save holds the folders of every file (against other
    // editors' saves and recoveries) and before it writes anything; false
    // ends the save with nothing written.
    std::function<bool()> stillAsChecked;
};

struct SaveOutcome
{
    enum class Result {
        Saved,   // every file holds the new content
        Refused, // stillAsChecked said no: nothing was written
        Failed,  // every file is as it was, or the record is left for the recovery
        // Every file holds the new content, but a step after that failed
        // (a folder's sync, the record's removal): a power cut may still
        // take the change back, or the record is left for the next start.
        SavedUnsettled,
    };
    Result result = Result::Failed;
    std::uint64_t hash = 0; // the content's hash (contentHash) once the files hold it
    // For Failed and SavedUnsettled: the step, the file and the system's
    // message, as a user or support can read it.
    std::string problem;

    bool filesHoldContent() const
    {
        return result == Result::Saved || result == Result::SavedUnsettled;
    }
};

SaveOutcome saveContent(const SaveRequest &request);

// The files a save of `paths` writes, in the order given, each with the
// index in `paths` of the first path naming it, whose content it gets.
// Paths that lead to one name (through "." or "..", or a symbolic link)
// count once; a symbolic link keeps pointing at the file it names, and that
// file is what gets replaced. The recovery looks for a save of `paths` by
// the same files.
struct SavedFile
{
    std::string path;
    std::size_t named = 0;
};
std::vector<SavedFile> filesSaved(const std::vector<std::string> &paths);
