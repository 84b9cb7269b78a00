/*
 * Fills the placeholders of message texts. Each overload works on its own copy of the format, and
 * a scan for a further placeholder goes on behind the value just put in, so a "%s" inside a file
 * name is not taken for a placeholder.
 */
#include "ui/Messages.h"

#include <algorithm>
#include <string_view>

namespace msg {

namespace {

// Replaces the first "%s" at or after `from`; returns where the scan goes on.
std::size_t replaceNext(std::string &text, std::size_t from, const std::string &value)
{
    const std::size_t at = text.find("%s", from);
    if (at == std::string::npos)
        return std::string::npos;
    text.replace(at, 2, value);
    return at + value.size();
}

} // namespace

std::string format(const char *format, const std::string &value)
{
    std::string text = format;
    replaceNext(text, 0, value);
    return text;
}

std::string format(const char *format, const std::string &first, const std::string &second)
{
    std::string text = format;
    const std::size_t next = replaceNext(text, 0, first);
    if (next != std::string::npos)
        replaceNext(text, next, second);
    return text;
}

std::string format(const char *format, std::initializer_list<std::string> values)
{
    std::string text = format;
    std::size_t from = 0;
    for (const std::string &value : values) {
        const std::size_t s = text.find("%s", from);
        const std::size_t d = text.find("%d", from);
        // npos is the largest size_t, so min picks the nearer placeholder and gives npos only when
        // neither is left.
        const std::size_t at = std::min(s, d);
        if (at == std::string::npos)
            break;
        // Both placeholders are two characters long, so one length serves.
        text.replace(at, 2, value);
        from = at + value.size();
    }
    return text;
}

} // namespace msg
