#pragma once

// What is on disk before and after a window's command, for the tests that
// check a failed save or an odd load left both files as they were.

#include "tests/ui/UiTestSupport.h"

#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace uitest {

// One file as the user would find it: its bytes, its permission bits and its
// modification time, which tells a file left alone from one rewritten with
// the same bytes.
struct FileState
{
    std::string bytes;
    unsigned mode = 0;
    std::filesystem::file_time_type modified;
    bool operator==(const FileState &) const = default;
};

void PrintTo(const FileState &file, std::ostream *out);
FileState fileState(const std::filesystem::path &path);

// Every entry of a folder by name: a temporary left behind shows as an extra
// entry, a file emptied or half-written as other bytes.
using Folder = std::map<std::string, FileState>;

inline constexpr const char *kOpenMarkSuffix = ".dizaruvi-open";

// Leaves out the window's mark of the deck it has open.
Folder folderState(const std::filesystem::path &folder);
// The names in the deck's folder: the deck and the window's mark of it.
std::set<std::string> deckAndOpenMark(const TestInstall &install);

std::string deckFolder(const TestInstall &install);

// The deck's folder and the master copy's.
struct Folders
{
    Folder deck;
    Folder master;
    bool operator==(const Folders &) const = default;
};

void PrintTo(const Folders &folders, std::ostream *out);
Folders foldersOf(const TestInstall &install);

// The bytes a save writes for `lines` with LF line ends.
std::string textOf(const std::vector<std::string> &lines);

} // namespace uitest
