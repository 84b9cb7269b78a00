#pragma once

#include <string>

// Path helpers every layer uses; paths are the platform's own byte strings.

// Whether anything is at `path` (a link counts, wherever it points); an
// empty path names nothing.
bool pathExists(const std::string &path);

// Joins a folder and a name with the platform's separator.
std::string joinPath(const std::string &folder, const std::string &name);
