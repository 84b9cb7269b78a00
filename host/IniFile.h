#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

// A profile file as Windows keeps them: [section] headers and key=value
// lines. Lines starting with ';' or '#' are comments (a ';' later in a line
// is part of the value, as paths may hold one). Names and values are trimmed
// of blanks and tabs, and names compare without regard to case. The first of
// two equal keys in a section wins.
class IniFile
{
public:
    // nullopt when the file cannot be read.
    static std::optional<IniFile> load(const std::string &path);
    static IniFile parse(std::string_view text);

    bool hasSection(std::string_view section) const;
    std::optional<std::string> value(std::string_view section, std::string_view key) const;

private:
    // Section and key names are kept folded to lower case.
    std::map<std::string, std::map<std::string, std::string>> m_sections;
};
