#include "deck/EquationFile.h"

#include "tests/support/Printing.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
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
    for (int c = 0; c < 256; ++c) {
        if (c != '\n' && c != '\r')
            bytes += static_cast<char>(c);
    }
    return bytes;
}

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
    EXPECT_EQ(parseDeck(saved).lines, c.lines);
}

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
    [](const testing::TestParamInfo<DeckCase> &row) { return std::string(row.param.name); });

TEST(ReadEquationFile, ReadsEveryByte)
{
    ScratchFolder folder;
    const std::string path = folder.file("DECK.DAT");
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
        std::string bytes = keep;
        EXPECT_EQ(readEquationFile(path, bytes), ReadStatus::CannotOpen) << path.substr(0, 80);
        EXPECT_EQ(bytes, keep);
        EXPECT_FALSE(canOpenEquationFile(path)) << path.substr(0, 80);
    }
    writeFile(folder.file("DECK.DAT"), "L0010D\n");
    EXPECT_TRUE(canOpenEquationFile(folder.file("DECK.DAT")));
}

#ifndef _WIN32
TEST(ReadEquationFile, RefusesAFileTheUserMayOnlyRead)
{
    ScratchFolder folder;
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
    const std::string path = folder.file("DECK.DAT");
    writeFile(path, "L0010D\n");

    const auto readAsUser = [&path] {
        std::string bytes;
        const bool opens = canOpenEquationFile(path);
        const bool read = readEquationFile(path, bytes) == ReadStatus::Ok && bytes == "L0010D\n";
        return opens && read ? 0 : opens || read ? 2 : 1;
    };
    // Writable by everyone it loads; readable only, it does not.
    std::filesystem::permissions(path, std::filesystem::perms(0666));
    EXPECT_EQ(runUnprivileged(readAsUser), 0);
    std::filesystem::permissions(path, std::filesystem::perms(0444));
    EXPECT_EQ(runUnprivileged(readAsUser), 1);
}
#endif

} // namespace
