/*
 * Gives tests a folder of their own on disk, with helpers to write, read and list files, and a way
 * to run a check without root's rights. The constructor makes the folder under a name not yet
 * taken and the destructor empties and removes it, so paths taken from it are good only while the
 * object lives.
 */
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>
#include <system_error>

#ifndef _WIN32
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace testsupport {

namespace stdfs = std::filesystem;

ScratchFolder::ScratchFolder()
{
#ifdef _WIN32
    // A name that is its own short form ("DZ" and six hexadecimal digits),
    // so the paths the program shows in short form are the paths the tests
    // made; StartupWindowTest checks the short form on a longer name.
    std::random_device random;
    // create_directory returns false when the name is already there, so another is drawn; other
    // errors throw. The mask keeps the number to six digits, which with "DZ" and the final null
    // fill the nine bytes.
    for (;;) {
        char name[9];
        std::snprintf(name, sizeof name, "DZ%06X", static_cast<unsigned>(random() & 0xFFFFFFu));
        m_path = stdfs::temp_directory_path() / name;
        if (stdfs::create_directory(m_path))
            break;
    }
#else
    // mkdtemp writes the name it chose over the X's in this buffer, so m_path is set only
    // afterwards.
    std::string pattern = (stdfs::temp_directory_path() / "dz_test_XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a scratch folder");
    m_path = pattern;
#endif
}

ScratchFolder::~ScratchFolder()
{
    // The error_code overloads are used because a destructor must not throw.
    std::error_code error;
    // Folders a test made read-only must be writable again to be emptied.
    for (auto it = stdfs::recursive_directory_iterator(m_path, error);
         !error && it != stdfs::recursive_directory_iterator(); it.increment(error)) {
        // The iterator enters a folder on the next increment, so the rights are added before its
        // entries are read.
        if (it->is_directory(error))
            stdfs::permissions(it->path(), stdfs::perms::owner_all, stdfs::perm_options::add,
                               error);
    }
    stdfs::remove_all(m_path, error);
}

stdfs::path ScratchFolder::write(const stdfs::path &relative, const std::string &bytes) const
{
    // An absolute path here would replace m_path instead of being joined to it.
    stdfs::path file = m_path / relative;
    stdfs::create_directories(file.parent_path());
    writeFile(file, bytes);
    return file;
}

std::string readFile(const stdfs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::string bytes;
    std::error_code error;
    const std::uintmax_t size = stdfs::file_size(path, error);
    if (!error)
        bytes.reserve(static_cast<std::size_t>(size));
    // Read in blocks: decks in these tests reach 50 MB.
    std::string block(1 << 16, '\0');
    // The last, short read fails but still counts its bytes: 100,000 bytes come as 65,536, then
    // 34,464 by gcount(), and a third read of 0 ends the loop.
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0)
        bytes.append(block.data(), static_cast<std::size_t>(in.gcount()));
    return bytes;
}

void writeFile(const stdfs::path &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a write error that shows only then is seen by the check
    // below.
    out.close();
    EXPECT_TRUE(out.good()) << "cannot write " << path.string();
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
    // The check runs in a copy of the process: what it changes in memory, failed expectations
    // included, is lost, and only its exit code comes back.
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        // The groups go before the user, since a process that is no longer root may not change
        // them. _exit skips destructors and exit handlers, which belong to the parent.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
             ::setresuid(kNobody, kNobody, kNobody) != 0))
            ::_exit(120);
        ::_exit(check());
    }
    int status = 0;
    // A child ended by a signal also gives -1, and 120 is taken for the failed change of user, so
    // a check must not return it.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 120)
        return -1;
    return WEXITSTATUS(status);
}
#endif

} // namespace testsupport
