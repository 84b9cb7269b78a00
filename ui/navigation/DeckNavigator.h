#pragma once

#include <QObject>
#include <functional>

class DeckCheckWindow;
class FindDialog;
class GoToLineDialog;
class LineListModel;
class LineListView;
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

    // The windows, each made when first asked for.
    FindDialog &findDialog();
    GoToLineDialog &goToLineDialog();
    DeckCheckWindow &checkWindow();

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
    // F3 with the Find dialog closed tells what its status line would.
    void tellOverTheList(const FindDialog &find);
    LineListView *lineList() const;

    QWidget *m_window;
    const LineListModel &m_model;
    Prompter *m_prompter;
    std::function<int()> m_selectedLine;
    std::function<void(int)> m_showLine;
    FindDialog *m_find = nullptr;
    GoToLineDialog *m_goToLine = nullptr;
    DeckCheckWindow *m_check = nullptr;
};
