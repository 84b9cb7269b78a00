#include "ui/navigation/DeckCheckWindow.h"

#include "deck/CardLine.h"
#include "ui/Messages.h"
#include "ui/controls/LineListModel.h"
#include "ui/controls/LineListView.h"
#include "ui/controls/PlacedFont.h"
#include "ui/controls/SteadyLabel.h"
#include "ui/desktop/BusyCursor.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <atomic>
#include <optional>

namespace {

std::string columnsText(std::size_t first, std::size_t last)
{
    return first == last ? std::to_string(first)
                         : std::to_string(first) + "-" + std::to_string(last);
}

std::string changeText(const ApplyChange &change)
{
    using Kind = ApplyChange::Kind;
    using Field = ApplyChange::Field;
    switch (change.kind) {
    case Kind::Value:
        if (change.field == Field::RefNo)
            return msg::format(msg::kRefNoWrittenFormat, change.was, change.becomes);
        if (change.field == Field::Units)
            return msg::format(msg::kUnitsWrittenFormat, change.was, change.becomes);
        return msg::format(msg::kLimitWrittenFormat, change.was,
                           change.becomes.empty() ? msg::kWrittenAsNothing : change.becomes);
    case Kind::Moved:
        return msg::format(msg::kMovedFormat, change.was, std::to_string(change.last));
    case Kind::Dropped:
        return msg::format(change.first == change.last ? msg::kColumnDroppedFormat
                                                       : msg::kColumnsDroppedFormat,
                           columnsText(change.first, change.last));
    case Kind::Rewritten:
        return msg::format(change.first == change.last ? msg::kColumnRewrittenFormat
                                                       : msg::kColumnsRewrittenFormat,
                           columnsText(change.first, change.last), change.becomes);
    }
    return {};
}

std::string summaryText(std::size_t problems, std::size_t refusals)
{
    if (problems == 0)
        return msg::kNoProblems;
    return msg::format(msg::kProblemCountFormat, std::to_string(problems),
                       std::to_string(refusals));
}

// The lines a check off the window's thread reads between two reports of
// the rows it found.
constexpr std::size_t kStretch = 65536;

bool listedBefore(const DeckProblem &a, const DeckProblem &b)
{
    return a.line != b.line ? a.line < b.line : a.rule < b.rule;
}

} // namespace

std::string deckProblemText(const DeckProblem &problem)
{
    using Rule = DeckProblem::Rule;
    switch (problem.rule) {
    case Rule::ApplyWouldChange: {
        std::string text;
        for (const ApplyChange &change : problem.changes) {
            if (!text.empty())
                text += msg::kReasonSeparator;
            text += changeText(change);
        }
        return text;
    }
    case Rule::CompilerRefuses:
        return msg::format(msg::kRefusalFormat, deckFaultText(problem.fault));
    case Rule::LowerCaseItem:
        return msg::format(msg::kNoteFormat, msg::format(msg::kLowerCaseItemFormat, problem.value));
    case Rule::SecondDescriptor:
        return msg::format(msg::kNoteFormat,
                           msg::format(msg::kSecondDescriptorFormat, problem.value,
                                       std::to_string(problem.otherLine + 1)));
    case Rule::MinAboveMax:
        return msg::format(msg::kNoteFormat,
                           msg::format(msg::kMinAboveMaxFormat, std::to_string(problem.min),
                                       std::to_string(problem.max)));
    }
    return {};
}

// The problems as rows: those of the kept check, or while the whole deck is
// checked off the window's thread, those found so far. A row's text is made
// when it is shown, so a deck with a problem on every line lists at once.
class ProblemListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
            return {};
        // A row changed is asked for twice, for what changed in it and to
        // draw it: the second time it is not made again.
        for (const RecentRow &recent : m_recentRows) {
            if (recent.row == index.row())
                return recent.text;
        }
        const DeckProblem problem = this->problem(index.row());
        const std::string row = msg::format(
            msg::kProblemRowFormat, std::to_string(problem.line + 1), descriptionOf(problem));
        QString text = QString::fromLatin1(row.data(), static_cast<qsizetype>(row.size()));
        m_recentRows[m_nextRecent] = {index.row(), text};
        m_nextRecent = (m_nextRecent + 1) % m_recentRows.size();
        return text;
    }

    std::size_t rows() const { return m_rows; }
    const DeckCheckState *state() const { return m_state; }

    DeckProblem problem(int row) const
    {
        const auto at = static_cast<std::size_t>(row);
        return m_state ? m_state->row(at) : m_found[at];
    }

    std::vector<DeckProblem> problems() const { return m_state ? m_state->rows() : m_found; }

    // The rows of problems of lines before `line`.
    std::size_t rowsBefore(std::size_t line) const
    {
        if (m_state)
            return m_state->rowsBefore(line);
        return static_cast<std::size_t>(std::partition_point(m_found.begin(), m_found.end(),
                                                             [line](const DeckProblem &problem) {
                                                                 return problem.line < line;
                                                             }) -
                                        m_found.begin());
    }

    void show(const DeckCheckState *state)
    {
        forgetRecentRows();
        beginResetModel();
        m_state = state;
        m_found.clear();
        m_rows = state ? state->rowCount() : 0;
        endResetModel();
    }

    // Rows found by a check still running, added at their places.
    void addFound(std::vector<DeckProblem> rows)
    {
        if (rows.empty())
            return;
        forgetRecentRows();
        // A stretch's rows come after the earlier ones but for an equation's
        // refusal found at its end; those few go in where they belong.
        const std::size_t at = static_cast<std::size_t>(
            std::upper_bound(m_found.begin(), m_found.end(), rows.front(), listedBefore) -
            m_found.begin());
        if (at == m_found.size()) {
            beginInsertRows({}, static_cast<int>(at), static_cast<int>(at + rows.size() - 1));
            m_found.insert(m_found.end(), rows.begin(), rows.end());
            m_rows = m_found.size();
            endInsertRows();
            return;
        }
        beginResetModel();
        m_found.insert(m_found.end(), rows.begin(), rows.end());
        std::stable_sort(m_found.begin(), m_found.end(), listedBefore);
        m_rows = m_found.size();
        endResetModel();
    }

    // The kept check took a change: its rows in place.
    void changed(const DeckCheckState::Change &change)
    {
        forgetRecentRows();
        const int first = static_cast<int>(change.firstRow);
        const int before = static_cast<int>(change.oldRows);
        const int after = static_cast<int>(change.newRows);
        if (after > before) {
            beginInsertRows({}, first + before, first + after - 1);
            m_rows = m_state->rowCount();
            endInsertRows();
        } else if (after < before) {
            beginRemoveRows({}, first + after, first + before - 1);
            m_rows = m_state->rowCount();
            endRemoveRows();
        }
        // The view works out the place of every row a dataChanged names:
        // a few are named, a long stretch is left to the caller's repaint.
        if (after > 0 && after <= kNamedRows)
            emit dataChanged(index(first), index(first + after - 1), {Qt::DisplayRole});
    }

    static constexpr int kNamedRows = 64;

private:
    void forgetRecentRows() { m_recentRows.fill({}); }

    // A row renumbered shows its problem as before, on another line: its
    // description is not made again.
    const std::string &descriptionOf(DeckProblem problem) const
    {
        // Told apart by all but their line.
        problem.line = 0;
        for (const RecentDescription &recent : m_recentDescriptions) {
            if (recent.problem == problem)
                return recent.text;
        }
        RecentDescription &made = m_recentDescriptions[m_nextDescription];
        m_nextDescription = (m_nextDescription + 1) % m_recentDescriptions.size();
        made.text = deckProblemText(problem);
        made.problem = std::move(problem);
        return made.text;
    }

    const DeckCheckState *m_state = nullptr;
    std::vector<DeckProblem> m_found;
    std::size_t m_rows = 0;
    // The texts of the rows asked for last, by row; any change forgets them.
    struct RecentRow
    {
        int row = -1;
        QString text;
    };
    mutable std::array<RecentRow, 8> m_recentRows;
    mutable std::size_t m_nextRecent = 0;
    struct RecentDescription
    {
        std::optional<DeckProblem> problem;
        std::string text;
    };
    mutable std::array<RecentDescription, 8> m_recentDescriptions;
    mutable std::size_t m_nextDescription = 0;
};

// A whole-deck check on a copy of the deck, off the window's thread. The
// changes made to the deck meanwhile wait for its result; they are made to
// the copy and the result in their order, so both end as the deck is.
struct DeckCheckWindow::BackgroundRun
{
    struct Change
    {
        Edit edit;
        std::size_t row;
        std::string line;
    };

    LineList copy;
    std::vector<Change> waiting;
    std::atomic<bool> cancelled{false};
    std::atomic<std::size_t> linesRead{0};
    std::unique_ptr<DeckCheckState> result;
    std::unique_ptr<QThread> thread;
};

DeckCheckWindow::DeckCheckWindow(QWidget *owner, const LineListModel &model,
                                 std::function<void(int)> showLine)
    : QDialog(owner), m_model(model), m_showLine(std::move(showLine)),
      m_problems(new ProblemListModel(this))
{
    setWindowTitle(QString::fromLatin1(msg::kDeckCheckCaption));
    setModal(false);
    // The line list's view: an edit moves the rows below it and draws only
    // those it changed, where a table view draws every row in sight again.
    m_list = new LineListView(this);
    m_list->setModel(m_problems);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A count that changes with an edit does not lay the window out again,
    // and in a font that keeps each character in its place only its digits
    // that changed are drawn again. Only those two properties are set, so
    // the rest of the window's font still reaches it.
    m_summary = new SteadyLabel(this);
    m_summary->setFont(withoutShaping(QFont()));
    m_status = new QLabel(this);
    m_status->hide();
    m_recheck = new QPushButton(QString::fromLatin1(msg::kRecheckButton), this);
    auto *close = new QPushButton(QString::fromLatin1(msg::kCloseButton), this);
    // Enter on a problem shows its line; no button takes it.
    for (QPushButton *button : {m_recheck, close}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_summary, 1);
    buttons->addWidget(m_status, 2);
    buttons->addWidget(m_recheck);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    // Wide enough for the count of a deck of a million lines in the
    // window's font beside the buttons.
    const std::string widestCount = summaryText(1000000, 1000000);
    const int countWidth = m_summary->fontMetrics().horizontalAdvance(
        QString::fromLatin1(widestCount.data(), static_cast<qsizetype>(widestCount.size())));
    resize(std::max(640, sizeHint().width() + countWidth), 320);

    connect(m_recheck, &QPushButton::clicked, this, &DeckCheckWindow::recheck);
    connect(close, &QPushButton::clicked, this, &DeckCheckWindow::reject);
    connect(m_list, &QAbstractItemView::activated, this, &DeckCheckWindow::activate);
    connect(&model, &QAbstractItemModel::modelReset, this, &DeckCheckWindow::deckReset);
    // The line model changes one line at a time.
    connect(&model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int) { lineChanged(Edit::Insert, first); });
    connect(&model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int first, int) { lineChanged(Edit::Remove, first); });
    connect(&model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &changed) { lineChanged(Edit::Replace, changed.row()); });
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &DeckCheckWindow::follow);
}

DeckCheckWindow::~DeckCheckWindow()
{
    cancelRun();
}

void DeckCheckWindow::setStatus(const QString &text)
{
    m_status->setText(text);
    // Hidden while it has nothing to say, so the count beside it shows whole.
    m_status->setVisible(!text.isEmpty());
}

std::vector<DeckProblem> DeckCheckWindow::problems() const
{
    return m_problems->problems();
}

std::size_t DeckCheckWindow::problemCount() const
{
    return m_problems->rows();
}

void DeckCheckWindow::showChecked()
{
    show();
    raise();
    activateWindow();
    ensureChecked();
}

void DeckCheckWindow::ensureChecked()
{
    if (m_stale)
        recheck();
}

void DeckCheckWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ensureChecked();
}

void DeckCheckWindow::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // A closed window follows no edits: it checks the deck whole when it
    // opens again. One only minimized with the main window still does.
    if (event->spontaneous())
        return;
    cancelRun();
    m_state.reset();
    m_problems->show(nullptr);
    m_stale = true;
}

void DeckCheckWindow::recheck()
{
    m_stale = false;
    cancelRun();
    if (m_model.count() >= m_backgroundLines) {
        startRun();
        return;
    }
    const BusyCursor busy;
    auto state = std::make_unique<DeckCheckState>(m_model.lines());
    m_state = std::move(state);
    showResult();
}

void DeckCheckWindow::showResult()
{
    const std::optional<FollowedProblem> followed = m_followed;
    m_updating = true;
    m_problems->show(m_state.get());
    m_updating = false;
    m_followed = followed;
    reselect(true);
    showSummary();
}

void DeckCheckWindow::showSummary()
{
    if (m_run) {
        m_summary->setText(QString::fromLatin1(msg::format(msg::kCheckingFormat,
                                                           std::to_string(m_run->linesRead.load()),
                                                           std::to_string(m_run->copy.count()))));
        return;
    }
    m_summary->setText(QString::fromLatin1(
        summaryText(m_state ? m_state->rowCount() : 0, m_state ? m_state->refusalCount() : 0)));
}

void DeckCheckWindow::startRun()
{
    m_state.reset();
    m_updating = true;
    m_problems->show(nullptr);
    m_updating = false;
    m_run = std::make_unique<BackgroundRun>();
    BackgroundRun *run = m_run.get();
    run->copy = m_model.lines();
    run->thread.reset(QThread::create([this, run, beforeRun = m_beforeRun] {
        if (beforeRun)
            beforeRun();
        auto state = std::make_unique<DeckCheckState>(
            run->copy,
            [this, run](std::vector<DeckProblem> found) {
                if (run->cancelled)
                    return false;
                run->linesRead += kStretch;
                QMetaObject::invokeMethod(
                    this,
                    [this, run, found = std::move(found)]() mutable {
                        rowsFound(run, std::move(found));
                    },
                    Qt::QueuedConnection);
                return true;
            },
            kStretch);
        if (run->cancelled)
            return;
        run->result = std::move(state);
        QMetaObject::invokeMethod(
            this, [this, run] { runFinished(run); }, Qt::QueuedConnection);
    }));
    run->thread->start();
    showSummary();
}

void DeckCheckWindow::cancelRun()
{
    if (!m_run)
        return;
    m_run->cancelled = true;
    m_run->thread->wait();
    m_run.reset();
}

void DeckCheckWindow::rowsFound(BackgroundRun *run, std::vector<DeckProblem> rows)
{
    // Rows of a run given up since are dropped.
    if (run != m_run.get())
        return;
    m_updating = true;
    m_problems->addFound(std::move(rows));
    m_updating = false;
    reselect(false);
    showSummary();
}

void DeckCheckWindow::runFinished(BackgroundRun *run)
{
    if (run != m_run.get())
        return;
    run->thread->wait();
    std::unique_ptr<DeckCheckState> state = std::move(run->result);
    for (const BackgroundRun::Change &change : run->waiting) {
        switch (change.edit) {
        case Edit::Insert:
            run->copy.insert(change.row, change.line);
            state->lineInserted(run->copy, change.row);
            break;
        case Edit::Remove:
            run->copy.remove(change.row);
            state->lineRemoved(run->copy, change.row);
            break;
        case Edit::Replace:
            run->copy.replace(change.row, change.line);
            state->lineReplaced(run->copy, change.row);
            break;
        }
    }
    m_run.reset();
    m_state = std::move(state);
    showResult();
}

void DeckCheckWindow::deckReset()
{
    // A load or a Reload: a new deck, checked whole.
    cancelRun();
    m_state.reset();
    m_problems->show(nullptr);
    m_stale = true;
    if (isVisible())
        QTimer::singleShot(0, this, [this] {
            if (isVisible())
                ensureChecked();
        });
}

void DeckCheckWindow::lineChanged(Edit edit, int row)
{
    const auto at = static_cast<std::size_t>(row);
    if (edit == Edit::Insert)
        linesInserted(at);
    else if (edit == Edit::Remove)
        linesRemoved(at);
    if (m_run) {
        m_run->waiting.push_back(
            {edit, at, edit == Edit::Remove ? std::string() : std::string(m_model.line(row))});
        return;
    }
    if (!m_state)
        return;
    DeckCheckState::Change change;
    switch (edit) {
    case Edit::Insert:
        change = m_state->lineInserted(m_model.lines(), at);
        break;
    case Edit::Remove:
        change = m_state->lineRemoved(m_model.lines(), at);
        break;
    case Edit::Replace:
        change = m_state->lineReplaced(m_model.lines(), at);
        break;
    }
    m_updating = true;
    m_problems->changed(change);
    m_updating = false;
    // The rows after the change name the lines they moved to, a second
    // descriptor the first one's new place: those in sight are drawn again.
    // Where no row came, went or changed, nothing else in the list waits to
    // be drawn: they are drawn at once (LineListView::Redraw).
    const bool rowsStay = change.oldRows == 0 && change.newRows == 0;
    if (change.renumbered || !rowsStay)
        updateRowsFrom(change.firstRow,
                       rowsStay ? LineListView::Redraw::Now : LineListView::Redraw::WithTheWindow);
    // The rows before the change are as they were: a current row among them
    // stays on its problem.
    const bool currentBefore =
        m_followed && !m_followed->lineRemoved && m_followed->line < change.first &&
        m_list->currentIndex().isValid() &&
        static_cast<std::size_t>(m_list->currentIndex().row()) < change.firstRow;
    if (!currentBefore)
        reselect(false);
    showSummary();
}

void DeckCheckWindow::updateRowsFrom(std::size_t firstRow, LineListView::Redraw redraw)
{
    const int rows = m_problems->rowCount();
    if (firstRow >= static_cast<std::size_t>(rows))
        return;
    // A renumbered row differs in its line numbers alone: the list draws
    // again only the characters that changed.
    m_list->updateRowTexts(static_cast<int>(firstRow), rows - 1, redraw);
}

void DeckCheckWindow::reselect(bool scroll)
{
    if (!m_followed)
        return;
    if (m_problems->rows() == 0) {
        // Nothing to stand on; the problem is still followed should a row
        // come back (a check that runs, rows found later).
        return;
    }
    const int row = rowOf(*m_followed);
    const QModelIndex current = m_problems->index(row);
    if (m_list->currentIndex() != current) {
        m_updating = true;
        m_list->setCurrentIndex(current);
        m_updating = false;
        scroll = true;
    }
    const DeckProblem problem = m_problems->problem(row);
    m_followed = FollowedProblem{problem.line, problem.rule, false};
    if (scroll)
        m_list->scrollTo(current);
}

void DeckCheckWindow::follow(const QModelIndex &current)
{
    if (m_updating)
        return;
    if (!current.isValid() || current.row() >= m_problems->rowCount()) {
        m_followed.reset();
        return;
    }
    const DeckProblem problem = m_problems->problem(current.row());
    m_followed = FollowedProblem{problem.line, problem.rule, false};
}

void DeckCheckWindow::linesInserted(std::size_t first)
{
    if (m_followed && m_followed->line >= first)
        ++m_followed->line;
}

void DeckCheckWindow::linesRemoved(std::size_t first)
{
    if (!m_followed)
        return;
    std::size_t &line = m_followed->line;
    if (line > first) {
        --line;
    } else if (line == first) {
        m_followed->lineRemoved = true;
    }
}

int DeckCheckWindow::rowOf(const FollowedProblem &followed) const
{
    // The rows are by line, a line's by rule: the first row not listed
    // before the followed problem is that problem or the one after it. A
    // removed line's problems all went, so a row at its place comes after.
    std::size_t row = m_problems->rowsBefore(followed.line);
    if (!followed.lineRemoved) {
        while (row < m_problems->rows()) {
            const DeckProblem problem = m_problems->problem(static_cast<int>(row));
            if (problem.line != followed.line || problem.rule >= followed.rule)
                break;
            ++row;
        }
    }
    return static_cast<int>(std::min(row, m_problems->rows() - 1));
}

void DeckCheckWindow::activate(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    m_showLine(static_cast<int>(m_problems->problem(index.row()).line));
}

int DeckCheckWindow::stepFrom(int line, bool forward)
{
    const std::size_t rows = m_problems->rows();
    if (rows == 0)
        return -1;
    std::size_t at = 0;
    if (forward) {
        const std::size_t next =
            line < 0 ? 0 : m_problems->rowsBefore(static_cast<std::size_t>(line) + 1);
        at = next == rows ? 0 : next;
    } else {
        const std::size_t before =
            line < 0 ? rows : m_problems->rowsBefore(static_cast<std::size_t>(line));
        at = before == 0 ? rows - 1 : before - 1;
        // The first problem of that line.
        at = m_problems->rowsBefore(m_problems->problem(static_cast<int>(at)).line);
    }
    m_list->setCurrentIndex(m_problems->index(static_cast<int>(at)));
    return static_cast<int>(m_problems->problem(static_cast<int>(at)).line);
}
