/*
 * Turns a save's record into checked lines of text and back, and derives the paths where the
 * record and the copies around a save are kept. text() writes the heading, the content's
 * fingerprint, a group of lines for each file and last a check; parse() verifies that check before
 * it reads a field, then rebuilds the groups in line order. Paths pass through escaped() and
 * unescaped(), so those two must change together. Names in the state folder start with a hash of
 * the deck's normal path, so a later run finds them from the deck alone.
 */
#include "deck/SaveRecord.h"

#include "deck/FileFingerprint.h"
#include "deck/FileOps.h"
#include "deck/SaveFileSystem.h"
#include "deck/WideText.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>

namespace stdfs = std::filesystem;

namespace saverecord {

namespace {

// The new content of an interrupted save kept aside by its recovery.
constexpr std::string_view kInterruptedSuffix = ".interrupted-save";
constexpr std::string_view kRecordSuffix = ".dizaruvi-save";
constexpr std::string_view kRecordHeading = "DIZaRuvi save record 2";
// The heading of records written before the content's hash was taken word
// by word; still read, so a save interrupted before an update is finished.
constexpr std::string_view kByteHashRecordHeading = "DIZaRuvi save record 1";

// Paths are kept one to a line whatever bytes they hold.
std::string escaped(const std::string &path)
{
    std::string text;
    for (const char c : path) {
        // The percent sign is escaped too, as it opens a code: a name holding the literal text %0A
        // is written %250A and does not come back as a line break.
        if (c == '%' || c == '\n' || c == '\r') {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", static_cast<unsigned char>(c));
            text += code;
        } else {
            text += c;
        }
    }
    return text;
}

std::optional<std::string> unescaped(std::string_view text)
{
    std::string path;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            path += text[i];
            continue;
        }
        // Both digits must lie inside the text: "%0A" has i + 2 = 2 below its size of 3, while
        // "%0" has size 2 and is refused.
        if (i + 2 >= text.size())
            return std::nullopt;
        unsigned value = 0;
        if (std::sscanf(std::string(text.substr(i + 1, 2)).c_str(), "%2x", &value) != 1)
            return std::nullopt;
        path += static_cast<char>(value);
        i += 2;
    }
    return path;
}

// Succeeds only when the whole text is one number that fits 64 bits. Twenty characters hold the
// largest such value in decimal.
bool parseNumber(std::string_view text, int base, std::uint64_t &value)
{
    if (text.empty() || text.size() > 20)
        return false;
    char *end = nullptr;
    const std::string digits(text);
    // strtoull sets errno only on failure, so an error left by an earlier call would refuse a good
    // number.
    errno = 0;
    value = std::strtoull(digits.c_str(), &end, base);
    return errno == 0 && end == digits.c_str() + digits.size();
}

std::string deckKey(const std::string &deck)
{
    return hashText(byteHash(fileops::normalPath(deck)));
}

} // namespace

std::uint64_t byteHash(std::string_view bytes)
{
    // Records on disk and file names in the state folder depend on these two constants; with
    // others, neither would be recognised again.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        // Where char is signed, a byte such as 0xE9 would otherwise be sign-extended and change
        // the upper bits as well.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string hashText(std::uint64_t hash)
{
    // Sixteen digits and the closing null; leading zeros stay, so 255 becomes 00000000000000ff.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// The kind must be that of the record compared with, or unchanged content may not match.
Fingerprint contentFingerprint(std::string_view bytes, HashKind kind)
{
    return {bytes.size(), kind == HashKind::Word ? contentHash(bytes) : byteHash(bytes)};
}

std::string text(const Record &record)
{
    std::string written =
        std::string(record.hashKind == HashKind::Byte ? kByteHashRecordHeading : kRecordHeading) +
        "\n";
    written += "length " + std::to_string(record.content.length) + "\n";
    written += "hash " + hashText(record.content.hash) + "\n";
    // The "file" line has to lead its group, because parse() starts a new File there and gives the
    // following lines to it.
    for (const File &file : record.files) {
        written += "file " + escaped(file.target) + "\n";
        written += "temporary " + escaped(file.temporary) + "\n";
        written += "backup " + escaped(file.backup) + "\n";
        written += "recovery " + escaped(file.recovery) + "\n";
        written += "oldlength " + std::to_string(file.old.length) + "\n";
        written += "oldhash " + hashText(file.old.hash) + "\n";
        // Left out when empty, since parse() refuses a "was" line without a value.
        if (!file.was.empty())
            written += "was " + escaped(file.was) + "\n";
    }
    // A record cut short or changed does not pass for a whole one.
    written += "check " + hashText(byteHash(written)) + "\n";
    return written;
}

std::optional<Record> parse(std::string_view text)
{
    // The last match is taken because a path may contain "check " itself, and it must start a
    // line.
    const std::size_t checkAt = text.rfind("check ");
    if (checkAt == std::string_view::npos || (checkAt > 0 && text[checkAt - 1] != '\n'))
        return std::nullopt;
    std::uint64_t check = 0;
    std::string_view checkLine = text.substr(checkAt + 6);
    if (checkLine.empty() || checkLine.back() != '\n' ||
        !parseNumber(checkLine.substr(0, checkLine.size() - 1), 16, check) ||
        check != byteHash(text.substr(0, checkAt)))
        return std::nullopt;

    Record record;
    std::vector<std::pair<std::string_view, std::string_view>> fields;
    std::string_view rest = text.substr(0, checkAt);
    bool first = true;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        if (first) {
            if (line == kByteHashRecordHeading)
                record.hashKind = HashKind::Byte;
            else if (line != kRecordHeading)
                return std::nullopt;
            first = false;
            continue;
        }
        // Only the first blank separates, so a path with blanks stays whole: "file /a b" gives
        // "file" and "/a b".
        const std::size_t blank = line.find(' ');
        if (blank == std::string_view::npos)
            return std::nullopt;
        fields.emplace_back(line.substr(0, blank), line.substr(blank + 1));
    }
    for (const auto &[key, value] : fields) {
        std::uint64_t number = 0;
        // A length or hash that is no number falls through to the branches below, which know
        // neither key, and the record is refused.
        if (key == "length" && parseNumber(value, 10, number)) {
            record.content.length = number;
        } else if (key == "hash" && parseNumber(value, 16, number)) {
            record.content.hash = number;
        } else if (key == "file") {
            const auto path = unescaped(value);
            if (!path || path->empty())
                return std::nullopt;
            // The other members start empty, so a group without a "was" line is still read.
            record.files.push_back({*path, {}, {}, {}, {}, {}});
        } else if (record.files.empty()) {
            return std::nullopt;
        } else {
            File &file = record.files.back();
            const auto path = unescaped(value);
            if (key == "temporary" && path)
                file.temporary = *path;
            else if (key == "backup" && path)
                file.backup = *path;
            else if (key == "recovery" && path)
                file.recovery = *path;
            else if (key == "was" && path && !path->empty())
                file.was = *path;
            else if (key == "oldlength" && parseNumber(value, 10, number))
                file.old.length = number;
            else if (key == "oldhash" && parseNumber(value, 16, number))
                file.old.hash = number;
            else
                return std::nullopt;
        }
    }
    // The recovery takes the first file as the deck, so a record must name at least one.
    if (record.files.empty())
        return std::nullopt;
    return record;
}

std::string besideDeck(const std::string &deck)
{
    return besideDeck(deck, kRecordSuffix);
}

std::string inStateFolder(const std::string &deck, SaveFileSystem &fs)
{
    return inStateFolder(deck, fs.stateFolder(), kRecordSuffix);
}

std::string besideDeck(const std::string &deck, std::string_view suffix)
{
    return widetext::hiddenBeside(deck, suffix);
}

std::string inStateFolder(const std::string &deck, const std::string &stateFolder,
                          std::string_view suffix)
{
    if (stateFolder.empty())
        return {};
    return widetext::inFolder(stateFolder, deckKey(deck) + std::string(suffix));
}

// The key keeps decks of the same name in different folders apart; the deck's name after it lets a
// person recognise the copy.
std::string interruptedCopy(const std::string &deck, SaveFileSystem &fs)
{
    const std::string folder = fs.stateFolder();
    if (folder.empty())
        return {};
    return widetext::inFolder(folder, deckKey(deck) + "-" + widetext::nameOf(deck) +
                                          std::string(kInterruptedSuffix));
}

std::string interruptedCopy(const std::string &deck)
{
    return widetext::hiddenBeside(deck, kInterruptedSuffix);
}

// The recovery sweeps the cache folder by this base, so copies made under another scheme would
// stay behind.
std::string recoveryCopyBase(const std::string &deck, const std::string &target)
{
    return deckKey(deck) + "-" + widetext::nameOf(target);
}

} // namespace saverecord
