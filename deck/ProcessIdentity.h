#pragma once

#include <cstdint>
#include <string>

// Who a process is, well enough to tell later whether it still runs: a
// process id alone is reused, across boots and within one, so the host, the
// boot and the moment the process started go with it.
struct ProcessIdentity
{
    std::int64_t pid = 0;
    std::string host;
    std::string boot;          // this boot of the host; empty where unknown
    std::uint64_t started = 0; // the process's start, in the platform's units

    bool operator==(const ProcessIdentity &) const = default;
};

ProcessIdentity currentProcess();
// This process's id alone, cheaply.
std::int64_t currentProcessId();

// Whether the process `who` names is running now. A process of another host
// cannot be looked at, and counts as running: what it left is its own.
bool isRunning(const ProcessIdentity &who);

// One line of text, and back; nullopt-like failure gives false.
std::string formatIdentity(const ProcessIdentity &who);
bool parseIdentity(const std::string &text, ProcessIdentity &who);
