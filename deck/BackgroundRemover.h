#pragma once

#include <string>
#include <thread>
#include <vector>

// Removes files on a thread of its own. A save hands it the old copies it
// kept until the new files were in place: freeing a large file's blocks
// takes the file system longer than the save's last steps together, and the
// user need not wait for it. A copy whose removal was cut short (the
// process ended) is one of the save's own leftovers, which the next save or
// start removes.
class BackgroundRemover
{
public:
    BackgroundRemover() = default;
    // Waits for the removals it was given.
    ~BackgroundRemover();
    BackgroundRemover(const BackgroundRemover &) = delete;
    BackgroundRemover &operator=(const BackgroundRemover &) = delete;

    // Removes `paths` in order, after the removals given before; at once
    // when no thread can be had.
    void removeAll(const std::vector<std::string> &paths);
    // Returns once every removal given so far is done.
    void waitUntilDone();

private:
    std::thread m_worker;
};
