#include "deck/ProcessIdentity.h"

#include <cerrno>
#include <charconv>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <unistd.h>

namespace {

std::string firstLineOf(const std::string &path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// Field 22 of /proc/<pid>/stat: the start time in clock ticks since boot.
// The command name before it may hold spaces and parentheses, so the fields
// are counted from the last ')'.
std::uint64_t startTimeOf(std::int64_t pid)
{
    const std::string stat = firstLineOf("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int index = 3; index <= 22 && fields >> field; ++index) {
        if (index == 22) {
            std::uint64_t ticks = 0;
            std::from_chars(field.data(), field.data() + field.size(), ticks);
            return ticks;
        }
    }
    return 0;
}

std::string hostName()
{
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

} // namespace

ProcessIdentity currentProcess()
{
    ProcessIdentity self;
    self.pid = static_cast<std::int64_t>(getpid());
    self.host = hostName();
    self.boot = firstLineOf("/proc/sys/kernel/random/boot_id");
    self.started = startTimeOf(self.pid);
    return self;
}

bool isRunning(const ProcessIdentity &who)
{
    const ProcessIdentity self = currentProcess();
    if (who.host != self.host)
        return true;
    // A process of an earlier boot ended with it.
    if (!who.boot.empty() && !self.boot.empty() && who.boot != self.boot)
        return false;
    if (who.pid <= 0)
        return false;
    if (kill(static_cast<pid_t>(who.pid), 0) != 0 && errno == ESRCH)
        return false;
    // The id may since have gone to another process.
    const std::uint64_t started = startTimeOf(who.pid);
    return who.started == 0 || started == 0 || started == who.started;
}

std::int64_t currentProcessId()
{
    return static_cast<std::int64_t>(getpid());
}
