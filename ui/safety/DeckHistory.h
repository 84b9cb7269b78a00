#pragma once

#include "ui/controls/LineListModel.h"

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QAction;
class QMenu;
class QUndoStack;

// The undo history of the deck: each command that changes the line list is
// one step, holding only the lines it changed, so a large deck costs the
// history no more than its edits.
class DeckHistory : public QObject
{
    Q_OBJECT

public:
    // The names of the steps, as the Undo and Redo items show them.
    static const char *const kAddLine;
    static const char *const kInsertLine;
    static const char *const kCopyLine;
    static const char *const kDeleteLine;
    static const char *const kApply;
    static const char *const kCardType;
    static const char *const kDataType;
    static const char *const kRecoverChanges;

    // `showRow` selects a row, scrolls it into view and shows it in the form;
    // -1 when the list is empty.
    DeckHistory(LineListModel &model, std::function<void(int)> showRow, QObject *parent);
    ~DeckHistory() override;

    // Every change to the list made while a Step lives is one undoable step;
    // nested steps join the outermost one.
    class Step
    {
    public:
        Step(DeckHistory &history, const char *name);
        ~Step();
        Step(const Step &) = delete;
        Step &operator=(const Step &) = delete;

    private:
        DeckHistory &m_history;
    };

    // A new deck: the history is emptied, and the list as it is now is the
    // state on disk.
    void clear();
    // A save wrote the list as it is now. From here on, undo and redo that
    // bring the list back to this state clear the modified flag, and those
    // that leave it set the flag.
    void markSaved();
    // Asked before an undo or a redo replaces the form with the line it
    // touched; false leaves the history where it is.
    void setFormGuard(std::function<bool()> mayReplaceForm);
    // Told of every change the list goes through, undo and redo included,
    // and of every return of the list to the state on disk (a new deck, a
    // save, an undo or a redo that comes back to it).
    void setObserver(std::function<void(const LineChange &)> changed,
                     std::function<void()> matchesDisk);
    QUndoStack &stack() { return *m_stack; }

    // "&Undo" and "&Redo" after a separator at the end of `menu`, with their
    // keys; a text field keeps its own undo keys while it has the focus.
    void addMenuItems(QMenu *menu);
    QAction *undoAction() const { return m_undoAction; }
    QAction *redoAction() const { return m_redoAction; }

private:
    class Command;
    void record(LineChange change);
    void replay(const std::vector<LineChange> &changes, bool forward);
    void step(bool forward);
    void followCleanState(bool clean);

    LineListModel &m_model;
    std::function<void(int)> m_showRow;
    std::function<bool()> m_mayReplaceForm;
    std::function<void(const LineChange &)> m_changed;
    std::function<void()> m_matchesDisk;
    QUndoStack *m_stack = nullptr;
    QAction *m_undoAction = nullptr;
    QAction *m_redoAction = nullptr;
    int m_depth = 0;
    const char *m_stepName = nullptr;
    std::vector<LineChange> m_pending;
    bool m_replaying = false;
    bool m_lettingGo = false;
};
