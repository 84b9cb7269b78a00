#pragma once

#include "bench/DeckGenerator.h"
#include "bench/EditorSession.h"
#include "bench/MemoryProbe.h"
#include "bench/ResultTable.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// One run of the benchmark: the decks generated, each group of rows measured
// on them, the table and its notes printed. Each group of rows is measured in
// a source of its own (LoadRows.cpp, SaveRows.cpp, MemoryRows.cpp,
// CommandRows.cpp, FindCheckRows.cpp, CheckEditRows.cpp, SafetyRows.cpp, HeldRows.cpp).

struct Options
{
    std::vector<std::size_t> sizes{1000, 100000, 1000000};
    std::string deckFolder; // empty: a temporary folder
    int startupRuns = 15;
    // The groups of rows to measure (load, save, memory, load-peak, commands,
    // find, check, checkedits, safety, held, startup); empty: all.
    std::vector<std::string> only;

    bool wants(const std::string &group) const
    {
        return only.empty() || std::find(only.begin(), only.end(), group) != only.end();
    }
    std::size_t emptyLines = 10000000; // 0: no empty-lines memory row
};

// A deck's size as the table shows it: "1k", "100k", "1M".
std::string sizeText(std::size_t lines);

// How often a figure is measured: `small` times on the smallest decks,
// `large` on a million lines and more, between the two in between.
int repeatsFor(std::size_t lines, int small, int large);

// A scratch copy of the sample install, named to the registry stand-in.
bool prepareInstall(const std::string &folder);

class Benchmark
{
public:
    Benchmark(Options options, std::string program, std::string installFolder)
        : m_options(std::move(options)), m_program(std::move(program)),
          m_install(std::move(installFolder))
    {
    }

    int run();

private:
    void measureLoad(EditorSession &session, const std::string &deckPath, std::size_t lines);
    // The memory a deck holds: the resident set after a fresh editor loads
    // it, less that after the same load of a ten-line deck.
    std::optional<MemoryReading> probeMemory(const std::string &deckPath, std::size_t lines,
                                             const std::string &what);
    void measureMemory(const std::string &deckPath, std::size_t lines, std::size_t fileSize);
    void measureLoadPeak(const std::string &deckPath, std::size_t lines);
    void measureEmptyLinesMemory();
    void measureSave(EditorSession &session, const GeneratedDeck &deck, std::size_t lines);
    void measureCommands(EditorSession &session, const GeneratedDeck &deck, std::size_t lines);
    void measureFind(EditorSession &session, const GeneratedDeck &deck, std::size_t lines);
    void measureCheck(EditorSession &session, std::size_t lines);
    void measureCheckEdits(EditorSession &session, std::size_t lines);
    void measureStartupTime();
    void measureSafetyNet(EditorSession &session, const GeneratedDeck &deck, std::size_t lines);
    void measureLongOperations(EditorSession &session, const std::string &deckPath,
                               std::size_t lines);

    Options m_options;
    std::string m_program;
    std::string m_install;
    std::string m_deckFolder;
    std::string m_emptyDeck;
    std::optional<MemoryReading> m_tenLines;
    BenchPrompter m_prompter;
    ResultTable m_table;
    std::vector<std::string> m_notes;
};
