// The memory the deck holds, for a generated deck and for one of empty lines,
// and the resident set's peak while it loads; each read by probes in
// processes of their own (MemoryProbe.h).

#include "bench/Benchmark.h"
#include "bench/Measure.h"
#include "deck/Paths.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace stdfs = std::filesystem;

namespace {

// What the process may grow by over the ten-line deck whatever the deck's
// size: the allocator's steps, the glyphs of the newly shown text.
constexpr double kMemoryBaseMegabytes = 1.0;

} // namespace

std::optional<MemoryReading> Benchmark::probeMemory(const std::string &deckPath, std::size_t lines,
                                                    const std::string &what)
{
    std::string error;
    std::optional<MemoryReading> reading =
        readMemoryAfterLoad(m_program, deckPath, m_emptyDeck, lines, error);
    if (!reading)
        m_notes.push_back("memory, " + what + ": " + error);
    return reading;
}

void Benchmark::measureMemory(const std::string &deckPath, std::size_t lines, std::size_t fileSize)
{
    const std::optional<MemoryReading> reading =
        probeMemory(deckPath, lines, sizeText(lines) + " lines");
    if (!reading || !m_tenLines)
        return;
    ResultRow row;
    row.measure = "Memory held for the deck (RSS)";
    row.lines = sizeText(lines);
    row.figure = reading->resident - m_tenLines->resident;
    row.reference = static_cast<double>(fileSize) / kMegabyte;
    row.unit = "MB";
    row.goal = ResultRow::Goal::RatioPlusBase;
    row.limit = 1.1;
    row.base = kMemoryBaseMegabytes;
    m_table.add(row);
    char note[160];
    std::snprintf(note, sizeof note,
                  "memory, %s lines: the heap in use grew by %.2f MB for a %.2f MB file",
                  sizeText(lines).c_str(), reading->heap - m_tenLines->heap,
                  static_cast<double>(fileSize) / kMegabyte);
    m_notes.emplace_back(note);
}

void Benchmark::measureLoadPeak(const std::string &deckPath, std::size_t lines)
{
    std::string error;
    const std::optional<LoadPeakReading> reading =
        readLoadPeak(m_program, deckPath, m_emptyDeck, lines, error);
    if (!reading) {
        m_notes.push_back("load peak, " + sizeText(lines) + " lines: " + error);
        return;
    }
    // As the process is seen from outside: its peak resident set during the
    // load over the resident set it keeps after it.
    ResultRow row;
    row.measure = "Peak memory while loading (RSS)";
    row.lines = sizeText(lines);
    row.figure = reading->peak;
    row.reference = reading->held;
    row.unit = "MB";
    row.goal = ResultRow::Goal::RatioAtMost;
    row.limit = 1.2;
    m_table.add(row);
    char note[200];
    std::snprintf(note, sizeof note,
                  "load peak, %s lines: the resident set grew by %.1f MB at its peak and held "
                  "%.1f MB of growth after the load",
                  sizeText(lines).c_str(), reading->peakGrowth, reading->heldGrowth);
    m_notes.emplace_back(note);
}

void Benchmark::measureEmptyLinesMemory()
{
    // Lines that hold nothing: what the deck spends on each line besides its
    // bytes.
    const std::size_t lines = m_options.emptyLines;
    if (lines == 0 || !m_tenLines)
        return;
    const std::string path = joinPath(m_deckFolder, "EMPTY" + sizeText(lines) + ".DAT");
    if (!writeBytes(path, std::string(lines, '\n'))) {
        m_notes.push_back("memory, " + sizeText(lines) + " empty lines: cannot write the deck");
        return;
    }
    const std::optional<MemoryReading> reading =
        probeMemory(path, lines, sizeText(lines) + " empty lines");
    std::error_code ignored;
    stdfs::remove(path, ignored);
    if (!reading)
        return;
    ResultRow row;
    row.measure = "Memory held, empty lines (RSS)";
    row.lines = sizeText(lines);
    row.figure = reading->resident - m_tenLines->resident;
    row.reference = static_cast<double>(lines) / kMegabyte;
    row.unit = "MB";
    row.goal = ResultRow::Goal::AbsoluteBelow;
    // 6 bytes a line.
    row.limit = 6.0 * static_cast<double>(lines) / kMegabyte;
    m_table.add(row);
}
