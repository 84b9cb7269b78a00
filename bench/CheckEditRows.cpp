// The line commands, Undo and Redo with the Deck Check window open, beside
// the same command with it closed, and with a bare window of its own open
// instead; the whole check beside a pass that only reads every line.

#include "bench/Benchmark.h"
#include "bench/Measure.h"
#include "deck/LineList.h"
#include "editor/DeckCheckState.h"
#include "ui/Globals.h"
#include "ui/navigation/DeckCheckWindow.h"
#include "ui/navigation/DeckNavigator.h"
#include "ui/safety/DeckHistory.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QUndoStack>
#include <QWidget>

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// A command measured from its handler to the redraw it leaves behind; the
// deck is put back outside the timing.
struct Step
{
    const char *name;
    std::function<void()> prepare;
    std::function<void()> command;
    std::function<void()> restore;
};

// Out of line, so a profiler can count the timed part alone
// (callgrind --toggle-collect='*timedPart*').
[[gnu::noinline]] double timedPart(const Step &step)
{
    const measure::Clock::time_point start = measure::Clock::now();
    step.command();
    settle();
    return measure::millisecondsSince(start);
}

// A window of its own beside the editor's that shows the deck's line count,
// drawn again where the number is after each line put in or taken out: the
// least any window that follows the deck does after such a command. What a
// command costs with it open is the share of a second window alone; the
// Deck Check window's own work comes on top.
class CountWindow : public QWidget
{
public:
    explicit CountWindow(const LineListModel &model) : m_model(model), m_count(countText())
    {
        setWindowTitle(QStringLiteral("Line count"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(200, 40);
    }

protected:
    // It follows the deck only while it is shown, as the Deck Check window
    // does: hidden, it costs the commands timed with the other windows
    // nothing.
    void showEvent(QShowEvent *) override
    {
        m_count = countText();
        const auto follow = [this] { countChanged(); };
        m_follows = {connect(&m_model, &QAbstractItemModel::rowsInserted, this, follow),
                     connect(&m_model, &QAbstractItemModel::rowsRemoved, this, follow)};
    }
    void hideEvent(QHideEvent *) override
    {
        for (const QMetaObject::Connection &follow : m_follows)
            disconnect(follow);
    }
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), palette().window());
        painter.drawText(kOrigin, m_count);
    }

private:
    static constexpr QPoint kOrigin{20, 25};

    QString countText() const { return QString::number(m_model.count()); }
    // Where the count is drawn, measured once: room for ten digits, so a
    // change draws again a place known beforehand.
    QRect countPlace() const
    {
        const QFontMetrics metrics = fontMetrics();
        return QRect(kOrigin.x(), kOrigin.y() - metrics.ascent(),
                     metrics.horizontalAdvance(QStringLiteral("0000000000")), metrics.height())
            .adjusted(-2, -2, 2, 2);
    }
    void countChanged()
    {
        m_count = countText();
        update(m_place);
    }

    const LineListModel &m_model;
    QString m_count;
    QRect m_place = countPlace();
    std::array<QMetaObject::Connection, 2> m_follows;
};

// Shows `window` beside the editor's and gives the editor's window back the
// keyboard, where the commands are given. False when it did not show.
bool showBeside(QWidget &window, QWidget &editor)
{
    window.show();
    const bool shown = waitExposed(window);
    editor.activateWindow();
    settle();
    return shown;
}

double timeStep(const Step &step)
{
    step.prepare();
    settle();
    const double shown = timedPart(step);
    step.restore();
    settle();
    return shown;
}

} // namespace

void Benchmark::measureCheckEdits(EditorSession &session, std::size_t lines)
{
    CDIZaRuviDlg &window = session.window();
    LineListModel &model = session.model();
    DeckCheckWindow &check = window.navigator().checkWindow();
    QUndoStack &history = window.history().stack();
    const int repeats = repeatsFor(lines, 21, 11);
    std::string saved;
    const auto middle = [&model] { return model.count() / 2; };
    const auto select = [&](int row) {
        window.selectIndex(row);
        saved = std::string(model.line(row));
    };
    const auto removeLast = [&model] { model.removeLine(model.count() - 1); };
    const std::vector<Step> steps = {
        {"Apply",
         [&] {
             select(middle());
             window.OnEditLine();
         },
         [&] { window.OnApply(); }, [&] { model.replaceLine(middle(), saved); }},
        {"Insert", [&] { select(middle()); }, [&] { window.OnInsertLine(); },
         [&] { model.removeLine(middle()); }},
        {"Delete", [&] { select(middle()); }, [&] { window.OnDeleteLine(); },
         [&] { model.insertLine(middle(), saved); }},
        {"Add", [&] { select(middle()); }, [&] { window.OnAddLine(); }, removeLast},
        {"Copy", [&] { select(middle()); }, [&] { window.OnCopyLine(); }, removeLast},
        {"Undo Delete",
         [&] {
             select(middle());
             window.OnDeleteLine();
         },
         [&] { history.undo(); }, [] {}},
        {"Redo Delete",
         [&] {
             select(middle());
             window.OnDeleteLine();
             history.undo();
         },
         [&] { history.redo(); }, [&] { history.undo(); }},
    };

    const auto openCheck = [&] {
        check.showChecked();
        while (check.checking()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        // The commands are given in the editor's window, by its buttons,
        // menus or keys: it is the active one, as with Deck Check closed.
        window.activateWindow();
        settle();
    };
    CountWindow bare(model);
    // Closed, open and beside a bare window in turns, a few runs at a time:
    // a machine whose speed drifts while the rows are measured weighs on
    // each alike.
    constexpr int kRounds = 3;
    const int runsEach = (repeats + kRounds - 1) / kRounds;
    const auto timeRuns = [&](const Step &step, std::vector<double> &times) {
        for (int i = 0; i < runsEach; ++i)
            times.push_back(timeStep(step));
    };
    for (const Step &step : steps) {
        std::vector<double> closed;
        std::vector<double> open;
        std::vector<double> beside;
        for (int round = 0; round < kRounds; ++round) {
            check.hide();
            settle();
            timeRuns(step, closed);
            openCheck();
            timeRuns(step, open);
            check.hide();
            if (!showBeside(bare, window))
                m_notes.push_back("check edits: the bare window did not show");
            timeRuns(step, beside);
            bare.hide();
        }
        window.history().clear();

        ResultRow row;
        row.measure = std::string(step.name) + ", middle line, Deck Check open";
        row.lines = sizeText(lines);
        row.figure = measure::median(open);
        row.reference = measure::median(closed);
        row.unit = "ms";
        row.goal = ResultRow::Goal::BelowAndRatioAtMost;
        row.base = 1.0;
        row.limit = 1.2;
        m_table.add(row);

        ResultRow bareRow;
        bareRow.measure = std::string(step.name) + ", middle line, bare window open";
        bareRow.lines = row.lines;
        bareRow.figure = measure::median(beside);
        bareRow.reference = row.reference;
        bareRow.unit = "ms";
        m_table.add(bareRow);
    }
    check.hide();
    settle();
    if (static_cast<std::size_t>(model.count()) != lines)
        m_notes.push_back("check edits: the deck did not return to its size");
}

void Benchmark::measureCheck(EditorSession &session, std::size_t lines)
{
    // The whole check, as the window runs it when it opens, beside one pass
    // over the deck by the check's own rules (checkDeck, which keeps
    // nothing for later edits) and a pass that reads every line and does
    // nothing with it.
    const LineList &deck = session.model().lines();
    const int repeats = repeatsFor(lines, 11, 5);
    std::vector<double> figure;
    std::vector<double> rules;
    std::vector<double> plain;
    std::size_t problems = 0;
    std::size_t sum = 0;
    for (int i = 0; i < repeats; ++i) {
        figure.push_back(measure::timeOnce([&] { problems = DeckCheckState(deck).rowCount(); }));
        rules.push_back(measure::timeOnce([&] { sum += checkDeck(deck).size(); }));
        plain.push_back(measure::timeOnce([&] {
            for (const std::string_view line : deck)
                sum += line.empty() ? 0 : static_cast<unsigned char>(line.back()) + line.size();
        }));
    }
    ResultRow row;
    row.measure = "Check Deck, the whole deck, beside one pass of its rules";
    row.lines = sizeText(lines);
    row.figure = measure::median(figure);
    row.reference = measure::median(rules);
    row.unit = "ms";
    // Held to at a million lines, where the check runs off the window's
    // thread; the smaller decks show their ratio.
    row.goal = lines >= 1000000 ? ResultRow::Goal::RatioAtMost : ResultRow::Goal::Info;
    row.limit = 1.0;
    m_table.add(row);
    const double plainPass = measure::median(plain);
    char note[200];
    std::snprintf(note, sizeof note,
                  "check deck, %s lines: %zu problems; %.1f ms, one pass of the rules %.1f ms, "
                  "a plain pass %.2f ms (%.0fx)",
                  sizeText(lines).c_str(), problems, row.figure, *row.reference, plainPass,
                  plainPass > 0 ? row.figure / plainPass : 0.0);
    m_notes.emplace_back(note);
    m_notes.push_back("(plain pass sum " + std::to_string(sum % 10) + ")");
}
