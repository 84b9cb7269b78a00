#pragma once

#include "deck/ContentSource.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The platform's file calls: reading a file whole (the deck, the symbols
// file, a deck to print or compile) without blocking on a FIFO or reading a
// device forever, and the steps of a save. What the standard library does
// alike is in FileOps.cpp, the rest in one source per platform
// (FileOpsPosix.cpp, FileOpsWin.cpp). None throws; each reports failure,
// most with the platform's error number in `error` where the caller decides
// by it.
namespace fileops {

enum class ReadResult {
    Ok,
    CannotOpen, // missing, or refused (also the write access a load asks for)
    NotRegular, // a folder, FIFO, device or socket
    Failed,     // an error while reading, or too large to hold in memory
};

// Reads the regular file at `path` (links followed) whole. With `forUpdate`
// the file must also open for writing, as the load asks of the deck.
ReadResult readRegularFile(const std::string &path, std::string &bytes, bool forUpdate = false);
// Reads the file as readRegularFile does, but hands `take` its bytes in
// order, a piece of at most `pieceSize` bytes at a time, without holding it
// whole. `take` may throw std::bad_alloc: the read then fails.
ReadResult readRegularFileInPieces(const std::string &path, bool forUpdate, std::size_t pieceSize,
                                   const std::function<void(std::string_view)> &take);
// The buffer a piece read uses for a file that stat reports as `fileSize`
// bytes: the whole file and one byte to see its end, so a small file is read
// without a large buffer being made, within `pieceSize`. The size is only a
// hint (a file may grow, and some report none), so never below 64 KiB.
std::size_t readBufferSize(std::size_t pieceSize, unsigned long long fileSize);
// Whether readRegularFile would open the file, without reading it.
ReadResult openRegularFile(const std::string &path, bool forUpdate);

// Creates `path` empty and exclusively, for the owner alone.
bool createExclusive(const std::string &path, int &error);
// Writes `content` into the existing `path`, replacing what it held.
bool writeFile(const std::string &path, const ContentSource &content);
// Writes `content` over the existing file from its start, cuts it to its
// length and syncs it; the file keeps its identity (links, owner, mode).
bool overwriteFile(const std::string &path, const ContentSource &content);
bool syncFile(const std::string &path);
// Makes the entries of the folder holding `path` durable. False only when
// the sync itself failed (an input/output error), with the error number in
// errno: a folder that cannot be opened or synced at all is no failure.
bool syncFolderOf(const std::string &path);
// Replaces `to` by `from` in one step.
bool renameOver(const std::string &from, const std::string &to, int &error);
// A second name `to` for the file `from`.
bool hardLink(const std::string &from, const std::string &to, int &error);
bool removeFile(const std::string &path);

// Whether anything is at `path`; a path that cannot be looked at counts as
// present.
bool isPresent(const std::string &path);
// Whether `path` (links followed) is a regular file that opens for writing.
bool isWritableRegularFile(const std::string &path);
// The mode, and where allowed the owner, group, extended attributes and
// access lists, of `from` onto `to`; a missing `from` gives `to` the mode
// of an ordinary create.
bool copyFileAttributes(const std::string &from, const std::string &to);
// The resolved target of a symbolic link at `path`, or `path` itself.
std::string followLink(const std::string &path);
// An absolute, normalised form of `path` to compare and key by.
std::string normalPath(const std::string &path);

// Holds the folders of `paths` for one save or recovery at a time, across
// processes: a second editor on the same deck, or on another deck of the
// same master copy, waits rather than writing between another save's check
// and its write, or finishing or sweeping away a save that is still running.
// Each folder is taken once, and all in one order (by their normal paths),
// so two editors locking the same folders cannot wait on each other.
// Released when it goes out of scope, or when the process ends.
// Where a folder has no lock of its own (Windows), the lock is this hidden
// file in it, there only while the lock is held.
inline constexpr char kFolderLockName[] = ".dizaruvi-lock";

class FolderLock
{
public:
    explicit FolderLock(const std::string &path);
    explicit FolderLock(const std::vector<std::string> &paths);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

private:
    std::vector<int> m_handles;
};

// The folders FolderLock takes for `paths`, in the order it takes them.
std::vector<std::string> lockOrder(const std::vector<std::string> &paths);

// What identifies the file at `path` as it is now: the same string as long
// as nobody replaces or writes it (its device, file number, size and
// modification time); empty when there is no file.
std::string fileIdentity(const std::string &path);

// The names in a folder; empty when it cannot be read.
std::vector<std::string> folderNames(const std::string &folder);
// Creates a folder and its parents, for the owner alone.
bool makeFolders(const std::string &folder);

// The user's folders for lasting program state and for caches, each with
// the program's own subfolder; empty when the platform gives none.
std::string userStateFolder();
std::string userCacheFolder();

// Error numbers the save decides by.
bool refusesNewFiles(int error);  // the folder may not be written
bool cannotRenameOver(int error); // a mount point, or another file system

} // namespace fileops
