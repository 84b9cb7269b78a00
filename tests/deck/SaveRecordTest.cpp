// The intent record's text: what the save writes reads back the same, and a
// record that a crash or a damaged disk changed reads as no record at all.

#include "deck/SaveRecord.h"

#include "tests/support/Printing.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace {

// GoogleTest finds it by argument-dependent lookup, which the check cannot see.
using testsupport::PrintTo; // NOLINT(misc-unused-using-decls)

using namespace std::string_literals;

// The paths hold what the text form must escape: a percent sign, line ends, a NUL and a byte above
// 0x7f. The rows of kDamages search for this record's text, such as "100%25", "length 5120" and
// "oldlength 3014", so a value changed here must be changed there too.
saverecord::Record twoFiles(saverecord::HashKind kind)
{
    saverecord::Record record;
    record.hashKind = kind;
    record.content = {5120, 0x3b1f0c9ad2e47a51};
    // The first file leaves its old content at zero, which gives the "oldlength 0" that a damage
    // row looks for; the second has the largest 64-bit hash. The s suffix keeps the NUL and the
    // byte after it, where a plain literal would end at the NUL.
    record.files = {
        {"/home/ann/100% sure/DECK.DAT",
         "/home/ann/100% sure/DECK.DAT.Ab12Cd.tmp",
         "/home/ann/100% sure/DECK.DAT.x9Y8z7.tmp",
         "",
         {},
         "2049:1835009:5120:1765900000.123456789"},
        {"/srv/line\nend\r/LINSZEQN.DAT",
         "",
         "",
         "/home/ann/.cache/DIZaRuvi/5d3e8a9c-LINSZEQN.DAT.Hj4Kl6.tmp\0\xe9"s,
         {3014, 0xffffffffffffffff},
         saverecord::kNoFile},
    };
    return record;
}

TEST(SaveRecordText, ReadsBackWhatItWritesOfEitherKind)
{
    for (const auto kind : {saverecord::HashKind::Word, saverecord::HashKind::Byte}) {
        const saverecord::Record record = twoFiles(kind);
        const std::string text = saverecord::text(record);
        EXPECT_EQ(text.find('\r'), std::string::npos) << "a path's line end is escaped";
        const std::optional<saverecord::Record> read = saverecord::parse(text);
        ASSERT_TRUE(read.has_value());
        EXPECT_TRUE(*read == record);
    }
}

// The text of the Word record above, changed in one way each.
struct Damage
{
    const char *name;
    // Takes the whole text and returns the damaged one. It is a plain function pointer, so the
    // rows' lambdas can capture nothing.
    std::string (*change)(const std::string &text);
};

// `from` replaced by `to` in the body, and the check made to match again, so
// the reader must refuse the field itself, not its check.
std::string rewritten(const std::string &text, std::string_view from, std::string_view to)
{
    // The last "check " starts the check line, so the same word inside a path does not cut the
    // body short.
    std::string body = text.substr(0, text.rfind("check "));
    const std::size_t at = body.find(from);
    if (at == std::string::npos) {
        // A row whose text is no longer found fails here by name; the unchanged text then also
        // stops the test at its ASSERT_NE.
        ADD_FAILURE() << "no \"" << from << "\" in the record";
        return text;
    }
    body.replace(at, from.size(), to);
    return body + "check " + saverecord::hashText(saverecord::byteHash(body)) + "\n";
}

// Rows that go through rewritten() carry a matching check and so test the reading of the fields.
// The others change the text directly.
const Damage kDamages[] = {
    {"CutShort", [](const std::string &text) { return text.substr(0, text.size() / 2); }},
    {"CheckLineWithoutItsLineEnd",
     [](const std::string &text) { return text.substr(0, text.size() - 1); }},
    {"AByteChanged",
     [](const std::string &text) {
         // The first 5120 becomes 6120, still a good number, and the check line stays as it was:
         // only the check can tell.
         std::string changed = text;
         changed[changed.find("5120")] = '6';
         return changed;
     }},
    {"Empty", [](const std::string &) { return std::string(); }},
    {"UnknownHeading",
     [](const std::string &text) { return rewritten(text, "save record 2", "save record 3"); }},
    {"AFieldBeforeAnyFile",
     [](const std::string &text) {
         return rewritten(text, "length 5120\n", "length 5120\nbackup x\n");
     }},
    {"UnknownKey",
     [](const std::string &text) { return rewritten(text, "oldlength", "newlength"); }},
    {"ALineWithoutAValue",
     [](const std::string &text) { return rewritten(text, "oldlength 0", "oldlength"); }},
    {"ABadEscape", [](const std::string &text) { return rewritten(text, "100%25", "100%zz"); }},
    {"AFileWithoutAName",
     [](const std::string &text) {
         return rewritten(text, "file /home/ann/100%25 sure/DECK.DAT", "file ");
     }},
    {"NoFile",
     [](const std::string &text) {
         return rewritten(
             text, text.substr(text.find("file "), text.rfind("check ") - text.find("file ")), "");
     }},
    {"ANumberTooLong",
     [](const std::string &text) {
         // The value is still 5120, so it is the count of digits that must be refused, not an
         // overflow.
         return rewritten(text, "length 5120", "length 000000000000000005120");
     }},
    {"ANumberNotANumber",
     [](const std::string &text) { return rewritten(text, "oldlength 3014", "oldlength 30x4"); }},
};

class DamagedRecord : public testing::TestWithParam<Damage>
{
};

TEST_P(DamagedRecord, IsNoRecord)
{
    const std::string whole = saverecord::text(twoFiles(saverecord::HashKind::Word));
    // The undamaged text has to parse first, or a reader that refuses everything would pass each
    // row.
    ASSERT_TRUE(saverecord::parse(whole).has_value());
    const std::string damaged = GetParam().change(whole);
    ASSERT_NE(damaged, whole);
    EXPECT_FALSE(saverecord::parse(damaged).has_value()) << damaged;
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedRecord, testing::ValuesIn(kDamages),
                         testsupport::RowName());

} // namespace
