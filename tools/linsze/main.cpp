// Stand-in for the host's equation compiler:
//   linsze.exe <deck> <rpn file> <ctx file>
// Reads the deck, writes the equations and the descriptors into the two
// output files, and leaves LINSZEQN.ERR in the current folder exactly when
// something is wrong. Exit code 0: compiled; 1: errors in the deck; 2: the
// command line or a file was at fault.

#include "deck/CompilerRules.h"
#include "deck/EquationFile.h"
#include "deck/FileOps.h"
#include "deck/LineList.h"
#include "tools/CompileCommands.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

bool writeLines(const std::string &path, const std::vector<std::string> &lines)
{
    std::ofstream out(path);
    for (const std::string &line : lines)
        out << line << '\n';
    out.close();
    return !out.fail();
}

int report(const std::vector<std::string> &errorLines, int exitCode)
{
    if (!writeLines(kCompilerErrorName, errorLines)) {
        std::fprintf(stderr, "linsze: cannot write %s\n", kCompilerErrorName);
        return 2;
    }
    return exitCode;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <equation file> <rpn file> <ctx file>\n",
                     kCompilerProgramName);
        return 2;
    }
    const std::string deckPath = argv[1];
    const std::string rpnPath = argv[2];
    const std::string ctxPath = argv[3];

    std::string bytes;
    if (fileops::readRegularFile(deckPath, bytes) != fileops::ReadResult::Ok)
        return report({"Cannot read the equation file " + deckPath + "."}, 2);

    LineList lines;
    lines.assign(parseDeck(bytes).lines);
    const CompiledDeck deck = compileDeck(lines);
    if (!deck.errors.empty()) {
        std::vector<std::string> errorLines;
        for (const DeckError &error : deck.errors)
            errorLines.push_back(formatDeckError(error, lines.at(error.lineNumber - 1)));
        return report(errorLines, 1);
    }
    if (!writeLines(rpnPath, deck.equations))
        return report({"Cannot write " + rpnPath + "."}, 2);
    if (!writeLines(ctxPath, deck.descriptors))
        return report({"Cannot write " + ctxPath + "."}, 2);
    std::remove(kCompilerErrorName);
    return 0;
}
