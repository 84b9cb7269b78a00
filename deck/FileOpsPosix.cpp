#include "deck/FileOps.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#if __has_include(<sys/xattr.h>)
#include <sys/xattr.h>
#define DZ_HAVE_XATTR 1
#endif

namespace stdfs = std::filesystem;

namespace fileops {

namespace {

class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Closing can report a write the disk refused late.
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool isRegular(int fd)
{
    struct stat status
    {
    };
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

bool writeAll(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t chunk = std::min<std::size_t>(bytes.size() - done, 1u << 20);
        const ssize_t written = ::write(fd, bytes.data() + done, chunk);
        if (written > 0)
            done += static_cast<std::size_t>(written);
        else if (written < 0 && errno == EINTR)
            continue;
        else
            return false; // a full disk shows here, or as a short write
    }
    return true;
}

bool syncDescriptor(int fd)
{
    while (::fsync(fd) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

std::string programFolder(const char *variable, const char *underHome)
{
    // Relative XDG folders are invalid and are ignored, as the XDG rules say.
    const char *value = std::getenv(variable);
    if (value && value[0] == '/')
        return (stdfs::path(value) / "DIZaRuvi").string();
    const char *home = std::getenv("HOME");
    if (home && home[0] == '/')
        return (stdfs::path(home) / underHome / "DIZaRuvi").string();
    return {};
}

#ifdef DZ_HAVE_XATTR
// Extended attributes, access lists among them (system.posix_acl_access),
// where both files' file system keeps them. One that may not be set here (a
// security label only an administrator may give) is left to the new file's
// defaults, as a copy would.
void copyExtendedAttributes(int from, int to)
{
    const ssize_t listSize = ::flistxattr(from, nullptr, 0);
    if (listSize <= 0)
        return;
    std::string names(static_cast<std::size_t>(listSize), '\0');
    const ssize_t got = ::flistxattr(from, names.data(), names.size());
    if (got <= 0)
        return;
    names.resize(static_cast<std::size_t>(got));
    std::string value;
    for (std::size_t start = 0; start < names.size();) {
        const std::size_t end = std::min(names.find('\0', start), names.size());
        const std::string name = names.substr(start, end - start);
        start = end + 1;
        const ssize_t valueSize = ::fgetxattr(from, name.c_str(), nullptr, 0);
        if (valueSize < 0)
            continue;
        value.assign(static_cast<std::size_t>(valueSize), '\0');
        const ssize_t valueGot = ::fgetxattr(from, name.c_str(), value.data(), value.size());
        if (valueGot < 0)
            continue;
        [[maybe_unused]] const int ignored =
            ::fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(valueGot), 0);
    }
}
#endif

// Opens the regular file at `path` (links followed) without blocking, or says
// why not in `result`; -1 when it was not opened.
int openRegular(const std::string &path, bool forUpdate, struct stat &status, ReadResult &result)
{
    result = ReadResult::CannotOpen;
    if (path.empty())
        return -1;
    // Looked at before it is opened: opening a device can already do things.
    if (::stat(path.c_str(), &status) != 0)
        return -1;
    result = ReadResult::NotRegular;
    if (!S_ISREG(status.st_mode))
        return -1;
    result = ReadResult::CannotOpen;
    const int fd =
        ::open(path.c_str(), (forUpdate ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    // Swapped for something else in between, it is still not read.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        result = ReadResult::NotRegular;
        return -1;
    }
    result = ReadResult::Ok;
    return fd;
}

} // namespace

ReadResult readRegularFileInPieces(const std::string &path, bool forUpdate, std::size_t pieceSize,
                                   const std::function<void(std::string_view)> &take)
{
    struct stat status
    {
    };
    ReadResult result = ReadResult::CannotOpen;
    Descriptor file(openRegular(path, forUpdate, status, result));
    if (!file.valid())
        return result;
    try {
        // Not cleared first: the read fills what is looked at, and a
        // cleared megabyte costs more than reading a small deck.
        const std::size_t size = readBufferSize(
            pieceSize, static_cast<unsigned long long>(std::max<off_t>(status.st_size, 0)));
        const std::unique_ptr<char[]> buffer(new char[size]);
        for (;;) {
            const ssize_t got = ::read(file.get(), buffer.get(), size);
            if (got > 0)
                take(std::string_view(buffer.get(), static_cast<std::size_t>(got)));
            else if (got == 0)
                break;
            else if (errno != EINTR)
                return ReadResult::Failed;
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
    struct stat status
    {
    };
    ReadResult result = ReadResult::CannotOpen;
    Descriptor file(openRegular(path, forUpdate, status, result));
    return result;
}

bool createExclusive(const std::string &path, int &error)
{
    Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    error = file.valid() ? 0 : errno;
    return file.valid() && file.close();
}

bool writeFile(const std::string &path, const ContentSource &content)
{
    Descriptor file(::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NONBLOCK));
    if (!file.valid())
        return false;
    const bool ok = isRegular(file.get()) && content.writeTo([&file](std::string_view piece) {
        return writeAll(file.get(), piece);
    });
#ifdef __linux__
    // The disk may start on the bytes now, while the caller goes on with
    // other work; the sync that makes them durable still comes.
    if (ok)
        ::sync_file_range(file.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
    return file.close() && ok;
}

bool overwriteFile(const std::string &path, const ContentSource &content)
{
    Descriptor file(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!file.valid() || !isRegular(file.get()))
        return false;
    off_t length = 0;
    const bool ok = content.writeTo([&](std::string_view piece) {
        length += static_cast<off_t>(piece.size());
        return writeAll(file.get(), piece);
    }) && ::ftruncate(file.get(), length) == 0 &&
                    syncDescriptor(file.get());
    return file.close() && ok;
}

bool syncFile(const std::string &path)
{
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file.valid())
        return false;
    const bool ok = syncDescriptor(file.get());
    return file.close() && ok;
}

bool syncFolderOf(const std::string &path)
{
    const stdfs::path folder = stdfs::path(path).parent_path();
    Descriptor fd(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid() || syncDescriptor(fd.get()))
        return true;
    // Some file systems cannot sync a folder at all; that says nothing about
    // the files in it.
    return errno == EINVAL || errno == ENOTSUP || errno == EROFS || errno == EBADF;
}

bool renameOver(const std::string &from, const std::string &to, int &error)
{
    const bool ok = ::rename(from.c_str(), to.c_str()) == 0;
    error = ok ? 0 : errno;
    return ok;
}

bool hardLink(const std::string &from, const std::string &to, int &error)
{
    const bool ok = ::link(from.c_str(), to.c_str()) == 0;
    error = ok ? 0 : errno;
    return ok;
}

bool removeFile(const std::string &path)
{
    return ::unlink(path.c_str()) == 0;
}

bool isPresent(const std::string &path)
{
    struct stat status
    {
    };
    return ::lstat(path.c_str(), &status) == 0 || errno != ENOENT;
}

bool isWritableRegularFile(const std::string &path)
{
    // Not blocking on a FIFO; a folder or a device is not a deck to replace.
    Descriptor file(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    return file.valid() && isRegular(file.get());
}

bool copyFileAttributes(const std::string &from, const std::string &to)
{
    Descriptor target(::open(to.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!target.valid())
        return false;
    Descriptor source(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!source.valid()) {
        if (errno != ENOENT)
            return false;
        // A new file gets what an ordinary create would give it.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return ::fchmod(target.get(), 0666 & ~mask) == 0;
    }
    struct stat original
    {
    };
    struct stat replacement
    {
    };
    if (::fstat(source.get(), &original) != 0 || ::fstat(target.get(), &replacement) != 0)
        return false;
    // The owner needs an administrator's rights; the group, membership of it.
    // Anyone else keeps the file as their own.
    if (original.st_uid != replacement.st_uid || original.st_gid != replacement.st_gid) {
        if (::fchown(target.get(), original.st_uid, original.st_gid) != 0 &&
            original.st_gid != replacement.st_gid) {
            [[maybe_unused]] const int ignored =
                ::fchown(target.get(), static_cast<uid_t>(-1), original.st_gid);
        }
    }
#ifdef DZ_HAVE_XATTR
    copyExtendedAttributes(source.get(), target.get());
#endif
    // Last: a change of owner clears the set-id bits, and the mode gives the
    // access list's mask its old value.
    return ::fchmod(target.get(), original.st_mode & 07777) == 0;
}

FolderLock::FolderLock(const std::string &path) : FolderLock(std::vector<std::string>{path}) {}

FolderLock::FolderLock(const std::vector<std::string> &paths)
{
    for (const std::string &folder : lockOrder(paths)) {
        const int handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // Without the lock (a file system that has none) the save still runs.
        while (handle >= 0 && ::flock(handle, LOCK_EX) != 0 && errno == EINTR) {
        }
        if (handle >= 0)
            m_handles.push_back(handle);
    }
}

FolderLock::~FolderLock()
{
    for (auto it = m_handles.rbegin(); it != m_handles.rend(); ++it)
        ::close(*it);
}

std::string fileIdentity(const std::string &path)
{
    struct stat status
    {
    };
    if (path.empty() || ::stat(path.c_str(), &status) != 0)
        return {};
    return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino) + ":" +
           std::to_string(status.st_size) + ":" + std::to_string(status.st_mtim.tv_sec) + "." +
           std::to_string(status.st_mtim.tv_nsec);
}

std::vector<std::string> folderNames(const std::string &folder)
{
    std::vector<std::string> names;
    DIR *dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

bool makeFolders(const std::string &folder)
{
    if (folder.empty())
        return false;
    stdfs::path built;
    for (const stdfs::path &part : stdfs::path(folder)) {
        built /= part;
        if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat status
    {
    };
    return ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string userStateFolder()
{
    return programFolder("XDG_STATE_HOME", ".local/state");
}

std::string userCacheFolder()
{
    return programFolder("XDG_CACHE_HOME", ".cache");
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
