#pragma once

#include "deck/ContentSource.h"

#include <cstdint>
#include <memory>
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
// left behind; when the process dies on the way, recoverInterruptedSave
// finishes or undoes the save from the record.
//
// A file whose folder takes no new files, but which may itself be written,
// is written in place instead, after a copy of its old bytes went to the
// user's cache folder and into the record.
struct FileContent
{
    std::string path;
    std::string bytes;
};

// The file-system calls of a save, so tests can make any of them fail, or
// end the process at any of them.
class SaveFileSystem
{
public:
    virtual ~SaveFileSystem() = default;
    // Each returns true on success; a failed createTemporary and rename leave
    // the platform's error number in errno.
    virtual bool createTemporary(const std::string &nearPath, std::string &temporaryPath) = 0;
    // Writes `content` into the temporary, piece by piece as it comes.
    virtual bool write(const std::string &temporaryPath, const ContentSource &content) = 0;
    virtual bool sync(const std::string &temporaryPath) = 0;
    // The mode, and where allowed the owner, group, extended attributes and
    // access lists, of `fromPath` onto `toPath`.
    virtual bool copyPermissions(const std::string &fromPath, const std::string &toPath) = 0;
    virtual bool rename(const std::string &fromPath, const std::string &toPath) = 0;
    // Makes the renames in the folder holding `path` durable. Called once a
    // file is in place; a folder that cannot be synced leaves the save done.
    virtual void syncFolderOf(const std::string &path) { (void)path; }
    virtual bool remove(const std::string &path) = 0;
    // Removes what the save kept of the old files once every new file is in
    // place and the record is gone; nothing depends on it any more, so it
    // may still be going on when the save returns. Each path by remove().
    virtual void discard(const std::vector<std::string> &paths);
    virtual bool exists(const std::string &path) = 0;
    // Whether an existing file may be opened for writing and is a regular
    // file. Replacing a file by renaming would pass over its read-only
    // protection, so the save asks first and fails as writing it in place
    // would; a FIFO, device or folder is never replaced.
    virtual bool canWrite(const std::string &path)
    {
        (void)path;
        return true;
    }
    // A second name for the file at `path`, fresh and beside it: the old
    // content the save can put back until both files are in place.
    virtual bool linkBackup(const std::string &path, std::string &backupPath);
    // Reads a whole regular file.
    virtual bool read(const std::string &path, std::string &bytes);
    // Writes over an existing file from its start, cuts it to the new length
    // and syncs it.
    virtual bool overwrite(const std::string &path, const ContentSource &content);
    // The user's folders for a record whose deck folder takes no new files,
    // and for the copies of files written in place; empty when there are none.
    virtual std::string stateFolder();
    virtual std::string cacheFolder();
};

// The real file system; with `oldCopies`, what a save discards is removed
// on that remover's thread.
std::unique_ptr<SaveFileSystem> makeRealFileSystem(BackgroundRemover *oldCopies = nullptr);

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

// What recoverInterruptedSave found and did.
struct SaveRecovery
{
    enum class Outcome {
        None,       // no record of an interrupted save
        Completed,  // the save was finished: every file holds the new content
        Undone,     // the save was undone or dropped: the files are as before it
        Unfinished, // the record stays; the next start or save tries again
    };
    Outcome outcome = Outcome::None;
    std::vector<std::string> files; // the files of the interrupted save
    int leftoversRemoved = 0;       // temporaries of ours that no record named
};

// Looks for the record of a save of `paths` (the deck first, as the save
// was given them) that did not end, and finishes it when every new content
// is complete and matches the record, else puts back what was written in
// place and leaves the files as they are; then removes every temporary of
// ours beside the files that no record names.
SaveRecovery recoverInterruptedSave(const std::vector<std::string> &paths,
                                    SaveFileSystem *fs = nullptr);
