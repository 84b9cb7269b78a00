#include "deck/SaveFileOps.h"

#include <filesystem>
#include <system_error>

// The file calls that the standard library does alike on every platform; the
// rest are in SaveFileOpsPosix.cpp and SaveFileOpsWin.cpp.
namespace fileops {

namespace stdfs = std::filesystem;

std::string followLink(const std::string &path)
{
    std::error_code error;
    if (!path.empty() && stdfs::is_symlink(path, error)) {
        const stdfs::path target = stdfs::canonical(path, error);
        if (!error)
            return target.string();
    }
    return path;
}

std::string normalPath(const std::string &path)
{
    std::error_code error;
    stdfs::path normal = stdfs::weakly_canonical(path, error);
    if (error || normal.is_relative()) {
        std::error_code absoluteError;
        normal = stdfs::absolute(path, absoluteError);
        if (absoluteError)
            normal = path;
        normal = normal.lexically_normal();
    }
    return normal.string();
}

} // namespace fileops
