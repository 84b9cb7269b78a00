// dizaruvi_bench: the editor's speed and memory on large decks, each figure
// beside a plain reference measured in the same run. See the README.

#include "bench/DeckGenerator.h"
#include "bench/Measure.h"
#include "bench/ResultTable.h"
#include "bench/StartupProbe.h"

#include "deck/AtomicSave.h"
#include "deck/BackgroundRemover.h"
#include "deck/DeckDiff.h"
#include "deck/EquationFile.h"
#include "deck/LineList.h"
#include "deck/LineSearch.h"
#include "deck/Paths.h"
#include "startup/HostRegistry.h"
#include "ui/Globals.h"
#include "ui/Messages.h"
#include "ui/Prompter.h"
#include "ui/controls/LineListModel.h"
#include "ui/navigation/DeckCheckWindow.h"
#include "ui/navigation/DeckNavigator.h"
#include "ui/navigation/FindDialog.h"
#include "ui/navigation/GoToLineDialog.h"
#include "ui/safety/CompareWindow.h"
#include "ui/safety/DeckHistory.h"
#include "ui/safety/DiskGuard.h"
#include "ui/window/CDIZaRuviDlg.h"
#include "ui/window/EquationFileCommands.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace stdfs = std::filesystem;

namespace {

// ---- the editor, driven offscreen ---------------------------------------------

// Says Yes to the save's overwrite question when told to; any other box is
// a fault of the run.
class BenchPrompter : public Prompter
{
public:
    bool answerOverwrite = false;
    // A box with this caption is expected (Find's miss) and answered Ok.
    std::string expectedCaption;
    int unexpected = 0;

    Answer show(const std::string &text, const std::string &caption, Buttons buttons, Icon,
                Owner) override
    {
        if (answerOverwrite && buttons == Buttons::YesNo && caption == msg::kWarningCaption)
            return Answer::Yes;
        if (!expectedCaption.empty() && caption == expectedCaption)
            return leastChangingAnswer(buttons);
        ++unexpected;
        std::fprintf(stderr, "unexpected message box \"%s\": %s\n", caption.c_str(), text.c_str());
        return leastChangingAnswer(buttons);
    }
};

// Runs the events a command left behind: the view's layout and repaint.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

bool waitExposed(QWidget &widget)
{
    const measure::Clock::time_point start = measure::Clock::now();
    while (!(widget.windowHandle() && widget.windowHandle()->isExposed())) {
        if (measure::millisecondsSince(start) > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    settle();
    return true;
}

// The main window on one deck, as start-up builds it.
class EditorSession
{
public:
    EditorSession(const std::string &deckPath, BenchPrompter &prompter)
    {
        DlgEnvironment environment =
            makeDlgEnvironment(deckPath + " linszeqn.rpn linszeqn.ctx", false);
        environment.prompter = &prompter;
        environment.exitProcess = [](int code) {
            std::fprintf(stderr, "the editor asked to end the process with %d\n", code);
            std::exit(2);
        };
        environment.pause = [](int) {};
        environment.choosePrinter = [this](QPrinter &printer, const QString &title) {
            return choosePrinter && choosePrinter(printer, title);
        };
        g_bModified = 0;
        m_window = std::make_unique<CDIZaRuviDlg>(std::move(environment));
        m_started = m_window->OnInitDialog();
        m_window->show();
        m_started = waitExposed(*m_window) && m_started;
    }
    ~EditorSession()
    {
        m_window->hide();
        m_window.reset();
        g_bModified = 0;
    }

    bool started() const { return m_started; }
    CDIZaRuviDlg &window() { return *m_window; }
    // The print dialog's part: none chosen unless set.
    std::function<bool(QPrinter &, const QString &)> choosePrinter;
    LineListModel &model() { return m_window->lineModel(); }

private:
    std::unique_ptr<CDIZaRuviDlg> m_window;
    bool m_started = false;
};

// ---- the plain references -------------------------------------------------------

// The C library's byte search over one buffer.
bool plainSearch(const std::string &bytes, const std::string &text)
{
#ifdef _WIN32
    return std::string_view(bytes).find(text) != std::string_view::npos;
#else
    return memmem(bytes.data(), bytes.size(), text.data(), text.size()) != nullptr;
#endif
}

// Reading a file into memory and splitting it into lines, as any program would.
std::vector<std::string> readAndSplit(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    in.seekg(0, std::ios::end);
    const auto size = static_cast<std::size_t>(in.tellg());
    in.seekg(0);
    std::string bytes(size, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));

    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        lines.emplace_back(bytes, start, end - start);
        start = end + 1;
    }
    return lines;
}

// Writing bytes to a file with the syncs a save needs, nothing more: the
// file's content, then its folder, so the name is as durable as the bytes.
bool writeAndSync(const std::string &path, const std::string &bytes)
{
#ifdef _WIN32
    const int fd =
        ::_open(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
#endif
    if (fd < 0)
        return false;
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
#ifdef _WIN32
        const int written =
            ::_write(fd, bytes.data() + done, static_cast<unsigned>(bytes.size() - done));
#else
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
#endif
        ok = written > 0;
        if (ok)
            done += static_cast<std::size_t>(written);
    }
#ifdef _WIN32
    ok = ::_commit(fd) == 0 && ok;
    return ::_close(fd) == 0 && ok;
#else
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    const std::string folder = stdfs::path(path).parent_path().string();
    const int folderFd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return false;
    ok = ::fsync(folderFd) == 0 && ok;
    return ::close(folderFd) == 0 && ok;
#endif
}

// ---- the run --------------------------------------------------------------------

struct Options
{
    std::vector<std::size_t> sizes{1000, 100000, 1000000};
    std::string deckFolder; // empty: a temporary folder
    int startupRuns = 15;
    // The groups of rows to measure (load, save, memory, load-peak, commands,
    // find, check, safety, held, startup); empty: all.
    std::vector<std::string> only;

    bool wants(const std::string &group) const
    {
        return only.empty() || std::find(only.begin(), only.end(), group) != only.end();
    }
    std::size_t emptyLines = 10000000; // 0: no empty-lines memory row
};

std::string sizeText(std::size_t lines)
{
    if (lines % 1000000 == 0)
        return std::to_string(lines / 1000000) + "M";
    if (lines % 1000 == 0)
        return std::to_string(lines / 1000) + "k";
    return std::to_string(lines);
}

int repeatsFor(std::size_t lines, int small, int large)
{
    return lines >= 1000000 ? large : lines >= 100000 ? (small + large) / 2 : small;
}

constexpr double kMegabyte = 1024.0 * 1024.0;
// What the process may grow by over the ten-line deck whatever the deck's
// size: the allocator's steps, the glyphs of the newly shown text.
constexpr double kMemoryBaseMegabytes = 1.0;

constexpr const char *kMemoryProbeOption = "--memory-probe";
constexpr const char *kLoadPeakProbeOption = "--load-peak-probe";

// The memory probe's side: the editor started on an empty deck, then the
// deck loaded into it as Reload does. Prints the resident set and the heap in
// use after the load, in bytes, and the lines loaded.
int runMemoryProbe(int argc, char *argv[])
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
    g_szInputFile = deckPath;
    g_bModified = 0;
    session.window().OnReload();
    settle();
    const std::int64_t resident = measure::residentBytes();
    const std::int64_t heap = measure::heapInUse();
    std::printf("%lld %lld %d\n", static_cast<long long>(resident), static_cast<long long>(heap),
                session.model().count());
    std::fflush(stdout);
    // The teardown is no part of the figure.
    std::_Exit(prompter.unexpected > 0 ? 4 : 0);
}

// The load's peak: the editor started on an empty deck, its resident peak
// started anew, then the deck loaded as Reload does. Prints the resident set
// before, its peak during the load and the resident set after, in bytes, and
// the lines loaded.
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

// What the memory probes read, in MB: medians over fresh processes.
struct MemoryReading
{
    double resident = 0.0;
    double heap = 0.0;
};

class Benchmark
{
public:
    Benchmark(Options options, std::string program, std::string installFolder)
        : m_options(std::move(options)), m_program(std::move(program)),
          m_install(std::move(installFolder))
    {
    }

    int run();

private:
    void measureLoad(EditorSession &session, const std::string &deckPath, std::size_t lines);
    // The memory a deck holds: the resident set after a fresh editor loads
    // it, less that after the same load of a ten-line deck.
    std::optional<MemoryReading> probeMemory(const std::string &deckPath, std::size_t lines,
                                             const std::string &what);
    void measureMemory(const std::string &deckPath, std::size_t lines, std::size_t fileSize);
    void measureLoadPeak(const std::string &deckPath, std::size_t lines);
    void measureEmptyLinesMemory();
    void measureSave(EditorSession &session, const GeneratedDeck &deck, std::size_t lines);
    void measureCommands(EditorSession &session, const GeneratedDeck &deck, std::size_t lines);
    void measureFind(EditorSession &session, const GeneratedDeck &deck, std::size_t lines);
    void measureCheck(EditorSession &session, std::size_t lines);
    void measureStartupTime();
    void measureSafetyNet(EditorSession &session, const GeneratedDeck &deck, std::size_t lines);
    void measureLongOperations(EditorSession &session, const std::string &deckPath,
                               std::size_t lines);

    Options m_options;
    std::string m_program;
    std::string m_install;
    std::string m_deckFolder;
    std::string m_emptyDeck;
    std::optional<MemoryReading> m_tenLines;
    BenchPrompter m_prompter;
    ResultTable m_table;
    std::vector<std::string> m_notes;
};

void Benchmark::measureLoad(EditorSession &session, const std::string &deckPath, std::size_t lines)
{
    const int repeats = repeatsFor(lines, 21, 5);
    std::vector<double> load;
    std::vector<double> shown;
    std::vector<double> reference;
    std::vector<std::string> referenceLines;
    for (int i = 0; i < repeats; ++i) {
        reference.push_back(measure::timeOnce([&] { referenceLines = readAndSplit(deckPath); }));
        g_bModified = 0;
        const measure::Clock::time_point start = measure::Clock::now();
        session.window().OnReload();
        load.push_back(measure::millisecondsSince(start));
        settle();
        shown.push_back(measure::millisecondsSince(start));
    }
    if (static_cast<std::size_t>(session.model().count()) != lines ||
        referenceLines.size() != lines)
        m_notes.push_back("load of " + sizeText(lines) + " lines gave the wrong line count");
    ResultRow row;
    row.measure = "Load into the line list model";
    row.lines = sizeText(lines);
    row.figure = measure::median(load);
    row.extra = measure::median(shown);
    row.reference = measure::median(reference);
    row.unit = "ms";
    row.goal = ResultRow::Goal::RatioAtMost;
    row.limit = 3.0;
    m_table.add(row);
}

std::optional<MemoryReading> Benchmark::probeMemory(const std::string &deckPath, std::size_t lines,
                                                    const std::string &what)
{
    // In a fresh process each time, so nothing an earlier deck left in the
    // allocator's free lists hides what this one takes.
    std::vector<double> resident;
    std::vector<double> heap;
    for (int run = 0; run < 5; ++run) {
        QProcess probe;
        probe.start(QString::fromStdString(m_program),
                    {QString::fromLatin1(kMemoryProbeOption), QString::fromStdString(deckPath),
                     QString::fromStdString(m_emptyDeck)});
        if (!probe.waitForFinished(300000) || probe.exitStatus() != QProcess::NormalExit ||
            probe.exitCode() != 0) {
            m_notes.push_back("memory, " + what +
                              ": the probe failed: " + probe.readAllStandardError().toStdString());
            if (probe.state() != QProcess::NotRunning)
                probe.kill();
            return std::nullopt;
        }
        const QList<QByteArray> fields = probe.readAllStandardOutput().simplified().split(' ');
        if (fields.size() != 3 || fields[2].toULongLong() != lines) {
            m_notes.push_back("memory, " + what + ": the probe loaded the wrong line count");
            return std::nullopt;
        }
        resident.push_back(static_cast<double>(fields[0].toLongLong()) / kMegabyte);
        heap.push_back(static_cast<double>(fields[1].toLongLong()) / kMegabyte);
    }
    return MemoryReading{measure::median(resident), measure::median(heap)};
}

void Benchmark::measureMemory(const std::string &deckPath, std::size_t lines, std::size_t fileSize)
{
    const std::optional<MemoryReading> reading =
        probeMemory(deckPath, lines, sizeText(lines) + " lines");
    if (!reading || !m_tenLines)
        return;
    ResultRow row;
    row.measure = "Memory held for the deck (RSS)";
    row.lines = sizeText(lines);
    row.figure = reading->resident - m_tenLines->resident;
    row.reference = static_cast<double>(fileSize) / kMegabyte;
    row.unit = "MB";
    row.goal = ResultRow::Goal::RatioPlusBase;
    row.limit = 1.1;
    row.base = kMemoryBaseMegabytes;
    m_table.add(row);
    char note[160];
    std::snprintf(note, sizeof note,
                  "memory, %s lines: the heap in use grew by %.2f MB for a %.2f MB file",
                  sizeText(lines).c_str(), reading->heap - m_tenLines->heap,
                  static_cast<double>(fileSize) / kMegabyte);
    m_notes.emplace_back(note);
}

void Benchmark::measureLoadPeak(const std::string &deckPath, std::size_t lines)
{
    // A fresh process each time, as for the memory held.
    std::vector<double> peak;
    std::vector<double> held;
    std::vector<double> peakGrowth;
    std::vector<double> heldGrowth;
    for (int run = 0; run < 3; ++run) {
        QProcess probe;
        probe.start(QString::fromStdString(m_program),
                    {QString::fromLatin1(kLoadPeakProbeOption), QString::fromStdString(deckPath),
                     QString::fromStdString(m_emptyDeck)});
        if (!probe.waitForFinished(120000) || probe.exitStatus() != QProcess::NormalExit ||
            probe.exitCode() != 0) {
            m_notes.push_back("load peak, " + sizeText(lines) + " lines: the probe failed (" +
                              std::to_string(probe.exitCode()) +
                              "): " + probe.readAllStandardError().toStdString());
            if (probe.state() != QProcess::NotRunning)
                probe.kill();
            return;
        }
        const QList<QByteArray> fields = probe.readAllStandardOutput().simplified().split(' ');
        if (fields.size() != 4 || fields[3].toULongLong() != lines) {
            m_notes.push_back("load peak, " + sizeText(lines) +
                              " lines: the probe loaded the wrong line count");
            return;
        }
        const double before = static_cast<double>(fields[0].toLongLong()) / kMegabyte;
        const double top = static_cast<double>(fields[1].toLongLong()) / kMegabyte;
        const double after = static_cast<double>(fields[2].toLongLong()) / kMegabyte;
        peak.push_back(top);
        held.push_back(after);
        peakGrowth.push_back(top - before);
        heldGrowth.push_back(after - before);
    }
    // As the process is seen from outside: its peak resident set during the
    // load over the resident set it keeps after it.
    ResultRow row;
    row.measure = "Peak memory while loading (RSS)";
    row.lines = sizeText(lines);
    row.figure = measure::median(peak);
    row.reference = measure::median(held);
    row.unit = "MB";
    row.goal = ResultRow::Goal::RatioAtMost;
    row.limit = 1.2;
    m_table.add(row);
    char note[200];
    std::snprintf(note, sizeof note,
                  "load peak, %s lines: the resident set grew by %.1f MB at its peak and held "
                  "%.1f MB of growth after the load",
                  sizeText(lines).c_str(), measure::median(peakGrowth),
                  measure::median(heldGrowth));
    m_notes.emplace_back(note);
}

void Benchmark::measureEmptyLinesMemory()
{
    // Lines that hold nothing: what the deck spends on each line besides its
    // bytes.
    const std::size_t lines = m_options.emptyLines;
    if (lines == 0 || !m_tenLines)
        return;
    const std::string path = joinPath(m_deckFolder, "EMPTY" + sizeText(lines) + ".DAT");
    if (!writeBytes(path, std::string(lines, '\n'))) {
        m_notes.push_back("memory, " + sizeText(lines) + " empty lines: cannot write the deck");
        return;
    }
    const std::optional<MemoryReading> reading =
        probeMemory(path, lines, sizeText(lines) + " empty lines");
    std::error_code ignored;
    stdfs::remove(path, ignored);
    if (!reading)
        return;
    ResultRow row;
    row.measure = "Memory held, empty lines (RSS)";
    row.lines = sizeText(lines);
    row.figure = reading->resident - m_tenLines->resident;
    row.reference = static_cast<double>(lines) / kMegabyte;
    row.unit = "MB";
    row.goal = ResultRow::Goal::AbsoluteBelow;
    // 6 bytes a line.
    row.limit = 6.0 * static_cast<double>(lines) / kMegabyte;
    m_table.add(row);
}

void Benchmark::measureSave(EditorSession &session, const GeneratedDeck &deck, std::size_t lines)
{
    const int repeats = repeatsFor(lines, 15, 5);
    const std::string referenceDeck = joinPath(m_deckFolder, "REFSAVE.DAT");
    const std::string referenceMaster = joinPath(session.window().lineSizeEqnDir(), "REFSAVE.DAT");
    std::vector<double> save;
    std::vector<double> reference;
    std::vector<double> ratios;
    bool allSaved = true;
    m_prompter.answerOverwrite = true;
    for (int i = 0; i < repeats; ++i) {
        reference.push_back(measure::timeOnce([&] {
            allSaved = writeAndSync(referenceDeck, deck.bytes) && allSaved;
            allSaved = writeAndSync(referenceMaster, deck.bytes) && allSaved;
        }));
        save.push_back(measure::timeOnce(
            [&] { allSaved = SaveEquationFile(session.window()) == kSaved && allSaved; }));
        // The old copies go on being removed after the save returns; that
        // is left out of the save's time, and done before the reference
        // is timed so it does not slow the reference.
        session.window().oldCopies().waitUntilDone();
        ratios.push_back(save.back() / std::max(reference.back(), 1e-6));
    }
    m_prompter.answerOverwrite = false;
    std::string saved;
    readEquationFile(g_szInputFile, saved);
    if (!allSaved || saved != deck.bytes)
        m_notes.push_back("save of " + sizeText(lines) + " lines did not write the deck's bytes");
    std::error_code ignored;
    stdfs::remove(referenceDeck, ignored);
    stdfs::remove(referenceMaster, ignored);

    ResultRow row;
    row.measure = "Save both files (synced)";
    row.lines = sizeText(lines);
    row.figure = measure::median(save);
    row.reference = measure::median(reference);
    // Each save is set against the reference written just before it, and
    // the goal holds for every run: the ratio shown is the worst run's.
    const double worst = *std::max_element(ratios.begin(), ratios.end());
    row.judged = worst * *row.reference;
    row.unit = "ms";
    row.goal = ResultRow::Goal::RatioAtMost;
    row.limit = 1.2;
    m_table.add(row);
    std::string perRun = "save, " + sizeText(lines) + " lines: the ratio of each run";
    for (const double ratio : ratios) {
        char text[16];
        std::snprintf(text, sizeof text, " %.2f", ratio);
        perRun += text;
    }
    m_notes.push_back(perRun);
}

void Benchmark::measureCommands(EditorSession &session, const GeneratedDeck &deck,
                                std::size_t lines)
{
    enum class Command { Apply, Insert, Delete, Add, Copy };
    struct CommandCase
    {
        Command command;
        const char *name;
        void (CDIZaRuviDlg::*handler)();
    };
    static const CommandCase kCommands[] = {
        {Command::Apply, "Apply", &CDIZaRuviDlg::OnApply},
        {Command::Insert, "Insert", &CDIZaRuviDlg::OnInsertLine},
        {Command::Delete, "Delete", &CDIZaRuviDlg::OnDeleteLine},
        {Command::Add, "Add", &CDIZaRuviDlg::OnAddLine},
        {Command::Copy, "Copy", &CDIZaRuviDlg::OnCopyLine},
    };
    struct Place
    {
        const char *name;
        std::function<int(int)> row;
    };
    const Place kPlaces[] = {
        {"last", [](int count) { return count - 1; }},
        {"middle", [](int count) { return count / 2; }},
        {"first", [](int) { return 0; }},
    };

    CDIZaRuviDlg &window = session.window();
    LineListModel &model = session.model();
    std::vector<std::string> reference = deck.lines;
    const int repeats = repeatsFor(lines, 21, 11);
    for (const CommandCase &command : kCommands) {
        for (const Place &place : kPlaces) {
            std::vector<double> handler;
            std::vector<double> withRedraw;
            std::vector<double> plain;
            for (int i = 0; i < repeats; ++i) {
                const int row = place.row(model.count());
                window.selectIndex(row);
                if (command.command == Command::Apply)
                    window.OnEditLine(); // the form holds the line Apply writes back
                const std::string saved(model.line(row));
                settle();

                const measure::Clock::time_point start = measure::Clock::now();
                (window.*command.handler)();
                handler.push_back(measure::millisecondsSince(start));
                settle();
                withRedraw.push_back(measure::millisecondsSince(start));

                // Put the deck back as it was, outside the timing.
                switch (command.command) {
                case Command::Apply:
                    model.replaceLine(row, saved);
                    break;
                case Command::Insert:
                    model.removeLine(row);
                    break;
                case Command::Delete:
                    model.insertLine(row, saved);
                    break;
                case Command::Add:
                case Command::Copy:
                    model.removeLine(model.count() - 1);
                    break;
                }
                settle();
            }
            // The same change to a vector of strings, in a loop of its own so
            // that its large moves leave the caches to neither side.
            for (int i = 0; i < repeats; ++i) {
                const int row = place.row(static_cast<int>(reference.size()));
                const std::string saved = reference[static_cast<std::size_t>(row)];
                const auto at = reference.begin() + row;
                plain.push_back(measure::timeOnce([&] {
                    switch (command.command) {
                    case Command::Apply:
                        reference[static_cast<std::size_t>(row)] = saved;
                        break;
                    case Command::Insert:
                        reference.insert(at, "*");
                        break;
                    case Command::Delete:
                        reference.erase(at);
                        break;
                    case Command::Add:
                    case Command::Copy:
                        reference.push_back(saved);
                        break;
                    }
                }));
                switch (command.command) {
                case Command::Apply:
                    break;
                case Command::Insert:
                    reference.erase(reference.begin() + row);
                    break;
                case Command::Delete:
                    reference.insert(reference.begin() + row, saved);
                    break;
                case Command::Add:
                case Command::Copy:
                    reference.pop_back();
                    break;
                }
            }
            ResultRow result;
            result.measure = std::string(command.name) + ", " + place.name + " line";
            result.lines = sizeText(lines);
            result.figure = measure::median(handler);
            result.extra = measure::median(withRedraw);
            // The goal holds for the whole command: its handler and the
            // view's layout and repaint it leaves behind.
            result.judged = result.extra;
            result.reference = measure::median(plain);
            result.unit = "ms";
            result.goal = ResultRow::Goal::AbsoluteBelow;
            result.limit = 1.0;
            m_table.add(result);
        }
    }
    if (static_cast<std::size_t>(model.count()) != lines)
        m_notes.push_back("line commands: the deck did not return to its size");
    for (int i = 0; i < model.count(); ++i) {
        if (model.line(i) != deck.lines[static_cast<std::size_t>(i)]) {
            m_notes.push_back("line commands: line " + std::to_string(i) +
                              " did not return to its text");
            break;
        }
    }
    g_bModified = 0;
}

void Benchmark::measureFind(EditorSession &session, const GeneratedDeck &deck, std::size_t lines)
{
    // A text no generated line holds: the search reads every byte of the
    // deck, as a user's search for something that is not there does.
    const std::string missing = "QZXJ";
    if (deck.bytes.find(missing) != std::string::npos) {
        m_notes.push_back("find: the generated deck holds the missing text");
        return;
    }
    const int repeats = repeatsFor(lines, 21, 11);
    const LineList &stored = session.model().lines();
    struct Variant
    {
        const char *name;
        bool matchCase;
    };
    for (const Variant variant : {Variant{"Find, a miss (Match case off)", false},
                                  Variant{"Find, a miss (Match case on)", true}}) {
        const LineSearch search(missing, variant.matchCase);
        std::vector<double> figure;
        std::vector<double> reference;
        std::vector<double> standard;
        bool wrong = false;
        for (int i = 0; i < repeats; ++i) {
            std::optional<std::size_t> hit;
            figure.push_back(measure::timeOnce([&] {
                hit = search.find(stored, std::nullopt, LineSearch::Direction::Forward, true);
            }));
            bool plainHit = false;
            reference.push_back(
                measure::timeOnce([&] { plainHit = plainSearch(deck.bytes, missing); }));
            bool standardHit = false;
            standard.push_back(measure::timeOnce([&] {
                standardHit = std::search(deck.bytes.begin(), deck.bytes.end(), missing.begin(),
                                          missing.end()) != deck.bytes.end();
            }));
            wrong = wrong || hit || plainHit || standardHit;
        }
        if (wrong)
            m_notes.push_back("find: a search for the missing text found something");
        ResultRow row;
        row.measure = variant.name;
        row.lines = sizeText(lines);
        row.figure = measure::median(figure);
        row.reference = measure::median(reference);
        row.unit = "ms";
        row.goal = ResultRow::Goal::RatioAtMost;
        row.limit = 2.0;
        m_table.add(row);
        char note[160];
        std::snprintf(note, sizeof note,
                      "%s, %s lines: std::search over the same buffer took %.2f ms", variant.name,
                      sizeText(lines).c_str(), measure::median(standard));
        m_notes.emplace_back(note);
    }
}

void Benchmark::measureCheck(EditorSession &session, std::size_t lines)
{
    // The check as the Deck Check window runs it after a change: the whole
    // deck checked and the problem list refilled.
    DeckCheckWindow &window = session.window().navigator().checkWindow();
    const int repeats = repeatsFor(lines, 11, 5);
    std::vector<double> figure;
    for (int i = 0; i < repeats; ++i)
        figure.push_back(measure::timeOnce([&] { window.recheck(); }));
    ResultRow row;
    row.measure = "Check Deck (recheck)";
    row.lines = sizeText(lines);
    row.figure = measure::median(figure);
    row.unit = "ms";
    row.goal = ResultRow::Goal::AbsoluteBelow;
    row.limit = 1000.0;
    m_table.add(row);
    m_notes.push_back("check deck, " + sizeText(lines) +
                      " lines: " + std::to_string(window.problems().size()) + " problems");
}

// Undo and redo of a Delete, the check before a save for changes made on
// disk, and the comparison with the saved deck after a few edits.
void Benchmark::measureSafetyNet(EditorSession &session, const GeneratedDeck &deck,
                                 std::size_t lines)
{
    CDIZaRuviDlg &window = session.window();
    LineListModel &model = session.model();
    const int repeats = repeatsFor(lines, 21, 11);
    auto addRow = [&](const std::string &name, const std::vector<double> &figures,
                      std::optional<double> withRedraw, double limit) {
        ResultRow row;
        row.measure = name;
        row.lines = sizeText(lines);
        row.figure = measure::median(figures);
        row.extra = withRedraw;
        if (withRedraw)
            row.judged = withRedraw;
        row.unit = "ms";
        row.goal = ResultRow::Goal::AbsoluteBelow;
        row.limit = limit;
        m_table.add(row);
    };

    // Undo and redo of a Delete in the middle, with their redraw.
    window.history().clear();
    std::vector<double> undo, undoShown, redo, redoShown;
    for (int i = 0; i < repeats; ++i) {
        window.selectIndex(model.count() / 2);
        window.OnDeleteLine();
        settle();
        measure::Clock::time_point start = measure::Clock::now();
        window.history().stack().undo();
        undo.push_back(measure::millisecondsSince(start));
        settle();
        undoShown.push_back(measure::millisecondsSince(start));
        start = measure::Clock::now();
        window.history().stack().redo();
        redo.push_back(measure::millisecondsSince(start));
        settle();
        redoShown.push_back(measure::millisecondsSince(start));
        window.history().stack().undo();
        settle();
    }
    addRow("Undo Delete, middle line", undo, measure::median(undoShown), 1.0);
    addRow("Redo Delete, middle line", redo, measure::median(redoShown), 1.0);
    window.history().clear();

    // The check before a save: the files as remembered (a look at each), and
    // touched since (each read again and hashed).
    const std::string master = joinPath(window.lineSizeEqnDir(), kMasterFileName);
    writeBytes(g_szInputFile, deck.bytes);
    writeBytes(master, deck.bytes);
    // As a save leaves them: both files' contents known.
    window.diskGuard().rememberSaved(g_szInputFile, master, deck.bytes);
    std::vector<double> unchanged, touched;
    bool answered = true;
    for (int i = 0; i < repeats; ++i) {
        unchanged.push_back(measure::timeOnce([&] {
            answered = window.diskGuard().confirmOverwrite(m_prompter, g_szInputFile, master) ==
                           DiskGuard::Answer::Overwrite &&
                       answered;
        }));
    }
    for (int i = 0; i < repeats; ++i) {
        const auto later = stdfs::file_time_type::clock::now() + std::chrono::seconds(i + 1);
        stdfs::last_write_time(g_szInputFile, later);
        stdfs::last_write_time(master, later);
        touched.push_back(measure::timeOnce([&] {
            answered = window.diskGuard().confirmOverwrite(m_prompter, g_szInputFile, master) ==
                           DiskGuard::Answer::Overwrite &&
                       answered;
        }));
    }
    if (!answered)
        m_notes.push_back("the check before a save of " + sizeText(lines) +
                          " lines saw a change that was none");
    addRow("Check for changes on disk", unchanged, std::nullopt, 1.0);
    addRow("Check for changes, touched", touched, std::nullopt, 1000.0);

    // Compare with Saved after three edits, and on a deck all new.
    LineList edited;
    edited.assign(deck.lines);
    edited.replace(lines / 3, "* EDITED");
    edited.remove(lines / 2);
    edited.insert(2 * lines / 3, "* NEW");
    std::vector<double> compare, allNew;
    std::size_t found = 0;
    for (int i = 0; i < repeats; ++i) {
        compare.push_back(measure::timeOnce(
            [&] { found = compareWithSaved(deck.bytes, edited, LineEnd::Lf).differences.size(); }));
        allNew.push_back(measure::timeOnce([&] { compareWithSaved({}, edited, LineEnd::Lf); }));
    }
    if (found != 3)
        m_notes.push_back("compare with saved on " + sizeText(lines) + " lines found " +
                          std::to_string(found) + " differences, not 3");
    addRow("Compare with Saved, 3 edits", compare, std::nullopt, 1000.0);
    addRow("Compare with Saved, all new", allNew, std::nullopt, 1000.0);
}

// How long a command the user starts holds the window: from the command to
// the window's repaint after it, the longest stretch in which the event loop
// did not run (the window frozen), and when a progress dialog first showed.
struct Hold
{
    double total = 0.0;
    double frozen = 0.0;
    std::optional<double> progressAfter;
};

Hold timeHold(const std::function<void()> &command)
{
    Hold hold;
    const measure::Clock::time_point start = measure::Clock::now();
    measure::Clock::time_point last = start;
    QTimer beat;
    beat.setInterval(0);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        hold.frozen = std::max(hold.frozen, measure::millisecondsSince(last));
        last = measure::Clock::now();
        auto *progress = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
        if (!hold.progressAfter && progress && progress->isVisible())
            hold.progressAfter = measure::millisecondsSince(start);
    });
    beat.start();
    command();
    settle();
    hold.frozen = std::max(hold.frozen, measure::millisecondsSince(last));
    hold.total = measure::millisecondsSince(start);
    return hold;
}

// Each command that works on the whole deck, as the user starts it, through
// the window's own handlers: none may freeze the window for more than a
// second (a longer one shows its progress and takes events meanwhile), and
// one that holds it for more than a tenth of a second shows the busy cursor.
void Benchmark::measureLongOperations(EditorSession &session, const std::string &deckPath,
                                      std::size_t lines)
{
    CDIZaRuviDlg &window = session.window();
    DeckNavigator &navigator = window.navigator();
    const int repeats = repeatsFor(lines, 7, 3);
    const std::string pdf = joinPath(m_deckFolder, "PRINT.PDF");
    auto addRow = [&](const std::string &name, const std::vector<Hold> &holds) {
        std::vector<double> total, frozen;
        std::optional<double> progressAfter;
        for (const Hold &hold : holds) {
            total.push_back(hold.total);
            frozen.push_back(hold.frozen);
            if (hold.progressAfter)
                progressAfter = hold.progressAfter;
        }
        ResultRow row;
        row.measure = name;
        row.lines = sizeText(lines);
        row.figure = measure::median(frozen);
        row.extra = measure::median(total);
        row.unit = "ms";
        row.goal = ResultRow::Goal::AbsoluteBelow;
        row.limit = 1000.0;
        m_table.add(row);
        char note[200];
        std::snprintf(note, sizeof note, "%s, %s lines: held %.0f ms, frozen at most %.0f ms%s",
                      name.c_str(), sizeText(lines).c_str(), *row.extra, row.figure,
                      progressAfter ? (", progress shown after " +
                                       std::to_string(static_cast<int>(*progressAfter)) + " ms")
                                          .c_str()
                                    : "");
        m_notes.emplace_back(note);
    };
    auto repeat = [&](int times, const std::function<void()> &before,
                      const std::function<void()> &command) {
        std::vector<Hold> holds;
        for (int i = 0; i < times; ++i) {
            if (before)
                before();
            settle();
            holds.push_back(timeHold(command));
        }
        return holds;
    };

    addRow("Held: start-up on the deck", repeat(repeats, {}, [&] {
               std::optional<EditorSession> other;
               other.emplace(deckPath, m_prompter);
               if (!other->started())
                   m_notes.push_back("a second editor did not start on " + deckPath);
           }));
    addRow("Held: Reload", repeat(repeats, {}, [&] {
               g_bModified = 0;
               window.OnReload();
           }));
    m_prompter.answerOverwrite = true;
    addRow("Held: Save", repeat(repeats, {}, [&] { window.OnFileSave(); }));
    m_prompter.answerOverwrite = false;

    FindDialog &find = navigator.findDialog();
    find.textField()->setText(QStringLiteral("QZXJ"));
    find.wrapAroundBox()->setChecked(true);
    m_prompter.expectedCaption = msg::kFindCaption;
    addRow("Held: Find, a miss",
           repeat(
               repeats, [&] { window.selectIndex(0); }, [&] { navigator.findNext(); }));
    m_prompter.expectedCaption.clear();

    GoToLineDialog &goTo = navigator.goToLineDialog();
    addRow("Held: Go To Line, the last",
           repeat(
               repeats,
               [&] {
                   window.selectIndex(0);
                   navigator.goToLine();
                   goTo.numberField()->setText(QString::number(session.model().count()));
               },
               [&] { goTo.accept(); }));

    DeckCheckWindow &check = navigator.checkWindow();
    addRow("Held: Check Deck", repeat(
                                   repeats,
                                   [&] {
                                       // Closed, and the deck new to it.
                                       check.hide();
                                       g_bModified = 0;
                                       window.OnReload();
                                   },
                                   [&] { navigator.checkDeck(); }));
    check.hide();

    addRow("Held: Compare with Saved",
           repeat(
               repeats,
               [&] {
                   for (auto *open : window.findChildren<CompareWindow *>())
                       open->close();
               },
               [&] { window.menuAction(CompareWindow::kCommand)->trigger(); }));
    for (auto *open : window.findChildren<CompareWindow *>())
        open->close();
    settle();

    session.choosePrinter = [&pdf](QPrinter &printer, const QString &) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        return true;
    };
    addRow("Held: Print to PDF",
           repeat(lines >= 1000000 ? 1 : repeats, {}, [&] { window.OnPrint(); }));
    session.choosePrinter = {};
    std::error_code ignored;
    if (stdfs::file_size(pdf, ignored) == 0)
        m_notes.push_back("print of " + sizeText(lines) + " lines wrote no PDF");
    stdfs::remove(pdf, ignored);
    g_bModified = 0;
}

void Benchmark::measureStartupTime()
{
    const std::string deck = joinPath(joinPath(m_install, "deck"), "LINSZEQN.DAT");
    const StartupTimes times =
        measureStartup(m_program, {deck, "linszeqn.rpn", "linszeqn.ctx"}, m_options.startupRuns);
    if (!times.error.empty()) {
        m_notes.push_back("start-up: " + times.error);
        return;
    }
    ResultRow row;
    row.measure = "Start-up to the shown window";
    row.lines = "sample";
    row.figure = measure::median(times.app);
    row.reference = measure::median(times.bare);
    row.unit = "ms";
    row.goal = ResultRow::Goal::RatioAtMost;
    row.limit = 1.5;
    m_table.add(row);
}

int Benchmark::run()
{
    QTemporaryDir decks;
    m_deckFolder = m_options.deckFolder.empty() ? decks.path().toStdString() : m_options.deckFolder;
    stdfs::create_directories(m_deckFolder);
    m_emptyDeck = joinPath(m_deckFolder, "EMPTY.DAT");
    writeBytes(m_emptyDeck, {});

    std::printf("dizaruvi_bench: Qt %s, platform %s\n", qVersion(),
                QGuiApplication::platformName().toLatin1().constData());
    if (m_options.wants("startup"))
        measureStartupTime();

    if (m_options.wants("memory")) {
        // The memory figures are taken over a ten-line deck loaded the same way.
        const std::string tenLines = joinPath(m_deckFolder, "TENLINES.DAT");
        if (writeBytes(tenLines, generateDeck(10).bytes))
            m_tenLines = probeMemory(tenLines, 10, "ten lines");
        m_table.addSeparator();
        measureEmptyLinesMemory();
    }

    for (const std::size_t lines : m_options.sizes) {
        const GeneratedDeck deck = generateDeck(lines);
        const std::string path = joinPath(m_deckFolder, "DECK" + std::to_string(lines) + ".DAT");
        if (!writeBytes(path, deck.bytes)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 2;
        }
        std::printf("deck of %s lines: %s, %zu bytes\n", sizeText(lines).c_str(), path.c_str(),
                    deck.bytes.size());
        std::fflush(stdout);

        // The memory rows run in processes of their own; the others need an
        // editor on the deck.
        const bool memoryOnly = !m_options.only.empty() &&
                                std::none_of(m_options.only.begin(), m_options.only.end(),
                                             [](const std::string &group) {
                                                 return group != "memory" && group != "load-peak";
                                             });
        if (memoryOnly) {
            m_table.addSeparator();
            if (m_options.wants("memory"))
                measureMemory(path, lines, deck.bytes.size());
            if (m_options.wants("load-peak"))
                measureLoadPeak(path, lines);
            continue;
        }
        EditorSession session(path, m_prompter);
        if (!session.started()) {
            std::fprintf(stderr, "the editor did not start on %s\n", path.c_str());
            return 2;
        }
        m_table.addSeparator();
        if (m_options.wants("load"))
            measureLoad(session, path, lines);
        if (m_options.wants("save"))
            measureSave(session, deck, lines);
        if (m_options.wants("memory"))
            measureMemory(path, lines, deck.bytes.size());
        if (m_options.wants("load-peak"))
            measureLoadPeak(path, lines);
        if (m_options.wants("commands"))
            measureCommands(session, deck, lines);
        if (m_options.wants("find"))
            measureFind(session, deck, lines);
        if (m_options.wants("check"))
            measureCheck(session, lines);
        if (m_options.wants("safety"))
            measureSafetyNet(session, deck, lines);
        if (m_options.wants("held"))
            measureLongOperations(session, path, lines);
    }

    std::printf("\n%s", m_table.text().c_str());
    std::printf("\nFigure: median time of the editor's own code (load: Reload read, parsed and\n"
                "put the deck in the model); +redraw: the same with the events it left (view\n"
                "layout, the window's repaint) handled; Reference: the plain operation\n"
                "(load: read the file and split it into std::string lines; save: write and\n"
                "fsync the same bytes to two files, then fsync their folders; the save's\n"
                "time ends when it returns, its old copies still being removed on a thread\n"
                "that is waited for, untimed, before the next reference; commands: the\n"
                "same change to a std::vector<std::string>; memory: the file's size on disk,\n"
                "the figure being the resident set after a fresh editor loads the deck, less\n"
                "that after it loads a ten-line deck the same way;\n"
                "start-up: a bare QDialog in a fresh process, spawn to first paint; load\n"
                "peak: the resident set after the load, the figure being its peak during it).\n"
                "Commands are judged on +redraw; the save on its worst run's ratio. Held: the\n"
                "longest stretch in which the window took no events (+redraw: the whole\n"
                "command, to its repaint).\n");
    for (const std::string &note : m_notes)
        std::printf("note: %s\n", note.c_str());
    if (m_prompter.unexpected > 0)
        std::printf("note: %d unexpected message boxes\n", m_prompter.unexpected);
    const int failures = m_table.failures();
    std::printf("%d goal(s) not met\n", failures);
    return m_prompter.unexpected > 0 ? 2 : 0;
}

bool parseOptions(int argc, char *argv[], Options &options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--sizes" && hasValue) {
            options.sizes.clear();
            std::string list = argv[++i];
            std::size_t start = 0;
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
                const std::size_t comma = std::min(list.find(',', start), list.size());
                options.only.push_back(list.substr(start, comma - start));
                start = comma + 1;
            }
        } else if (argument == "--empty-lines" && hasValue) {
            options.emptyLines = static_cast<std::size_t>(std::strtoull(argv[++i], nullptr, 10));
        } else if (argument == "--startup-runs" && hasValue) {
            options.startupRuns = std::max(1, std::atoi(argv[++i]));
        } else {
            return false;
        }
    }
    return true;
}

// A scratch copy of the sample install, named to the registry stand-in.
bool prepareInstall(const std::string &folder)
{
    std::error_code error;
    stdfs::copy(DIZARUVI_EXAMPLES_DIR, folder, stdfs::copy_options::recursive, error);
    if (error)
        return false;
    const std::string registry = joinPath(folder, "registry.ini");
    return qputenv("TALLY_REGISTRY", QByteArray::fromStdString(registry));
}

} // namespace

int main(int argc, char *argv[])
{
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

    QTemporaryDir install;
    if (!install.isValid() || !prepareInstall(install.path().toStdString())) {
        std::fprintf(stderr, "cannot copy the sample install\n");
        return 2;
    }
    QApplication application(argc, argv);
    Benchmark benchmark(std::move(options), QCoreApplication::applicationFilePath().toStdString(),
                        install.path().toStdString());
    return benchmark.run();
}
