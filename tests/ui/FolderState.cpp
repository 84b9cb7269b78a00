/*
 * Reads a folder into a map from file name to bytes, permission bits and modification time, so
 * that two readings can be compared with ==, and prints them when they differ. foldersOf pairs the
 * deck's folder with the master copy's, both read through folderState, which calls fileState for
 * an entry. Nothing is cached: a new call reads the disk again.
 */
#include "tests/ui/FolderState.h"

#include "tests/support/ScratchFolder.h"

#include <utility>

namespace stdfs = std::filesystem;

namespace uitest {

// std::oct stays set on a stream, so std::dec has to follow the mode or the time would print in
// octal.
void PrintTo(const FileState &file, std::ostream *out)
{
    *out << "{" << file.bytes.size() << " bytes \"" << file.bytes.substr(0, 40)
         << (file.bytes.size() > 40 ? "...\"" : "\"") << ", mode " << std::oct << file.mode
         << std::dec << ", modified " << file.modified.time_since_epoch().count() << "}";
}

FileState fileState(const stdfs::path &path)
{
    return {readFile(path.string()), testsupport::permissionBits(path.string()),
            stdfs::last_write_time(path)};
}

Folder folderState(const stdfs::path &folder)
{
    Folder files;
    // The iterator's order is unspecified; the map sorts by name.
    for (const auto &entry : stdfs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The mark of the deck open in the window is there as long as the
        // window is, whatever its commands do.
        if (!name.ends_with(kOpenMarkSuffix))
            files[name] = fileState(entry.path());
    }
    return files;
}

std::set<std::string> deckAndOpenMark(const TestInstall &install)
{
    const std::string deck = stdfs::path(install.deckPath()).filename().string();
    // A deck X.DAT gives X.DAT and .X.DAT.dizaruvi-open.
    return {deck, "." + deck + kOpenMarkSuffix};
}

std::string deckFolder(const TestInstall &install)
{
    return stdfs::path(install.deckPath()).parent_path().string();
}

void PrintTo(const Folders &folders, std::ostream *out)
{
    for (const auto &[label, folder] :
         {std::pair{"deck folder", &folders.deck}, {"master folder", &folders.master}}) {
        *out << "\n  " << label << ":";
        for (const auto &[name, file] : *folder) {
            *out << "\n    " << name << " ";
            PrintTo(file, out);
        }
    }
}

Folders foldersOf(const TestInstall &install)
{
    return {folderState(deckFolder(install)), folderState(install.lineSizeEqnDir())};
}

std::string textOf(const std::vector<std::string> &lines)
{
    std::string text;
    // The last line gets its LF too, and no lines give an empty text.
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}

} // namespace uitest
