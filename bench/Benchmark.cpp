/*
 * Runs the benchmark from start to finish and gives the small helpers its groups of rows share.
 * Start-up and the memory baseline come first. Then, for each size asked for, a deck is generated
 * and written to disk, one editor session is opened on it, and the chosen groups run in turn on
 * that session. They add rows to a shared table and remarks to a shared list, which are printed
 * once the last size is done. As the groups share one editor, each has to leave the deck as it
 * found it for the next.
 */
#include "bench/Benchmark.h"

#include "deck/Paths.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace stdfs = std::filesystem;

std::string sizeText(std::size_t lines)
{
    // The largest unit that divides the count evenly wins, so nothing is rounded: 1000000 gives
    // "1M", 1500000 gives "1500k" and 1234 stays "1234".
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

// A scratch copy of the sample install, named to the registry stand-in.
bool prepareInstall(const std::string &folder)
{
    std::error_code error;
    // Without an overwrite option the copy reports an error for a file that already exists, so the
    // folder must not hold an earlier copy.
    stdfs::copy(DIZARUVI_EXAMPLES_DIR, folder, stdfs::copy_options::recursive, error);
    if (error)
        return false;
    const std::string registry = joinPath(folder, "registry.ini");
    // Sets the variable for this process; child processes started afterwards inherit it, so this
    // has to come before they are spawned.
    return qputenv("TALLY_REGISTRY", QByteArray::fromStdString(registry));
}

int Benchmark::run()
{
    // Lives until run returns and then removes its folder, so decks written there are gone
    // afterwards; decks in a folder named in the options stay.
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
        // The baseline stays empty if the deck cannot be written or the probe gives no reading. It
        // is taken before the loop because the memory rows of each size are figures less this one.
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
            // Gives up the whole run: the table is printed after the loop, so rows already
            // measured are not shown.
            return 2;
        }
        std::printf("deck of %s lines: %s, %zu bytes\n", sizeText(lines).c_str(), path.c_str(),
                    deck.bytes.size());
        // Pushes the line out before the long measurements, so that it shows which deck is in
        // work.
        std::fflush(stdout);

        // The memory rows run in processes of their own; the others need an
        // editor on the deck.
        const bool memoryOnly = !m_options.only.empty() &&
                                std::none_of(m_options.only.begin(), m_options.only.end(),
                                             [](const std::string &group) {
                                                 return group != "memory" && group != "load-peak";
                                             });
        // The test for an empty list is needed because none_of is true on one, while an empty list
        // asks for every group. With "memory" alone no editor is opened here; with "memory" and
        // "find" one is.
        if (memoryOnly) {
            m_table.addSeparator();
            if (m_options.wants("memory"))
                measureMemory(path, lines, deck.bytes.size());
            if (m_options.wants("load-peak"))
                measureLoadPeak(path, lines);
            continue;
        }
        // One editor serves the groups of this size and is closed at the end of the turn, before
        // the next deck is generated.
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
        if (m_options.wants("checkedits"))
            measureCheckEdits(session, lines);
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
    // Missed goals are reported but leave the exit code at 0; a message box nobody expected gives
    // 2, since the figures may then include a dialog's work.
    return m_prompter.unexpected > 0 ? 2 : 0;
}
