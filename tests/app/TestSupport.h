/*
 * Gives tests a private folder, temporary environment changes, readable row names and whole-file
 * reads. TempDir and ScopedEnvironment tie a change to a scope: the constructor makes it and the
 * destructor undoes it. The environment belongs to the whole process, so nested scopes for one
 * variable must end in reverse order, as locals do.
 */
#pragma once

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "host/RegistryFile.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with its
// contents at the end of the test.
class TempDir
{
public:
    TempDir()
    {
        static std::atomic<int> counter{0};
#ifdef _WIN32
        const auto pid = 0;
#else
        const auto pid = static_cast<long>(getpid());
#endif
        // With process id 4242 the first two folders are dz_app_4242_0 and dz_app_4242_1; the
        // counter is atomic so that two threads cannot draw the same number.
        m_path = std::filesystem::temp_directory_path() /
                 ("dz_app_" + std::to_string(pid) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempDir()
    {
        // With an error code a failed removal is not thrown; an exception leaving a destructor
        // would end the test program.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::filesystem::path &path() const
    {
        return m_path;
    }

    std::filesystem::path write(const std::filesystem::path &relative,
                                const std::string &text) const
    {
        auto file = m_path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

private:
    std::filesystem::path m_path;
};

// An empty optional unsets the variable. On Windows _putenv_s removes it for an empty string as
// well, so there a variable cannot be set to empty text.
inline void setEnvironment(const char *name, const std::optional<std::string> &value)
{
#ifdef _WIN32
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
    // Only the pointer is kept, so the text must outlive this object; a string literal does.
    const char *m_name;
    std::optional<std::string> m_saved;
};

// Names the rows of a parameter table after their `name` member.
struct RowName
{
    template <class Row> std::string operator()(const testing::TestParamInfo<Row> &row) const
    {
        return row.param.name;
    }
};

inline std::string readFile(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace testsupport
