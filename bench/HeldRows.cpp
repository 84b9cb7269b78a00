// How long each command on the whole deck holds the window, started as the
// user starts it.

#include "bench/Benchmark.h"
#include "bench/Measure.h"
#include "deck/Paths.h"
#include "ui/Globals.h"
#include "ui/Messages.h"
#include "ui/navigation/DeckCheckWindow.h"
#include "ui/navigation/DeckNavigator.h"
#include "ui/navigation/FindDialog.h"
#include "ui/navigation/GoToLineDialog.h"
#include "ui/safety/CompareWindow.h"
#include "ui/window/AddedMenu.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPrinter>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace stdfs = std::filesystem;

namespace {

// How long a command the user starts holds the window: from the command to
// the window's repaint after it, the longest stretch in which the event loop
// did not run (the window frozen), and when a progress dialog first showed.
struct Hold
{
    double total = 0.0;
    double frozen = 0.0;
    // Stays empty when no beat saw a visible progress dialog.
    std::optional<double> progressAfter;
};

// A zero-interval timer fires whenever the event loop runs, so the gap between two beats is time
// in which the window could not respond. A command that works for 400 ms without taking events
// gives a frozen time of about 400 ms; one that works for 900 ms but takes events every 50 ms
// gives about 50 ms frozen and 900 ms in total.
Hold timeHold(const std::function<void()> &command)
{
    Hold hold;
    const measure::Clock::time_point start = measure::Clock::now();
    // Starting from the command's own start makes the stretch before the first beat count as
    // frozen.
    measure::Clock::time_point last = start;
    QTimer beat;
    beat.setInterval(0);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        hold.frozen = std::max(hold.frozen, measure::millisecondsSince(last));
        last = measure::Clock::now();
        // Only a progress dialog that is the active modal widget is noticed, and the first
        // sighting is kept. It is seen at a beat, so the time can be later than the moment it
        // appeared.
        auto *progress = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
        if (!hold.progressAfter && progress && progress->isVisible())
            hold.progressAfter = measure::millisecondsSince(start);
    });
    beat.start();
    command();
    settle();
    // The stretch since the last beat has no beat to close it, so it is measured here.
    hold.frozen = std::max(hold.frozen, measure::millisecondsSince(last));
    hold.total = measure::millisecondsSince(start);
    return hold;
}

} // namespace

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
    // The median frozen time is the figure held to the limit; the median total is carried as
    // extra. A command may therefore hold the window for several seconds and still meet the goal,
    // if it takes events along the way.
    auto addRow = [&](const std::string &name, const std::vector<Hold> &holds) {
        std::vector<double> total, frozen;
        std::optional<double> progressAfter;
        for (const Hold &hold : holds) {
            total.push_back(hold.total);
            frozen.push_back(hold.frozen);
            // The last repeat that saw a dialog decides, with no median: 510 ms, none, 530 ms
            // gives 530 ms.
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
        // The text built for the progress part is a temporary that lives until this whole
        // statement ends, so its c_str() is valid for the call but must not be kept beyond it.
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
            // An empty std::function throws when called, so callers with nothing to prepare pass
            // {} and are skipped here.
            if (before)
                before();
            // Events left by the preparation or by the previous repeat are run before the clock
            // starts, so they are not charged to the command.
            settle();
            holds.push_back(timeHold(command));
        }
        return holds;
    };

    // The second editor lives inside the command, so its construction, the wait for exposure and
    // its destruction are all timed. It shares the prompter with the first session, and both ends
    // of its life set the global g_bModified to 0.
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
    // On for Save alone: left on, it would answer Yes to a Yes/No warning raised by a later
    // command instead of counting it as unexpected.
    m_prompter.answerOverwrite = true;
    addRow("Held: Save", repeat(repeats, {}, [&] { window.OnFileSave(); }));
    m_prompter.answerOverwrite = false;

    FindDialog &find = navigator.findDialog();
    // The same text that measureFind searches for. Each search is meant to end in the Find box,
    // whose caption is named below so that the prompter does not count it.
    find.textField()->setText(QStringLiteral("QZXJ"));
    find.wrapAroundBox()->setChecked(true);
    m_prompter.expectedCaption = msg::kFindCaption;
    // Every repeat begins from the first row, so a search does not depend on where the one before
    // it left the selection.
    addRow("Held: Find, a miss",
           repeat(
               repeats, [&] { window.selectIndex(0); }, [&] { navigator.findNext(); }));
    m_prompter.expectedCaption.clear();

    GoToLineDialog &goTo = navigator.goToLineDialog();
    // Opening the dialog and filling in the number are preparation; only accepting it is timed.
    // The model's count is the last line's number because lines are numbered from 1.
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

    // findChildren returns a list of its own, so closing windows while walking it does not disturb
    // the loop. Closing them first gives each repeat a fresh start.
    addRow("Held: Compare with Saved",
           repeat(
               repeats,
               [&] {
                   for (auto *open : window.findChildren<CompareWindow *>())
                       open->close();
               },
               [&] { window.menuAction(dlg::ID_FILE_COMPARE_WITH_SAVED)->trigger(); }));
    // The preparation runs only ahead of a repeat, so the window from the last one is still open
    // here.
    for (auto *open : window.findChildren<CompareWindow *>())
        open->close();
    settle();

    // The session looks this function up at each call, so it takes effect although the window was
    // built earlier. It holds pdf by reference and must be cleared before this method returns.
    session.choosePrinter = [&pdf](QPrinter &printer, const QString &) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        return true;
    };
    // Very large decks are printed once, so their row is a single reading and not a median of
    // several.
    addRow("Held: Print to PDF",
           repeat(lines >= 1000000 ? 1 : repeats, {}, [&] { window.OnPrint(); }));
    session.choosePrinter = {};
    std::error_code ignored;
    if (stdfs::file_size(pdf, ignored) == 0)
        m_notes.push_back("print of " + sizeText(lines) + " lines wrote no PDF");
    stdfs::remove(pdf, ignored);
    g_bModified = 0;
}
