#include "deck/BackgroundRemover.h"

#include "deck/SaveFileOps.h"

#include <memory>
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

void BackgroundRemover::removeAll(std::vector<std::string> paths)
{
    waitUntilDone();
    if (paths.empty())
        return;
    auto batch = std::make_shared<const std::vector<std::string>>(std::move(paths));
    try {
        m_worker = std::thread([batch] { removeEach(*batch); });
    } catch (const std::system_error &) {
        removeEach(*batch);
    }
}

void BackgroundRemover::waitUntilDone()
{
    if (m_worker.joinable())
        m_worker.join();
}
