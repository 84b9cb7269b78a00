#include "deck/FileOps.h"

#include "deck/WideText.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

// The file calls that the standard library does alike on every platform; the
// rest are in FileOpsPosix.cpp and FileOpsWin.cpp.
namespace fileops {

namespace stdfs = std::filesystem;

namespace {
// How much a whole-file read takes from the file at a time.
constexpr std::size_t kReadPieceBytes = std::size_t(1) << 20;
} // namespace

std::size_t readBufferSize(std::size_t pieceSize, unsigned long long fileSize)
{
    constexpr std::size_t kSmallestBuffer = std::size_t(64) << 10;
    const std::size_t largest = std::max<std::size_t>(pieceSize, 1);
    const std::size_t smallest = std::min(kSmallestBuffer, largest);
    if (fileSize >= largest)
        return largest;
    return std::max(static_cast<std::size_t>(fileSize) + 1, smallest);
}

using widetext::nativePath;
using widetext::pathText;

std::vector<std::string> lockOrder(const std::vector<std::string> &paths)
{
    std::vector<std::string> folders;
    for (const std::string &path : paths) {
        const std::string folder = pathText(nativePath(path).parent_path());
        folders.push_back(normalPath(folder.empty() ? "." : folder));
    }
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    return folders;
}

std::string followLink(const std::string &path)
{
    std::error_code error;
    const stdfs::path native = nativePath(path);
    if (!path.empty() && stdfs::is_symlink(native, error)) {
        const stdfs::path target = stdfs::canonical(native, error);
        if (!error)
            return pathText(target);
    }
    return path;
}

std::string normalPath(const std::string &path)
{
    std::error_code error;
    const stdfs::path native = nativePath(path);
    stdfs::path normal = stdfs::weakly_canonical(native, error);
    if (error || normal.is_relative()) {
        std::error_code absoluteError;
        normal = stdfs::absolute(native, absoluteError);
        if (absoluteError)
            normal = native;
        normal = normal.lexically_normal();
    }
    return pathText(normal);
}

ReadResult readRegularFile(const std::string &path, std::string &bytes, bool forUpdate)
{
    // Room for the whole file at once, so a large file is not copied as the
    // string grows; the size is only a hint, the reading decides.
    std::error_code error;
    const std::uintmax_t size = stdfs::file_size(nativePath(path), error);
    std::string content;
    const ReadResult result =
        readRegularFileInPieces(path, forUpdate, kReadPieceBytes, [&](std::string_view piece) {
            if (content.empty() && !error && size > piece.size() && size <= content.max_size())
                content.reserve(static_cast<std::size_t>(size));
            content.append(piece);
        });
    if (result == ReadResult::Ok)
        bytes = std::move(content);
    return result;
}

} // namespace fileops
