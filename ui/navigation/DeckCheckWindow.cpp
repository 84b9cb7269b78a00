#include "ui/navigation/DeckCheckWindow.h"

#include "deck/CardLine.h"
#include "ui/Messages.h"
#include "ui/controls/LineListModel.h"
#include "ui/desktop/BusyCursor.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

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

std::string summaryText(const std::vector<DeckProblem> &problems)
{
    if (problems.empty())
        return msg::kNoProblems;
    const auto refusals =
        std::count_if(problems.begin(), problems.end(), [](const DeckProblem &problem) {
            return problem.rule == DeckProblem::Rule::CompilerRefuses;
        });
    return msg::format(msg::kProblemCountFormat, std::to_string(problems.size()),
                       std::to_string(refusals));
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

// The problems as rows; a row's text is made when it is shown, so a deck
// with a problem on every line lists at once.
class ProblemListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_problems.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
            return {};
        const DeckProblem &problem = m_problems[static_cast<std::size_t>(index.row())];
        const std::string row = msg::format(
            msg::kProblemRowFormat, std::to_string(problem.line + 1), deckProblemText(problem));
        return QString::fromLatin1(row.data(), static_cast<qsizetype>(row.size()));
    }

    const std::vector<DeckProblem> &problems() const { return m_problems; }

    void setProblems(std::vector<DeckProblem> problems)
    {
        beginResetModel();
        m_problems = std::move(problems);
        endResetModel();
    }

private:
    std::vector<DeckProblem> m_problems;
};

DeckCheckWindow::DeckCheckWindow(QWidget *owner, const LineListModel &model,
                                 std::function<void(int)> showLine)
    : QDialog(owner), m_model(model), m_showLine(std::move(showLine)),
      m_problems(new ProblemListModel(this))
{
    setWindowTitle(QString::fromLatin1(msg::kDeckCheckCaption));
    setModal(false);
    m_list = new QListView(this);
    m_list->setModel(m_problems);
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_summary = new QLabel(this);
    m_status = new QLabel(this);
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
    resize(640, 320);

    connect(m_recheck, &QPushButton::clicked, this, &DeckCheckWindow::recheck);
    connect(close, &QPushButton::clicked, this, &DeckCheckWindow::reject);
    connect(m_list, &QListView::activated, this, &DeckCheckWindow::activate);
    connect(&model, &QAbstractItemModel::modelReset, this, &DeckCheckWindow::deckChanged);
    connect(&model, &QAbstractItemModel::rowsInserted, this, &DeckCheckWindow::deckChanged);
    connect(&model, &QAbstractItemModel::rowsRemoved, this, &DeckCheckWindow::deckChanged);
    connect(&model, &QAbstractItemModel::dataChanged, this, &DeckCheckWindow::deckChanged);
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &DeckCheckWindow::follow);
    connect(&model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { linesInserted(first, last); });
    connect(&model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int first, int last) { linesRemoved(first, last); });
}

void DeckCheckWindow::setStatus(const QString &text)
{
    m_status->setText(text);
}

const std::vector<DeckProblem> &DeckCheckWindow::problems() const
{
    return m_problems->problems();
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

void DeckCheckWindow::recheck()
{
    // The whole deck is checked: a while with a large one.
    const BusyCursor busy;
    m_stale = false;
    const std::optional<FollowedProblem> followed = m_followed;
    m_problems->setProblems(checkDeck(m_model.lines()));
    m_followed.reset();
    if (followed && !problems().empty()) {
        const QModelIndex current = m_problems->index(rowOf(*followed));
        m_list->setCurrentIndex(current);
        m_list->scrollTo(current);
    }

    m_summary->setText(QString::fromLatin1(summaryText(problems())));
}

void DeckCheckWindow::follow(const QModelIndex &current)
{
    if (!current.isValid() || current.row() >= static_cast<int>(problems().size())) {
        m_followed.reset();
        return;
    }
    const DeckProblem &problem = problems()[static_cast<std::size_t>(current.row())];
    m_followed = FollowedProblem{problem.line, problem.rule, false};
}

void DeckCheckWindow::linesInserted(int first, int last)
{
    if (m_followed && m_followed->line >= static_cast<std::size_t>(first))
        m_followed->line += static_cast<std::size_t>(last - first + 1);
}

void DeckCheckWindow::linesRemoved(int first, int last)
{
    if (!m_followed)
        return;
    std::size_t &line = m_followed->line;
    if (line > static_cast<std::size_t>(last)) {
        line -= static_cast<std::size_t>(last - first + 1);
    } else if (line >= static_cast<std::size_t>(first)) {
        line = static_cast<std::size_t>(first);
        m_followed->lineRemoved = true;
    }
}

int DeckCheckWindow::rowOf(const FollowedProblem &followed) const
{
    const std::vector<DeckProblem> &all = problems();
    // The rows are by line, a line's by rule: the first row not listed
    // before the followed problem is that problem or the one after it. A
    // removed line's problems all went, so a row at its place comes after.
    const auto at =
        std::partition_point(all.begin(), all.end(), [&followed](const DeckProblem &problem) {
            if (problem.line != followed.line)
                return problem.line < followed.line;
            return !followed.lineRemoved && problem.rule < followed.rule;
        });
    return static_cast<int>(at == all.end() ? all.size() - 1 : at - all.begin());
}

void DeckCheckWindow::deckChanged()
{
    m_stale = true;
    // One command can change the deck more than once; the check runs once,
    // after it.
    if (!isVisible() || m_recheckQueued)
        return;
    m_recheckQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_recheckQueued = false;
        if (m_stale && isVisible())
            recheck();
    });
}

void DeckCheckWindow::activate(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    m_showLine(static_cast<int>(problems()[static_cast<std::size_t>(index.row())].line));
}

int DeckCheckWindow::stepFrom(int line, bool forward)
{
    const std::vector<DeckProblem> &all = problems();
    if (all.empty())
        return -1;
    std::size_t at = 0;
    if (forward) {
        const auto next =
            line < 0 ? all.begin()
                     : std::upper_bound(all.begin(), all.end(), static_cast<std::size_t>(line),
                                        [](std::size_t value, const DeckProblem &problem) {
                                            return value < problem.line;
                                        });
        at = next == all.end() ? 0 : static_cast<std::size_t>(next - all.begin());
    } else {
        const auto before =
            line < 0 ? all.end()
                     : std::lower_bound(all.begin(), all.end(), static_cast<std::size_t>(line),
                                        [](const DeckProblem &problem, std::size_t value) {
                                            return problem.line < value;
                                        });
        at = before == all.begin() ? all.size() - 1
                                   : static_cast<std::size_t>(before - all.begin()) - 1;
        // The first problem of that line.
        while (at > 0 && all[at - 1].line == all[at].line)
            --at;
    }
    m_list->setCurrentIndex(m_problems->index(static_cast<int>(at)));
    return static_cast<int>(all[at].line);
}
