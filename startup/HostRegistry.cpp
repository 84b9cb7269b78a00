/*
 * Passes calls on to the host's C functions, converting strings to C text and the filled path
 * array back.
 */
#include "startup/HostRegistry.h"

#include "host/qzregut.h"

#include <algorithm>
#include <array>

int HostRegistry::initializeProduct(const std::string &product, int flags)
{
    return QzRegInitializeProduct(product.c_str(), flags);
}

// The folder is overwritten even when the result is 0, so check the result first.
int HostRegistry::getInstallDir(const std::string &key, std::string &folder)
{
    std::array<char, kHostPathSize> buffer{};
    const int result = QzRegGetInstallDir(key.c_str(), buffer.data(), kHostPathSize);
    // The utility is trusted with the terminator no further than the array.
    folder.assign(buffer.begin(), std::find(buffer.begin(), buffer.end(), '\0'));
    return result;
}

int HostRegistry::terminateProduct()
{
    return QzRegTerminateProduct();
}
