/*
 * Checks the line commands of the main window against a deck written for each test. One table
 * opens a line by menu, button or double click and compares the whole form; the other runs a
 * command by button or menu and compares the list, the selection and the modified flag, plus the
 * form where a row asks for it. In both, the deck must be written before startOnDeck loads it, and
 * rows are counted from 0. Each table is crossed with the ways of giving the command, so one new
 * row adds a test for every way.
 */
#include "tests/ui/UiTestSupport.h"

#include "tests/support/Printing.h"
#include "ui/Globals.h"
#include "ui/window/DialogTemplate.h"

using namespace uitest;

namespace {

// GoogleTest finds it by argument-dependent lookup, which the check cannot see.
using testsupport::PrintTo; // NOLINT(misc-unused-using-decls)

// Expected in whichever text the shown line leaves unused: the equation text for an item line, the
// description for an equation line. Comment lines expect an empty description instead.
const QString k128Blanks(128, QLatin1Char(' '));

// ---- Edit Line shows the line in the form -------------------------------------

enum class EditBy { Menu, Button, DoubleClick };
// Indexed by the value of EditBy, so the order must match the enumerators. The names also become
// part of the test names.
const char *const kEditByNames[] = {"Menu", "Button", "DoubleClick"};

void PrintTo(EditBy by, std::ostream *out)
{
    *out << kEditByNames[int(by)];
}

struct ShownLine
{
    const char *name;
    std::string line;
    FormSnapshot form;
    // Expected card type number: 0 for lines shown as comments, 1 for L and 2 for D in the rows
    // below.
    int cardTypeMirror;
};

class EditLineTest : public WindowTest,
                     public ::testing::WithParamInterface<std::tuple<ShownLine, EditBy>>
{
};

TEST_P(EditLineTest, ShowsTheLineInTheForm)
{
    const auto &[row, by] = GetParam();
    // The tested line goes in at row 1, behind a filler, so a command that acted on row 0 would
    // show the wrong line.
    install.writeDeck(joinLines({"* FIRST", row.line}));
    CDIZaRuviDlg &w = startOnDeck();

    switch (by) {
    case EditBy::Menu:
        clickRow(1);
        triggerMenu(dlg::ID_EDIT_EDIT_LINE);
        break;
    case EditBy::Button:
        clickRow(1);
        click(dlg::IDC_BTN_EDIT);
        break;
    case EditBy::DoubleClick:
        doubleClickRow(1);
        break;
    }

    EXPECT_EQ(form(), row.form);
    EXPECT_EQ(w.cardTypeMirror(), row.cardTypeMirror);
    EXPECT_EQ(caret(), 0);
    EXPECT_EQ(w.selectedIndex(), 1);
    // The form may show a changed text, but the list must keep the line as loaded: "l0010E X"
    // appears as "*0010E X" in the form and stays "l0010E X" here.
    EXPECT_EQ(listLines()[1], row.line);
    // Showing a line is not an edit, so the deck must still count as unmodified.
    EXPECT_EQ(g_bModified, 0);
}

// The 11 characters of the name and 13 blanks: a description read from a full card keeps its
// padding to 24.
const std::string kPadded24 = QString("PIPE LENGTH").leftJustified(24).toStdString();

// Eight lines by three ways make 24 tests. Column 6 selects the data type: D, E and F give 0, 1
// and 2, and a blank gives -1. In "L  42  SOMETHING" columns 2 to 5 hold "  42", shown as "0042",
// and column 6 is blank. A line that does not start with a known capital letter falls back to a
// comment with '*' as its first character, so an empty line shows "*".
INSTANTIATE_TEST_SUITE_P(
    Edit, EditLineTest,
    ::testing::Combine(
        ::testing::Values(
            ShownLine{"Comment",
                      "* SIZE TABLE",
                      {"* (Comment)", "", -1, "", -1, "", "", "* SIZE TABLE", kCommentFields},
                      0},
            ShownLine{
                "EmptyLine", "", {"* (Comment)", "", -1, "", -1, "", "", "*", kCommentFields}, 0},
            ShownLine{"LowerCaseItem",
                      "l0010E X",
                      {"* (Comment)", "", -1, "", -1, "", "", "*0010E X", kCommentFields},
                      0},
            ShownLine{"Descriptor",
                      deck::descriptor(),
                      {"L (Length)", "0010", 0, QString::fromStdString(kPadded24), 0, "1", "24",
                       k128Blanks, kItemFields},
                      1},
            ShownLine{"MetricDescriptor",
                      card({{1, "D0042D"}, {8, "BORE"}, {33, "METRIC"}, {49, "MAX=9"}}),
                      {"D (Diameter)", "0042", 0, QString("BORE").leftJustified(24), 1, "", "9",
                       k128Blanks, kItemFields},
                      2},
            ShownLine{"Equation",
                      deck::kEquation,
                      {"L (Length)", "0010", 1, k128Blanks, -1, "", "", "A+B", kEquationFields},
                      1},
            ShownLine{"Continuation",
                      card({{1, "D0007F"}, {8, "+C"}}),
                      {"D (Diameter)", "0007", 2, k128Blanks, -1, "", "", "+C" + QString(70, ' '),
                       kEquationFields},
                      2},
            ShownLine{"ItemWithoutDataType",
                      "L  42  SOMETHING",
                      {"L (Length)", "0042", -1, "SOMETHING", -1, "", "", k128Blanks, kItemFields},
                      1}),
        ::testing::Values(EditBy::Menu, EditBy::Button, EditBy::DoubleClick)),
    [](const auto &instance) {
        // Gives names such as "Comment_Menu". GoogleTest needs them unique and made of letters,
        // digits and underscores.
        return std::string(std::get<0>(instance.param).name) + "_" +
               kEditByNames[int(std::get<1>(instance.param))];
    });

using LineCommandsTest = WindowTest;

TEST_F(LineCommandsTest, SingleClickShowsNothing)
{
    CDIZaRuviDlg &w = startOnDeck();
    // Taken before the click, so the comparison shows that selecting a row leaves the form as it
    // was at startup.
    const FormSnapshot cleared = form();

    clickRow(2);

    EXPECT_EQ(w.selectedIndex(), 2);
    EXPECT_EQ(form(), cleared);
}

// ---- the commands' outcomes ---------------------------------------------------

enum class Before { NoSelection, ClickRow, ShowRow };
enum class By { Button, Menu };

void PrintTo(By by, std::ostream *out)
{
    *out << (by == By::Button ? "button" : "menu");
}

struct CommandRow
{
    const char *name;
    std::vector<std::string> deck;
    Before before;
    // Used only with ClickRow and ShowRow; rows without a selection put -1 here.
    int row;
    int button;
    int menuCommand;
    std::vector<std::string> lines;
    // Index expected after the command, -1 for no selection.
    int selected;
    int modified;
    // False means the form is not compared, not that it has to change.
    bool formUnchanged;
    std::string enabled; // checked when not empty
    // Null skips the check, so rows that leave it out say nothing about the equation text.
    const char *equation = nullptr;
};

class LineCommandTest : public WindowTest,
                        public ::testing::WithParamInterface<std::tuple<CommandRow, By>>
{
};

TEST_P(LineCommandTest, LeavesTheListAndTheSelection)
{
    const auto &[row, by] = GetParam();
    install.writeDeck(joinLines(row.deck));
    CDIZaRuviDlg &w = startOnDeck();
    if (row.before == Before::ClickRow)
        clickRow(row.row);
    else if (row.before == Before::ShowRow)
        doubleClickRow(row.row);
    // Taken after the row was clicked or shown, so only what the command itself does to the form
    // counts as a change.
    const FormSnapshot before = form();

    if (by == By::Button)
        click(row.button);
    else
        triggerMenu(row.menuCommand);

    EXPECT_EQ(listLines(), row.lines);
    EXPECT_EQ(w.selectedIndex(), row.selected);
    EXPECT_EQ(g_bModified, row.modified);
    if (row.formUnchanged) {
        EXPECT_EQ(form(), before);
    }
    if (!row.enabled.empty()) {
        EXPECT_EQ(enabledFields(w), row.enabled);
    }
    if (row.equation) {
        EXPECT_EQ(equationText(), row.equation);
    }
}

// Takes the lines by value, so the shared deck constants stay as they are. The position may equal
// the size, which appends: with(kDeck, 4, "*") puts the new line after the last one, row 3.
std::vector<std::string> with(std::vector<std::string> lines, std::size_t at, std::string line)
{
    lines.insert(lines.begin() + std::ptrdiff_t(at), std::move(line));
    return lines;
}

// Here the position must be below the size, as erasing at the end is undefined.
std::vector<std::string> without(std::vector<std::string> lines, std::size_t at)
{
    lines.erase(lines.begin() + std::ptrdiff_t(at));
    return lines;
}

const std::vector<std::string> kDeck = deck::lines();
const std::vector<std::string> kThree = {"* ONE", "* TWO", "* THREE"};
// The reference in columns 2 to 5 is "  10". Copying the line is expected to write it with zeros,
// as "L0010E", while the original stays unchanged.
const std::string kPaddedRef = "L  10E A+B";

// Each pair names the button and the menu entry of one command; a row needs both, because it is
// run once with each.
constexpr int kAdd = dlg::IDC_BTN_ADD, kAddMenu = dlg::ID_EDIT_ADD_LINE;
constexpr int kInsert = dlg::IDC_BTN_INSERT, kInsertMenu = dlg::ID_EDIT_INSERT_LINE;
constexpr int kDelete = dlg::IDC_BTN_DELETE, kDeleteMenu = dlg::ID_EDIT_DELETE_LINE;
constexpr int kEdit = dlg::IDC_BTN_EDIT, kEditMenu = dlg::ID_EDIT_EDIT_LINE;
constexpr int kCopy = dlg::IDC_BTN_COPY, kCopyMenu = dlg::ID_EDIT_COPY_LINE;

// With nothing selected, Insert appends but selects nothing, Copy appends "* " and selects it, and
// Delete changes no line yet sets the modified flag; Edit leaves it at 0. Deleting row 1 of three
// keeps index 1, now "* THREE", while deleting the last row ends with -1. Add puts "*" in the
// equation text, but the enabled fields depend on what was shown: the item fields stay after a
// descriptor, and the comment fields are expected after an equation.
INSTANTIATE_TEST_SUITE_P(
    Commands, LineCommandTest,
    ::testing::Combine(
        ::testing::Values(CommandRow{"AddOnEmptyList",
                                     {},
                                     Before::NoSelection,
                                     -1,
                                     kAdd,
                                     kAddMenu,
                                     {"*"},
                                     0,
                                     1,
                                     false,
                                     kCommentFields,
                                     "*"},
                          CommandRow{"AddAfterDescriptorShown", kDeck, Before::ShowRow, 1, kAdd,
                                     kAddMenu, with(kDeck, 4, "*"), 4, 1, false, kItemFields, "*"},
                          CommandRow{"AddAfterEquationShown", kDeck, Before::ShowRow, 2, kAdd,
                                     kAddMenu, with(kDeck, 4, "*"), 4, 1, false, kCommentFields,
                                     "*"},
                          CommandRow{"InsertBeforeTheThird", kDeck, Before::ClickRow, 2, kInsert,
                                     kInsertMenu, with(kDeck, 2, "*"), 2, 1, true, ""},
                          CommandRow{"InsertWithNoneSelected", kDeck, Before::NoSelection, -1,
                                     kInsert, kInsertMenu, with(kDeck, 4, "*"), -1, 1, true, ""},
                          CommandRow{"DeleteTheLast", kDeck, Before::ClickRow, 3, kDelete,
                                     kDeleteMenu, without(kDeck, 3), -1, 1, true, ""},
                          CommandRow{"DeleteTheMiddleOfThree",
                                     kThree,
                                     Before::ClickRow,
                                     1,
                                     kDelete,
                                     kDeleteMenu,
                                     {"* ONE", "* THREE"},
                                     1,
                                     1,
                                     true,
                                     ""},
                          CommandRow{"DeleteWithNoneSelected", kDeck, Before::NoSelection, -1,
                                     kDelete, kDeleteMenu, kDeck, -1, 1, true, ""},
                          CommandRow{"EditWithNoneSelected", kDeck, Before::NoSelection, -1, kEdit,
                                     kEditMenu, kDeck, -1, 0, true, ""},
                          CommandRow{"CopyAnItemWithABlankPaddedRef",
                                     {"* FIRST", kPaddedRef},
                                     Before::ClickRow,
                                     1,
                                     kCopy,
                                     kCopyMenu,
                                     {"* FIRST", kPaddedRef, card({{1, "L0010E"}, {8, "A+B"}})},
                                     2,
                                     1,
                                     false,
                                     kCommentFields,
                                     "A+B"},
                          CommandRow{"CopyWithNoneSelectedAfterStartup", kDeck, Before::NoSelection,
                                     -1, kCopy, kCopyMenu, with(kDeck, 4, "* "), 4, 1, true, ""}),
        ::testing::Values(By::Button, By::Menu)),
    [](const auto &instance) {
        // The suffix keeps the two runs of a row apart, as in "DeleteTheLast_Button" and
        // "DeleteTheLast_Menu".
        return std::string(std::get<0>(instance.param).name) +
               (std::get<1>(instance.param) == By::Button ? "_Button" : "_Menu");
    });

} // namespace
