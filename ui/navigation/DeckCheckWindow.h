#pragma once

#include "editor/DeckCheck.h"

#include <QDialog>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class LineListModel;
class QLabel;
class QListView;
class QPushButton;
class ProblemListModel;

// The reason shown for a problem, in the deck's bytes (Latin-1).
std::string deckProblemText(const DeckProblem &problem);

// The modeless Deck Check window: the deck's problems by line, each with its
// reason. Activating one (double click, Enter) shows its line through
// `showLine`. While the window is open it checks again after every change
// to the deck; the check only reads the deck. The current row stays on its
// problem across a check, or moves to the next one when it is gone.
class DeckCheckWindow : public QDialog
{
    Q_OBJECT

public:
    DeckCheckWindow(QWidget *owner, const LineListModel &model, std::function<void(int)> showLine);

    // Shows the window with the deck checked.
    void showChecked();
    // Checks the deck again if it changed since the last check.
    void ensureChecked();
    const std::vector<DeckProblem> &problems() const;
    // The line of the first problem after `line` (before it, going
    // backward), wrapping round the deck; the problem is made current in the
    // list. -1 when there is none.
    int stepFrom(int line, bool forward);

    QListView *problemList() const { return m_list; }
    QPushButton *recheckButton() const { return m_recheck; }
    QLabel *summary() const { return m_summary; }
    // A line of its own beside the summary, for what stepping through the
    // problems has to say.
    void setStatus(const QString &text);
    QLabel *status() const { return m_status; }

public slots:
    void recheck();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The problem of the current row: its line, followed through the deck's
    // inserts and removes until the next check finds the problem again.
    struct FollowedProblem
    {
        std::size_t line = 0;
        DeckProblem::Rule rule = DeckProblem::Rule::ApplyWouldChange;
        // The line itself went: `line` is where it was.
        bool lineRemoved = false;
    };

    void deckChanged();
    void activate(const QModelIndex &index);
    void follow(const QModelIndex &current);
    void linesInserted(int first, int last);
    void linesRemoved(int first, int last);
    // The row of the followed problem in the list, or of the one after it.
    int rowOf(const FollowedProblem &followed) const;

    const LineListModel &m_model;
    std::function<void(int)> m_showLine;
    ProblemListModel *m_problems = nullptr;
    QListView *m_list = nullptr;
    QLabel *m_summary = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_recheck = nullptr;
    bool m_stale = true;
    bool m_recheckQueued = false;
    std::optional<FollowedProblem> m_followed;
};
