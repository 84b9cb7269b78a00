#include "deck/AtomicSave.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace stdfs = std::filesystem;

namespace {

// A name "<name>.XXXXXX.tmp" beside `nearPath`; creation with exclusive
// open makes it unique even when another save runs in the same folder.
std::string temporaryCandidate(const stdfs::path &nearPath, std::mt19937 &random)
{
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string name = nearPath.filename().string() + '.';
    for (int i = 0; i < 6; ++i)
        name += kLetters[pick(random)];
    name += ".tmp";
    return (nearPath.parent_path() / name).string();
}

class RealFileSystem final : public SaveFileSystem
{
public:
    RealFileSystem() : m_random(std::random_device{}()) {}

    bool createTemporary(const std::string &nearPath, std::string &temporaryPath) override
    {
        const stdfs::path near(nearPath);
        if (nearPath.empty() || !near.has_filename())
            return false;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string candidate = temporaryCandidate(near, m_random);
#ifdef _WIN32
            const int fd = ::_open(candidate.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                                   _S_IREAD | _S_IWRITE);
#else
            const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
#endif
            if (fd >= 0) {
                closeDescriptor(fd);
                temporaryPath = candidate;
                return true;
            }
            if (errno != EEXIST)
                return false;
        }
        return false;
    }

    bool write(const std::string &temporaryPath, const std::string &bytes) override
    {
#ifdef _WIN32
        const int fd = ::_open(temporaryPath.c_str(), _O_WRONLY | _O_TRUNC | _O_BINARY);
#else
        const int fd = ::open(temporaryPath.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
#endif
        if (fd < 0)
            return false;
        bool ok = true;
        std::size_t done = 0;
        while (ok && done < bytes.size()) {
            const std::size_t chunk = std::min<std::size_t>(bytes.size() - done, 1u << 20);
#ifdef _WIN32
            const int written = ::_write(fd, bytes.data() + done, static_cast<unsigned>(chunk));
#else
            const ssize_t written = ::write(fd, bytes.data() + done, chunk);
#endif
            if (written > 0)
                done += static_cast<std::size_t>(written);
            else if (written < 0 && errno == EINTR)
                continue;
            else
                ok = false; // a full disk shows here, or as a short write
        }
        return closeDescriptor(fd) && ok;
    }

    bool sync(const std::string &temporaryPath) override
    {
#ifdef _WIN32
        const int fd = ::_open(temporaryPath.c_str(), _O_WRONLY | _O_BINARY);
        if (fd < 0)
            return false;
        const bool ok = ::_commit(fd) == 0;
#else
        const int fd = ::open(temporaryPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool ok = ::fsync(fd) == 0;
#endif
        return closeDescriptor(fd) && ok;
    }

    bool copyPermissions(const std::string &fromPath, const std::string &toPath) override
    {
#ifdef _WIN32
        std::error_code error;
        const stdfs::file_status from = stdfs::status(fromPath, error);
        if (error)
            return !stdfs::exists(from); // a new file keeps what the create gave it
        stdfs::permissions(toPath, from.permissions(), error);
        return !error;
#else
        struct stat from
        {
        };
        if (::stat(fromPath.c_str(), &from) != 0) {
            if (errno != ENOENT)
                return false;
            // A new file gets what an ordinary create would give it.
            const mode_t mask = ::umask(0);
            ::umask(mask);
            return ::chmod(toPath.c_str(), 0666 & ~mask) == 0;
        }
        struct stat to
        {
        };
        if (::stat(toPath.c_str(), &to) != 0)
            return false;
        // Keeping the owner only works with the rights to do so (a save run
        // by an administrator); anyone else keeps the file as their own.
        if (from.st_uid != to.st_uid || from.st_gid != to.st_gid) {
            [[maybe_unused]] const int ignored = ::chown(toPath.c_str(), from.st_uid, from.st_gid);
        }
        return ::chmod(toPath.c_str(), from.st_mode & 07777) == 0;
#endif
    }

    bool rename(const std::string &fromPath, const std::string &toPath) override
    {
        std::error_code error;
        stdfs::rename(fromPath, toPath, error);
        return !error;
    }

    void syncFolderOf(const std::string &path) override
    {
#ifndef _WIN32
        // The new directory entry durable too, not only the content.
        const stdfs::path folder = stdfs::path(path).parent_path();
        const int fd =
            ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
#else
        (void)path;
#endif
    }

    bool remove(const std::string &path) override
    {
        std::error_code error;
        return stdfs::remove(path, error) && !error;
    }

    bool exists(const std::string &path) override
    {
        std::error_code error;
        const stdfs::file_status status = stdfs::symlink_status(path, error);
        // A file we cannot look at may still be there: taking it for absent
        // would replace it without a backup, so it counts as present.
        if (error && status.type() != stdfs::file_type::not_found)
            return true;
        return stdfs::exists(status);
    }

    bool canWrite(const std::string &path) override
    {
#ifdef _WIN32
        const int fd = ::_open(path.c_str(), _O_WRONLY | _O_BINARY);
#else
        // Not blocking on a FIFO; the open itself is the whole test.
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
#endif
        if (fd < 0)
            return false;
        closeDescriptor(fd);
        return true;
    }

private:
    static bool closeDescriptor(int fd)
    {
#ifdef _WIN32
        return ::_close(fd) == 0;
#else
        return ::close(fd) == 0;
#endif
    }

    std::mt19937 m_random;
};

// One file of the save and how far its replacement has gone, so a failure
// can undo exactly what was done.
struct Target
{
    std::string path;
    const std::string *bytes = nullptr;
    bool existed = false;
    std::string temporary; // written and synced, not yet in place
    std::string backup;    // reserved name, then the original moved aside
    bool movedAside = false;
    bool placed = false;
};

std::string comparable(const std::string &path)
{
    std::error_code error;
    stdfs::path normal = stdfs::weakly_canonical(path, error);
    if (error)
        normal = stdfs::path(path).lexically_normal();
    return normal.string();
}

bool sameFile(const std::string &a, const std::string &b)
{
    std::error_code error;
    if (stdfs::equivalent(a, b, error) && !error)
        return true;
    return comparable(a) == comparable(b);
}

// A symbolic link keeps pointing at the file it names: its target is what
// gets replaced.
std::string replacedPath(const std::string &path)
{
    std::error_code error;
    if (!path.empty() && stdfs::is_symlink(path, error)) {
        const stdfs::path target = stdfs::canonical(path, error);
        if (!error)
            return target.string();
    }
    return path;
}

// Each file once, with the bytes of the first entry that names it.
std::vector<Target>
distinctTargets(const std::vector<std::pair<std::string, const std::string *>> &files)
{
    std::vector<Target> targets;
    for (const auto &[path, bytes] : files) {
        bool seen = false;
        for (const Target &target : targets)
            seen = seen || sameFile(target.path, path);
        if (seen)
            continue;
        Target target;
        target.path = replacedPath(path);
        target.bytes = bytes;
        targets.push_back(std::move(target));
    }
    return targets;
}

// Everything that can fail without touching an original: the complete,
// synced temporary and a reserved backup name.
bool prepare(Target &target, SaveFileSystem &fs)
{
    target.existed = fs.exists(target.path);
    if (target.existed && !fs.canWrite(target.path))
        return false;

    std::string temporary;
    if (!fs.createTemporary(target.path, temporary))
        return false;
    target.temporary = temporary;
    if (!fs.write(target.temporary, *target.bytes) || !fs.sync(target.temporary) ||
        !fs.copyPermissions(target.path, target.temporary))
        return false;

    if (target.existed) {
        std::string backup;
        if (!fs.createTemporary(target.path, backup))
            return false;
        target.backup = backup;
    }
    return true;
}

bool replace(Target &target, SaveFileSystem &fs)
{
    if (target.existed) {
        if (!fs.rename(target.path, target.backup))
            return false;
        target.movedAside = true;
    }
    if (!fs.rename(target.temporary, target.path))
        return false;
    target.temporary.clear();
    target.placed = true;
    return true;
}

// Each folder once, after all its renames: one sync makes them all durable.
void syncFolders(const std::vector<Target> &targets, SaveFileSystem &fs)
{
    std::vector<stdfs::path> synced;
    for (const Target &target : targets) {
        const stdfs::path folder = stdfs::path(target.path).parent_path();
        if (std::find(synced.begin(), synced.end(), folder) != synced.end())
            continue;
        synced.push_back(folder);
        fs.syncFolderOf(target.path);
    }
}

void rollBack(std::vector<Target> &targets, SaveFileSystem &fs)
{
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
        Target &target = *it;
        if (target.movedAside) {
            // Renaming the original back also drops the new file over it.
            if (fs.rename(target.backup, target.path))
                target.backup.clear();
        } else if (target.placed) {
            fs.remove(target.path); // a file this save created
        }
        if (!target.temporary.empty())
            fs.remove(target.temporary);
        // A backup still holding an original that could not be restored is
        // the only copy left, so it stays; an unused reservation goes.
        if (!target.backup.empty() && !target.movedAside)
            fs.remove(target.backup);
    }
}

bool saveAtomically(const std::vector<std::pair<std::string, const std::string *>> &files,
                    SaveFileSystem *fs)
{
    std::unique_ptr<SaveFileSystem> real;
    if (!fs) {
        real = makeRealFileSystem();
        fs = real.get();
    }

    std::vector<Target> targets = distinctTargets(files);
    bool ok = true;
    for (Target &target : targets)
        ok = ok && prepare(target, *fs);
    for (Target &target : targets)
        ok = ok && replace(target, *fs);
    if (!ok) {
        rollBack(targets, *fs);
        syncFolders(targets, *fs);
        return false;
    }
    syncFolders(targets, *fs);

    for (const Target &target : targets) {
        if (!target.backup.empty())
            fs->remove(target.backup);
    }
    return true;
}

} // namespace

std::unique_ptr<SaveFileSystem> makeRealFileSystem()
{
    return std::make_unique<RealFileSystem>();
}

bool saveFilesAtomically(const std::vector<FileContent> &files, SaveFileSystem *fs)
{
    std::vector<std::pair<std::string, const std::string *>> entries;
    for (const FileContent &file : files)
        entries.emplace_back(file.path, &file.bytes);
    return saveAtomically(entries, fs);
}

bool saveSameBytesAtomically(const std::vector<std::string> &paths, const std::string &bytes,
                             SaveFileSystem *fs)
{
    std::vector<std::pair<std::string, const std::string *>> entries;
    for (const std::string &path : paths)
        entries.emplace_back(path, &bytes);
    return saveAtomically(entries, fs);
}
