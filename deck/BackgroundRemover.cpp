#include "deck/BackgroundRemover.h"

#include "deck/FileOps.h"

#include <system_error>

namespace {

void removeEach(const std::vector<std::string> &paths)
{
    for (const std::string &path : paths)
        fileops::removeFile(path);
}

} // namespace

BackgroundRemover::~BackgroundRemover()
{
    waitUntilDone();
}

void BackgroundRemover::removeAll(const std::vector<std::string> &paths)
{
    waitUntilDone();
    if (paths.empty())
        return;
    try {
        // The thread takes its own copy; `paths` stays for the case it
        // could not start.
        m_worker = std::thread(removeEach, paths);
    } catch (const std::system_error &) {
        removeEach(paths);
    }
}

void BackgroundRemover::waitUntilDone()
{
    if (m_worker.joinable())
        m_worker.join();
}
