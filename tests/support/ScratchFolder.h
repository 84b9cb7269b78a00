#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with all it
// holds (folders a test made read-only included) when the test ends.
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    const std::filesystem::path &path() const { return m_path; }
    std::string file(const std::string &name) const { return (m_path / name).string(); }
    // Writes `bytes` to a file below the folder, making the folders between,
    // and returns its path.
    std::filesystem::path write(const std::filesystem::path &relative,
                                const std::string &bytes) const;

private:
    std::filesystem::path m_path;
};

// The whole file, or nothing when it cannot be read. Files whose size the
// system does not tell (as under /proc) are read whole too.
std::string readFile(const std::filesystem::path &path);
// Replaces the file with exactly `bytes`; a failure fails the test.
void writeFile(const std::filesystem::path &path, const std::string &bytes);
// The names of the entries of a folder.
std::set<std::string> folderEntries(const std::filesystem::path &folder);
unsigned permissionBits(const std::string &path);

#ifndef _WIN32
// Runs `check` in a child process as the unprivileged user "nobody" (when
// the tests run as root, whom permission bits do not stop) and returns its
// exit code, or -1 when the child could not be run so.
int runUnprivileged(const std::function<int()> &check);
inline constexpr unsigned kNobody = 65534;
#endif

} // namespace testsupport
