/*
 * Does the bare work that the editor's search, load and save are timed against, with plain library
 * and system calls. The functions share no state. The write reports failure through its result, so
 * a caller can tell a timing of unfinished work.
 */
#include "bench/PlainReferences.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace stdfs = std::filesystem;

bool plainSearch(const std::string &bytes, const std::string &text)
{
#ifdef _WIN32
    return std::string_view(bytes).find(text) != std::string_view::npos;
#else
    return memmem(bytes.data(), bytes.size(), text.data(), text.size()) != nullptr;
#endif
}

// A newline ends a line rather than separating two, so "a\n\nb\n" gives "a", "" and "b" with no
// empty line after the last. A carriage return stays in its line.
std::vector<std::string> readAndSplit(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    in.seekg(0, std::ios::end);
    const auto size = static_cast<std::size_t>(in.tellg());
    in.seekg(0);
    std::string bytes(size, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));

    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        lines.emplace_back(bytes, start, end - start);
        start = end + 1;
    }
    return lines;
}

bool writeAndSync(const std::string &path, const std::string &bytes)
{
#ifdef _WIN32
    const int fd =
        ::_open(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
#endif
    if (fd < 0)
        return false;
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
#ifdef _WIN32
        const int written =
            ::_write(fd, bytes.data() + done, static_cast<unsigned>(bytes.size() - done));
#else
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
#endif
        // A write may take only part of the bytes, so the loop goes on from `done`; zero or an
        // error ends it.
        ok = written > 0;
        if (ok)
            done += static_cast<std::size_t>(written);
    }
#ifdef _WIN32
    ok = ::_commit(fd) == 0 && ok;
    return ::_close(fd) == 0 && ok;
#else
    // The call stands before `&& ok` so that the descriptor is closed even after a failed write or
    // sync.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    // A bare file name has an empty parent path, so the current folder is synced instead.
    const std::string folder = stdfs::path(path).parent_path().string();
    const int folderFd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return false;
    ok = ::fsync(folderFd) == 0 && ok;
    return ::close(folderFd) == 0 && ok;
#endif
}
