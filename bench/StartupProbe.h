#pragma once

#include <string>
#include <vector>

// Start-up to the first shown window, measured across a process start: the
// benchmark runs itself again as a probe that starts either the editor (the
// same steps as the program's main) or a bare dialog, and reports when that
// window has been exposed and painted.

inline constexpr const char *kStartupProbeOption = "--startup-probe";

// The probe's side. `argv` is: program, kStartupProbeOption, "app" or "bare",
// the parent's clock reading in nanoseconds, then the editor's arguments.
int runStartupProbe(int argc, char *argv[]);

struct StartupTimes
{
    std::vector<double> app; // milliseconds from spawn to the shown window
    std::vector<double> bare;
    std::string error; // why a probe failed, empty when none did
};

// Runs `runs` probes of each kind, alternating, in the environment the
// caller has set up (QT_QPA_PLATFORM, TALLY_REGISTRY).
StartupTimes measureStartup(const std::string &program,
                            const std::vector<std::string> &editorArguments, int runs);
