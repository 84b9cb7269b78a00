#pragma once

#include <string>
#include <vector>

// The plain operations the editor's figures stand beside: what any program
// would do for the same result, measured in the same run.

// The C library's byte search over one buffer.
bool plainSearch(const std::string &bytes, const std::string &text);

// Reading a file into memory and splitting it into lines, as any program would.
std::vector<std::string> readAndSplit(const std::string &path);

// Writing bytes to a file with the syncs a save needs, nothing more: the
// file's content, then its folder, so the name is as durable as the bytes.
bool writeAndSync(const std::string &path, const std::string &bytes);
