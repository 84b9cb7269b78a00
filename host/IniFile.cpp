/*
 * Turns profile text into a map of sections, each a map of keys to values, and answers look-ups
 * from it. Loading only gathers the bytes and hands them to the parser, which skips lines it
 * cannot use instead of failing. Names are folded the same way when stored and when looked up, and
 * the two must stay in step for look-ups to match.
 */
#include "host/IniFile.h"

#include <cstdio>
#include <filesystem>
#include <new>
#include <system_error>

namespace {

// A settings file is a few lines; one of this size is not one.
constexpr std::size_t kMaxSize = 16u << 20;

// The result is a view into the caller's text and lives no longer than that. Trimming also removes
// the CR of a CR LF line end.
std::string_view trimmed(std::string_view text)
{
    constexpr std::string_view blanks = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// Folds ASCII letters only, whatever the locale, so the bytes of UTF-8 names pass unchanged.
std::string folded(std::string_view name)
{
    std::string result(name);
    for (char &c : result) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

} // namespace

std::optional<IniFile> IniFile::load(const std::string &path)
{
    // Only a regular file is read: a folder or a FIFO in its place is a
    // file that cannot be read, and so is one that fails while it is read.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error) || error)
        return std::nullopt;
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file)
        return std::nullopt;
    std::string text;
    bool failed = false;
    // Running out of memory is caught here so that the file is still closed below.
    try {
        char buffer[4096];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0 && text.size() < kMaxSize)
            text.append(buffer, got);
        // fread stops short both at the end of the file and on an error; ferror tells them apart.
        // A text that reaches the size limit is refused whole, not cut.
        failed = std::ferror(file) != 0 || text.size() >= kMaxSize;
    } catch (const std::bad_alloc &) {
        failed = true;
    }
    std::fclose(file);
    if (failed)
        return std::nullopt;
    return parse(text);
}

IniFile IniFile::parse(std::string_view text)
{
    // Editors on Windows like to start the file with a byte-order mark.
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    if (text.substr(0, bom.size()) == bom)
        text.remove_prefix(bom.size());

    IniFile ini;
    // Stays valid while sections are added, because std::map does not move its elements.
    std::map<std::string, std::string> *section = nullptr;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[') {
            const auto close = line.find(']');
            // An unclosed header drops the keys after it instead of adding them to the previous
            // section. A repeated header continues the section it first opened.
            section = close == std::string_view::npos
                          ? nullptr
                          : &ini.m_sections[folded(trimmed(line.substr(1, close - 1)))];
            continue;
        }
        // The first '=' divides the line, so "a=b=c" stores "b=c" under "a".
        const auto equals = line.find('=');
        if (section == nullptr || equals == std::string_view::npos)
            continue;
        const std::string_view key = trimmed(line.substr(0, equals));
        if (!key.empty())
            section->emplace(folded(key), std::string(trimmed(line.substr(equals + 1))));
    }
    return ini;
}

bool IniFile::hasSection(std::string_view section) const
{
    return m_sections.count(folded(section)) != 0;
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const
{
    const auto s = m_sections.find(folded(section));
    if (s == m_sections.end())
        return std::nullopt;
    const auto k = s->second.find(folded(key));
    if (k == s->second.end())
        return std::nullopt;
    return k->second;
}
