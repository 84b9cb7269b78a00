/*
 * Starts the running program a second time with a task in one environment variable, and follows
 * that process to its end. The Windows and POSIX halves give the same behaviour over a process
 * handle and a process number. The constructor starts the child, hasEnded() only looks, and wait()
 * collects the exit code once and keeps it for later calls. After that, m_ended stops kill() and
 * the destructor from touching the process again.
 */
#include "tests/support/ChildProcess.h"

#include <cstdlib>
#include <string>
#include <vector>

#ifdef _WIN32
#include "deck/WideText.h"

#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace testsupport {

#ifdef _WIN32

namespace {

std::wstring thisProgram()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A path that does not fit is cut and the returned length equals the buffer size, so only
        // a smaller length is a whole path. With 260 characters too few, the next try has 520.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

} // namespace

ChildProcess::ChildProcess(const std::string &role, const std::string &task)
{
    // The child inherits the variable; it is set for the moment of the start.
    const std::wstring name = widetext::widen(role);
    ::SetEnvironmentVariableW(name.c_str(), widetext::widen(task).c_str());
    const std::wstring program = thisProgram();
    // The quotes keep a path with blanks as one argument. CreateProcessW may write into this
    // buffer, so it must not be a constant.
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                         nullptr, &startup, &process) != 0) {
        ::CloseHandle(process.hThread);
        m_process = process.hProcess;
    }
    ::SetEnvironmentVariableW(name.c_str(), nullptr);
}

ChildProcess::~ChildProcess()
{
    if (!m_process)
        return;
    // The child must be over before its handle is closed, since wait() needs the handle.
    if (!m_ended) {
        kill();
        wait();
    }
    ::CloseHandle(m_process);
}

bool ChildProcess::started() const
{
    return m_process != nullptr;
}

long long ChildProcess::pid() const
{
    return m_process ? static_cast<long long>(::GetProcessId(m_process)) : -1;
}

bool ChildProcess::hasEnded()
{
    return !m_process || m_ended || ::WaitForSingleObject(m_process, 0) == WAIT_OBJECT_0;
}

int ChildProcess::wait()
{
    if (!m_process || m_ended)
        return m_exitCode;
    ::WaitForSingleObject(m_process, INFINITE);
    DWORD code = 0;
    if (::GetExitCodeProcess(m_process, &code) != 0)
        m_exitCode = static_cast<int>(code);
    m_ended = true;
    return m_exitCode;
}

void ChildProcess::kill()
{
    if (m_process && !m_ended)
        ::TerminateProcess(m_process, static_cast<UINT>(-1));
}

std::string childTask(const char *role)
{
    return widetext::environmentText(role);
}

void endChildNow(int code)
{
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(code));
    ::_exit(code); // not reached
}

#else

ChildProcess::ChildProcess(const std::string &role, const std::string &task)
{
    // Everything the child needs is made before the fork: a threaded
    // parent's child may only make async-signal-safe calls before exec.
    const std::string program = "/proc/self/exe";
    const std::string variable = role + "=" + task;
    std::vector<std::string> environment{variable};
    for (char **entry = environ; *entry; ++entry) {
        // Drops an inherited task so the child finds only the new one. The "=" is part of the
        // match: role "R" drops "R=old" but keeps "RX=1".
        if (std::string(*entry).rfind(role + "=", 0) != 0)
            environment.emplace_back(*entry);
    }
    std::vector<char *> envp;
    // These pointers lead into the strings of `environment`, which must not change from here until
    // the exec.
    for (std::string &entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string name = "child";
    char *argv[] = {name.data(), nullptr};
    m_pid = ::fork();
    if (m_pid == 0) {
        ::execve(program.c_str(), argv, envp.data());
        ::_exit(127);
    }
}

ChildProcess::~ChildProcess()
{
    if (m_pid > 0 && !m_ended) {
        kill();
        wait();
    }
}

bool ChildProcess::started() const
{
    return m_pid > 0;
}

long long ChildProcess::pid() const
{
    return m_pid;
}

bool ChildProcess::hasEnded()
{
    if (m_pid <= 0 || m_ended)
        return true;
    // Ended, but left for wait() to collect.
    siginfo_t info{};
    // With WNOHANG the call also succeeds while the child runs, leaving si_pid at 0, so the number
    // is compared too.
    return ::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == m_pid;
}

int ChildProcess::wait()
{
    if (m_pid <= 0 || m_ended)
        return m_exitCode;
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0) {
        if (errno != EINTR)
            return m_exitCode;
    }
    m_ended = true;
    // An exit with 3 gives 3; a child ended by SIGKILL gives -1.
    m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return m_exitCode;
}

void ChildProcess::kill()
{
    // Once wait() has collected the child, the system may give its number to another process,
    // which must not get the signal.
    if (m_pid > 0 && !m_ended)
        ::kill(m_pid, SIGKILL);
}

std::string childTask(const char *role)
{
    const char *value = std::getenv(role);
    return value ? std::string(value) : std::string();
}

void endChildNow(int code)
{
    ::_exit(code);
}

#endif

} // namespace testsupport
