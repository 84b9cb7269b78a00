/*
 * Implements the append-only file on a POSIX descriptor, where -1 means closed and makes append
 * and sync fail.
 */
#include "deck/AppendFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

AppendFile::~AppendFile()
{
    close();
}

bool AppendFile::create(const std::string &path)
{
    close();
    m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
    return m_fd >= 0;
}

bool AppendFile::append(std::string_view bytes)
{
    if (m_fd < 0)
        return false;
    while (!bytes.empty()) {
        const ssize_t written = ::write(m_fd, bytes.data(), bytes.size());
        // A signal can interrupt write before any byte went out; the same bytes are tried again.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        // write may take fewer bytes than asked, so the loop goes on with the rest.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool AppendFile::sync()
{
#if defined(__APPLE__)
    return m_fd >= 0 && ::fsync(m_fd) == 0;
#else
    // fdatasync may skip metadata such as timestamps, but not the file size needed to read the
    // data back.
    return m_fd >= 0 && ::fdatasync(m_fd) == 0;
#endif
}

void AppendFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool AppendFile::isOpen() const
{
    return m_fd >= 0;
}
