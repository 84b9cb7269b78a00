#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The program keeps text and paths as UTF-8. On Windows the file system
// takes UTF-16: a path is converted where it meets a wide call or
// std::filesystem (whose narrow strings there are not UTF-8), so a path
// outside the ANSI code page works. The host's stand-ins take the same
// conversion from here.
namespace widetext {

#ifdef _WIN32
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view wide);
// An environment variable of this process, read in UTF-16 so a folder
// outside the ANSI code page comes through whole; empty when it is unset.
std::string environmentText(const char *name);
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

// A path's folder and name, and a name in a folder, as the program's text.
inline std::string parentOf(const std::string &path)
{
    return pathText(nativePath(path).parent_path());
}

inline std::string nameOf(const std::string &path)
{
    return pathText(nativePath(path).filename());
}

inline std::string inFolder(const std::string &folder, const std::string &name)
{
    return pathText(nativePath(folder) / nativePath(name));
}

// A hidden name beside `path`: "." and its name and `suffix`, in its folder.
inline std::string hiddenBeside(const std::string &path, std::string_view suffix)
{
    std::string name(1, '.');
    name += nameOf(path);
    name += suffix;
    return inFolder(parentOf(path), name);
}

} // namespace widetext
