#include "ui/safety/DeckHistory.h"

#include "ui/Globals.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QUndoCommand>
#include <QUndoStack>

#include <algorithm>
#include <new>

const char *const DeckHistory::kAddLine = "Add Line";
const char *const DeckHistory::kInsertLine = "Insert Line";
const char *const DeckHistory::kCopyLine = "Copy Line";
const char *const DeckHistory::kDeleteLine = "Delete Line";
const char *const DeckHistory::kApply = "Apply";
const char *const DeckHistory::kCardType = "Card Type";
const char *const DeckHistory::kDataType = "Data Type";
const char *const DeckHistory::kRecoverChanges = "Recover Changes";

// One step: its changes in the order they were made. It is pushed once the
// changes are made, so its first redo does nothing.
class DeckHistory::Command : public QUndoCommand
{
public:
    Command(DeckHistory &history, const char *name, std::vector<LineChange> changes)
        : QUndoCommand(QString::fromLatin1(name)), m_history(history), m_changes(std::move(changes))
    {
    }

    void undo() override { m_history.replay(m_changes, false); }
    void redo() override
    {
        if (m_done) {
            m_done = false;
            return;
        }
        m_history.replay(m_changes, true);
    }

private:
    DeckHistory &m_history;
    std::vector<LineChange> m_changes;
    bool m_done = true;
};

DeckHistory::DeckHistory(LineListModel &model, std::function<void(int)> showRow, QObject *parent)
    : QObject(parent), m_model(model), m_showRow(std::move(showRow)), m_stack(new QUndoStack(this))
{
    m_model.setChangeRecorder([this](LineChange change) { record(std::move(change)); });
    connect(m_stack, &QUndoStack::cleanChanged, this, &DeckHistory::followCleanState);
}

DeckHistory::~DeckHistory()
{
    m_model.setChangeRecorder({});
}

DeckHistory::Step::Step(DeckHistory &history, const char *name) : m_history(history)
{
    if (m_history.m_depth++ == 0)
        m_history.m_stepName = name;
}

DeckHistory::Step::~Step()
{
    if (--m_history.m_depth > 0)
        return;
    if (m_history.m_pending.empty())
        return;
    std::vector<LineChange> changes;
    changes.swap(m_history.m_pending);
    try {
        m_history.m_stack->push(new Command(m_history, m_history.m_stepName, std::move(changes)));
    } catch (const std::bad_alloc &) {
        // A step that could not be kept would leave the steps before it
        // undoing a list they no longer match: the history is let go, and
        // with it the way back to the saved state.
        // The list still differs from the disk while the emptied history
        // passes through a clean state.
        m_history.m_lettingGo = true;
        m_history.m_stack->clear();
        m_history.m_stack->resetClean();
        m_history.m_lettingGo = false;
        g_bModified = 1;
    }
}

void DeckHistory::clear()
{
    m_pending.clear();
    m_stack->clear();
    m_stack->setClean();
    if (m_matchesDisk)
        m_matchesDisk();
}

void DeckHistory::markSaved()
{
    m_stack->setClean();
    if (m_matchesDisk)
        m_matchesDisk();
}

void DeckHistory::setObserver(std::function<void(const LineChange &)> changed,
                              std::function<void()> matchesDisk)
{
    m_changed = std::move(changed);
    m_matchesDisk = std::move(matchesDisk);
}

void DeckHistory::setFormGuard(std::function<bool()> mayReplaceForm)
{
    m_mayReplaceForm = std::move(mayReplaceForm);
}

void DeckHistory::followCleanState(bool clean)
{
    // Only a move through the history changes the flag here; every other
    // rule that sets or clears it stays with its command.
    g_bModified = clean ? 0 : 1;
    if (clean && m_matchesDisk && !m_lettingGo)
        m_matchesDisk();
}

void DeckHistory::step(bool forward)
{
    if (!(forward ? m_stack->canRedo() : m_stack->canUndo()))
        return;
    if (m_mayReplaceForm && !m_mayReplaceForm())
        return;
    if (forward)
        m_stack->redo();
    else
        m_stack->undo();
}

void DeckHistory::record(LineChange change)
{
    // Applying a line that the form left as it was changes nothing.
    if (change.kind == LineChange::Kind::Replace && change.before == change.after)
        return;
    if (m_changed)
        m_changed(change);
    if (m_replaying)
        return;
    if (m_depth > 0) {
        m_pending.push_back(std::move(change));
        return;
    }
    // A change made outside any named command is still a step of its own,
    // so the history never falls out of step with the list.
    std::vector<LineChange> changes;
    changes.push_back(std::move(change));
    m_stack->push(new Command(*this, kApply, std::move(changes)));
}

void DeckHistory::replay(const std::vector<LineChange> &changes, bool forward)
{
    if (changes.empty())
        return;
    m_replaying = true;
    auto apply = [this](const LineChange &change, bool redo) {
        using Kind = LineChange::Kind;
        const bool insert = (change.kind == Kind::Insert) == redo;
        if (change.kind == Kind::Replace)
            m_model.replaceLine(change.row, redo ? change.after : change.before);
        else if (insert)
            m_model.insertLine(change.row, redo ? change.after : change.before);
        else
            m_model.removeLine(change.row);
    };
    if (forward)
        std::for_each(changes.begin(), changes.end(), [&](const LineChange &c) { apply(c, true); });
    else
        std::for_each(changes.rbegin(), changes.rend(),
                      [&](const LineChange &c) { apply(c, false); });
    m_replaying = false;
    // The line the step touched: on undo the first one it changed, on redo
    // the last; where that line is gone, the one that took its place.
    const LineChange &touched = forward ? changes.back() : changes.front();
    const int row = std::min(touched.row, m_model.count() - 1);
    g_bModified = 1;
    m_showRow(row);
}

void DeckHistory::addMenuItems(QMenu *menu)
{
    menu->addSeparator();
    m_undoAction = m_stack->createUndoAction(menu, QStringLiteral("&Undo"));
    m_undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_redoAction = m_stack->createRedoAction(menu, QStringLiteral("&Redo"));
    m_redoAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    // The form is asked about first: the step shows the line it touched.
    disconnect(m_undoAction, &QAction::triggered, m_stack, &QUndoStack::undo);
    disconnect(m_redoAction, &QAction::triggered, m_stack, &QUndoStack::redo);
    connect(m_undoAction, &QAction::triggered, this, [this] { step(false); });
    connect(m_redoAction, &QAction::triggered, this, [this] { step(true); });
    // The window's keys, which a focused text field takes for its own undo
    // and redo before they reach the menu.
    m_undoAction->setShortcutContext(Qt::WindowShortcut);
    m_redoAction->setShortcutContext(Qt::WindowShortcut);
    menu->addAction(m_undoAction);
    menu->addAction(m_redoAction);
}
