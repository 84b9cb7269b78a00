// Loads of files no editor expects, and a deck gone before a reload: through
// the real window, with both files checked byte for byte.

#include "tests/ui/UiTestSupport.h"

#include "tests/support/Printing.h"
#include "tests/ui/FolderState.h"
#include "ui/Globals.h"
#include "ui/window/DialogTemplate.h"

#include <QLabel>
#include <QListView>
#include <QPixmap>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace uitest;
using namespace std::string_literals;

namespace {

// GoogleTest finds it by argument-dependent lookup, which the check cannot see.
using testsupport::PrintTo; // NOLINT(misc-unused-using-decls)

namespace stdfs = std::filesystem;

// The title the tests script an answer for when a save finds a deck already at its path.
const char *const kWarning = "DIZaRuvi Warning";

// Lines compared without printing megabytes when they differ.
testing::AssertionResult sameLines(const std::vector<std::string> &actual,
                                   const std::vector<std::string> &expected)
{
    // The sizes must match first, since the loop below uses the same index in both vectors.
    if (actual.size() != expected.size())
        return testing::AssertionFailure()
               << actual.size() << " lines where " << expected.size() << " were expected";
    for (std::size_t i = 0; i < actual.size(); ++i) {
        // The failure message gives the row and byte counts only. Two equal counts there mean the
        // same length with different content.
        if (actual[i] != expected[i]) {
            return testing::AssertionFailure()
                   << "line " << i << " has " << actual[i].size() << " bytes where "
                   << expected[i].size() << " were expected, or other bytes";
        }
    }
    return testing::AssertionSuccess();
}

// One input file and what must come of it: the bytes go to disk as the deck, and the list must
// then show exactly these lines.
struct LoadCase
{
    std::string bytes;
    std::vector<std::string> lines;
    // What saving the unchanged list writes, where the row states it.
    std::optional<std::string> saved;
};

std::string everyByteValue()
{
    std::string bytes;
    // The counter is an int because a char could never reach 256, so the loop would not end. Each
    // byte's offset equals its value, which the caller's cuts rely on.
    for (int c = 0; c < 256; ++c)
        bytes += static_cast<char>(c);
    return bytes;
}

LoadCase everyByte()
{
    // LF is byte 10; the CR at 13 has no LF after it and stays in the line.
    const std::string bytes = everyByteValue();
    // Bytes 0 to 9 form the first line and bytes 11 to 255 the second. The input has no final LF,
    // so saving adds one.
    return {bytes, {bytes.substr(0, 10), bytes.substr(11)}, bytes + "\n"};
}

LoadCase randomBytes()
{
    // The fixed seed makes a failure repeatable with the same standard library. Another library's
    // distribution may yield other bytes, so the expected lines are computed from the bytes
    // instead of being written out.
    std::mt19937 random(20240917);
    std::uniform_int_distribution<int> byte(0, 255);
    LoadCase c;
    for (int i = 0; i < 256 * 1024; ++i)
        c.bytes += static_cast<char>(byte(random));
    // A line ends at LF; a CR right before the LF belongs to the line end.
    std::size_t start = 0;
    for (std::size_t lf = c.bytes.find('\n'); lf != std::string::npos;
         lf = c.bytes.find('\n', start)) {
        // Without the lf > start test, an LF at offset 0 would read before the string. For
        // "a\r\n\nb" the first LF, at 2, ends the line at 1, giving "a"; the next, at 3, equals
        // start and gives an empty line.
        const std::size_t end = lf > start && c.bytes[lf - 1] == '\r' ? lf - 1 : lf;
        c.lines.push_back(c.bytes.substr(start, end - start));
        start = lf + 1;
    }
    // Bytes after the last LF are a line of their own, but a file ending in LF gains no empty one.
    if (start < c.bytes.size())
        c.lines.push_back(c.bytes.substr(start));
    return c;
}

LoadCase nulBytes()
{
    // The s suffix keeps the length of the literal; a plain literal would be cut at its first NUL.
    const std::string bytes = "L0010D\0PIPE LENGTH\0\0\n\0\n* END\0\n"s;
    return {bytes, {"L0010D\0PIPE LENGTH\0\0"s, "\0"s, "* END\0"s}, bytes};
}

LoadCase lastLineEndsInCr()
{
    // The last line keeps its CR, so it is saved with CR LF after it. With a lone LF, a reload
    // would take that CR as part of the line end and lose it.
    return {"* A\n* B\r", {"* A", "* B\r"}, "* A\n* B\r\r\n"};
}

LoadCase fiftyMegabyteLine()
{
    std::string line;
    line.reserve(50u << 20);
    const std::string piece = "L0010E (A+B)*C/D-1.5 ";
    while (line.size() < (50u << 20))
        line += piece;
    // The loop adds whole 21-byte pieces and can overshoot, so this trims the line to exactly
    // 52,428,800 bytes.
    line.resize(50u << 20);
    return {line + "\r\n", {line}, line + "\r\n"};
}

struct LoadRow
{
    const char *name;
    // A function instead of a ready case, so that the large inputs are built only when their row
    // runs.
    LoadCase (*make)();
};

class LoadFaultTest : public WindowTest, public testing::WithParamInterface<LoadRow>
{
};

TEST_P(LoadFaultTest, LoadsWholeAndWritesNothingUntilSaved)
{
    const LoadCase c = GetParam().make();
    install.writeDeck(c.bytes);
    // Taken after the deck is written, so that any later difference comes from the editor.
    const Folders before = foldersOf(install);

    CDIZaRuviDlg &w = startOnDeck();
    // Drawn once, as the user would see it.
    EXPECT_FALSE(list()->grab().isNull());
    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_EQ(w.lineModel().rowCount(), int(c.lines.size()));
    EXPECT_TRUE(sameLines(listLines(), c.lines));
    EXPECT_EQ(g_bModified, 0);
    click(dlg::IDC_BTN_RELOAD);
    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_TRUE(sameLines(listLines(), c.lines));
    EXPECT_EQ(g_bModified, 0);
    EXPECT_EQ(foldersOf(install), before) << "start-up or reload wrote to disk";

    prompter.expect(kWarning, Prompter::Answer::Yes);
    triggerMenu(dlg::ID_FILE_SAVE);
    EXPECT_EQ(g_bModified, 0);
    const std::string saved = readFile(install.deckPath());
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both files on a mismatch.
    EXPECT_TRUE(saved == readFile(install.masterPath())) << "the master copy differs from the deck";
    if (c.saved) {
        EXPECT_TRUE(saved == *c.saved)
            << saved.size() << " bytes saved where " << c.saved->size() << " were expected";
    }
    // What was saved loads back as the same lines.
    click(dlg::IDC_BTN_RELOAD);
    EXPECT_TRUE(sameLines(listLines(), c.lines)) << "after a save and a reload";
}

INSTANTIATE_TEST_SUITE_P(Files, LoadFaultTest,
                         testing::Values(LoadRow{"EveryByteValue", everyByte},
                                         LoadRow{"RandomBytes", randomBytes},
                                         LoadRow{"NulBytesInLines", nulBytes},
                                         LoadRow{"LastLineEndsInCr", lastLineEndsInCr},
                                         LoadRow{"FiftyMegabyteLine", fiftyMegabyteLine}),
                         [](const testing::TestParamInfo<LoadRow> &row) {
                             return std::string(row.param.name);
                         });

using VanishedDeckTest = WindowTest;

TEST_F(VanishedDeckTest, ReloadReportsItAndKeepsTheListUntilTheUserSaves)
{
    CDIZaRuviDlg &w = startOnDeck();
    click(dlg::IDC_BTN_ADD);
    // Moves the selection off the added row, so that a reload resetting it would be noticed.
    clickRow(1);
    const std::vector<std::string> edited = listLines();
    const int selected = w.selectedIndex();
    const QString label = qobject_cast<QLabel *>(control(dlg::IDC_STATIC_INPUT_FILE))->text();
    const FormSnapshot shown = form();
    stdfs::remove(install.deckPath());
    // Taken once the deck is gone, so the later comparison also fails if the reload recreates it.
    const Folders before = foldersOf(install);
    prompter.expect("Error", Prompter::Answer::Ok);

    click(dlg::IDC_BTN_RELOAD);

    // The error is the only box, although the list has unsaved changes. The assertion also guards
    // the indexing below.
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].text, "Unable to load input file");
    EXPECT_EQ(prompter.shown()[0].buttons, Prompter::Buttons::Ok);
    EXPECT_EQ(prompter.shown()[0].icon, Prompter::Icon::Exclamation);
    EXPECT_EQ(prompter.shown()[0].owner, Prompter::Owner::None);
    EXPECT_EQ(listLines(), edited);
    EXPECT_EQ(w.selectedIndex(), selected);
    EXPECT_EQ(qobject_cast<QLabel *>(control(dlg::IDC_STATIC_INPUT_FILE))->text(), label);
    EXPECT_EQ(form(), shown);
    EXPECT_EQ(g_bModified, 1);
    EXPECT_EQ(foldersOf(install), before);

    // Only the user's save writes, and with nothing at the path it asks nothing.
    triggerMenu(dlg::ID_FILE_SAVE);
    // Still the one box from the failed reload; the save added none.
    EXPECT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(readFile(install.deckPath()), textOf(edited));
    EXPECT_EQ(readFile(install.masterPath()), textOf(edited));
    EXPECT_EQ(g_bModified, 0);
}

} // namespace
