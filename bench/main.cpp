// dizaruvi_bench: the editor's speed and memory on large decks, each figure
// beside a plain reference measured in the same run. See the README.
//
// This file reads the command line: a probe's option runs that probe (the
// benchmark starting itself again), anything else the options of a run.

#include "bench/Benchmark.h"
#include "bench/MemoryProbe.h"
#include "bench/StartupProbe.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

// Returns false at the first argument it cannot use, which makes main print the usage text;
// `options` may be partly changed by then.
bool parseOptions(int argc, char *argv[], Options &options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // An option given last without its value matches no branch that needs one, so it is
        // refused like an unknown option.
        const bool hasValue = i + 1 < argc;
        if (argument == "--sizes" && hasValue) {
            options.sizes.clear();
            std::string list = argv[++i];
            std::size_t start = 0;
            // With `<=` a trailing comma gets one more pass: for "1000," start becomes 5, the
            // list's length, the item is empty, strtoull gives 0 and the list is refused.
            while (start <= list.size()) {
                const std::size_t comma = std::min(list.find(',', start), list.size());
                const std::string item = list.substr(start, comma - start);
                const unsigned long long value = std::strtoull(item.c_str(), nullptr, 10);
                if (value == 0)
                    return false;
                options.sizes.push_back(static_cast<std::size_t>(value));
                start = comma + 1;
            }
        } else if (argument == "--decks" && hasValue) {
            options.deckFolder = argv[++i];
        } else if (argument == "--only" && hasValue) {
            const std::string list = argv[++i];
            for (std::size_t start = 0; start <= list.size();) {
                // When no comma is left, find gives npos and min cuts it to the length:
                // "load,save" yields load (0 to 4), then save (5 to 9), and start = 10 ends the
                // loop.
                const std::size_t comma = std::min(list.find(',', start), list.size());
                options.only.push_back(list.substr(start, comma - start));
                start = comma + 1;
            }
        } else if (argument == "--empty-lines" && hasValue) {
            options.emptyLines = static_cast<std::size_t>(std::strtoull(argv[++i], nullptr, 10));
        } else if (argument == "--startup-runs" && hasValue) {
            // atoi gives 0 for text without a leading number, so that and negative counts become
            // one run.
            options.startupRuns = std::max(1, std::atoi(argv[++i]));
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // Probes branch off before any other setup: runStartupProbe makes its own QApplication, and a
    // process can hold just one.
    if (argc > 1 && std::string(argv[1]) == kStartupProbeOption)
        return runStartupProbe(argc, argv);
    if (argc > 1 && std::string(argv[1]) == kMemoryProbeOption)
        return runMemoryProbe(argc, argv);
    if (argc > 1 && std::string(argv[1]) == kLoadPeakProbeOption)
        return runLoadPeakProbe(argc, argv);

    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: dizaruvi_bench [--sizes 1000,100000,1000000] [--decks FOLDER] "
                             "[--startup-runs N] [--only load,save,...] [--empty-lines N]\n");
        return 1;
    }
    // The editor is measured without a screen, the way the tests run it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // Declared before the application and the benchmark, so the folder is deleted only after both
    // are destroyed.
    QTemporaryDir install;
    if (!install.isValid() || !prepareInstall(install.path().toStdString())) {
        std::fprintf(stderr, "cannot copy the sample install\n");
        return 2;
    }
    // Qt chooses its platform plugin here, so QT_QPA_PLATFORM must be set by now;
    // applicationFilePath below needs this object.
    QApplication application(argc, argv);
    Benchmark benchmark(std::move(options), QCoreApplication::applicationFilePath().toStdString(),
                        install.path().toStdString());
    return benchmark.run();
}
