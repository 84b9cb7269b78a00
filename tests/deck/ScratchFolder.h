#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string>

// A fresh folder under the system's temporary folder, removed with all it
// holds when the test ends.
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    const std::filesystem::path &path() const { return m_path; }
    std::string file(const std::string &name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

void writeBytes(const std::string &path, const std::string &bytes);
std::string readBytes(const std::string &path);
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
