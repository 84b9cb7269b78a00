#include "deck/FileOps.h"

#include "deck/WideText.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

namespace stdfs = std::filesystem;

namespace fileops {

namespace {

bool writeAll(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t chunk = std::min<std::size_t>(bytes.size() - done, 1u << 20);
        const int written = ::_write(fd, bytes.data() + done, static_cast<unsigned>(chunk));
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

bool isRegularPath(const std::string &path)
{
    struct _stat64 status
    {
    };
    return ::_stat64(path.c_str(), &status) == 0 && (status.st_mode & _S_IFREG) != 0;
}

int errorFromWindows(DWORD code)
{
    switch (code) {
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return EACCES;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EBUSY;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    default:
        return EIO;
    }
}

std::string programFolder(const wchar_t *variable)
{
    std::wstring value(MAX_PATH, L'\0');
    DWORD length =
        ::GetEnvironmentVariableW(variable, value.data(), static_cast<DWORD>(value.size()));
    if (length >= value.size()) {
        value.resize(length);
        length =
            ::GetEnvironmentVariableW(variable, value.data(), static_cast<DWORD>(value.size()));
    }
    if (length == 0 || length >= value.size())
        return {};
    value.resize(length);
    return widetext::narrow((stdfs::path(value) / L"DIZaRuvi").wstring());
}

// Opens the regular file at `path`, or says why not in `result`; -1 when it
// was not opened.
int openRegular(const std::string &path, bool forUpdate, ReadResult &result)
{
    result = ReadResult::CannotOpen;
    if (path.empty())
        return -1;
    if (!isRegularPath(path)) {
        std::error_code error;
        if (stdfs::exists(stdfs::path(path), error))
            result = ReadResult::NotRegular;
        return -1;
    }
    const int fd = ::_open(path.c_str(), (forUpdate ? _O_RDWR : _O_RDONLY) | _O_BINARY);
    if (fd >= 0)
        result = ReadResult::Ok;
    return fd;
}

} // namespace

ReadResult readRegularFileInPieces(const std::string &path, bool forUpdate, std::size_t pieceSize,
                                   const std::function<void(std::string_view)> &take)
{
    ReadResult opened = ReadResult::CannotOpen;
    const int fd = openRegular(path, forUpdate, opened);
    if (fd < 0)
        return opened;
    ReadResult result = ReadResult::Ok;
    try {
        const long long length = ::_filelengthi64(fd);
        const std::size_t size =
            readBufferSize(std::min<std::size_t>(pieceSize, 1u << 30),
                           static_cast<unsigned long long>(std::max<long long>(length, 0)));
        const std::unique_ptr<char[]> buffer(new char[size]);
        for (;;) {
            const int got = ::_read(fd, buffer.get(), static_cast<unsigned>(size));
            if (got > 0) {
                take(std::string_view(buffer.get(), static_cast<std::size_t>(got)));
            } else if (got == 0) {
                break;
            } else {
                result = ReadResult::Failed;
                break;
            }
        }
    } catch (const std::bad_alloc &) {
        result = ReadResult::Failed;
    } catch (const std::length_error &) {
        result = ReadResult::Failed;
    }
    ::_close(fd);
    return result;
}

ReadResult openRegularFile(const std::string &path, bool forUpdate)
{
    ReadResult result = ReadResult::CannotOpen;
    const int fd = openRegular(path, forUpdate, result);
    if (fd >= 0)
        ::_close(fd);
    return result;
}

bool createExclusive(const std::string &path, int &error)
{
    const int fd =
        ::_open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    error = fd >= 0 ? 0 : errno;
    return fd >= 0 && ::_close(fd) == 0;
}

bool writeFile(const std::string &path, const ContentSource &content)
{
    const int fd = ::_open(path.c_str(), _O_WRONLY | _O_TRUNC | _O_BINARY);
    if (fd < 0)
        return false;
    const bool ok = content.writeTo([fd](std::string_view piece) { return writeAll(fd, piece); });
    return ::_close(fd) == 0 && ok;
}

bool overwriteFile(const std::string &path, const ContentSource &content)
{
    if (!isRegularPath(path))
        return false;
    const int fd = ::_open(path.c_str(), _O_WRONLY | _O_BINARY);
    if (fd < 0)
        return false;
    __int64 length = 0;
    const bool ok = content.writeTo([&](std::string_view piece) {
        length += static_cast<__int64>(piece.size());
        return writeAll(fd, piece);
    }) && ::_chsize_s(fd, length) == 0 &&
                    ::_commit(fd) == 0;
    return ::_close(fd) == 0 && ok;
}

bool syncFile(const std::string &path)
{
    const int fd = ::_open(path.c_str(), _O_WRONLY | _O_BINARY);
    if (fd < 0)
        return false;
    const bool ok = ::_commit(fd) == 0;
    return ::_close(fd) == 0 && ok;
}

bool syncFolderOf(const std::string &path)
{
    // The file system keeps its folder entries in order on its own.
    (void)path;
    return true;
}

bool renameOver(const std::string &from, const std::string &to, int &error)
{
    const bool ok = ::MoveFileExA(from.c_str(), to.c_str(),
                                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    error = ok ? 0 : errorFromWindows(::GetLastError());
    return ok;
}

bool hardLink(const std::string &from, const std::string &to, int &error)
{
    const bool ok = ::CreateHardLinkA(to.c_str(), from.c_str(), nullptr) != 0;
    error = ok ? 0 : errorFromWindows(::GetLastError());
    return ok;
}

bool removeFile(const std::string &path)
{
    return ::DeleteFileA(path.c_str()) != 0;
}

bool isPresent(const std::string &path)
{
    if (::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    const DWORD code = ::GetLastError();
    return code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND;
}

bool isWritableRegularFile(const std::string &path)
{
    if (!isRegularPath(path))
        return false;
    const int fd = ::_open(path.c_str(), _O_WRONLY | _O_BINARY);
    if (fd < 0)
        return false;
    ::_close(fd);
    return true;
}

bool copyFileAttributes(const std::string &from, const std::string &to)
{
    // The read-only bit is all a file's mode holds here; a new file keeps
    // what its create gave it, and its folder's inherited access list.
    std::error_code error;
    const stdfs::file_status original = stdfs::status(from, error);
    if (error)
        return !stdfs::exists(original);
    stdfs::permissions(to, original.permissions(), error);
    return !error;
}

// A file being replaced here is opened without sharing by the platform
// itself; the save takes no lock of its own.
FolderLock::FolderLock(const std::string &path) : FolderLock(std::vector<std::string>{path}) {}

FolderLock::FolderLock(const std::vector<std::string> &paths)
{
    (void)paths;
}

FolderLock::~FolderLock() = default;

std::string fileIdentity(const std::string &path)
{
    std::error_code error;
    const stdfs::path file(path);
    if (path.empty() || !stdfs::exists(file, error))
        return {};
    const auto size = stdfs::file_size(file, error);
    const auto time = stdfs::last_write_time(file, error);
    return std::to_string(size) + ":" + std::to_string(time.time_since_epoch().count());
}

std::vector<std::string> folderNames(const std::string &folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (auto it = stdfs::directory_iterator(folder.empty() ? "." : folder, error);
         !error && it != stdfs::directory_iterator(); it.increment(error))
        names.push_back(it->path().filename().string());
    return names;
}

bool makeFolders(const std::string &folder)
{
    std::error_code error;
    stdfs::create_directories(folder, error);
    return stdfs::is_directory(folder, error);
}

std::string userStateFolder()
{
    return programFolder(L"LOCALAPPDATA");
}

std::string userCacheFolder()
{
    const std::string local = programFolder(L"LOCALAPPDATA");
    return local.empty() ? local : (stdfs::path(local) / "Cache").string();
}

bool refusesNewFiles(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

bool cannotRenameOver(int error)
{
    return error == EBUSY || error == EXDEV;
}

} // namespace fileops
