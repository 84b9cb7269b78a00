#pragma once

#include "deck/LineList.h"
#include "deck/ProcessIdentity.h"
#include "editor/LineFields.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The edit journal: the changes made to a deck since it was last loaded or
// saved, kept on disk beside it while the editor works, so that the work of
// an editor that ended without saving can be had back at the next start.
// It holds the changes only, never the deck: its size follows the work done.
//
// A header names the editor that writes it and the content the changes
// start from; then come records, each framed with its length and a checksum:
//
//   DIZaRuvi edit journal 1\n
//   owner <process identity>\n
//   base <size> <hash in hex>\n
//   <tag> <payload length> <checksum in hex>\n<payload>\n     (any number)
//
// A record is a change to one line (tag C) or the form's values not yet
// applied (tag F; the last one counts, an empty one says there are none).

// One change to one line, as the undo history keeps it.
struct JournalChange
{
    enum class Kind : char { Insert = 'I', Remove = 'R', Replace = 'P' };
    Kind kind = Kind::Insert;
    std::int64_t row = 0;
    std::string before;    // the line removed or replaced
    std::string after;     // the line inserted, or the replacement
    std::int64_t time = 0; // when it was made, seconds since 1970

    bool operator==(const JournalChange &) const = default;
};

// The deck content the changes start from: its size and contentHash.
struct JournalBase
{
    std::uint64_t size = 0;
    std::uint64_t hash = 0;

    bool operator==(const JournalBase &) const = default;
};

std::string journalHeader(const ProcessIdentity &owner, const JournalBase &base);
std::string journalRecord(const JournalChange &change);
// The form's values not yet applied; nullopt: none.
std::string journalFormRecord(const std::optional<LineFields> &form);

struct ReadJournal
{
    enum class Status {
        Ok,      // every record read (a torn last record dropped)
        Empty,   // cut inside its header: nothing to recover
        Damaged, // not a journal, another version's, or damaged before its end
    };
    Status status = Status::Empty;
    std::string problem; // for Damaged: what was wrong, and where
    ProcessIdentity owner;
    JournalBase base;
    std::vector<JournalChange> changes;
    std::optional<LineFields> form;
    bool tornTail = false; // a last record cut short (by a crash) was dropped
};

// Reads a journal as untrusted input: never throws, never trusts a length.
ReadJournal readJournal(std::string_view bytes);

// Makes the changes on `lines` in order. False, with `lines` as it was up to
// the change that did not fit (a line that is not what the change says it
// replaces or removes, a row out of range), when the journal does not belong
// to these lines.
bool replayJournal(const std::vector<JournalChange> &changes, LineList &lines,
                   std::size_t *replayed = nullptr);
