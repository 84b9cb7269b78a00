// Apply, Insert, Delete, Add and Copy on the last, middle and first line,
// beside the same change to a vector of strings: with the edit journal
// written, as the editor runs, and without it.

#include "bench/Benchmark.h"
#include "bench/Measure.h"
#include "ui/Globals.h"
#include "ui/safety/DeckHistory.h"
#include "ui/safety/EditJournalKeeper.h"

#include <functional>
#include <string>
#include <vector>

// Measures five commands at three places, first with the journal and then without, which makes 30
// rows for a deck. Each run puts its change back before the next, so every run of a row meets a
// deck of the same size and text.
void Benchmark::measureCommands(EditorSession &session, const GeneratedDeck &deck,
                                std::size_t lines)
{
    enum class Command { Apply, Insert, Delete, Add, Copy };
    // The handler is what gets timed; the enumerator beside it picks the preparation, the way back
    // and the matching change to the vector.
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
        // Works out the row from the current count: in a deck of 1000 lines the places are rows
        // 999, 500 and 0. They differ in how many lines after them have to move.
        std::function<int(int)> row;
    };
    const Place kPlaces[] = {
        {"last", [](int count) { return count - 1; }},
        {"middle", [](int count) { return count / 2; }},
        {"first", [](int) { return 0; }},
    };

    CDIZaRuviDlg &window = session.window();
    LineListModel &model = session.model();
    // A copy to change, since the untouched deck.lines is what the final check compares the model
    // with.
    std::vector<std::string> reference = deck.lines;
    const int repeats = repeatsFor(lines, 21, 11);
    // The journal round has to come first: the second one drops the journal and its observer, and
    // nothing here attaches them again.
    for (const bool journal : {true, false}) {
        if (!journal) {
            // The window as it was before it kept a journal: nothing hears the
            // changes but the undo history.
            window.journal().discard();
            window.history().setObserver({}, {});
        }
        for (const CommandCase &command : kCommands) {
            for (const Place &place : kPlaces) {
                std::vector<double> handler;
                std::vector<double> withRedraw;
                std::vector<double> plain;
                for (int i = 0; i < repeats; ++i) {
                    const int row = place.row(model.count());
                    // The handlers take no row, so the selection tells them where to work; it is
                    // set anew for each run because the run before may have moved it.
                    window.selectIndex(row);
                    if (command.command == Command::Apply)
                        window.OnEditLine(); // the form holds the line Apply writes back
                    // Copied before the command runs, as the text is needed to put a deleted or
                    // rewritten line back.
                    const std::string saved(model.line(row));
                    // Handles the events left by the selection and the form now, so that their
                    // cost does not fall into the timed part.
                    settle();

                    const measure::Clock::time_point start = measure::Clock::now();
                    (window.*command.handler)();
                    handler.push_back(measure::millisecondsSince(start));
                    settle();
                    // Counted from the same start as the handler's figure, so it includes that
                    // one: a handler of 0.2 ms followed by 0.5 ms of layout and repaint gives 0.7
                    // ms here.
                    withRedraw.push_back(measure::millisecondsSince(start));

                    // Put the deck back as it was, outside the timing.
                    switch (command.command) {
                    case Command::Apply:
                        model.replaceLine(row, saved);
                        break;
                    case Command::Insert:
                        // The new line takes the selected row and pushes the old one down, so
                        // removing that same row restores the order.
                        model.removeLine(row);
                        break;
                    case Command::Delete:
                        // For the last line the row equals the count after the deletion, so the
                        // line goes back in at the end.
                        model.insertLine(row, saved);
                        break;
                    case Command::Add:
                    case Command::Copy:
                        // Both commands put their line at the end of the deck whatever row was
                        // selected, so the last line is the one to take away.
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
                    // Found before the clock starts. It is good for one change only, since
                    // inserting or erasing makes it invalid.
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
                    // The line was overwritten with its own text, so there is nothing to put back.
                    case Command::Apply:
                        break;
                    case Command::Insert:
                        // Starts from begin() again because the insertion may have moved the whole
                        // vector to new storage.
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
                result.measure = std::string(command.name) + ", " + place.name + " line" +
                                 (journal ? ", journal on" : "");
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
        // Checked at the end of the journal round, before the next turn discards it: without a
        // journal, the rows marked "journal on" would not show its cost.
        if (journal && !window.journal().active())
            m_notes.push_back("line commands: no journal was kept");
    }
    if (static_cast<std::size_t>(model.count()) != lines)
        m_notes.push_back("line commands: the deck did not return to its size");
    // An equal count does not prove equal text, so each line is compared as well. The first
    // difference ends the search, because one misplaced line shifts those after it and would fill
    // the notes.
    for (int i = 0; i < model.count(); ++i) {
        if (model.line(i) != deck.lines[static_cast<std::size_t>(i)]) {
            m_notes.push_back("line commands: line " + std::to_string(i) +
                              " did not return to its text");
            break;
        }
    }
    // The lines were put back through the model and not by a save, so the flag is cleared by hand
    // for the groups that follow.
    g_bModified = 0;
}
