/*
 * Checks the commands built to run the equation compiler and to open its error file, without
 * running either. Each command is compared in its program, its argument list and its one-line
 * text, with folder names holding blanks, quotes and shell characters.
 */
#include "tools/CompileCommands.h"

#include "tests/support/Printing.h"

#include <gtest/gtest.h>

#include <string>

#ifdef _WIN32
// A macro rather than a constant, so that it joins with the literals around it: "src" SEP
// "linsze.exe" is one string.
#define SEP "\\"
#else
#define SEP "/"
#endif

namespace {

struct CompilerCase
{
    const char *name;
    const char *sourceDir;
    const char *lineSizeEqnDir;
    const char *program;
    const char *masterCopy;
    const char *text;
};

class CompilerCommandTest : public testing::TestWithParam<CompilerCase>
{
};

TEST_P(CompilerCommandTest, PassesEachPathAsOneArgument)
{
    const CompilerCase &c = GetParam();
    const ProgramCommand command = compilerCommand(c.sourceDir, c.lineSizeEqnDir);
    EXPECT_EQ(command.program, c.program);
    // The whole list is compared, so a path split at a blank, or one with quotes added, fails.
    EXPECT_EQ(command.arguments,
              (std::vector<std::string>{c.masterCopy, "LINSZEQN.RPN", "LINSZEQN.CTX"}));
    EXPECT_EQ(command.text, c.text);
}

// The text puts quotes around the master copy's path but not the program's, and leaves quotes
// inside the path as they are, as the Quotes row shows. Row names become part of the test names,
// so they must be unique and hold no blanks.
INSTANTIATE_TEST_SUITE_P(
    Folders, CompilerCommandTest,
    testing::Values(
        CompilerCase{"Plain", "src", "lse", "src" SEP "linsze.exe", "lse" SEP "LINSZEQN.DAT",
                     "src" SEP "linsze.exe \"lse" SEP "LINSZEQN.DAT\" LINSZEQN.RPN LINSZEQN.CTX"},
        CompilerCase{"Blanks", "Tally Files" SEP "src", "line size",
                     "Tally Files" SEP "src" SEP "linsze.exe", "line size" SEP "LINSZEQN.DAT",
                     "Tally Files" SEP "src" SEP "linsze.exe \"line size" SEP
                     "LINSZEQN.DAT\" LINSZEQN.RPN LINSZEQN.CTX"},
        CompilerCase{"Quotes", "it's", "say \"eqn\"", "it's" SEP "linsze.exe",
                     "say \"eqn\"" SEP "LINSZEQN.DAT",
                     "it's" SEP "linsze.exe \"say \"eqn\"" SEP
                     "LINSZEQN.DAT\" LINSZEQN.RPN LINSZEQN.CTX"},
        CompilerCase{"ShellCharacters", "a;b&c", "$HOME `id`", "a;b&c" SEP "linsze.exe",
                     "$HOME `id`" SEP "LINSZEQN.DAT",
                     "a;b&c" SEP "linsze.exe \"$HOME `id`" SEP
                     "LINSZEQN.DAT\" LINSZEQN.RPN LINSZEQN.CTX"}),
    testsupport::RowName());

TEST(CompileCommandsTest, ErrorFileLiesInTheEquationFolder)
{
    EXPECT_EQ(compilerErrorFilePath("line size"), "line size" SEP "LINSZEQN.ERR");
}

TEST(CompileCommandsTest, ViewerOpensTheErrorFileAsOneArgument)
{
    // The blank in the folder name shows that the path stays one argument, though the viewer's
    // text has no quotes around it.
    const ProgramCommand viewer = errorViewerCommand("line size" SEP "LINSZEQN.ERR");
#ifdef _WIN32
    EXPECT_EQ(viewer.program, "Notepad.exe");
    EXPECT_EQ(viewer.text, "Notepad.exe line size\\LINSZEQN.ERR");
#else
    EXPECT_EQ(viewer.program, "xdg-open");
    EXPECT_EQ(viewer.text, "xdg-open line size/LINSZEQN.ERR");
#endif
    EXPECT_EQ(viewer.arguments, std::vector<std::string>{"line size" SEP "LINSZEQN.ERR"});
}

} // namespace
