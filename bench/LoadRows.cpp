// The deck opened: the program's start-up on the sample install, and Reload
// into the line list model.

#include "bench/Benchmark.h"
#include "bench/Measure.h"
#include "bench/PlainReferences.h"
#include "bench/StartupProbe.h"
#include "deck/Paths.h"
#include "ui/Globals.h"

#include <string>
#include <vector>

// Sets the program's median start-up on the sample deck against the median of the bare runs that
// measureStartup also times. After an error no row is added, since the median of an empty list is
// 0 and would read as a result.
void Benchmark::measureStartupTime()
{
    const std::string deck = joinPath(joinPath(m_install, "deck"), "LINSZEQN.DAT");
    const StartupTimes times =
        measureStartup(m_program, {deck, "linszeqn.rpn", "linszeqn.ctx"}, m_options.startupRuns);
    if (!times.error.empty()) {
        m_notes.push_back("start-up: " + times.error);
        return;
    }
    ResultRow row;
    row.measure = "Start-up to the shown window";
    row.lines = "sample";
    row.figure = measure::median(times.app);
    row.reference = measure::median(times.bare);
    row.unit = "ms";
    row.goal = ResultRow::Goal::RatioAtMost;
    row.limit = 1.5;
    m_table.add(row);
}

// The plain read and the Reload take turns within each repeat, so a slow spell of the machine
// tends to touch both sides of the ratio.
void Benchmark::measureLoad(EditorSession &session, const std::string &deckPath, std::size_t lines)
{
    const int repeats = repeatsFor(lines, 21, 5);
    std::vector<double> load;
    std::vector<double> shown;
    std::vector<double> reference;
    std::vector<std::string> referenceLines;
    for (int i = 0; i < repeats; ++i) {
        reference.push_back(measure::timeOnce([&] { referenceLines = readAndSplit(deckPath); }));
        g_bModified = 0;
        // Both figures count from this one start, so shown includes load: a Reload of 40 ms and 15
        // ms of settling give 40 and 55.
        const measure::Clock::time_point start = measure::Clock::now();
        session.window().OnReload();
        load.push_back(measure::millisecondsSince(start));
        settle();
        shown.push_back(measure::millisecondsSince(start));
    }
    // Checked once, after the loop, so it speaks for the last repeat.
    if (static_cast<std::size_t>(session.model().count()) != lines ||
        referenceLines.size() != lines)
        m_notes.push_back("load of " + sizeText(lines) + " lines gave the wrong line count");
    ResultRow row;
    row.measure = "Load into the line list model";
    row.lines = sizeText(lines);
    row.figure = measure::median(load);
    row.extra = measure::median(shown);
    row.reference = measure::median(reference);
    row.unit = "ms";
    row.goal = ResultRow::Goal::RatioAtMost;
    row.limit = 3.0;
    m_table.add(row);
}
