/*
 * Checks LineList, which keeps its lines in blocks limited by line count and by bytes. Most tests
 * make the same edits to a list and to a plain vector, then compare the two, so the vector says
 * what the list should hold. expectBalanced checks the sizes of the blocks, and expectStored walks
 * through them and compares each way of reaching a line. Edits come from a table of cases at block
 * edges, from pseudorandom sequences with fixed seeds, and from the list's own lines.
 */
#include "deck/LineList.h"
#include "deck/EquationFile.h"
#include "tests/support/Printing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

Lines numbered(std::size_t count)
{
    Lines lines;
    for (std::size_t i = 0; i < count; ++i)
        lines.push_back("line " + std::to_string(i));
    return lines;
}

// Every block but a lone one stays between the bounds, and together they
// hold exactly the lines counted.
void expectBalanced(const LineList &list)
{
    const std::vector<std::size_t> sizes = list.blockSizes();
    std::size_t total = 0;
    for (const std::size_t size : sizes) {
        EXPECT_LE(size, LineList::kMaxBlockLines);
        if (sizes.size() > 1) {
            EXPECT_GE(size, LineList::kMinBlockLines);
        }
        total += size;
    }
    EXPECT_EQ(total, list.count());
}

TEST(LineList, InsertsBeforeTheIndexAndAppendsAtTheEnd)
{
    LineList list;
    list.assign({"a", "c"});
    list.insert(1, "b");
    list.insert(0, "start");
    list.insert(list.count(), "end");
    // An index beyond the end is not an error: the line is appended.
    list.insert(list.count() + 5, "past the end");
    EXPECT_EQ(list.lines(), (Lines{"start", "a", "b", "c", "end", "past the end"}));
}

TEST(LineList, RemovesTheLineAtTheIndexAndNothingPastTheEnd)
{
    LineList list;
    list.assign({"a", "b", "c"});
    list.remove(1);
    EXPECT_EQ(list.lines(), (Lines{"a", "c"}));
    // Two lines are left, so index 2 is the first one past the end and must change nothing.
    list.remove(2);
    EXPECT_EQ(list.lines(), (Lines{"a", "c"}));
    list.remove(0);
    list.remove(0);
    EXPECT_TRUE(list.isEmpty());
    list.remove(0);
    EXPECT_TRUE(list.isEmpty());
    // A list that was emptied line by line must still take new lines.
    list.append("again");
    EXPECT_EQ(list.lines(), (Lines{"again"}));
}

TEST(LineList, FindsEveryLineAcrossBlockBoundaries)
{
    const Lines lines = numbered(3 * LineList::kBlockLines + 7);
    LineList list;
    list.assign(lines);
    // Makes sure that the lines really fill more than three blocks; otherwise the loop below would
    // cross too few boundaries to prove much.
    ASSERT_GT(list.blockSizes().size(), 3u);
    for (std::size_t i = 0; i < lines.size(); ++i)
        ASSERT_EQ(list.at(i), lines[i]) << "line " << i;
    EXPECT_EQ(Lines(list.begin(), list.end()), lines);
    expectBalanced(list);
}

// Edits at random places, including the ends and block edges, checked after
// each one against a plain vector: splits and merges must keep every line in
// its place.
TEST(LineList, StaysInStepWithAPlainVectorThroughSplitsAndMerges)
{
    Lines expected = numbered(2 * LineList::kMaxBlockLines);
    LineList list;
    list.assign(expected);
    // A fixed seed gives the same edits in each run, so a failing step can be reached again.
    std::uint64_t state = 42;
    auto random = [&state](std::size_t bound) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The low bits of such a generator repeat after short cycles, so only the upper 31 bits
        // are used.
        return static_cast<std::size_t>((state >> 33) % bound);
    };
    std::size_t mostBlocks = 0;
    for (int step = 0; step < 20000; ++step) {
        // Grow first, then shrink to a few lines, so blocks split and merge.
        const bool growing = step < 8000;
        mostBlocks = std::max(mostBlocks, list.blockSizes().size());
        const std::size_t choice = random(10);
        const std::size_t size = expected.size();
        // One past the last index is allowed, as an insert may go there. Choices 0 and 1 then
        // force the two ends, which random places would seldom hit in a long list.
        std::size_t at = random(size + 1);
        if (choice == 0)
            at = 0;
        else if (choice == 1)
            at = size;
        // While growing, seven choices of ten insert, about two remove and one replaces, so 8000
        // steps add some 4000 lines. After that one in ten inserts and about eight remove, which
        // brings the list down to a few lines well before the end.
        if ((growing ? choice < 7 : choice < 1) || size == 0) {
            const std::string line = "new " + std::to_string(step);
            expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(std::min(at, size)),
                            line);
            list.insert(at, line);
        } else if (at < size && choice == 9) {
            expected[at] = "replaced " + std::to_string(step);
            list.replace(at, expected[at]);
        } else {
            // The place may be one past the end here, and erasing there is not allowed in a
            // vector, so it is moved to the last line.
            at = std::min(at, size - 1);
            expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at));
            list.remove(at);
        }
        ASSERT_EQ(list.count(), expected.size()) << "step " << step;
        // Comparing all lines on each step would be slow, so that is done on every 97th. Below
        // eight lines each step is compared in full, since that is where the last blocks merge and
        // the list may become empty.
        if (step % 97 == 0 || expected.size() < 8) {
            ASSERT_EQ(list.lines(), expected) << "step " << step;
            expectBalanced(list);
        }
    }
    EXPECT_EQ(list.lines(), expected);
    expectBalanced(list);
    // These two show that the run did what it was meant to: many blocks came about by splitting,
    // and merging brought them back to one at most.
    EXPECT_GT(mostBlocks, 8u);
    EXPECT_LE(list.blockSizes().size(), 1u);
}

// What the stored form promises whatever the edits: blocks never empty nor
// over their line bound, a block of several lines within the byte limit,
// the numbering of blocks continuous, and every way of reading a line
// giving the same bytes as the plain vector.
void expectStored(const LineList &list, const Lines &expected)
{
    // A failing ASSERT leaves only this function, not the test that called it. A caller that goes
    // on with further edits has to ask HasFatalFailure itself.
    ASSERT_EQ(list.count(), expected.size());
    std::size_t index = 0;
    for (std::size_t b = 0; b < list.blockCount(); ++b) {
        const LineList::Block &block = list.block(b);
        // The index runs on across blocks, so a block's start must equal the number of lines in
        // all the blocks before it.
        ASSERT_EQ(list.blockStart(b), index) << "block " << b;
        ASSERT_GE(block.count(), 1u);
        ASSERT_LE(block.count(), LineList::kMaxBlockLines);
        // A lone line may exceed the byte limit, because a line is not split between blocks.
        if (block.count() > 1) {
            ASSERT_LE(block.bytes().size(), list.maxBlockBytes()) << "block " << b;
        }
        std::string joined;
        for (std::size_t i = 0; i < block.count(); ++i, ++index) {
            ASSERT_EQ(block.line(i), expected[index]) << "line " << index;
            ASSERT_EQ(list.at(index), expected[index]) << "line " << index;
            ASSERT_EQ(list.blockOf(index), b);
            ASSERT_EQ(block.lineEnd(i) - block.lineBegin(i), expected[index].size());
            // Every byte of a line is found in that line.
            for (std::size_t at = block.lineBegin(i); at < block.lineEnd(i); ++at)
                ASSERT_EQ(block.lineHolding(at), i) << "line " << index;
            joined += expected[index];
        }
        // Nothing stands between the lines in a block: "ab", "" and "c" are stored as "abc", and
        // only the offsets tell where each one begins.
        ASSERT_EQ(block.bytes(), joined) << "block " << b;
    }
    ASSERT_EQ(index, expected.size());
    ASSERT_EQ(Lines(list.begin(), list.end()), expected);
}

// CR and LF are included, as the list treats them as bytes like the others and not as line ends.
std::string everyByte()
{
    std::string bytes;
    for (int c = 0; c < 256; ++c)
        bytes += static_cast<char>(c);
    return bytes;
}

// One edit, made to the list and to the plain vector alike.
struct Edit
{
    // TakesItsOwnLinesAsInput counts from Insert to Extend and treats a kind it does not name as
    // Extend. A new kind has to be placed between the two and given its own case there.
    enum Kind { Insert, Remove, Replace, Append, Extend };
    Kind kind;
    // Append and Extend do not use the index; the table gives 0 for them.
    std::size_t index;
    // The default lets a row leave out the text, as in {Edit::Remove, 2}.
    std::string text = {};

    void apply(LineList &list) const
    {
        switch (kind) {
        case Insert:
            list.insert(index, text);
            break;
        case Remove:
            list.remove(index);
            break;
        case Replace:
            list.replace(index, text);
            break;
        case Append:
            list.append(text);
            break;
        case Extend:
            list.extendLast(text);
            break;
        }
    }

    // The vector's side states the rules that the list must follow: an insert past the end
    // appends, a removal past the end does nothing, and extending an empty list makes its first
    // line.
    void apply(Lines &lines) const
    {
        // Capped at the size, because an iterator past the end would be undefined behaviour even
        // if it were not used.
        const auto at = lines.begin() + static_cast<std::ptrdiff_t>(std::min(index, lines.size()));
        switch (kind) {
        case Insert:
            lines.insert(at, text);
            break;
        case Remove:
            if (index < lines.size())
                lines.erase(at);
            break;
        case Replace:
            // Unlike the other kinds, Replace does not check its index, so each edit must name a
            // line that exists.
            lines[index] = text;
            break;
        case Append:
            lines.push_back(text);
            break;
        case Extend:
            if (lines.empty())
                lines.push_back(text);
            else
                lines.back() += text;
            break;
        }
    }
};

struct StorageCase
{
    const char *name;
    std::size_t maxBlockBytes;
    Lines start;
    std::vector<Edit> edits;
    std::size_t blocksAfter; // 0: not checked
};

void PrintTo(const StorageCase &row, std::ostream *out)
{
    *out << row.name;
}

class LineListStorage : public ::testing::TestWithParam<StorageCase>
{
};

TEST_P(LineListStorage, KeepsEveryLineWholeAndInPlace)
{
    const StorageCase &row = GetParam();
    LineList list(row.maxBlockBytes);
    list.assign(row.start);
    Lines lines = row.start;
    expectStored(list, lines);
    // Checking after each edit shows a broken block at the edit that caused it, before a later one
    // can hide it.
    for (const Edit &edit : row.edits) {
        edit.apply(list);
        edit.apply(lines);
        expectStored(list, lines);
    }
    if (row.blocksAfter > 0) {
        EXPECT_EQ(list.blockCount(), row.blocksAfter);
    }
}

// Ten lines of four bytes in blocks of at most eight bytes: blocks of two
// lines, so line 2 starts the second block and line 1 ends the first.
const Lines kPairs = {"aaaa", "bbbb", "cccc", "dddd", "eeee",
                      "ffff", "gggg", "hhhh", "iiii", "jjjj"};
// 20 bytes exceed the limit of 16 in the cases that use it, so this line needs a block of its own.
const std::string kLong(20, 'L');

// Forty bytes at eight a block make the 5 blocks of the first case. A first line of "xxxx" keeps
// its block at exactly 8 bytes, while "xxxxx" makes 9 and forces a cut. In RemovalsMergeThinBlocks
// the first four lines shrink to one byte each and share a block, which leaves 4. In
// AppendAndExtendPastTheLimit "ab" and "cdef" share a block, "ghijklmnopq" has 11 bytes and sits
// alone, and the empty line and "r" start a third.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineListStorage,
    ::testing::Values(
        StorageCase{"CutToTheByteLimit", 8, kPairs, {}, 5},
        StorageCase{"InsertAtABlocksStart", 8, kPairs, {{Edit::Insert, 2, "x"}}, 0},
        StorageCase{"InsertAtABlocksEnd", 8, kPairs, {{Edit::Insert, 1, "x"}}, 0},
        StorageCase{"InsertFirstAndLast",
                    8,
                    kPairs,
                    {{Edit::Insert, 0, "x"}, {Edit::Insert, 11, "y"}, {Edit::Insert, 99, "z"}},
                    0},
        StorageCase{"RemoveAtBlockEdges",
                    8,
                    kPairs,
                    {{Edit::Remove, 2},
                     {Edit::Remove, 1},
                     {Edit::Remove, 0},
                     {Edit::Remove, 6},
                     {Edit::Remove, 99}},
                    0},
        StorageCase{"RemoveEveryLine",
                    8,
                    {"a", "b", "c"},
                    {{Edit::Remove, 1}, {Edit::Remove, 1}, {Edit::Remove, 0}},
                    0},
        StorageCase{"ReplaceAtBlockEdgesLongerAndShorter",
                    8,
                    kPairs,
                    {{Edit::Replace, 2, "xxxxxx"}, {Edit::Replace, 3, ""}, {Edit::Replace, 1, "y"}},
                    0},
        StorageCase{"ReplaceToExactlyTheLimit", 8, kPairs, {{Edit::Replace, 0, "xxxx"}}, 5},
        StorageCase{"ReplacePastTheLimitCutsTheBlock", 8, kPairs, {{Edit::Replace, 0, "xxxxx"}}, 0},
        StorageCase{"EmptyLines",
                    8,
                    {"", "", "", "a", ""},
                    {{Edit::Insert, 0, ""},
                     {Edit::Insert, 3, ""},
                     {Edit::Replace, 4, ""},
                     {Edit::Replace, 0, "x"},
                     {Edit::Remove, 5},
                     {Edit::Append, 0, ""}},
                    0},
        StorageCase{"EveryByteValue",
                    LineList::kMaxBlockBytes,
                    {everyByte(), "\r", std::string(1, '\0')},
                    {{Edit::Insert, 1, everyByte()},
                     {Edit::Replace, 0, everyByte() + everyByte()},
                     {Edit::Extend, 0, everyByte()}},
                    1},
        StorageCase{"LongLineInsertedMidBlockSitsAlone",
                    16,
                    kPairs,
                    {{Edit::Insert, 1, kLong}, {Edit::Insert, 0, kLong}, {Edit::Insert, 14, kLong}},
                    0},
        StorageCase{"LongLinesNextToEachOther",
                    16,
                    {kLong, kLong, "a", kLong},
                    {{Edit::Insert, 1, kLong}, {Edit::Remove, 3}, {Edit::Replace, 0, "x"}},
                    0},
        StorageCase{"LongLineShortenedJoinsANeighbour",
                    16,
                    {"a", kLong, "b"},
                    {{Edit::Replace, 1, "c"}},
                    1},
        StorageCase{"RemovalsMergeThinBlocks",
                    8,
                    kPairs,
                    {{Edit::Replace, 0, "a"},
                     {Edit::Replace, 1, "b"},
                     {Edit::Replace, 2, "c"},
                     {Edit::Replace, 3, "d"}},
                    4},
        StorageCase{"AppendAndExtendPastTheLimit",
                    8,
                    {},
                    {{Edit::Extend, 0, "ab"},
                     {Edit::Append, 0, "cd"},
                     {Edit::Extend, 0, "ef"},
                     {Edit::Append, 0, "gh"},
                     {Edit::Extend, 0, "ijklmnop"},
                     {Edit::Extend, 0, "q"},
                     {Edit::Append, 0, ""},
                     {Edit::Append, 0, "r"}},
                    3}),
    testsupport::RowName());

// A limit past an offset's reach, which only a multi-gigabyte block would
// need, is held to it; a line of any length is kept whole in a block of its
// own, which needs no offset.
TEST(LineList, ByteLimitStaysWithinAnOffsetsReach)
{
    // The limit is capped at the largest value of a 32-bit offset, and a limit of 0 is raised to
    // 1.
    EXPECT_EQ(LineList(std::size_t{1} << 40).maxBlockBytes(), std::size_t{0xFFFFFFFF});
    EXPECT_EQ(LineList(0).maxBlockBytes(), 1u);
    EXPECT_EQ(LineList().maxBlockBytes(), LineList::kMaxBlockBytes);
    // At one byte a block, empty lines can still share a block with each other or with "c", while
    // "ab" and "defgh" go over the limit and must stand alone.
    LineList list(1);
    const Lines lines = {"", "", "ab", "", "c", "defgh", ""};
    for (const std::string &line : lines)
        list.append(line);
    expectStored(list, lines);
}

// A load appends: blocks fill to kBlockLines, each cut to its bytes.
TEST(LineList, AppendFillsBlocksAndLeavesNoSpareRoom)
{
    const Lines lines = numbered(3 * LineList::kBlockLines + 7);
    LineList list;
    for (const std::string &line : lines)
        list.append(line);
    expectStored(list, lines);
    EXPECT_EQ(list.blockSizes(),
              (std::vector<std::size_t>{LineList::kBlockLines, LineList::kBlockLines,
                                        LineList::kBlockLines, 7}));
    // The last block is left out: it is still being filled and may hold spare room.
    for (std::size_t b = 0; b + 1 < list.blockCount(); ++b)
        EXPECT_EQ(list.spareBytes(b), 0u) << "block " << b;
}

// A line of the list itself given to an edit, however the edit moves the
// blocks it reads from.
TEST(LineList, TakesItsOwnLinesAsInput)
{
    // With a limit of 16, "short" and the 13 bytes of the last line each fit a block but not the
    // same one, so the edits both split and join blocks.
    const Lines start = {"short", kLong, "", "s", "mid size line"};
    for (std::size_t from = 0; from < start.size(); ++from) {
        for (int kind = Edit::Insert; kind <= Edit::Extend; ++kind) {
            if (kind == Edit::Remove)
                continue;
            for (std::size_t at = 0; at < start.size(); ++at) {
                // Each combination of source line, kind and place starts from a fresh list, so no
                // edit profits from how an earlier one left the blocks.
                LineList list(16);
                list.assign(start);
                Lines lines = start;
                // The text is copied before the list is edited, so the vector gets the line as it
                // was.
                const Edit edit{static_cast<Edit::Kind>(kind), at, lines[from]};
                // The list is given its own view, the vector a copy.
                switch (edit.kind) {
                case Edit::Insert:
                    // at returns a view into the list's own bytes, which the insert may move or
                    // overwrite while it still needs to read them.
                    list.insert(at, list.at(from));
                    break;
                case Edit::Replace:
                    list.replace(at, list.at(from));
                    break;
                case Edit::Append:
                    list.append(list.at(from));
                    break;
                default:
                    list.extendLast(list.at(from));
                    break;
                }
                edit.apply(lines);
                expectStored(list, lines);
            }
        }
    }
}

// Random edits of lines of every length around the byte limit, every byte
// value among them, checked against a plain vector.
TEST(LineList, StaysInStepWithAPlainVectorAcrossByteLimits)
{
    constexpr std::size_t kLimit = 64;
    std::uint64_t state = 7;
    auto random = [&state](std::size_t bound) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::size_t>((state >> 33) % bound);
    };
    auto randomLine = [&] {
        // Mostly short, some empty, some past the limit.
        const std::size_t choice = random(10);
        // One line in ten is empty, seven have up to 11 bytes, and two have up to 191, three times
        // the limit of 64, so that many of those need a block of their own.
        const std::size_t length = choice == 0 ? 0 : choice < 8 ? random(12) : random(3 * kLimit);
        std::string line(length, '\0');
        for (char &c : line)
            c = static_cast<char>(random(256));
        return line;
    };
    LineList list(kLimit);
    Lines lines;
    for (int step = 0; step < 6000; ++step) {
        const bool growing = step < 4000;
        const std::size_t size = lines.size();
        const std::size_t choice = random(12);
        Edit edit{Edit::Insert, random(size + 1), {}};
        // While growing, half the choices insert and two of twelve remove; afterwards two insert
        // and six remove. An empty list takes an insert whatever the choice, which also keeps
        // random(size) below from dividing by zero. A removal may draw the place one past the end
        // and then must change nothing.
        if (size == 0 || (growing ? choice < 6 : choice < 2))
            edit.text = randomLine();
        else if (choice < 8)
            edit.kind = Edit::Remove;
        else if (choice < 10)
            edit = {Edit::Replace, random(size), randomLine()};
        else
            edit = {choice == 10 ? Edit::Append : Edit::Extend, 0, randomLine()};
        edit.apply(list);
        edit.apply(lines);
        if (step % 50 == 0 || lines.size() < 4)
            expectStored(list, lines);
        // Stops at the first step that goes wrong, as the ASSERTs in expectStored end only that
        // function.
        ASSERT_FALSE(HasFatalFailure()) << "step " << step;
    }
    expectStored(list, lines);
}

TEST(LineList, SavesAsItsLinesWould)
{
    // Three lines more than one block can hold, so the saved text must run on correctly from one
    // block to the next.
    const Lines lines = numbered(LineList::kMaxBlockLines + 3);
    LineList list;
    list.assign(lines);
    for (const LineEnd end : {LineEnd::Lf, LineEnd::CrLf})
        EXPECT_EQ(serializeDeck(list, end), serializeDeck(lines, end));
    EXPECT_EQ(serializeDeck(LineList(), LineEnd::Lf), "");
}

} // namespace
