/*
 * Gives a test a real folder to work in, and helpers to fill it, look at it and act on it as
 * another user. The constructor makes a new folder and the destructor empties and removes it, so
 * files made inside need no cleaning up. The free functions share no state and take full paths.
 */
#include "tests/deck/ScratchFolder.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#ifndef _WIN32
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace stdfs = std::filesystem;

ScratchFolder::ScratchFolder()
{
#ifdef _WIN32
    for (unsigned n = 0;; ++n) {
        m_path = stdfs::temp_directory_path() /
                 ("dz_deck_" + std::to_string(std::rand()) + std::to_string(n));
        // False means the name is already taken, and the next n is tried; other errors throw.
        if (stdfs::create_directory(m_path))
            break;
    }
#else
    // mkdtemp writes the chosen name over the X's, so it needs a buffer of its own to change.
    std::string pattern = (stdfs::temp_directory_path() / "dz_deck_XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a scratch folder");
    m_path = pattern;
#endif
}

ScratchFolder::~ScratchFolder()
{
    // Errors are collected here because a destructor must not throw.
    std::error_code error;
    // Folders a test made read-only must be writable again to be emptied.
    for (auto it = stdfs::recursive_directory_iterator(m_path, error);
         !error && it != stdfs::recursive_directory_iterator(); it.increment(error)) {
        // This comes before the increment that enters the folder, so one without read permission
        // can still be listed.
        if (it->is_directory(error))
            stdfs::permissions(it->path(), stdfs::perms::owner_all, stdfs::perm_options::add,
                               error);
    }
    stdfs::remove_all(m_path, error);
}

void writeBytes(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string readBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives this text, which differs from the "" of an empty file.
    if (!in)
        return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> folderEntries(const stdfs::path &folder)
{
    std::set<std::string> names;
    for (const auto &entry : stdfs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

unsigned permissionBits(const std::string &path)
{
    return static_cast<unsigned>(stdfs::status(path).permissions() & stdfs::perms::mask);
}

#ifndef _WIN32
int runUnprivileged(const std::function<int()> &check)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        // Groups go first and the user last: once the user is no longer root, the groups could not
        // be changed. _exit skips the destructors and exit handlers copied from the parent.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
             ::setresuid(kNobody, kNobody, kNobody) != 0))
            ::_exit(120);
        ::_exit(check());
    }
    int status = 0;
    // 120 is kept for a failed change of user, so `check` must not return it.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 120)
        return -1;
    return WEXITSTATUS(status);
}
#endif
