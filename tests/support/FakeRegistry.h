#pragma once

#include "startup/StartupCore.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

// The host's registry utility answering as a test sets it up, recording
// every call in order.
class FakeRegistry : public RegistryApi
{
public:
    struct Answer
    {
        int result;
        std::string folder;
    };

    // What each initialisation answers; the last one repeats.
    std::deque<int> initializeResults{1};
    // The answer for each folder key, its folder given whatever the result;
    // a key not here answers 0 and leaves the folder alone.
    std::map<std::string, Answer> folders;
    std::vector<std::string> calls;

    int initializeProduct(const std::string &product, int flags) override;
    int getInstallDir(const std::string &key, std::string &folder) override;
    int terminateProduct() override;
};

} // namespace testsupport
