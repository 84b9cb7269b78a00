/*
 * Checks how equation decks are parsed, written, loaded and opened. A table first pins down
 * parseDeck and serializeDeck on whole strings; the tests after it use those two as the reference
 * for DeckReader, loadDeckFile and DeckContent, which do the same work piece by piece. cutCases
 * supplies the inputs they share, chosen so that line ends fall on the cuts. The file tests work
 * in a scratch folder and also check that a refused read leaves the caller's data as it was.
 */
#include "deck/EquationFile.h"

#include "deck/FileFingerprint.h"
#include "deck/LineList.h"

#include "tests/support/Printing.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace testsupport;

// GoogleTest finds it by argument-dependent lookup, which the check cannot see.
using testsupport::PrintTo; // NOLINT(misc-unused-using-decls)

using Lines = std::vector<std::string>;

// Every byte value but the two that end lines.
std::string everyLineByte()
{
    std::string bytes;
    // The counter is an int because a char could not hold 256, so the loop would not end. The
    // result has 254 bytes.
    for (int c = 0; c < 256; ++c) {
        if (c != '\n' && c != '\r')
            bytes += static_cast<char>(c);
    }
    return bytes;
}

// The saved text differs from the input bytes where the input lacks a last line end or mixes its
// line ends.
struct DeckCase
{
    const char *name;
    std::string bytes;
    Lines lines;
    LineEnd lineEnd;
    std::string saved; // what writing the parsed lines gives
};

class DeckRoundTrip : public testing::TestWithParam<DeckCase>
{
};

TEST_P(DeckRoundTrip, ParsesAndWritesBack)
{
    const DeckCase &c = GetParam();
    const DeckText deck = parseDeck(c.bytes);
    EXPECT_EQ(deck.lines, c.lines);
    EXPECT_EQ(deck.lineEnd, c.lineEnd);
    const std::string saved = serializeDeck(deck.lines, deck.lineEnd);
    EXPECT_EQ(saved, c.saved);
    // Reading back what was written must give the same lines even where the bytes changed: "a\nb"
    // is saved as "a\nb\n", which is still two lines.
    EXPECT_EQ(parseDeck(saved).lines, c.lines);
}

// The first line end found sets the one for the whole deck, and a CR without an LF after it is
// text. In "a\rb\r\nc\n" the first line is therefore "a\rb", the deck is CrLf, and c gains a CR
// when saved. A lone "\n" is one empty line, while an empty file has no lines at all.
INSTANTIATE_TEST_SUITE_P(
    Files, DeckRoundTrip,
    testing::Values(
        DeckCase{"CrLf",
                 "* one\r\nL0010D  \r\n",
                 {"* one", "L0010D  "},
                 LineEnd::CrLf,
                 "* one\r\nL0010D  \r\n"},
        DeckCase{
            "Lf", "* one\nL0010D  \n", {"* one", "L0010D  "}, LineEnd::Lf, "* one\nL0010D  \n"},
        DeckCase{"NoFinalLineEnd", "a\nb", {"a", "b"}, LineEnd::Lf, "a\nb\n"},
        DeckCase{"NoFinalCrLf", "a\r\nb", {"a", "b"}, LineEnd::CrLf, "a\r\nb\r\n"},
        DeckCase{"EmptyFile", "", {}, LineEnd::Lf, ""},
        DeckCase{"OneEmptyLine", "\n", {""}, LineEnd::Lf, "\n"},
        DeckCase{"EmptyLinesCrLf", "\r\n\r\n", {"", ""}, LineEnd::CrLf, "\r\n\r\n"},
        DeckCase{"EveryByteValue",
                 everyLineByte() + "\r\n",
                 {everyLineByte()},
                 LineEnd::CrLf,
                 everyLineByte() + "\r\n"},
        DeckCase{"LineOf300KeptWhole",
                 std::string(300, 'x') + "\ny\n",
                 {std::string(300, 'x'), "y"},
                 LineEnd::Lf,
                 std::string(300, 'x') + "\ny\n"},
        DeckCase{
            "LoneCrIsPartOfTheLine", "a\rb\r\nc\n", {"a\rb", "c"}, LineEnd::CrLf, "a\rb\r\nc\r\n"},
        DeckCase{"FirstLineEndDecides", "a\nb\r\nc\r\n", {"a", "b", "c"}, LineEnd::Lf, "a\nb\nc\n"},
        // A line ending in CR gets CR LF even in an LF deck, or it would lose the CR.
        DeckCase{"LastLineEndsInCr", "* one\r", {"* one\r"}, LineEnd::Lf, "* one\r\r\n"},
        DeckCase{"LineEndsInCrBeforeCrLf",
                 "a\nb\r\r\nc\n",
                 {"a", "b\r", "c"},
                 LineEnd::Lf,
                 "a\nb\r\r\nc\n"}),
    testsupport::RowName());

// Bytes whose line ends fall every way across the cuts between pieces: CR
// LF split, a CR not followed by LF at a cut, lines longer than a piece.
std::vector<std::string> cutCases()
{
    // In the row of 20 x the CR stands at offset 20, so it ends the third piece of 7 bytes and
    // starts the fifth piece of 5. Both sides of a cut at a CR are covered that way.
    return {"",
            "\n",
            "\r",
            "\r\n",
            "\n\n",
            "\r\n\r\n",
            "\r\r\n",
            "\n\r",
            "A",
            "A\n",
            "A\r",
            "A\r\n",
            "AB\r\nCD\nEF",
            "AB\nCD\r\nEF\r",
            "a\rb\r\nc\n",
            "a\nb\r\r\nc\n",
            "* one\r",
            "A\r\r\n\r",
            "ABCDEFGHIJ\r\nKLMNOPQRSTUV\r\n\r\nW",
            std::string(20, 'x') + "\r" + std::string(9, 'y') + "\r\n\n",
            everyLineByte() + "\r\n" + everyLineByte() + "\n"};
}

// Each view is copied into a string of its own, so the result stays valid when the list changes or
// goes away.
Lines linesOf(const LineList &list)
{
    Lines lines;
    for (const std::string_view line : list)
        lines.emplace_back(line);
    return lines;
}

// Text for failure messages: CR and LF are spelled out, and only the first 40 bytes are taken, as
// some inputs hold hundreds.
std::string shown(const std::string &bytes)
{
    std::string text;
    for (const char c : bytes.substr(0, 40))
        text += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return text;
}

// The lines a DeckReader makes of `bytes` cut at `cuts` (ascending offsets).
DeckText readInPieces(const std::string &bytes, const std::vector<std::size_t> &cuts)
{
    LineList list;
    DeckReader reader(list);
    std::size_t start = 0;
    for (const std::size_t cut : cuts) {
        // The offsets must not descend, since the unsigned difference would wrap round, and none
        // may lie past the end, where substr throws. A cut at 0 gives an empty first piece, which
        // the reader has to accept.
        reader.take(std::string_view(bytes).substr(start, cut - start));
        start = cut;
    }
    // The rest after the last cut, which is empty when the cut is at the end of the bytes.
    reader.take(std::string_view(bytes).substr(start));
    // Only here does the reader learn that no more bytes follow. Until then a last line without a
    // line end is still open, and a CR at the very end could be half of a CR LF.
    reader.finish();
    return {linesOf(list), reader.lineEnd()};
}

TEST(DeckReader, GivesParseDecksLinesWhereverTheBytesAreCut)
{
    for (const std::string &bytes : cutCases()) {
        const DeckText whole = parseDeck(bytes);
        // One cut at every place, then pieces of 1 to 7 bytes.
        for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
            const DeckText read = readInPieces(bytes, {cut});
            EXPECT_EQ(read.lines, whole.lines) << shown(bytes) << " cut at " << cut;
            EXPECT_EQ(read.lineEnd, whole.lineEnd) << shown(bytes) << " cut at " << cut;
        }
        for (std::size_t size = 1; size <= 7; ++size) {
            std::vector<std::size_t> cuts;
            // Stopping short of the end avoids an empty last piece: 8 bytes in pieces of 3 are cut
            // at 3 and 6, which gives 3, 3 and 2 bytes.
            for (std::size_t at = size; at < bytes.size(); at += size)
                cuts.push_back(at);
            const DeckText read = readInPieces(bytes, cuts);
            EXPECT_EQ(read.lines, whole.lines) << shown(bytes) << " in pieces of " << size;
            EXPECT_EQ(read.lineEnd, whole.lineEnd) << shown(bytes) << " in pieces of " << size;
        }
    }
}

TEST(LoadDeckFile, ReadsTheFileInPiecesAndHashesItInTheSamePass)
{
    ScratchFolder folder;
    const std::string path = folder.file("DECK.DAT");
    for (const std::string &bytes : cutCases()) {
        writeFile(path, bytes);
        const DeckText whole = parseDeck(bytes);
        // Pieces of one byte split each CR LF; kLoadPieceSize takes these short inputs in one
        // piece.
        for (const std::size_t pieceSize : {std::size_t(1), std::size_t(2), std::size_t(3),
                                            std::size_t(5), std::size_t(7), kLoadPieceSize}) {
            LoadedDeck deck;
            ASSERT_EQ(loadDeckFile(path, deck, pieceSize), ReadStatus::Ok);
            EXPECT_EQ(linesOf(deck.lines), whole.lines) << shown(bytes) << " by " << pieceSize;
            EXPECT_EQ(deck.lineEnd, whole.lineEnd) << shown(bytes) << " by " << pieceSize;
            // The hash is that of the raw bytes, line ends included, so it must not depend on the
            // piece size or on how the lines were parsed.
            EXPECT_EQ(deck.hash, contentHash(bytes)) << shown(bytes) << " by " << pieceSize;
        }
    }
}

TEST(LoadDeckFile, RefusesWhatTheReadRefusesAndKeepsTheDeck)
{
    ScratchFolder folder;
    // An empty name, a file that is not there, a folder, and a name too long to be one.
    for (const std::string &path : {std::string(), folder.file("MISSING.DAT"),
                                    folder.path().string(), folder.file(std::string(5000, 'n'))}) {
        LoadedDeck deck;
        // A line and a line end set beforehand make it visible if a refused load clears or half
        // fills the deck.
        deck.lines.append("kept");
        deck.lineEnd = LineEnd::CrLf;
        // The path is shortened in the message because one of them has a name of 5000 characters.
        EXPECT_EQ(loadDeckFile(path, deck), ReadStatus::CannotOpen) << path.substr(0, 80);
        EXPECT_EQ(linesOf(deck.lines), Lines{"kept"});
        EXPECT_EQ(deck.lineEnd, LineEnd::CrLf);
    }
}

TEST(DeckContent, GivesSerializeDecksBytesInBuffers)
{
    for (const std::string &bytes : cutCases()) {
        const DeckText parsed = parseDeck(bytes);
        LineList list;
        list.assign(parsed.lines);
        for (const LineEnd end : {LineEnd::Lf, LineEnd::CrLf}) {
            const std::string expected = serializeDeck(parsed.lines, end);
            // A size of 1 splits each CR LF over two buffers, and the larger ones let the cuts
            // fall at other places in the lines. Both ways of filling the buffers must give the
            // same bytes.
            for (const std::size_t size :
                 {std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(5), std::size_t(7),
                  std::size_t(64), DeckContent::kBufferSize}) {
                for (const auto filling :
                     {DeckContent::Filling::Inline, DeckContent::Filling::Aside}) {
                    const bool aside = filling == DeckContent::Filling::Aside;
                    std::string written;
                    int pieces = 0;
                    const DeckContent content(list, end, size, filling);
                    const bool whole = content.writeTo([&](std::string_view p) {
                        // No empty piece may be offered, so for an empty deck the function is not
                        // called at all.
                        EXPECT_FALSE(p.empty());
                        written += p;
                        ++pieces;
                        return true;
                    });
                    EXPECT_TRUE(whole);
                    EXPECT_EQ(written, expected)
                        << shown(bytes) << " in buffers of " << size << (aside ? ", aside" : "");
                    if (size >= expected.size()) {
                        // At most one, not exactly one, because an empty deck gives no piece.
                        EXPECT_LE(pieces, 1) << "the whole deck fits one buffer";
                    }
                }
            }
        }
    }
}

TEST(DeckContent, StopsAtTheFirstPieceNotTaken)
{
    LineList list;
    for (int i = 0; i < 1000; ++i)
        list.append("L0010D " + std::to_string(i));
    for (const auto filling : {DeckContent::Filling::Inline, DeckContent::Filling::Aside}) {
        int offered = 0;
        // The shortest line, "L0010D 0" with its LF, has 9 bytes, so buffers of 8 make far more
        // than three pieces of this deck.
        const DeckContent content(list, LineEnd::Lf, 8, filling);
        const bool whole = content.writeTo([&](std::string_view) {
            ++offered;
            return offered < 3;
        });
        EXPECT_FALSE(whole);
        // The third piece is refused and no fourth may follow, even if the filling had already run
        // ahead.
        EXPECT_EQ(offered, 3);
    }
}

// A large deck, its buffers filled aside by default, comes out whole and in
// order, and a failure while writing ends the filling too.
TEST(DeckContent, ALargeDeckIsFilledAsideInOrder)
{
    LineList list;
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < DeckContent::kFillAsideLines + 1000; ++i) {
        // Line lengths that go round in a cycle of 97 make the buffer ends fall at changing places
        // within the lines.
        lines.push_back("L" + std::to_string(i) + std::string(i % 97, 'x'));
        list.append(lines.back());
    }
    const std::string expected = serializeDeck(lines, LineEnd::CrLf);
    // No way of filling is named here, so the number of lines decides it.
    const DeckContent content(list, LineEnd::CrLf, 4096);
    std::string written;
    EXPECT_TRUE(content.writeTo([&](std::string_view piece) {
        written += piece;
        return true;
    }));
    EXPECT_EQ(written, expected);
    // The same content is written a second time, and the exception thrown for its first piece has
    // to reach the caller.
    EXPECT_THROW(content.writeTo([](std::string_view) -> bool {
        throw std::runtime_error("the disk went away");
    }),
                 std::runtime_error);
}

TEST(ReadEquationFile, ReadsEveryByte)
{
    ScratchFolder folder;
    const std::string path = folder.file("DECK.DAT");
    // A CR LF, a lone LF and a CR at the end: a read that translated line ends would change at
    // least one of them.
    const std::string bytes = everyLineByte() + "\r\n\n\r";
    writeFile(path, bytes);
    std::string read;
    ASSERT_EQ(readEquationFile(path, read), ReadStatus::Ok);
    EXPECT_EQ(read, bytes);
}

TEST(ReadEquationFile, RefusesWhatCannotBeOpenedForUpdating)
{
    ScratchFolder folder;
    const std::string keep = "untouched";
    for (const std::string &path : {std::string(), folder.file("MISSING.DAT"),
                                    folder.path().string(), folder.file(std::string(5000, 'n'))}) {
        // Bytes set beforehand show that a refused read does not touch the caller's string.
        std::string bytes = keep;
        EXPECT_EQ(readEquationFile(path, bytes), ReadStatus::CannotOpen) << path.substr(0, 80);
        EXPECT_EQ(bytes, keep);
        EXPECT_FALSE(canOpenEquationFile(path)) << path.substr(0, 80);
    }
    writeFile(folder.file("DECK.DAT"), "L0010D\n");
    // The counterpart to the refusals above: a function that refused every path would pass them
    // all.
    EXPECT_TRUE(canOpenEquationFile(folder.file("DECK.DAT")));
}

#ifndef _WIN32
TEST(ReadEquationFile, RefusesAFileTheUserMayOnlyRead)
{
    ScratchFolder folder;
    // Another user needs search permission on the folder to reach the file. Without it both runs
    // would be refused because of the folder, whatever the file's own mode.
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
    const std::string path = folder.file("DECK.DAT");
    writeFile(path, "L0010D\n");

    const auto readAsUser = [&path] {
        std::string bytes;
        const bool opens = canOpenEquationFile(path);
        const bool read = readEquationFile(path, bytes) == ReadStatus::Ok && bytes == "L0010D\n";
        // 0 means that the file opens and reads, 1 that it does neither, and 2 that the two calls
        // disagree, which neither expectation below accepts.
        return opens && read ? 0 : opens || read ? 2 : 1;
    };
    // Writable by everyone it loads; readable only, it does not.
    std::filesystem::permissions(path, std::filesystem::perms(0666));
    // The check runs without privileges because root may write a file whatever its mode says, and
    // would load the read-only one too.
    EXPECT_EQ(runUnprivileged(readAsUser), 0);
    std::filesystem::permissions(path, std::filesystem::perms(0444));
    EXPECT_EQ(runUnprivileged(readAsUser), 1);
}
#endif

} // namespace
