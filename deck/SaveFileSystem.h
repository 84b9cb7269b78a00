#pragma once

#include "deck/ContentSource.h"

#include <memory>
#include <string>
#include <vector>

class BackgroundRemover;

// The file-system calls of a save and of its recovery, so tests can make any
// of them fail, or end the process at any of them.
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
    // file is in place; false when the sync failed (errno says why): the
    // files are in place, but a power cut may still take the change back.
    virtual bool syncFolderOf(const std::string &path)
    {
        (void)path;
        return true;
    }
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

// Whether `name` is a name the real file system's createTemporary, or
// linkBackup, gives beside a file named `base`: "<base>.XXXXXX.tmp", with
// six letters or digits. The recovery removes such files that no record
// names.
bool isTemporaryNameOf(const std::string &name, const std::string &base);
