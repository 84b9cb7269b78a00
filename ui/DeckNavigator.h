#pragma once

#include <QObject>
#include <functional>

class DeckCheckWindow;
class FindDialog;
class GoToLineDialog;
class LineListModel;
class Prompter;
class QAction;
class QWidget;

// Find, Go To Line and the deck check of the main window. Each reaches a
// line through `showLine`, which selects it, scrolls it into view and shows
// it in the form as Edit Line does.
class DeckNavigator : public QObject
{
    Q_OBJECT

public:
    DeckNavigator(QWidget *window, const LineListModel &model, Prompter *prompter,
                  std::function<int()> selectedLine, std::function<void(int)> showLine);

    // Connects the added menu commands, whose actions `action` gives.
    void connectCommands(const std::function<QAction *(int)> &action);

    FindDialog &findDialog() { return *m_find; }
    GoToLineDialog &goToLineDialog() { return *m_goToLine; }
    DeckCheckWindow &checkWindow() { return *m_check; }

public slots:
    void find();
    void findNext();
    void findPrevious();
    void goToLine();
    void checkDeck();
    void nextProblem();
    void previousProblem();

private:
    void stepProblem(bool forward);

    const LineListModel &m_model;
    std::function<int()> m_selectedLine;
    std::function<void(int)> m_showLine;
    FindDialog *m_find;
    GoToLineDialog *m_goToLine;
    DeckCheckWindow *m_check;
};
