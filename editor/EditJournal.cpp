/*
 * Turns edits into journal text and reads that text back, all in memory. journalHeader makes the
 * start of a journal; journalRecord and journalFormRecord build payloads that framed wraps with
 * tag, length and checksum. readJournal walks a shrinking view of the bytes, header first and then
 * record by record, and checks the checksum before parseChange or parseForm sees a payload.
 * replayJournal makes the changes so read on a LineList, in order. Writers and parsers each spell
 * out the field order, so a change to one needs the same change in the other.
 */
#include "editor/EditJournal.h"

#include "deck/FileFingerprint.h"

#include <charconv>
#include <cstdio>

namespace {

constexpr std::string_view kMagic = "DIZaRuvi edit journal 1\n";
constexpr char kChangeTag = 'C';
constexpr char kFormTag = 'F';
// A record larger than this is damage, not a line: lines hold at most a few
// hundred bytes, and a form a few fields.
constexpr std::uint64_t kMaxPayload = std::uint64_t(64) * 1024 * 1024;

std::string hex(std::uint64_t value)
{
    // Sixteen digits, padded with zeros, and the terminator.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// The checksum covers the tag as well as the payload, so a change cannot pass as a form if its tag
// is altered. The length leaves out the closing line end: inserting "hello" at row 3 with time 0
// gives the payload "I 3 0 0 5\nhello", whose length is written as 15 though 16 bytes follow the
// head.
std::string framed(char tag, std::string_view payload)
{
    std::string record(1, tag);
    record += ' ' + std::to_string(payload.size()) + ' ' +
              hex(contentHash(std::string(1, tag) + std::string(payload))) + '\n';
    record += payload;
    record += '\n';
    return record;
}

// Reads fields from one line of text, left to right.
class Fields
{
public:
    explicit Fields(std::string_view text) : m_text(text) {}

    // Leaves `value` as it was when no number is there or it does not fit the type. What follows
    // the digits is not looked at: "12x" gives 12 and leaves "x" for the next read or atEnd to
    // refuse.
    template <typename Number> bool number(Number &value, int base = 10)
    {
        skipBlank();
        const auto [end, error] =
            std::from_chars(m_text.data(), m_text.data() + m_text.size(), value, base);
        if (error != std::errc() || end == m_text.data())
            return false;
        m_text.remove_prefix(static_cast<std::size_t>(end - m_text.data()));
        return true;
    }
    bool character(char &c)
    {
        skipBlank();
        if (m_text.empty())
            return false;
        c = m_text.front();
        m_text.remove_prefix(1);
        return true;
    }
    bool atEnd() const { return m_text.empty(); }

private:
    void skipBlank()
    {
        // One blank only, as the writers put between fields; from_chars skips none, so a number
        // after two blanks is refused.
        if (!m_text.empty() && m_text.front() == ' ')
            m_text.remove_prefix(1);
    }
    std::string_view m_text;
};

// Takes the bytes up to the next line end; false when there is none.
bool takeLine(std::string_view &bytes, std::string_view &line)
{
    const std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos)
        return false;
    line = bytes.substr(0, end);
    bytes.remove_prefix(end + 1);
    return true;
}

bool takeBytes(std::string_view &bytes, std::uint64_t size, std::string &into)
{
    // Compared in 64 bits before the casts below, so a huge length is refused rather than cut down
    // to a small one.
    if (size > bytes.size())
        return false;
    into.assign(bytes.substr(0, static_cast<std::size_t>(size)));
    bytes.remove_prefix(static_cast<std::size_t>(size));
    return true;
}

// The texts are taken by length, not by separator, so they may hold any byte. "R 4 100 3 0\nabc"
// removes row 4, with "abc" as `before` and an empty `after`; a byte too few or too many refuses
// the payload.
bool parseChange(std::string_view payload, JournalChange &change)
{
    std::string_view head;
    if (!takeLine(payload, head))
        return false;
    Fields fields(head);
    char kind = 0;
    std::uint64_t beforeSize = 0, afterSize = 0;
    if (!fields.character(kind) || !fields.number(change.row) || !fields.number(change.time) ||
        !fields.number(beforeSize) || !fields.number(afterSize) || !fields.atEnd())
        return false;
    if (kind != 'I' && kind != 'R' && kind != 'P')
        return false;
    // The letters are the enum's own values; a new Kind must also be let through by the test
    // above.
    change.kind = static_cast<JournalChange::Kind>(kind);
    return takeBytes(payload, beforeSize, change.before) &&
           takeBytes(payload, afterSize, change.after) && payload.empty();
}

bool parseForm(std::string_view payload, std::optional<LineFields> &form)
{
    // An empty payload withdraws the form an earlier record set.
    if (payload.empty()) {
        form.reset();
        return true;
    }
    std::string_view head;
    if (!takeLine(payload, head))
        return false;
    Fields fields(head);
    LineFields read;
    std::uint64_t sizes[5] = {};
    if (!fields.number(read.cardType) || !fields.number(read.dataType) ||
        !fields.number(read.units))
        return false;
    for (std::uint64_t &size : sizes)
        if (!fields.number(size))
            return false;
    if (!fields.atEnd())
        return false;
    // The same order as in journalFormRecord; sizes and texts are matched by place alone.
    std::string *texts[] = {&read.refNo, &read.description, &read.min, &read.max, &read.equation};
    for (int i = 0; i < 5; ++i)
        if (!takeBytes(payload, sizes[i], *texts[i]))
            return false;
    if (!payload.empty())
        return false;
    form = std::move(read);
    return true;
}

bool parseHeader(std::string_view &bytes, ReadJournal &journal)
{
    // The first line, the magic, was checked by the caller.
    std::string_view magic;
    std::string_view line;
    if (!takeLine(bytes, magic) || !takeLine(bytes, line))
        return false;
    // The prefix test comes first: it proves the line has six characters, without which substr(6)
    // could throw.
    if (line.substr(0, 6) != "owner " || !parseIdentity(std::string(line.substr(6)), journal.owner))
        return false;
    if (!takeLine(bytes, line) || line.substr(0, 5) != "base ")
        return false;
    Fields fields(line.substr(5));
    return fields.number(journal.base.size) && fields.number(journal.base.hash, 16) &&
           fields.atEnd();
}

// Drops what was read before the damage, so no caller replays part of a journal; the owner and
// base stay as far as they were read.
ReadJournal damaged(ReadJournal journal, std::string problem)
{
    journal.status = ReadJournal::Status::Damaged;
    journal.problem = std::move(problem);
    journal.changes.clear();
    journal.form.reset();
    return journal;
}

} // namespace

std::string journalHeader(const ProcessIdentity &owner, const JournalBase &base)
{
    return std::string(kMagic) + "owner " + formatIdentity(owner) + "\nbase " +
           std::to_string(base.size) + ' ' + hex(base.hash) + '\n';
}

std::string journalRecord(const JournalChange &change)
{
    std::string payload(1, static_cast<char>(change.kind));
    payload += ' ' + std::to_string(change.row) + ' ' + std::to_string(change.time) + ' ' +
               std::to_string(change.before.size()) + ' ' + std::to_string(change.after.size()) +
               '\n';
    payload += change.before;
    payload += change.after;
    return framed(kChangeTag, payload);
}

std::string journalFormRecord(const std::optional<LineFields> &form)
{
    if (!form)
        return framed(kFormTag, {});
    const LineFields &f = *form;
    std::string payload = std::to_string(f.cardType) + ' ' + std::to_string(f.dataType) + ' ' +
                          std::to_string(f.units);
    for (const std::string *text : {&f.refNo, &f.description, &f.min, &f.max, &f.equation})
        payload += ' ' + std::to_string(text->size());
    payload += '\n';
    for (const std::string *text : {&f.refNo, &f.description, &f.min, &f.max, &f.equation})
        payload += *text;
    return framed(kFormTag, payload);
}

ReadJournal readJournal(std::string_view bytes)
{
    ReadJournal journal;
    // Bytes that end inside the magic, or none at all, give the default status, Empty.
    if (bytes.size() < kMagic.size())
        return kMagic.substr(0, bytes.size()) == bytes ? journal
                                                       : damaged(journal, "not an edit journal");
    if (bytes.substr(0, kMagic.size()) != kMagic)
        return damaged(journal, "not an edit journal of this version");
    std::string_view rest = bytes;
    if (!parseHeader(rest, journal)) {
        // A header without its last line end was cut by the end of the
        // process that wrote it; one with all its lines is damaged.
        std::size_t ends = 0;
        // A whole header has three line ends. Cut within its base line it has two, and a fresh
        // ReadJournal is returned, without the owner already parsed.
        for (char c : bytes.substr(0, 512))
            ends += c == '\n';
        return ends < 3 ? ReadJournal{} : damaged(journal, "its header is damaged");
    }
    journal.status = ReadJournal::Status::Ok;
    while (!rest.empty()) {
        const std::size_t at = bytes.size() - rest.size();
        std::string_view head;
        const bool complete = takeLine(rest, head);
        Fields fields(head);
        char tag = 0;
        std::uint64_t size = 0, checksum = 0;
        // The bound on `size` also keeps `size + 1` below from wrapping round.
        const bool headRead = complete && fields.character(tag) && fields.number(size) &&
                              fields.number(checksum, 16) && fields.atEnd() &&
                              (tag == kChangeTag || tag == kFormTag) && size <= kMaxPayload;
        // A record that reaches the end of the file may have been cut by the
        // end of the process: it is dropped, with nothing after it to lose.
        const bool reachesEnd = !complete || (headRead ? size + 1 >= rest.size() : rest.empty());
        std::string payload;
        const bool whole =
            headRead && takeBytes(rest, size, payload) && !rest.empty() && rest.front() == '\n';
        const bool intact = whole && contentHash(std::string(1, tag) + payload) == checksum;
        // With a length of 15, a bad record counts as torn if at most 16 bytes follow its head;
        // with 17 or more, something comes after it and the whole journal is damaged.
        if (!intact) {
            if (reachesEnd) {
                journal.tornTail = true;
                break;
            }
            return damaged(journal, "record at byte " + std::to_string(at) + " is damaged");
        }
        rest.remove_prefix(1);
        bool parsed = false;
        if (tag == kChangeTag) {
            JournalChange change;
            parsed = parseChange(payload, change);
            if (parsed)
                journal.changes.push_back(std::move(change));
        } else {
            parsed = parseForm(payload, journal.form);
        }
        // The checksum matched, so this is no torn write: even a last record is refused here.
        if (!parsed)
            return damaged(journal, "record at byte " + std::to_string(at) + " is not understood");
    }
    return journal;
}

bool replayJournal(const std::vector<JournalChange> &changes, LineList &lines,
                   std::size_t *replayed)
{
    std::size_t done = 0;
    for (const JournalChange &change : changes) {
        const std::size_t count = lines.count();
        // Tested while still signed, before the cast makes it a large positive number.
        if (change.row < 0)
            break;
        const auto row = static_cast<std::size_t>(change.row);
        if (change.kind == JournalChange::Kind::Insert) {
            // Inserting at `count` appends: three lines take an insert at rows 0 to 3, but a
            // remove or replace only at 0 to 2.
            if (row > count)
                break;
            lines.insert(row, change.after);
        } else {
            if (row >= count || lines.at(row) != change.before)
                break;
            if (change.kind == JournalChange::Kind::Remove)
                lines.remove(row);
            else
                lines.replace(row, change.after);
        }
        ++done;
    }
    // Set on failure too: the first `done` changes are made and are not undone.
    if (replayed)
        *replayed = done;
    return done == changes.size();
}
