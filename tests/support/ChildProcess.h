#pragma once

#include <string>

// A test that needs a second process (a save that dies at a chosen step,
// another editor holding a file) starts this same test program again, with
// the child's task in one environment variable. The child does its task from
// a static initializer, before the test framework's main, and ends there;
// the same scheme works where there is no fork() (Windows).
namespace testsupport {

class ChildProcess
{
public:
    // Starts this program again with `task` in the variable `role`.
    ChildProcess(const std::string &role, const std::string &task);
    // Ends the child if it is still running.
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    bool started() const;
    // The child's process number.
    long long pid() const;
    // Whether the child has ended, without waiting for it.
    bool hasEnded();
    // Waits for the child to end: its exit code, or -1 when it did not exit
    // by itself (killed, or never started).
    int wait();
    // Ends the child at once, as a kill or a power cut ends a program.
    void kill();

private:
#ifdef _WIN32
    void *m_process = nullptr;
#else
    int m_pid = -1;
#endif
    int m_exitCode = -1;
    bool m_ended = false;
};

// The task this process was started for as `role`'s child; empty in a
// process started the normal way.
std::string childTask(const char *role);

// Ends a child at once with `code`, as a kill would: no destructors, no
// buffers flushed, nothing of the test framework run.
[[noreturn]] void endChildNow(int code);

} // namespace testsupport
