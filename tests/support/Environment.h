/*
 * Changes process environment variables for tests, where an absent value means that the variable
 * is not set, and puts the earlier state back at the end of a scope.
 */
#pragma once

#include "host/RegistryFile.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace testsupport {

inline void setEnvironment(const char *name, const std::optional<std::string> &value)
{
#ifdef _WIN32
    // An empty value makes _putenv_s remove the variable, so on Windows setting it to "" also
    // unsets it.
    _putenv_s(name, value ? value->c_str() : "");
#else
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
#endif
}

// Sets (or unsets) an environment variable for one scope.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char *name, const std::optional<std::string> &value)
        : m_name(name), m_saved(environmentValue(name))
    {
        setEnvironment(name, value);
    }
    ~ScopedEnvironment() { setEnvironment(m_name, m_saved); }
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    // Kept as a pointer, so the name must outlive this object.
    const char *m_name;
    std::optional<std::string> m_saved;
};

} // namespace testsupport
