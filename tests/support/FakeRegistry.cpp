#include "tests/support/FakeRegistry.h"

namespace testsupport {

int FakeRegistry::initializeProduct(const std::string &product, int flags)
{
    calls.push_back("initialize " + product + " " + std::to_string(flags));
    const int result = initializeResults.front();
    if (initializeResults.size() > 1)
        initializeResults.pop_front();
    return result;
}

int FakeRegistry::getInstallDir(const std::string &key, std::string &folder)
{
    calls.push_back("get " + key);
    const auto found = folders.find(key);
    if (found == folders.end())
        return 0;
    // The folder is filled whatever the result, so that a caller that
    // trusts a failed call shows.
    folder = found->second.folder;
    return found->second.result;
}

int FakeRegistry::terminateProduct()
{
    calls.push_back("terminate");
    return 1;
}

} // namespace testsupport
