#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Where the registry stand-in keeps the host's settings:
//  1. the file named by the environment variable TALLY_REGISTRY, when set;
//  2. on Windows, none: the registry is read instead (qzregut.h); this
//     names %APPDATA%\Tally\registry.ini only as the place of such a file;
//  3. elsewhere, Tally/registry.ini in the user's configuration folder
//     ($XDG_CONFIG_HOME, or ~/.config), else the first one that exists in
//     the system folders ($XDG_CONFIG_DIRS, or /etc/xdg).
// The file may not exist; the caller finds out when it reads it.
std::filesystem::path tallyRegistryFile();

inline constexpr const char *kRegistryFileVariable = "TALLY_REGISTRY";

// An environment variable's value; nullopt when it is unset or empty.
std::optional<std::string> environmentValue(const char *name);
