#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// Lines as a file holds them: each ended by `end`, the last one too.
inline std::string joinLines(const std::vector<std::string> &lines, std::string_view end = "\n")
{
    std::string text;
    for (const std::string &line : lines) {
        text += line;
        text += end;
    }
    return text;
}

} // namespace testsupport
