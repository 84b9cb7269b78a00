/*
 * Implements the append-only file on a Win32 handle, where null means closed and makes append and
 * sync fail. Paths come in as UTF-8 and are widened for CreateFileW.
 */
#include "deck/AppendFile.h"

#include <windows.h>

#include <string>

namespace {

std::wstring widePath(const std::string &path)
{
    // The first call only counts the wide characters; the length passed has no terminator, so
    // wstring supplies it.
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(), size);
    return wide;
}

} // namespace

AppendFile::~AppendFile()
{
    close();
}

bool AppendFile::create(const std::string &path)
{
    close();
    // Append access without general write access puts each write at the end. Others may read,
    // rename or delete the file meanwhile, but not open it for writing.
    HANDLE file = CreateFileW(widePath(path).c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                              FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_HIDDEN, nullptr);
    // INVALID_HANDLE_VALUE is not null, so storing it would make isOpen() true.
    if (file == INVALID_HANDLE_VALUE)
        return false;
    m_handle = file;
    return true;
}

bool AppendFile::append(std::string_view bytes)
{
    if (!m_handle)
        return false;
    while (!bytes.empty()) {
        DWORD written = 0;
        // WriteFile takes a 32-bit length, so larger data goes in pieces of at most 1 GiB: 2.5 GiB
        // needs at least three writes.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        if (!WriteFile(m_handle, bytes.data(), chunk, &written, nullptr) || written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

bool AppendFile::sync()
{
    return m_handle && FlushFileBuffers(m_handle);
}

void AppendFile::close()
{
    if (m_handle)
        CloseHandle(m_handle);
    m_handle = nullptr;
}

bool AppendFile::isOpen() const
{
    return m_handle != nullptr;
}
