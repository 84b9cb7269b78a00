#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

// The program keeps text and paths as UTF-8. On Windows the file system
// takes UTF-16: a path is converted where it meets a wide call or
// std::filesystem (whose narrow strings there are not UTF-8), so a path
// outside the ANSI code page works. host/WideText.h holds the same
// conversion for the host's stand-ins, which use nothing of the layers
// above.
namespace widetext {

#ifdef _WIN32
inline std::wstring widen(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    const int size =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0)
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                              size);
    return wide;
}

inline std::string narrow(std::wstring_view wide)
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
#endif

// A path of the file system from the program's text, and back.
inline std::filesystem::path nativePath(const std::string &text)
{
#ifdef _WIN32
    return std::filesystem::path(widen(text));
#else
    return std::filesystem::path(text);
#endif
}

inline std::string pathText(const std::filesystem::path &path)
{
#ifdef _WIN32
    return narrow(path.wstring());
#else
    return path.string();
#endif
}

} // namespace widetext
