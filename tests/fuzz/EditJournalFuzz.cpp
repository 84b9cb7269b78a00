// The edit journal's reader on any bytes: a journal may be cut by a crash,
// damaged on disk or written by another version. It never crashes; what it
// reads as a journal, written again, reads back the same; and its changes
// replay on a deck without harm, whether or not they fit it.
#include "editor/EditJournal.h"
#include "tests/fuzz/FuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const ReadJournal read = readJournal(bytes);
    if (read.status == ReadJournal::Status::Damaged) {
        FUZZ_CHECK(!read.problem.empty());
        FUZZ_CHECK(read.changes.empty());
        return 0;
    }
    if (read.status == ReadJournal::Status::Empty)
        return 0;

    std::string again = journalHeader(read.owner, read.base);
    for (const JournalChange &change : read.changes)
        again += journalRecord(change);
    if (read.form)
        again += journalFormRecord(read.form);
    const ReadJournal reread = readJournal(again);
    FUZZ_CHECK(reread.status == ReadJournal::Status::Ok);
    FUZZ_CHECK(!reread.tornTail);
    FUZZ_CHECK(reread.owner == read.owner);
    FUZZ_CHECK(reread.base == read.base);
    FUZZ_CHECK(reread.changes == read.changes);
    FUZZ_CHECK(reread.form == read.form);

    LineList lines;
    lines.assign({"* LINE SIZE EQUATIONS", "L0010E A+B", "* END"});
    std::size_t replayed = 0;
    const bool all = replayJournal(read.changes, lines, &replayed);
    FUZZ_CHECK(all == (replayed == read.changes.size()));
    return 0;
}
