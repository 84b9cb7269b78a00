#include "deck/FileOps.h"

#include "deck/WideText.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// The platform's file calls on Windows. Paths arrive as UTF-8 and every
// call is the wide one, so a path outside the ANSI code page works. A save
// replaces a file with ReplaceFileW, which keeps the replaced file's
// attributes, security descriptor and alternate streams; where the target
// is new, or its file system has no such call, with MoveFileExW written
// through.
namespace stdfs = std::filesystem;

namespace fileops {

namespace {

using widetext::widen;

class Handle
{
public:
    explicit Handle(HANDLE handle) : m_handle(handle) {}
    ~Handle()
    {
        if (valid())
            ::CloseHandle(m_handle);
    }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    HANDLE get() const { return m_handle; }
    bool valid() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }
    // Hands the handle to the caller, who closes it.
    HANDLE release()
    {
        const HANDLE handle = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        return handle;
    }
    // Closing can report a write the disk refused late.
    bool close()
    {
        const HANDLE handle = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        return handle == INVALID_HANDLE_VALUE || ::CloseHandle(handle) != 0;
    }

private:
    HANDLE m_handle;
};

// Others may read, write and rename the file while we have it open, as
// they may while a POSIX editor has it: a program that holds the deck
// without sharing is the one that refuses us.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE openFile(const std::string &path, DWORD access, DWORD disposition, DWORD share = kShareAll)
{
    if (path.empty()) {
        ::SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return ::CreateFileW(widen(path).c_str(), access, share, nullptr, disposition,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A file on a disk: not a console, a pipe or another device.
bool isDiskFile(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION information{};
    return ::GetFileType(handle) == FILE_TYPE_DISK &&
           ::GetFileInformationByHandle(handle, &information) != 0 &&
           (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool writeAll(HANDLE handle, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        DWORD written = 0;
        if (::WriteFile(handle, bytes.data() + done, chunk, &written, nullptr) == 0 || written == 0)
            return false; // a full disk shows here
        done += written;
    }
    return true;
}

int errorFromWindows(DWORD code)
{
    switch (code) {
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    // The file is in use by a program that does not share it: refused, as
    // a file the user may not write is.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2:
        return EACCES;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        return ENOENT;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    default:
        return EIO;
    }
}

std::string programFolder(const char *variable)
{
    const std::string value = widetext::environmentText(variable);
    return value.empty() ? value : widetext::inFolder(value, "DIZaRuvi");
}

// Opens the regular file at `path`, or says why not in `result`.
HANDLE openRegular(const std::string &path, bool forUpdate, ReadResult &result)
{
    result = ReadResult::CannotOpen;
    if (path.empty())
        return INVALID_HANDLE_VALUE;
    const DWORD attributes = ::GetFileAttributesW(widen(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // A device name ("NUL", "\\.\pipe\...") has no attributes but opens.
        const DWORD code = ::GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ||
            code == ERROR_ACCESS_DENIED || code == ERROR_INVALID_NAME)
            return INVALID_HANDLE_VALUE;
    } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        result = ReadResult::NotRegular;
        return INVALID_HANDLE_VALUE;
    } else if (forUpdate && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return INVALID_HANDLE_VALUE;
    }
    Handle file(openFile(path, GENERIC_READ | (forUpdate ? GENERIC_WRITE : 0), OPEN_EXISTING));
    if (!file.valid())
        return INVALID_HANDLE_VALUE;
    if (!isDiskFile(file.get())) {
        result = ReadResult::NotRegular;
        return INVALID_HANDLE_VALUE;
    }
    result = ReadResult::Ok;
    return file.release();
}

} // namespace

ReadResult readRegularFileInPieces(const std::string &path, bool forUpdate, std::size_t pieceSize,
                                   const std::function<void(std::string_view)> &take)
{
    ReadResult result = ReadResult::CannotOpen;
    Handle file(openRegular(path, forUpdate, result));
    if (!file.valid())
        return result;
    try {
        LARGE_INTEGER length{};
        if (::GetFileSizeEx(file.get(), &length) == 0)
            length.QuadPart = 0;
        const std::size_t size =
            readBufferSize(std::min<std::size_t>(pieceSize, 1u << 30),
                           static_cast<unsigned long long>(std::max<LONGLONG>(length.QuadPart, 0)));
        const std::unique_ptr<char[]> buffer(new char[size]);
        for (;;) {
            DWORD got = 0;
            if (::ReadFile(file.get(), buffer.get(), static_cast<DWORD>(size), &got, nullptr) == 0)
                return ReadResult::Failed;
            if (got == 0)
                break;
            take(std::string_view(buffer.get(), got));
        }
    } catch (const std::bad_alloc &) {
        return ReadResult::Failed;
    } catch (const std::length_error &) {
        return ReadResult::Failed;
    }
    return ReadResult::Ok;
}

ReadResult openRegularFile(const std::string &path, bool forUpdate)
{
    ReadResult result = ReadResult::CannotOpen;
    Handle file(openRegular(path, forUpdate, result));
    return result;
}

bool createExclusive(const std::string &path, int &error)
{
    Handle file(openFile(path, GENERIC_WRITE, CREATE_NEW));
    error = file.valid() ? 0 : errorFromWindows(::GetLastError());
    return file.valid() && file.close();
}

bool writeFile(const std::string &path, const ContentSource &content)
{
    Handle file(openFile(path, GENERIC_WRITE, TRUNCATE_EXISTING));
    if (!file.valid() || !isDiskFile(file.get()))
        return false;
    const bool ok =
        content.writeTo([&file](std::string_view piece) { return writeAll(file.get(), piece); });
    return file.close() && ok;
}

bool overwriteFile(const std::string &path, const ContentSource &content)
{
    Handle file(openFile(path, GENERIC_WRITE, OPEN_EXISTING));
    if (!file.valid() || !isDiskFile(file.get()))
        return false;
    const bool ok =
        content.writeTo([&file](std::string_view piece) { return writeAll(file.get(), piece); }) &&
        ::SetEndOfFile(file.get()) != 0 && ::FlushFileBuffers(file.get()) != 0;
    return file.close() && ok;
}

bool syncFile(const std::string &path)
{
    // FlushFileBuffers needs a handle that may write.
    Handle file(openFile(path, GENERIC_WRITE, OPEN_EXISTING));
    if (!file.valid())
        return false;
    const bool ok = ::FlushFileBuffers(file.get()) != 0;
    return file.close() && ok;
}

bool syncFolderOf(const std::string &path)
{
    // A rename is made durable by the call that makes it (written through).
    (void)path;
    return true;
}

bool renameOver(const std::string &from, const std::string &to, int &error)
{
    const std::wstring source = widen(from);
    const std::wstring target = widen(to);
    if (::GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) {
        if (::ReplaceFileW(target.c_str(), source.c_str(), nullptr,
                           REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr,
                           nullptr) != 0) {
            error = 0;
            return true;
        }
        const DWORD code = ::GetLastError();
        // Only a file system without the call goes on to a plain move; a
        // file in use, or refused, stays as it is.
        if (code != ERROR_NOT_SUPPORTED && code != ERROR_INVALID_FUNCTION &&
            code != ERROR_INVALID_PARAMETER && code != ERROR_FILE_NOT_FOUND) {
            error = errorFromWindows(code);
            return false;
        }
    }
    const bool ok = ::MoveFileExW(source.c_str(), target.c_str(),
                                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    error = ok ? 0 : errorFromWindows(::GetLastError());
    return ok;
}

bool hardLink(const std::string &from, const std::string &to, int &error)
{
    const bool ok = ::CreateHardLinkW(widen(to).c_str(), widen(from).c_str(), nullptr) != 0;
    error = ok ? 0 : errorFromWindows(::GetLastError());
    return ok;
}

bool removeFile(const std::string &path)
{
    return !path.empty() && ::DeleteFileW(widen(path).c_str()) != 0;
}

bool isPresent(const std::string &path)
{
    if (::GetFileAttributesW(widen(path).c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    const DWORD code = ::GetLastError();
    return code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND &&
           code != ERROR_INVALID_NAME;
}

bool isWritableRegularFile(const std::string &path)
{
    // The read-only attribute refuses a save, as it refuses a write; an
    // administrator's write would pass over it.
    const DWORD attributes = ::GetFileAttributesW(widen(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0)
        return false;
    // A program holding the file without sharing it refuses the open.
    Handle file(openFile(path, GENERIC_WRITE, OPEN_EXISTING));
    return file.valid() && isDiskFile(file.get());
}

bool copyFileAttributes(const std::string &from, const std::string &to)
{
    const DWORD original = ::GetFileAttributesW(widen(from).c_str());
    if (original == INVALID_FILE_ATTRIBUTES) {
        // A new file keeps what its create gave it, and its folder's
        // inherited access list.
        const DWORD code = ::GetLastError();
        return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
    }
    // The attributes a user sets; ReplaceFileW keeps the rest (the security
    // descriptor, alternate streams, the creation time) where it runs.
    constexpr DWORD kKept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                            FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD kept = original & kKept;
    return ::SetFileAttributesW(widen(to).c_str(), kept == 0 ? FILE_ATTRIBUTE_NORMAL : kept) != 0;
}

namespace {

// How a lock file that cannot be told held or free is waited for before
// the save goes on without it.
constexpr int kUnclearTries = 50;
constexpr DWORD kLockPollMilliseconds = 20;

// Takes the lock file in `folder`: a file that exists only while its holder
// has it open, since the system deletes it when the holder's handle closes,
// be it at the end of the save or of a killed process. Held, it is opened
// without sharing, so no one else can open or delete it. A file left by a
// machine that stopped can be deleted, and is. Empty when the folder takes
// no such file.
HANDLE takeLockFile(const std::string &folder)
{
    const std::wstring path = (widetext::nativePath(folder) / kFolderLockName).wstring();
    int unclear = 0;
    for (;;) {
        const HANDLE file =
            ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                          CREATE_NEW, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            return file;
        DWORD code = ::GetLastError();
        if (code == ERROR_FILE_EXISTS) {
            if (::DeleteFileW(path.c_str()) != 0)
                continue; // a stopped machine's lock file
            code = ::GetLastError();
            if (code == ERROR_FILE_NOT_FOUND)
                continue; // its holder let go meanwhile
        }
        const bool held = code == ERROR_SHARING_VIOLATION;
        // Refused: a lock file being deleted as its holder lets go (which
        // is still there to be looked at), or a folder that takes no file.
        const bool mayBeHeld = code == ERROR_ACCESS_DENIED &&
                               (::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES ||
                                ::GetLastError() != ERROR_FILE_NOT_FOUND);
        if (!held && !(mayBeHeld && ++unclear < kUnclearTries))
            return nullptr;
        ::Sleep(kLockPollMilliseconds);
    }
}

} // namespace

// One save or recovery at a time in a folder, across the editors of every
// machine that shares it: a lock file in the folder (takeLockFile). A folder
// where no such file can be made is saved without the lock.
FolderLock::FolderLock(const std::string &path) : FolderLock(std::vector<std::string>{path}) {}

FolderLock::FolderLock(const std::vector<std::string> &paths)
{
    for (const std::string &folder : lockOrder(paths)) {
        const HANDLE file = takeLockFile(folder);
        // Kernel handles fit in 32 bits, by the system's own guarantee.
        if (file)
            m_handles.push_back(::HandleToLong(file));
    }
}

FolderLock::~FolderLock()
{
    for (auto it = m_handles.rbegin(); it != m_handles.rend(); ++it)
        ::CloseHandle(::LongToHandle(*it));
}

std::string fileIdentity(const std::string &path)
{
    Handle file(openFile(path, 0, OPEN_EXISTING));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!file.valid() || ::GetFileInformationByHandle(file.get(), &information) == 0)
        return {};
    const auto join = [](DWORD high, DWORD low) {
        return std::to_string((static_cast<std::uint64_t>(high) << 32) | low);
    };
    return std::to_string(information.dwVolumeSerialNumber) + ":" +
           join(information.nFileIndexHigh, information.nFileIndexLow) + ":" +
           join(information.nFileSizeHigh, information.nFileSizeLow) + ":" +
           join(information.ftLastWriteTime.dwHighDateTime,
                information.ftLastWriteTime.dwLowDateTime);
}

std::vector<std::string> folderNames(const std::string &folder)
{
    std::vector<std::string> names;
    const std::wstring pattern =
        (widetext::nativePath(folder.empty() ? "." : folder) / L"*").wstring();
    WIN32_FIND_DATAW entry{};
    const HANDLE search = ::FindFirstFileW(pattern.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(widetext::narrow(name));
    } while (::FindNextFileW(search, &entry) != 0);
    ::FindClose(search);
    return names;
}

bool makeFolders(const std::string &folder)
{
    if (folder.empty())
        return false;
    const stdfs::path path(widen(folder));
    std::error_code error;
    stdfs::create_directories(path, error);
    return stdfs::is_directory(path, error);
}

std::string userStateFolder()
{
    return programFolder("LOCALAPPDATA");
}

std::string userCacheFolder()
{
    const std::string local = programFolder("LOCALAPPDATA");
    return local.empty() ? local : local + "\\Cache";
}

bool refusesNewFiles(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

bool cannotRenameOver(int error)
{
    return error == EXDEV;
}

} // namespace fileops
