#pragma once

#include "editor/DeckCheck.h"
#include "editor/DeckCheckState.h"
#include "ui/controls/LineListView.h"

#include <QDialog>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class LineListModel;
class QLabel;
class SteadyLabel;
class QPushButton;
class ProblemListModel;

// The reason shown for a problem, in the deck's bytes (Latin-1).
std::string deckProblemText(const DeckProblem &problem);

// The modeless Deck Check window: the deck's problems by line, each with its
// reason. Activating one (double click, Enter) shows its line through
// `showLine`. The whole deck is checked when the window opens and after a
// load; from then on each change the line model reports checks only what it
// can reach (DeckCheckState) and its rows are updated in place. The current
// row stays on its problem, or moves to the next one when it is gone.
//
// A deck of many lines is checked off the window's thread, on a copy: the
// rows appear as they are found, and the changes made meanwhile are made to
// the copy's result when it comes.
class DeckCheckWindow : public QDialog
{
    Q_OBJECT

public:
    DeckCheckWindow(QWidget *owner, const LineListModel &model, std::function<void(int)> showLine);
    ~DeckCheckWindow() override;

    // Decks of at least this many lines are checked off the window's thread.
    static constexpr int kBackgroundLines = 100000;
    // `beforeRun`, for tests, is called on the check's thread before it
    // reads the deck.
    void setBackgroundLines(int lines, std::function<void()> beforeRun = {})
    {
        m_backgroundLines = lines;
        m_beforeRun = std::move(beforeRun);
    }

    // Shows the window with the deck checked.
    void showChecked();
    // Checks the whole deck if it was not checked since it was loaded.
    void ensureChecked();
    // Every row, as listed (a copy).
    std::vector<DeckProblem> problems() const;
    std::size_t problemCount() const;
    // Whether a whole-deck check is running off the window's thread.
    bool checking() const { return m_run != nullptr; }
    // The line of the first problem after `line` (before it, going
    // backward), wrapping round the deck; the problem is made current in the
    // list. -1 when there is none.
    int stepFrom(int line, bool forward);

    // The problems, one a row, in the line list's view: an insert or a
    // removal costs the same for a hundred thousand rows as for ten.
    LineListView *problemList() const { return m_list; }
    QPushButton *recheckButton() const { return m_recheck; }
    SteadyLabel *summary() const { return m_summary; }
    // A line of its own beside the summary, for what stepping through the
    // problems has to say.
    void setStatus(const QString &text);
    QLabel *status() const { return m_status; }

public slots:
    // Checks the whole deck again.
    void recheck();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // The problem of the current row: its line, followed through the deck's
    // inserts and removes.
    struct FollowedProblem
    {
        std::size_t line = 0;
        DeckProblem::Rule rule = DeckProblem::Rule::ApplyWouldChange;
        // The line itself went: `line` is where it was.
        bool lineRemoved = false;
    };
    struct BackgroundRun;
    enum class Edit { Insert, Remove, Replace };

    void deckReset();
    void lineChanged(Edit edit, int row);
    void startRun();
    void cancelRun();
    void rowsFound(BackgroundRun *run, std::vector<DeckProblem> rows);
    void runFinished(BackgroundRun *run);
    void showResult();
    void activate(const QModelIndex &index);
    void follow(const QModelIndex &current);
    void linesInserted(std::size_t first);
    void linesRemoved(std::size_t first);
    // The row of the followed problem in the list, or of the one after it.
    int rowOf(const FollowedProblem &followed) const;
    // Puts the current row back on the followed problem.
    void reselect(bool scroll);
    // Draws again what changed in the rows from `firstRow` on that are in
    // sight. The view itself moves the rows below an inserted or removed one
    // and draws what that uncovers.
    void updateRowsFrom(std::size_t firstRow, LineListView::Redraw redraw);
    void showSummary();

    const LineListModel &m_model;
    std::function<void(int)> m_showLine;
    ProblemListModel *m_problems = nullptr;
    LineListView *m_list = nullptr;
    SteadyLabel *m_summary = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_recheck = nullptr;
    int m_backgroundLines = kBackgroundLines;
    std::function<void()> m_beforeRun;
    // The checked deck, kept up to date; none until the whole deck is checked.
    std::unique_ptr<DeckCheckState> m_state;
    std::unique_ptr<BackgroundRun> m_run;
    bool m_stale = true;
    // While the rows change, the list's own moves of the current row are
    // not the user's.
    bool m_updating = false;
    std::optional<FollowedProblem> m_followed;
};
