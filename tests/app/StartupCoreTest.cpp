/*
 * Exercises the start-up functions with tables of inputs and expected results, using a fake
 * registry in place of the host's. The fake answers from prepared results and records each call as
 * text, so the registry tests check not only what comes back but also which calls were made and in
 * what order. The other groups cover the two ways to the input path, from a whole command line and
 * from an argument vector, and the forming of help addresses, including how wide context numbers
 * are cut and signed.
 */
#include "startup/StartupCore.h"
#include "tests/support/FakeRegistry.h"

#include "deck/EquationFile.h"
#include "deck/Paths.h"
#include "tests/support/Printing.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// GoogleTest finds it by argument-dependent lookup, which the check cannot see.
using testsupport::PrintTo; // NOLINT(misc-unused-using-decls)

using Path = std::optional<std::string>;

// ---- the input path from the whole command line ----

struct CommandLineCase
{
    const char *name;
    std::string commandLine;
    // Without a value when the line names no input path.
    Path expected;
};

class ExtractInputPathTest : public testing::TestWithParam<CommandLineCase>
{
};

TEST_P(ExtractInputPathTest, FindsThePathAfterTheProgram)
{
    EXPECT_EQ(ExtractInputPath(GetParam().commandLine), GetParam().expected);
}

// In the first row the name starts at 10, so the search text starts at 10 + 13 = 23, just after
// the closing quote. Without quotes the dropped character is a blank, and further blanks are
// skipped. The character is dropped unseen, so an X there disappears as well. In the last row the
// name is found at 3 and the backslash after it is dropped; the text from "bin" up to .DAT is
// therefore taken as the path, second program name included.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, ExtractInputPathTest,
    testing::Values(
        CommandLineCase{"QuotedProgramAndHostOutputs",
                        R"("C:\Q\bin\DIZaRuvi.exe" C:\P\LINSZEQN.DAT linszeqn.rpn linszeqn.ctx)",
                        R"(C:\P\LINSZEQN.DAT)"},
        CommandLineCase{"UnquotedProgramThreeBlanks",
                        R"(C:\Q\bin\DIZaRuvi.exe   C:\P\LINSZEQN.DAT)", R"(C:\P\LINSZEQN.DAT)"},
        CommandLineCase{"LowerCaseExtensionIsNoPath", R"(C:\Q\bin\DIZaRuvi.exe C:\P\linszeqn.dat)",
                        std::nullopt},
        CommandLineCase{"BlankInsideThePath", R"(C:\Q\bin\DIZaRuvi.exe C:\My Files\A.DAT x.rpn)",
                        R"(C:\My Files\A.DAT)"},
        CommandLineCase{"FirstExtensionEndsThePath", R"(C:\Q\bin\DIZaRuvi.exe C:\A.DAT\B.DAT)",
                        R"(C:\A.DAT)"},
        CommandLineCase{"QuotedProgramAlone", R"("C:\Q\bin\DIZaRuvi.exe")", std::nullopt},
        CommandLineCase{"UnquotedProgramAlone", R"(C:\Q\bin\DIZaRuvi.exe)", std::nullopt},
        CommandLineCase{"UnquotedProgramAndBlanks", R"(C:\Q\bin\DIZaRuvi.exe    )", std::nullopt},
        CommandLineCase{"QuotedInputKeepsItsOpeningQuote",
                        R"("C:\Q\bin\DIZaRuvi.exe" "C:\P\LINSZEQN.DAT")", R"("C:\P\LINSZEQN.DAT)"},
        CommandLineCase{"RelativeInputPath", R"(DIZaRuvi.exe LINSZEQN.DAT)", "LINSZEQN.DAT"},
        CommandLineCase{"TabIsNotSkipped", "DIZaRuvi.exe \tLINSZEQN.DAT", "\tLINSZEQN.DAT"},
        CommandLineCase{"CharacterAfterTheNameIsAlwaysDropped",
                        R"(C:\Q\bin\DIZaRuvi.exeXLINSZEQN.DAT)", "LINSZEQN.DAT"},
        CommandLineCase{"QuoteRightAfterTheQuotedProgramIsKept",
                        R"("C:\Q\bin\DIZaRuvi.exe""C:\P\LINSZEQN.DAT")", R"("C:\P\LINSZEQN.DAT)"},
        CommandLineCase{"ProgramNameInOtherLetterCase",
                        R"(C:\Q\bin\dizaruvi.exe C:\P\LINSZEQN.DAT)", std::nullopt},
        CommandLineCase{"ProgramNameAbsent", R"(C:\Q\bin\editor.exe C:\P\LINSZEQN.DAT)",
                        std::nullopt},
        CommandLineCase{"ProgramNameEndsTheLine", R"(C:\P\LINSZEQN.DAT C:\Q\bin\DIZaRuvi.exe)",
                        std::nullopt},
        CommandLineCase{"FirstOccurrenceOfTheNameCounts",
                        R"(C:\DIZaRuvi.exe\bin\DIZaRuvi.exe C:\P\LINSZEQN.DAT)",
                        R"(bin\DIZaRuvi.exe C:\P\LINSZEQN.DAT)"}),
    testsupport::RowName());

TEST(ExtractInputPath, NeverReadsPastTheCommandLine)
{
    // The text after the view holds an input path that must stay unseen.
    const std::string storage = R"("C:\Q\bin\DIZaRuvi.exe" C:\P\LINSZEQN.DAT)";
    // The name is 12 characters long, so this is the position just after it, 22. The three views
    // end with the name, with the closing quote and with the blank. Their search starts at 22, 23
    // and 23, which leaves nothing, nothing and one blank. A search that ran on into the storage
    // would find the .DAT there.
    const auto end = storage.find("DIZaRuvi.exe") + 12;
    EXPECT_EQ(ExtractInputPath(std::string_view(storage.data(), end)), std::nullopt);
    EXPECT_EQ(ExtractInputPath(std::string_view(storage.data(), end + 1)), std::nullopt);
    EXPECT_EQ(ExtractInputPath(std::string_view(storage.data(), end + 2)), std::nullopt);
}

// ---- the input path from an argument vector ----

struct ArgumentsCase
{
    const char *name;
    // Holds the program path first, as main receives it, but no closing null pointer;
    // argumentsText relies on the count alone.
    std::vector<const char *> argv;
    Path expected;
};

class ArgumentsTest : public testing::TestWithParam<ArgumentsCase>
{
};

TEST_P(ArgumentsTest, FindsThePathAmongTheArguments)
{
    const auto &argv = GetParam().argv;
    // Joins first and searches afterwards, so the boundaries between arguments are gone by the
    // time the path is looked for.
    const auto text = argumentsText(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(extractInputPathFromArguments(text), GetParam().expected);
}

// This route never looks for the program's name, so a folder called DIZaRuvi.exe does no harm.
// ExtractInputPath would start after that folder and return just LINSZEQN.DAT. The program path is
// left out before the search; otherwise /opt/X.DAT would be taken for the input. A blank inside an
// argument survives because the path ends at .DAT and not at a blank.
INSTANTIATE_TEST_SUITE_P(
    ArgumentVectors, ArgumentsTest,
    testing::Values(
        ArgumentsCase{
            "HostCommand",
            {"/opt/tally/bin/DIZaRuvi", "/srv/plant/LINSZEQN.DAT", "linszeqn.rpn", "linszeqn.ctx"},
            "/srv/plant/LINSZEQN.DAT"},
        ArgumentsCase{"FolderNamedAfterTheProgramInTheArgument",
                      {"/opt/tally/bin/DIZaRuvi", "/srv/DIZaRuvi.exe/LINSZEQN.DAT"},
                      "/srv/DIZaRuvi.exe/LINSZEQN.DAT"},
        ArgumentsCase{"FolderNamedAfterTheProgramInTheProgramPath",
                      {"/home/eng/DIZaRuvi.exe/bin/DIZaRuvi", "/srv/DIZaRuvi/LINSZEQN.DAT"},
                      "/srv/DIZaRuvi/LINSZEQN.DAT"},
        ArgumentsCase{"BlankInsideOneArgument",
                      {"DIZaRuvi", "/srv/My Plant/A.DAT", "x.rpn"},
                      "/srv/My Plant/A.DAT"},
        ArgumentsCase{"ProgramPathIsNeverSearched", {"/opt/X.DAT/DIZaRuvi", "a.dat"}, std::nullopt},
        ArgumentsCase{"NoArguments", {"DIZaRuvi"}, std::nullopt},
        ArgumentsCase{"LowerCaseExtension", {"DIZaRuvi", "/srv/plant/linszeqn.dat"}, std::nullopt}),
    testsupport::RowName());

TEST(ArgumentsText, JoinsTheArgumentsAfterTheProgramWithSingleBlanks)
{
    // The empty argument adds no text but keeps its separator, hence two blanks before d. With a
    // count of 1 the later entries are not looked at.
    const char *argv[] = {"/opt/DIZaRuvi", "a", "b c", "", "d"};
    EXPECT_EQ(argumentsText(5, argv), "a b c  d");
    EXPECT_EQ(argumentsText(1, argv), "");
}

// ---- registry calls ----

using testsupport::FakeRegistry;
using Answer = FakeRegistry::Answer;

using Calls = std::vector<std::string>;
// The fake's record of one open: the verb, the product and the flags.
const std::string kInit = "initialize Tally 0";

TEST(RelativeHelpPath, IsThePageUnderTheHelpFolder)
{
    const std::string expected = joinPath(joinPath("Subsystems", "DIZaruvi"), "DIZaruvi_CSH.htm");
    EXPECT_EQ(relativeHelpPath(), expected);
    // 10 + 1 + 8 + 1 + 16 characters, so each join adds exactly one separator.
    EXPECT_EQ(relativeHelpPath().size(), 36u);
#ifndef _WIN32
    EXPECT_EQ(relativeHelpPath(), "Subsystems/DIZaruvi/DIZaruvi_CSH.htm");
#endif
}

struct HelpCase
{
    const char *name;
    int initialize;
    // Without a value, the key is not entered in the fake at all.
    std::optional<Answer> helpDir;
    // True when the expected path starts with HelpDir, false when the relative page stands alone.
    bool absolute;
    Calls calls;
};

class BuildHelpFilePathTest : public testing::TestWithParam<HelpCase>
{
};

TEST_P(BuildHelpFilePathTest, UsesHelpDirOnlyOnPlainSuccess)
{
    FakeRegistry registry;
    // A list, because each open takes the next result; one is enough here.
    registry.initializeResults = {GetParam().initialize};
    if (GetParam().helpDir)
        registry.folders["HelpDir"] = *GetParam().helpDir;

    const std::string expected =
        GetParam().absolute ? joinPath("/opt/tally/help", relativeHelpPath()) : relativeHelpPath();
    EXPECT_EQ(BuildHelpFilePath(registry), expected);
    EXPECT_EQ(registry.calls, GetParam().calls);
}

// In the row with result 2 the fake has a folder to give, yet the relative page is expected, so
// the result decides and not the text. In the last two rows the product does not open with 1, and
// the call list proves that HelpDir was never asked for.
INSTANTIATE_TEST_SUITE_P(
    Results, BuildHelpFilePathTest,
    testing::Values(
        HelpCase{"HelpDirFound", 1, Answer{1, "/opt/tally/help"}, true, {kInit, "get HelpDir"}},
        HelpCase{
            "HelpDirResultTwo", 1, Answer{2, "/opt/tally/help"}, false, {kInit, "get HelpDir"}},
        HelpCase{"HelpDirMissing", 1, std::nullopt, false, {kInit, "get HelpDir"}},
        HelpCase{"ProductNotOpened", 0, Answer{1, "/opt/tally/help"}, false, {kInit}},
        HelpCase{"ProductResultTwo", 2, Answer{1, "/opt/tally/help"}, false, {kInit}}),
    testsupport::RowName());

struct FoldersCase
{
    const char *name;
    int initialize;
    // As with the help rows, no value means that the registry lacks the key.
    std::optional<Answer> sourceDir;
    std::optional<Answer> lineSizeEqnDir;
    int result;
    Calls calls;
};

class GetInstallFoldersTest : public testing::TestWithParam<FoldersCase>
{
};

const std::string kGetSource = "get SourceDir";
const std::string kGetLineSize = "get LineSizeEqnDir";

TEST_P(GetInstallFoldersTest, ReadsBothFoldersOrFails)
{
    const auto &c = GetParam();
    FakeRegistry registry;
    registry.initializeResults = {c.initialize};
    // A key left out of the map is one the fake cannot find.
    if (c.sourceDir)
        registry.folders["SourceDir"] = *c.sourceDir;
    if (c.lineSizeEqnDir)
        registry.folders["LineSizeEqnDir"] = *c.lineSizeEqnDir;

    InstallFolders folders;
    EXPECT_EQ(GetInstallFolders(registry, folders), c.result);
    EXPECT_EQ(registry.calls, c.calls);
    if (c.result == 0) {
        // The folder is expected back in its long form. Off Windows there is no short form, and on
        // Windows a path that does not exist has none either.
        EXPECT_EQ(folders.sourceDir, c.sourceDir->folder);
        EXPECT_EQ(folders.lineSizeEqnDir, c.lineSizeEqnDir->folder);
    } else {
        // A failure must not hand out half a result: in the row without LineSizeEqnDir, SourceDir
        // has already been read but must not show up here.
        EXPECT_EQ(folders.sourceDir, "");
        EXPECT_EQ(folders.lineSizeEqnDir, "");
    }
}

const Answer kSource{1, "/opt/tally/source"};
const Answer kLineSize{1, "/opt/tally/linesize"};

// Results of 2 and -1 are accepted for the folders, unlike for help, but a 2 from opening the
// product is a failure. SourceDir is asked for first, so when it is missing LineSizeEqnDir is not
// asked for at all.
INSTANTIATE_TEST_SUITE_P(
    Results, GetInstallFoldersTest,
    testing::Values(FoldersCase{"BothFolders",
                                1,
                                kSource,
                                kLineSize,
                                0,
                                {kInit, kGetSource, kGetLineSize, "terminate"}},
                    FoldersCase{"AnyNonzeroFolderResultCounts",
                                1,
                                Answer{2, "/opt/tally/source"},
                                Answer{-1, "/opt/tally/linesize"},
                                0,
                                {kInit, kGetSource, kGetLineSize, "terminate"}},
                    FoldersCase{"ProductNotOpened", 0, kSource, kLineSize, 1, {kInit}},
                    FoldersCase{"ProductResultTwo", 2, kSource, kLineSize, 1, {kInit}},
                    FoldersCase{
                        "SourceDirMissing", 1, std::nullopt, kLineSize, 1, {kInit, kGetSource}},
                    FoldersCase{"LineSizeEqnDirMissing",
                                1,
                                kSource,
                                std::nullopt,
                                1,
                                {kInit, kGetSource, kGetLineSize}}),
    testsupport::RowName());

TEST(StartupRegistry, HelpFailsToOpenButInstallFoldersOpenOnTheSecondTry)
{
    FakeRegistry registry;
    // The first result answers BuildHelpFilePath and the second answers GetInstallFolders.
    registry.initializeResults = {0, 1};
    registry.folders = {{"HelpDir", Answer{1, "/opt/tally/help"}},
                        {"SourceDir", kSource},
                        {"LineSizeEqnDir", kLineSize}};

    // HelpDir is in the fake, so the relative page can only come from the failed open.
    EXPECT_EQ(BuildHelpFilePath(registry), relativeHelpPath());
    InstallFolders folders;
    EXPECT_EQ(GetInstallFolders(registry, folders), 0);
    EXPECT_EQ(folders.sourceDir, kSource.folder);
    EXPECT_EQ(folders.lineSizeEqnDir, kLineSize.folder);
    // Two opens in a row: the second function opens the product itself and does not depend on how
    // the first one fared.
    EXPECT_EQ(registry.calls, (Calls{kInit, kInit, kGetSource, kGetLineSize, "terminate"}));
}

#ifndef _WIN32
TEST(GetShortPath, GivesNoShortFormWherePathsHaveNone)
{
    // The root folder exists, so the empty result comes from the platform and not from a missing
    // path.
    EXPECT_EQ(GetShortPath("/"), std::nullopt);
}
#endif

// ---- help addresses ----

struct AddressCase
{
    const char *name;
    std::string path;
    // Wider than the number in the address, so rows can set bits that must be dropped.
    std::uint64_t context;
    std::string expected;
};

class HelpAddressTest : public testing::TestWithParam<AddressCase>
{
};

TEST_P(HelpAddressTest, FormatsPathAndContext)
{
    EXPECT_EQ(helpAddress(GetParam().path, GetParam().context), GetParam().expected);
}

// A raw string with single backslashes; they are expected in the address unchanged.
const std::string kWindowsHelp = R"(C:\Q\help\Subsystems\DIZaruvi\DIZaruvi_CSH.htm)";

// From 2^31 up, 2^32 is subtracted: 2154225990 - 4294967296 = -2140741306. The last positive
// number is 0x7FFFFFFF, and 0x80000000 is already the lowest negative one. Bits above the low 32
// vanish first, so 0x100000005 gives 5. An absolute path brings its own slash, which makes four
// after "file:".
INSTANTIATE_TEST_SUITE_P(
    Contexts, HelpAddressTest,
    testing::Values(AddressCase{"GeneralHelp", kWindowsHelp, 0, "file:///" + kWindowsHelp + "#0"},
                    AddressCase{"CompileButton", kWindowsHelp, 2154169364u,
                                "file:///" + kWindowsHelp + "#-2140797932"},
                    AddressCase{"HelpButton", "/opt/help/x.htm", 2154225990u,
                                "file:////opt/help/x.htm#-2140741306"},
                    AddressCase{"HighBitsAreDropped", "h.htm", 0xFFFFFFFF00000000u | 2154169364u,
                                "file:///h.htm#-2140797932"},
                    AddressCase{"HighBitsAboveAPositiveNumber", "h.htm", 0x0000000100000005u,
                                "file:///h.htm#5"},
                    AddressCase{"LargestPositive", "h.htm", 0x7FFFFFFFu,
                                "file:///h.htm#2147483647"},
                    AddressCase{"TopBitAlone", "h.htm", 0x80000000u, "file:///h.htm#-2147483648"},
                    AddressCase{"RelativePathStaysRelative", "Subsystems/DIZaruvi/DIZaruvi_CSH.htm",
                                0, "file:///Subsystems/DIZaruvi/DIZaruvi_CSH.htm#0"}),
    testsupport::RowName());

} // namespace
