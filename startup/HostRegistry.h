#pragma once

#include "startup/StartupCore.h"

// Size of the host's path arrays: 259 characters and a NUL.
inline constexpr int kHostPathSize = 260;

// The host's registry utility (qzregut) behind RegistryApi.
class HostRegistry : public RegistryApi
{
public:
    int initializeProduct(const std::string &product, int flags) override;
    // Asks with an array of kHostPathSize bytes, as the host's callers do,
    // and hands back whatever text the utility left in it.
    int getInstallDir(const std::string &key, std::string &folder) override;
    int terminateProduct() override;
};
