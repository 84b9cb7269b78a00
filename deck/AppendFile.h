#pragma once

#include <string>
#include <string_view>

// A file written only at its end, whose data can be made durable apart from
// the writing: the edit journal writes each record as it comes and syncs on
// another thread. One source per platform (AppendFilePosix.cpp,
// AppendFileWin.cpp). append() and sync() may run on two threads at once.
class AppendFile
{
public:
    AppendFile() = default;
    ~AppendFile();
    AppendFile(const AppendFile &) = delete;
    AppendFile &operator=(const AppendFile &) = delete;

    // A new, empty file at `path` for the owner alone, in place of any file
    // there; false when it cannot be made.
    bool create(const std::string &path);
    bool append(std::string_view bytes);
    // The data written so far on the disk.
    bool sync();
    void close();
    bool isOpen() const;

private:
#ifdef _WIN32
    void *m_handle = nullptr;
#else
    int m_fd = -1;
#endif
};
