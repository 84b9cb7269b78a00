/*
 * Holds the example install to the rules of the code that reads it. One test follows the sample
 * registry.ini through HostRegistry to the help page, the symbols file and the master file. The
 * other compares the sample deck with the master copy, then walks through its lines and checks
 * each equation against the symbols file. The examples are only read.
 */
#include "startup/HostRegistry.h"
#include "startup/StartupCore.h"
#include "tests/support/Environment.h"
#include "tests/support/ScratchFolder.h"

#include "deck/CardLine.h"
#include "deck/EquationFile.h"
#include "deck/Paths.h"
#include "host/RegistryFile.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using testsupport::ScopedEnvironment;

namespace {

const fs::path kExamples = DZ_EXAMPLES_DIR;

std::vector<std::string> linesOf(const fs::path &file)
{
    std::vector<std::string> lines;
    std::istringstream in(testsupport::readFile(file));
    // A final newline adds no empty last line, and a carriage return would stay in the text.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The symbols the editor offers: each entry's first word, at most 8 characters.
std::set<std::string> symbolsOf(const fs::path &file)
{
    std::set<std::string> symbols;
    for (const auto &line : linesOf(file)) {
        // A line without a blank gives npos, which the minimum turns into 8: ABCDEFGHIJ is kept as
        // ABCDEFGH.
        if (!line.empty() && line.front() != ';')
            symbols.insert(line.substr(0, std::min(line.find(' '), std::size_t{8})));
    }
    return symbols;
}

TEST(SampleInstall, RegistryNamesTheSampleFolders)
{
    ScopedEnvironment registryFile(kRegistryFileVariable, (kExamples / "registry.ini").string());
    HostRegistry registry;

    const std::string help = BuildHelpFilePath(registry);
    EXPECT_TRUE(fs::is_regular_file(help)) << help;

    InstallFolders folders;
    ASSERT_EQ(GetInstallFolders(registry, folders), 0);
    EXPECT_TRUE(fs::is_regular_file(joinPath(folders.sourceDir, kSymbolsFileName)));
    EXPECT_TRUE(fs::is_regular_file(joinPath(folders.lineSizeEqnDir, kMasterFileName)));
}

TEST(SampleInstall, DeckIsTheMasterCopyInCardColumns)
{
    const fs::path deck = kExamples / "deck" / kMasterFileName;
    const std::string text = testsupport::readFile(deck);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text, testsupport::readFile(kExamples / "linesize" / kMasterFileName));
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
    // Holds only while the first .DAT in the full path is the one that ends it, so a folder above
    // with .DAT in its name would fail here.
    EXPECT_EQ(extractInputPathFromArguments(deck.string()), deck.string());

    const auto symbols = symbolsOf(kExamples / "source" / kSymbolsFileName);
    EXPECT_GE(symbols.size(), 10u);
    int items = 0;
    for (const auto &line : linesOf(deck)) {
        const char type = line.empty() ? ' ' : line.front();
        if (type != card::kLength && type != card::kDiameter) {
            EXPECT_EQ(type, card::kComment) << line;
            continue;
        }
        // Descriptor lines count as items too, although they have no equation to check.
        ++items;
        EXPECT_EQ(line.size(), card::kItemLineLength) << line;
        if (line[5] == card::kDescriptor)
            continue;
        // Equation text: known symbols, numbers and operators, parentheses balanced.
        const std::string equation(card::field(line, card::kEquation));
        int depth = 0;
        for (std::size_t i = 0; i < equation.size();) {
            const auto c = static_cast<unsigned char>(equation[i]);
            // A capital starts a symbol, which runs on through letters and digits: A1*(B+2) gives
            // A1 and B, while the 2 is read as a number. A lower-case letter at the start of a
            // word fails the character check below.
            if (std::isupper(c)) {
                std::size_t end = i;
                while (end < equation.size() &&
                       std::isalnum(static_cast<unsigned char>(equation[end])))
                    ++end;
                EXPECT_EQ(symbols.count(equation.substr(i, end - i)), 1u) << line;
                i = end;
                continue;
            }
            depth += c == '(' ? 1 : c == ')' ? -1 : 0;
            // Checked at every character, because ")(" would end at 0 and pass the final check
            // alone.
            EXPECT_GE(depth, 0) << line;
            EXPECT_NE(std::string_view("0123456789.+-*/() ").find(static_cast<char>(c)),
                      std::string_view::npos)
                << line;
            ++i;
        }
        EXPECT_EQ(depth, 0) << line;
    }
    // Keeps the loop from passing on a deck with hardly any items.
    EXPECT_GE(items, 6);
}

} // namespace
