/*
 * Measures what a deck takes in memory by running a program afresh for every reading. The two run
 * functions are the child's side: they start the editor on an empty deck, reload it with the real
 * one and print one line of numbers. The two read functions start the children, check how they
 * ended and take medians. Both sides must agree on the order of the fields, with the line count
 * last.
 */
#include "bench/MemoryProbe.h"

#include "bench/EditorSession.h"
#include "bench/Measure.h"
#include "ui/Globals.h"

#include <QApplication>
#include <QByteArray>
#include <QList>
#include <QProcess>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

int runMemoryProbe(int argc, char *argv[])
{
    // argv[1] is the option, so the two paths begin at argv[2]. The exit codes tell failures
    // apart: 2 for missing arguments, 3 for an editor that did not start, 4 for an unexpected box.
    if (argc < 4)
        return 2;
    const std::string deckPath = argv[2];
    const std::string emptyDeck = argv[3];
    QApplication application(argc, argv);
    BenchPrompter prompter;
    EditorSession session(emptyDeck, prompter);
    if (!session.started())
        return 3;
    settle();
    // The window is already up on the empty deck; changing the input path makes the Reload below
    // bring in the deck to be measured.
    g_szInputFile = deckPath;
    g_bModified = 0;
    session.window().OnReload();
    settle();
    const std::int64_t resident = measure::residentBytes();
    const std::int64_t heap = measure::heapInUse();
    std::printf("%lld %lld %d\n", static_cast<long long>(resident), static_cast<long long>(heap),
                session.model().count());
    // _Exit does not flush stdio, so without this the line could stay in the buffer and the parent
    // would read nothing.
    std::fflush(stdout);
    // The teardown is no part of the figure.
    std::_Exit(prompter.unexpected > 0 ? 4 : 0);
}

// Measures the load as growth over an editor already running on an empty deck, so the cost of Qt
// and the window can be subtracted. Exits with 5 where the peak cannot be reset.
int runLoadPeakProbe(int argc, char *argv[])
{
    if (argc < 4)
        return 2;
    const std::string deckPath = argv[2];
    const std::string emptyDeck = argv[3];
    QApplication application(argc, argv);
    BenchPrompter prompter;
    EditorSession session(emptyDeck, prompter);
    if (!session.started())
        return 3;
    settle();
    const std::int64_t before = measure::residentBytes();
    // Reset after start-up has settled, or a higher peak from start-up could hide the one the load
    // makes.
    if (!measure::resetPeakResident())
        return 5;
    g_szInputFile = deckPath;
    g_bModified = 0;
    session.window().OnReload();
    settle();
    const std::int64_t peak = measure::peakResidentBytes();
    const std::int64_t after = measure::residentBytes();
    std::printf("%lld %lld %lld %d\n", static_cast<long long>(before), static_cast<long long>(peak),
                static_cast<long long>(after), session.model().count());
    std::fflush(stdout);
    std::_Exit(prompter.unexpected > 0 ? 4 : 0);
}

// The first run that fails ends the whole reading with an error, so a result always rests on five
// good runs.
std::optional<MemoryReading> readMemoryAfterLoad(const std::string &program,
                                                 const std::string &deckPath,
                                                 const std::string &emptyDeck, std::size_t lines,
                                                 std::string &error)
{
    // In a fresh process each time, so nothing an earlier deck left in the
    // allocator's free lists hides what this one takes.
    std::vector<double> resident;
    std::vector<double> heap;
    for (int run = 0; run < 5; ++run) {
        QProcess probe;
        probe.start(QString::fromStdString(program),
                    {QString::fromLatin1(kMemoryProbeOption), QString::fromStdString(deckPath),
                     QString::fromStdString(emptyDeck)});
        // Catches a child that did not finish within five minutes, one that crashed and one that
        // reported a failure by its exit code.
        if (!probe.waitForFinished(300000) || probe.exitStatus() != QProcess::NormalExit ||
            probe.exitCode() != 0) {
            error = "the probe failed: " + probe.readAllStandardError().toStdString();
            if (probe.state() != QProcess::NotRunning)
                probe.kill();
            return std::nullopt;
        }
        // simplified() drops the final newline, so "5000 3000 20\n" splits into exactly three
        // fields. Empty output gives one empty field and is turned away by the size test.
        const QList<QByteArray> fields = probe.readAllStandardOutput().simplified().split(' ');
        if (fields.size() != 3 || fields[2].toULongLong() != lines) {
            error = "the probe loaded the wrong line count";
            return std::nullopt;
        }
        resident.push_back(static_cast<double>(fields[0].toLongLong()) / kMegabyte);
        heap.push_back(static_cast<double>(fields[1].toLongLong()) / kMegabyte);
    }
    return MemoryReading{measure::median(resident), measure::median(heap)};
}

std::optional<LoadPeakReading> readLoadPeak(const std::string &program, const std::string &deckPath,
                                            const std::string &emptyDeck, std::size_t lines,
                                            std::string &error)
{
    // A fresh process each time, as for the memory held.
    std::vector<double> peak;
    std::vector<double> held;
    std::vector<double> peakGrowth;
    std::vector<double> heldGrowth;
    for (int run = 0; run < 3; ++run) {
        QProcess probe;
        probe.start(QString::fromStdString(program),
                    {QString::fromLatin1(kLoadPeakProbeOption), QString::fromStdString(deckPath),
                     QString::fromStdString(emptyDeck)});
        if (!probe.waitForFinished(120000) || probe.exitStatus() != QProcess::NormalExit ||
            probe.exitCode() != 0) {
            // The exit code is part of the message because the child prints nothing for some
            // failures, such as 5 for a peak that could not be reset.
            error = "the probe failed (" + std::to_string(probe.exitCode()) +
                    "): " + probe.readAllStandardError().toStdString();
            if (probe.state() != QProcess::NotRunning)
                probe.kill();
            return std::nullopt;
        }
        const QList<QByteArray> fields = probe.readAllStandardOutput().simplified().split(' ');
        if (fields.size() != 4 || fields[3].toULongLong() != lines) {
            error = "the probe loaded the wrong line count";
            return std::nullopt;
        }
        const double before = static_cast<double>(fields[0].toLongLong()) / kMegabyte;
        const double top = static_cast<double>(fields[1].toLongLong()) / kMegabyte;
        const double after = static_cast<double>(fields[2].toLongLong()) / kMegabyte;
        peak.push_back(top);
        held.push_back(after);
        // Growth is taken within each run, before the median. With starts of 40, 50 and 60 and
        // peaks of 90, 120 and 95, the growths are 50, 70 and 35 and their median is 50, while the
        // medians subtracted would give 45.
        peakGrowth.push_back(top - before);
        heldGrowth.push_back(after - before);
    }
    return LoadPeakReading{measure::median(peak), measure::median(held),
                           measure::median(peakGrowth), measure::median(heldGrowth)};
}
