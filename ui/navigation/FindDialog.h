#pragma once

#include "deck/LineSearch.h"

#include <QDialog>
#include <functional>

class LineListModel;
class Prompter;
class QCheckBox;
class QLineEdit;
class QPushButton;

// The modeless Find dialog. It searches the deck's stored lines, starting
// after the selected line (before it, for Find Previous) or at the top; a
// hit is shown through `showLine`, a miss is told in a box the dialog owns.
class FindDialog : public QDialog
{
    Q_OBJECT

public:
    FindDialog(QWidget *owner, const LineListModel &model, Prompter *prompter,
               std::function<int()> selectedLine, std::function<void(int)> showLine);

    // Shows the dialog with its text selected for typing over.
    void showForTyping();
    bool hasText() const;

    QLineEdit *textField() const { return m_text; }
    QCheckBox *matchCaseBox() const { return m_matchCase; }
    QCheckBox *wrapAroundBox() const { return m_wrapAround; }
    QPushButton *findNextButton() const { return m_findNext; }
    QPushButton *findPreviousButton() const { return m_findPrevious; }
    QPushButton *closeButton() const { return m_close; }

public slots:
    void findNext();
    void findPrevious();

private:
    void find(LineSearch::Direction direction);
    void updateButtons();

    const LineListModel &m_model;
    Prompter *m_prompter;
    std::function<int()> m_selectedLine;
    std::function<void(int)> m_showLine;
    QLineEdit *m_text = nullptr;
    QCheckBox *m_matchCase = nullptr;
    QCheckBox *m_wrapAround = nullptr;
    QPushButton *m_findNext = nullptr;
    QPushButton *m_findPrevious = nullptr;
    QPushButton *m_close = nullptr;
};
