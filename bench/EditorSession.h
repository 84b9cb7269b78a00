#pragma once

#include "ui/Prompter.h"
#include "ui/controls/LineListModel.h"
#include "ui/window/CDIZaRuviDlg.h"

#include <functional>
#include <memory>
#include <string>

class QPrinter;
class QString;

// The editor as the benchmark drives it: the real main window, offscreen,
// with a prompter that answers only what a run expects.

// Says Yes to the save's overwrite question when told to; any other box is
// a fault of the run.
class BenchPrompter : public Prompter
{
public:
    bool answerOverwrite = false;
    // A box with this caption is expected (Find's miss) and answered Ok.
    std::string expectedCaption;
    int unexpected = 0;

    Answer show(const std::string &text, const std::string &caption, Buttons buttons, Icon,
                Owner) override;
};

// Runs the events a command left behind: the view's layout and repaint.
void settle();
// Waits until `widget`, just shown, is on the screen, then settles; false
// when it is not there within ten seconds.
bool waitExposed(QWidget &widget);

// The main window on one deck, as start-up builds it.
class EditorSession
{
public:
    EditorSession(const std::string &deckPath, BenchPrompter &prompter);
    ~EditorSession();

    bool started() const { return m_started; }
    CDIZaRuviDlg &window() { return *m_window; }
    // The print dialog's part: none chosen unless set.
    std::function<bool(QPrinter &, const QString &)> choosePrinter;
    LineListModel &model() { return m_window->lineModel(); }

private:
    std::unique_ptr<CDIZaRuviDlg> m_window;
    bool m_started = false;
};
