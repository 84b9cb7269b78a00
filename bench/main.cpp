// dizaruvi_bench: the editor's speed and memory on large decks, each figure
// beside a plain reference measured in the same run. See the README.

#include "bench/DeckGenerator.h"
#include "bench/Measure.h"
#include "bench/ResultTable.h"
#include "bench/StartupProbe.h"

#include "deck/AtomicSave.h"
#include "deck/DeckDiff.h"
#include "deck/EquationFile.h"
#include "deck/LineList.h"
#include "deck/LineSearch.h"
#include "deck/Paths.h"
#include "startup/HostRegistry.h"
#include "ui/CDIZaRuviDlg.h"
#include "ui/CompareWindow.h"
#include "ui/DeckCheckWindow.h"
#include "ui/DeckHistory.h"
#include "ui/DeckNavigator.h"
#include "ui/DiskGuard.h"
#include "ui/EquationFileCommands.h"
#include "ui/Globals.h"
#include "ui/LineListModel.h"
#include "ui/Messages.h"
#include "ui/Prompter.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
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
    int unexpected = 0;

    Answer show(const std::string &text, const std::string &caption, Buttons buttons, Icon,
                Owner) override
    {
        if (answerOverwrite && buttons == Buttons::YesNo && caption == msg::kWarningCaption)
            return Answer::Yes;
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
        environment.choosePrinter = [](QPrinter &, const QString &) { return false; };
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
    std::size_t emptyLines = 10000000; // 0: no empty-lines memory row
    bool memoryOnly = false;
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
    void measureEmptyLinesMemory();
    void measureSave(EditorSession &session, const GeneratedDeck &deck, std::size_t lines);
    void measureCommands(EditorSession &session, const GeneratedDeck &deck, std::size_t lines);
    void measureFind(EditorSession &session, const GeneratedDeck &deck, std::size_t lines);
    void measureCheck(EditorSession &session, std::size_t lines);
    void measureStartupTime();
    void measureSafetyNet(EditorSession &session, const GeneratedDeck &deck, std::size_t lines);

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
    bool allSaved = true;
    m_prompter.answerOverwrite = true;
    for (int i = 0; i < repeats; ++i) {
        reference.push_back(measure::timeOnce([&] {
            allSaved = writeAndSync(referenceDeck, deck.bytes) && allSaved;
            allSaved = writeAndSync(referenceMaster, deck.bytes) && allSaved;
        }));
        save.push_back(measure::timeOnce(
            [&] { allSaved = SaveEquationFile(session.window()) == kSaved && allSaved; }));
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
    row.unit = "ms";
    row.goal = ResultRow::Goal::RatioAtMost;
    row.limit = 1.5;
    m_table.add(row);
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
            answered =
                window.diskGuard().confirmOverwrite(m_prompter, g_szInputFile, master) && answered;
        }));
    }
    for (int i = 0; i < repeats; ++i) {
        const auto later = stdfs::file_time_type::clock::now() + std::chrono::seconds(i + 1);
        stdfs::last_write_time(g_szInputFile, later);
        stdfs::last_write_time(master, later);
        touched.push_back(measure::timeOnce([&] {
            answered =
                window.diskGuard().confirmOverwrite(m_prompter, g_szInputFile, master) && answered;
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
    if (!m_options.memoryOnly)
        measureStartupTime();

    // The memory figures are taken over a ten-line deck loaded the same way.
    const std::string tenLines = joinPath(m_deckFolder, "TENLINES.DAT");
    if (writeBytes(tenLines, generateDeck(10).bytes))
        m_tenLines = probeMemory(tenLines, 10, "ten lines");
    m_table.addSeparator();
    measureEmptyLinesMemory();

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

        if (m_options.memoryOnly) {
            m_table.addSeparator();
            measureMemory(path, lines, deck.bytes.size());
            continue;
        }
        EditorSession session(path, m_prompter);
        if (!session.started()) {
            std::fprintf(stderr, "the editor did not start on %s\n", path.c_str());
            return 2;
        }
        m_table.addSeparator();
        measureLoad(session, path, lines);
        measureSave(session, deck, lines);
        measureMemory(path, lines, deck.bytes.size());
        measureCommands(session, deck, lines);
        measureFind(session, deck, lines);
        measureCheck(session, lines);
        measureSafetyNet(session, deck, lines);
    }

    std::printf("\n%s", m_table.text().c_str());
    std::printf("\nFigure: median time of the editor's own code (load: Reload read, parsed and\n"
                "put the deck in the model); +redraw: the same with the events it left (view\n"
                "layout, the window's repaint) handled; Reference: the plain operation\n"
                "(load: read the file and split it into std::string lines; save: write and\n"
                "fsync the same bytes to two files, then fsync their folders; commands: the\n"
                "same change to a std::vector<std::string>; memory: the file's size on disk,\n"
                "the figure being the resident set after a fresh editor loads the deck, less\n"
                "that after it loads a ten-line deck the same way;\n"
                "start-up: a bare QDialog in a fresh process, spawn to first paint).\n"
                "Commands are judged on +redraw.\n");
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
        } else if (argument == "--memory-only") {
            options.memoryOnly = true;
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

    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: dizaruvi_bench [--sizes 1000,100000,1000000] [--decks FOLDER] "
                             "[--startup-runs N] [--empty-lines N] [--memory-only]\n");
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
