#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

// Timing and memory readings for the benchmark. Figures are medians of
// repeated runs, so one slow run (a page-cache miss, a journal commit) does
// not decide a result.
namespace measure {

using Clock = std::chrono::steady_clock;

inline double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// Runs `body` once and gives its time in milliseconds.
template <typename Body> double timeOnce(Body &&body)
{
    const Clock::time_point start = Clock::now();
    body();
    return millisecondsSince(start);
}

// Bytes the allocator has handed out and not had back, or -1 where the
// platform cannot say.
std::int64_t heapInUse();
// The process's resident set, or -1 where the platform cannot say.
std::int64_t residentBytes();
// Starts the resident set's peak anew from its present size; false where the
// platform cannot.
bool resetPeakResident();
// The resident set's peak since the start or the last reset, or -1.
std::int64_t peakResidentBytes();

} // namespace measure
