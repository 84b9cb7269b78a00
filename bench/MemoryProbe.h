#pragma once

#include <cstddef>
#include <optional>
#include <string>

// The memory a deck takes, measured across a process start: the benchmark
// runs itself again as a probe that starts the editor on an empty deck, then
// loads the deck into it as Reload does, and reports what it reads. Each
// reading is a median over fresh processes, so nothing an earlier deck left
// in the allocator's free lists hides what this one takes.

inline constexpr const char *kMemoryProbeOption = "--memory-probe";
inline constexpr const char *kLoadPeakProbeOption = "--load-peak-probe";

inline constexpr double kMegabyte = 1024.0 * 1024.0;

// The probes' side; `argv` is: program, the probe's option, the deck, the
// empty deck the editor starts on.
// The memory probe's side: the editor started on an empty deck, then the
// deck loaded into it as Reload does. Prints the resident set and the heap in
// use after the load, in bytes, and the lines loaded.
int runMemoryProbe(int argc, char *argv[]);
// The load's peak: the editor started on an empty deck, its resident peak
// started anew, then the deck loaded as Reload does. Prints the resident set
// before, its peak during the load and the resident set after, in bytes, and
// the lines loaded.
int runLoadPeakProbe(int argc, char *argv[]);

// What the memory probes read, in MB: medians over fresh processes.
struct MemoryReading
{
    double resident = 0.0;
    double heap = 0.0;
};

// The resident set and the heap after the load of a deck of `lines` lines,
// over five probes; none, with `error` set, when a probe failed.
std::optional<MemoryReading> readMemoryAfterLoad(const std::string &program,
                                                 const std::string &deckPath,
                                                 const std::string &emptyDeck, std::size_t lines,
                                                 std::string &error);

// The resident set's peak during the load and what it holds after, in MB,
// each also as the growth over the resident set before the load.
struct LoadPeakReading
{
    double peak = 0.0;
    double held = 0.0;
    double peakGrowth = 0.0;
    double heldGrowth = 0.0;
};

// The same over three probes of the load's peak.
std::optional<LoadPeakReading> readLoadPeak(const std::string &program, const std::string &deckPath,
                                            const std::string &emptyDeck, std::size_t lines,
                                            std::string &error);
