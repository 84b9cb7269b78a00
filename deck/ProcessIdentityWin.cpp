/*
 * Names the current process and tells whether a named one still runs, using Windows calls.
 * isRunning() compares host and boot first, then opens the process by its id and compares creation
 * times.
 */
#include "deck/ProcessIdentity.h"

#include <windows.h>

namespace {

std::uint64_t fileTimeValue(const FILETIME &time)
{
    // Widened before the shift, as shifting a 32-bit value by 32 is undefined.
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// The creation time of the process, in 100 ns units; 0 when it cannot be had.
std::uint64_t creationTimeOf(HANDLE process)
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user))
        return 0;
    return fileTimeValue(created);
}

std::string hostName()
{
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!GetComputerNameW(name, &size))
        return {};
    // The first call only measures the UTF-8 length; the second fills the string. The length is
    // passed in, so no terminating null is counted.
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, name, static_cast<int>(size), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, name, static_cast<int>(size), text.data(), bytes, nullptr,
                        nullptr);
    return text;
}

// The moment of this boot, to the minute: now less the time since the boot.
std::string bootMoment()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // Milliseconds become units of 100 ns. Adding half a minute before dividing rounds to the
    // nearest one: 10 min 40 s gives 11.
    const std::uint64_t sinceBoot = GetTickCount64() * 10000ULL;
    const std::uint64_t minute = 60ULL * 10000000ULL;
    return std::to_string((fileTimeValue(now) - sinceBoot + minute / 2) / minute);
}

} // namespace

ProcessIdentity currentProcess()
{
    ProcessIdentity self;
    self.pid = static_cast<std::int64_t>(GetCurrentProcessId());
    self.host = hostName();
    self.boot = bootMoment();
    // GetCurrentProcess() returns a pseudo handle, which needs no CloseHandle.
    self.started = creationTimeOf(GetCurrentProcess());
    return self;
}

bool isRunning(const ProcessIdentity &who)
{
    const ProcessIdentity self = currentProcess();
    if (who.host != self.host)
        return true;
    if (!who.boot.empty() && who.boot != self.boot)
        return false;
    HANDLE process =
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(who.pid));
    // Being denied access shows that a process with this id exists.
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    // An ended process can still be opened while someone holds a handle to it, so its exit code is
    // asked too.
    const bool alive = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    const std::uint64_t started = creationTimeOf(process);
    CloseHandle(process);
    // A different creation time means the id now belongs to another process. A time of 0 is
    // unknown and does not count against it.
    return alive && (who.started == 0 || started == 0 || started == who.started);
}

std::int64_t currentProcessId()
{
    return static_cast<std::int64_t>(GetCurrentProcessId());
}
