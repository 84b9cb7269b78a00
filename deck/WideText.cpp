/*
 * Converts between UTF-8 and UTF-16 on Windows, and reads environment variables through the wide
 * call with the same two conversions. Each conversion calls the system twice, first to measure and
 * then to fill.
 */
#include "deck/WideText.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace widetext {

std::wstring widen(std::string_view utf8)
{
    // The system call treats a length of zero as an error, so empty text is answered here.
    if (utf8.empty())
        return {};
    const int size =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    // A failed measurement gives 0 and so an empty string.
    std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0)
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                              size);
    return wide;
}

std::string narrow(std::wstring_view wide)
{
    if (wide.empty())
        return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(),
                              size, nullptr, nullptr);
    return utf8;
}

std::string environmentText(const char *name)
{
    const std::wstring wideName = widen(name);
    std::wstring value(MAX_PATH, L'\0');
    DWORD length =
        ::GetEnvironmentVariableW(wideName.c_str(), value.data(), static_cast<DWORD>(value.size()));
    // When the buffer is too small the call returns the size needed, closing null included: a
    // value of 300 characters returns 301, and the second call then returns 300.
    if (length >= value.size()) {
        value.resize(length);
        length = ::GetEnvironmentVariableW(wideName.c_str(), value.data(),
                                           static_cast<DWORD>(value.size()));
    }
    if (length == 0 || length >= value.size())
        return {};
    value.resize(length);
    return narrow(value);
}

} // namespace widetext
#endif
