// File > Save of the deck and its master copy, beside the same bytes written
// and synced.

#include "bench/Benchmark.h"
#include "bench/Measure.h"
#include "bench/PlainReferences.h"
#include "deck/BackgroundRemover.h"
#include "deck/EquationFile.h"
#include "deck/Paths.h"
#include "ui/Globals.h"
#include "ui/window/EquationFileCommands.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace stdfs = std::filesystem;

void Benchmark::measureSave(EditorSession &session, const GeneratedDeck &deck, std::size_t lines)
{
    const int repeats = repeatsFor(lines, 15, 5);
    const std::string referenceDeck = joinPath(m_deckFolder, "REFSAVE.DAT");
    const std::string referenceMaster = joinPath(session.window().lineSizeEqnDir(), "REFSAVE.DAT");
    std::vector<double> save;
    std::vector<double> reference;
    std::vector<double> ratios;
    bool allSaved = true;
    m_prompter.answerOverwrite = true;
    for (int i = 0; i < repeats; ++i) {
        reference.push_back(measure::timeOnce([&] {
            allSaved = writeAndSync(referenceDeck, deck.bytes) && allSaved;
            allSaved = writeAndSync(referenceMaster, deck.bytes) && allSaved;
        }));
        save.push_back(measure::timeOnce(
            [&] { allSaved = SaveEquationFile(session.window()) == kSaved && allSaved; }));
        // The old copies go on being removed after the save returns; that
        // is left out of the save's time, and done before the reference
        // is timed so it does not slow the reference.
        session.window().oldCopies().waitUntilDone();
        ratios.push_back(save.back() / std::max(reference.back(), 1e-6));
    }
    m_prompter.answerOverwrite = false;
    std::string saved;
    readEquationFile(g_szInputFile, saved);
    if (!allSaved || saved != deck.bytes)
        m_notes.push_back("save of " + sizeText(lines) + " lines did not write the deck's bytes");
    std::error_code ignored;
    stdfs::remove(referenceDeck, ignored);
    stdfs::remove(referenceMaster, ignored);

    ResultRow row;
    row.measure = "Save both files (synced)";
    row.lines = sizeText(lines);
    row.figure = measure::median(save);
    row.reference = measure::median(reference);
    // Each save is set against the reference written just before it, and
    // the goal holds for every run: the ratio shown is the worst run's.
    const double worst = *std::max_element(ratios.begin(), ratios.end());
    row.judged = worst * *row.reference;
    row.unit = "ms";
    row.goal = ResultRow::Goal::RatioAtMost;
    row.limit = 1.2;
    m_table.add(row);
    std::string perRun = "save, " + sizeText(lines) + " lines: the ratio of each run";
    for (const double ratio : ratios) {
        char text[16];
        std::snprintf(text, sizeof text, " %.2f", ratio);
        perRun += text;
    }
    m_notes.push_back(perRun);
}
