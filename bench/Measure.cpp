/*
 * Reads the process's memory use from glibc's allocator and from text files under /proc. Where a
 * reading cannot be had, the functions give -1 or false, so callers must test for that before
 * calculating with it.
 */
#include "bench/Measure.h"

#include <cstdio>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <unistd.h>
#endif

namespace measure {

std::int64_t heapInUse()
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    // mallinfo2 came with glibc 2.33; the older mallinfo has int fields, which wrap on large
    // heaps.
    const struct mallinfo2 info = ::mallinfo2();
    // Small blocks from the arenas and the large ones the allocator maps.
    return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
#else
    return -1;
#endif
}

std::int64_t residentBytes()
{
#if defined(__linux__)
    std::FILE *file = std::fopen("/proc/self/statm", "r");
    if (!file)
        return -1;
    long pages = 0;
    long resident = 0;
    // The second field is the resident set in pages: 2560 pages of 4096 bytes are 10485760 bytes.
    const int read = std::fscanf(file, "%ld %ld", &pages, &resident);
    std::fclose(file);
    if (read != 2)
        return -1;
    return static_cast<std::int64_t>(resident) * ::sysconf(_SC_PAGESIZE);
#else
    return -1;
#endif
}

bool resetPeakResident()
{
#if defined(__linux__)
    // Writing 5 to clear_refs sets the peak (VmHWM) to the present size.
    std::FILE *file = std::fopen("/proc/self/clear_refs", "w");
    if (!file)
        return false;
    const bool written = std::fputs("5", file) >= 0;
    // fclose comes first so the file is closed even after a failed write; the buffered text may
    // reach the kernel only then.
    return std::fclose(file) == 0 && written;
#else
    return false;
#endif
}

std::int64_t peakResidentBytes()
{
#if defined(__linux__)
    std::FILE *file = std::fopen("/proc/self/status", "r");
    if (!file)
        return -1;
    char line[256];
    long long kilobytes = -1;
    while (std::fgets(line, sizeof line, file)) {
        if (std::sscanf(line, "VmHWM: %lld kB", &kilobytes) == 1)
            break;
    }
    std::fclose(file);
    return kilobytes < 0 ? -1 : static_cast<std::int64_t>(kilobytes) * 1024;
#else
    return -1;
#endif
}

} // namespace measure
