/*
 * Checks the edit journal by building its bytes in memory, reading them back and replaying the
 * changes on a line list. The builders return the same values on each call, so a test can write
 * with one call and compare with the next. A journal is a header, then change records, then form
 * records. A cut or zero-filled end still reads as Ok with a torn tail, while harm before the end
 * refuses the whole journal. Replay depends on order, because each position counts the lines as
 * the earlier changes left them.
 */
#include "editor/EditJournal.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

ProcessIdentity someEditor()
{
    return {4242, "workstation 7", "0b1d-boot", 123456};
}

const JournalBase kBase{81234, 0x0123456789abcdefULL};

std::vector<JournalChange> someChanges()
{
    // Every byte value a line may hold, line ends among them.
    std::string allBytes;
    // The counter is an int because a char could not reach 256, and the loop would not end.
    for (int c = 0; c < 256; ++c)
        allBytes += static_cast<char>(c);
    // The positions only make sense in this order: the insert at 1 pushes "L0010E A+B" from index
    // 1 to index 2, where the remove expects it. Replay tests rely on these texts and indexes.
    return {
        {JournalChange::Kind::Insert, 1, {}, "* NEW", 1700000000},
        {JournalChange::Kind::Replace, 0, "* LINE SIZE EQUATIONS", allBytes, 1700000001},
        {JournalChange::Kind::Remove, 2, "L0010E A+B", {}, 1700000002},
    };
}

LineFields someForm()
{
    LineFields form;
    form.cardType = LineFields::Length;
    form.refNo = "0010";
    form.dataType = LineFields::Descriptor;
    // The line end inside the text checks that form text, like change text, survives a journal
    // whose records could otherwise be split by it.
    form.description = "TYPED\nWITH A LINE END";
    form.units = LineFields::NoUnits;
    form.min = "1";
    form.max = "";
    form.equation = "";
    return form;
}

std::string someJournal()
{
    std::string bytes = journalHeader(someEditor(), kBase);
    for (const JournalChange &change : someChanges())
        bytes += journalRecord(change);
    bytes += journalFormRecord(someForm());
    return bytes;
}

TEST(EditJournal, ReadsBackWhatWasWritten)
{
    const ReadJournal read = readJournal(someJournal());
    ASSERT_EQ(read.status, ReadJournal::Status::Ok) << read.problem;
    EXPECT_EQ(read.owner, someEditor());
    EXPECT_EQ(read.base, kBase);
    EXPECT_EQ(read.changes, someChanges());
    ASSERT_TRUE(read.form.has_value());
    EXPECT_EQ(*read.form, someForm());
    EXPECT_FALSE(read.tornTail);
}

TEST(EditJournal, TheLastFormRecordCountsAndAnEmptyOneSaysNone)
{
    // A record written from nullopt cancels the form before it, and the form record appended next
    // brings one back, so only the last one decides.
    std::string bytes = someJournal() + journalFormRecord(std::nullopt);
    EXPECT_FALSE(readJournal(bytes).form.has_value());
    LineFields later = someForm();
    later.description = "LATER";
    bytes += journalFormRecord(later);
    EXPECT_EQ(readJournal(bytes).form, later);
}

// A crash can cut the file at any byte: whatever came before the cut record
// is read, the cut record is dropped.
TEST(EditJournal, ACutAtEveryByteKeepsTheWholeRecordsBeforeIt)
{
    const std::string header = journalHeader(someEditor(), kBase);
    std::vector<std::size_t> recordEnds;
    std::string bytes = header;
    for (const JournalChange &change : someChanges()) {
        bytes += journalRecord(change);
        // Each entry is the offset just past a record, which is also the shortest cut that keeps
        // that record whole.
        recordEnds.push_back(bytes.size());
    }
    // The bound is inclusive so that the last round reads the uncut journal. A cut inside the
    // header leaves nothing to recover and must read as Empty, not Damaged.
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
        const ReadJournal read = readJournal(std::string_view(bytes).substr(0, cut));
        SCOPED_TRACE("cut at " + std::to_string(cut));
        if (cut < header.size()) {
            EXPECT_EQ(read.status, ReadJournal::Status::Empty);
            continue;
        }
        ASSERT_EQ(read.status, ReadJournal::Status::Ok) << read.problem;
        std::size_t whole = 0;
        // Counts the records that end at or before the cut. If the ends were 100, 150 and 400, a
        // cut at 170 would give 2, and the tail would be torn because 170 is not itself an end.
        while (whole < recordEnds.size() && recordEnds[whole] <= cut)
            ++whole;
        const std::vector<JournalChange> all = someChanges();
        EXPECT_EQ(read.changes, std::vector<JournalChange>(all.begin(), all.begin() + whole));
        const bool atRecordEnd =
            cut == header.size() || (whole > 0 && recordEnds[whole - 1] == cut);
        EXPECT_EQ(read.tornTail, !atRecordEnd);
    }
}

TEST(EditJournal, ZerosLeftAtTheEndByACrashAreATornTail)
{
    const std::string bytes = someJournal() + std::string(4096, '\0');
    const ReadJournal read = readJournal(bytes);
    ASSERT_EQ(read.status, ReadJournal::Status::Ok);
    EXPECT_TRUE(read.tornTail);
    EXPECT_EQ(read.changes.size(), 3u);
}

struct DamageCase
{
    // Becomes part of the test name through the lambda at the end of the instantiation, so it must
    // be unique and hold only letters, digits or underscores.
    const char *name;
    std::function<void(std::string &)> damage;
};

class EditJournalDamage : public ::testing::TestWithParam<DamageCase>
{
};

// Damage before the end is not a crash's doing: the journal is refused
// whole, rather than some of its changes made and others not.
TEST_P(EditJournalDamage, IsRefusedWithAReason)
{
    std::string bytes = someJournal();
    GetParam().damage(bytes);
    const ReadJournal read = readJournal(bytes);
    EXPECT_EQ(read.status, ReadJournal::Status::Damaged);
    EXPECT_FALSE(read.problem.empty());
    EXPECT_TRUE(read.changes.empty());
}

// Offset of the first record's first byte. It stands at namespace scope so that the lambdas below
// can use it without a capture.
const std::size_t kFirstRecord = journalHeader(someEditor(), kBase).size();

// Apart from the first case, each edit keeps the length of the journal, so the records stay at
// their offsets and only the changed bytes can cause the refusal. Flipping one bit with ^= 1 is
// sure to change the byte whatever it held.
INSTANTIATE_TEST_SUITE_P(
    Journal, EditJournalDamage,
    ::testing::Values(
        DamageCase{"NotAJournal", [](std::string &b) { b = "hello\nworld\n"; }},
        DamageCase{"AnotherVersion", [](std::string &b) { b[22] = '2'; }},
        DamageCase{"HeaderOwner", [](std::string &b) { b.replace(b.find("owner"), 5, "owned"); }},
        DamageCase{"AByteOfTheFirstRecord", [](std::string &b) { b[kFirstRecord + 30] ^= 1; }},
        DamageCase{"TheFirstRecordsLength", [](std::string &b) { b[kFirstRecord + 2] = '9'; }},
        DamageCase{"AnUnknownTag", [](std::string &b) { b[kFirstRecord] = 'X'; }}),
    [](const auto &instance) { return std::string(instance.param.name); });

TEST(EditJournal, ReplayMakesTheChangesOnTheLinesTheyStartFrom)
{
    LineList lines;
    lines.assign({"* LINE SIZE EQUATIONS", "L0010E A+B", "* END"});
    // Insert at 1, replace 0, remove 2: the second change finds its line.
    std::vector<JournalChange> changes = someChanges();
    ASSERT_TRUE(replayJournal(changes, lines));
    EXPECT_EQ(lines.lines(), (std::vector<std::string>{changes[1].after, "* NEW", "* END"}));
}

TEST(EditJournal, ReplayStopsAtAChangeThatDoesNotFitTheLines)
{
    LineList lines;
    lines.assign({"* OTHER CONTENT", "L0010E A+B", "* END"});
    // A start value no replay of three changes could give, so the check below proves that the
    // count was written.
    std::size_t replayed = 99;
    EXPECT_FALSE(replayJournal(someChanges(), lines, &replayed));
    // The insert carries no earlier text to compare and goes through. The replace then finds "*
    // OTHER CONTENT" where it expects "* LINE SIZE EQUATIONS", and replay stops with one change
    // made.
    EXPECT_EQ(replayed, 1u);
    std::vector<JournalChange> outOfRange{{JournalChange::Kind::Insert, 9, {}, "X", 0}};
    EXPECT_FALSE(replayJournal(outOfRange, lines));
}

} // namespace
