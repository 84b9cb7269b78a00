// The safety net: undo and redo, the check for changes on disk before a
// save, and Compare with Saved.

#include "bench/Benchmark.h"
#include "bench/Measure.h"
#include "deck/DeckDiff.h"
#include "deck/EquationFile.h"
#include "deck/LineList.h"
#include "deck/Paths.h"
#include "ui/Globals.h"
#include "ui/safety/DeckHistory.h"
#include "ui/safety/DiskGuard.h"

#include <QUndoStack>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace stdfs = std::filesystem;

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
