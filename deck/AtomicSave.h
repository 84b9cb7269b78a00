#pragma once

#include <memory>
#include <string>
#include <vector>

// Writes several files as one all-or-nothing step: each goes to a temporary
// file in its own folder, is flushed and synced and given the permissions of
// the file it replaces, and only when every temporary is complete are the
// originals replaced. When any step fails every original is left byte for
// byte as it was and no temporary is left behind.
struct FileContent
{
    std::string path;
    std::string bytes;
};

// The file-system calls of a save, so tests can make any of them fail.
class SaveFileSystem
{
public:
    virtual ~SaveFileSystem() = default;
    // Each returns true on success.
    virtual bool createTemporary(const std::string &nearPath, std::string &temporaryPath) = 0;
    virtual bool write(const std::string &temporaryPath, const std::string &bytes) = 0;
    virtual bool sync(const std::string &temporaryPath) = 0;
    virtual bool copyPermissions(const std::string &fromPath, const std::string &toPath) = 0;
    virtual bool rename(const std::string &fromPath, const std::string &toPath) = 0;
    // Makes the renames in the folder holding `path` durable. Called once a
    // file is in place; a folder that cannot be synced leaves the save done.
    virtual void syncFolderOf(const std::string &path) { (void)path; }
    virtual bool remove(const std::string &path) = 0;
    virtual bool exists(const std::string &path) = 0;
    // Whether an existing file may be opened for writing. Replacing a file
    // by renaming would pass over its read-only protection, so the save asks
    // first and fails as writing it in place would.
    virtual bool canWrite(const std::string &path)
    {
        (void)path;
        return true;
    }
};

std::unique_ptr<SaveFileSystem> makeRealFileSystem();

// Saves `files` through `fs` (the real file system when null). Two entries
// naming the same file are written once. Returns true when all were saved.
bool saveFilesAtomically(const std::vector<FileContent> &files, SaveFileSystem *fs = nullptr);
// The same, with one content for every file: a large deck and its master
// copy are saved without a second copy of the bytes in memory.
bool saveSameBytesAtomically(const std::vector<std::string> &paths, const std::string &bytes,
                             SaveFileSystem *fs = nullptr);
