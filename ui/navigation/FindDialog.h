#pragma once

#include "deck/LineSearch.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class LineListModel;
class Prompter;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Where a window whose frame is `size` goes so that it leaves `keepClear` in
// view (both in global coordinates, `keepClear` within `owner`, its owner's
// frame): beside the owner to the right or the left, or below or above it,
// the first of these that `screen` has room for; else the first of them,
// pushed back onto the screen, that covers none of `keepClear`; else the one
// that covers least of it.
QPoint placeClearOf(const QRect &owner, const QRect &keepClear, QSize size, const QRect &screen);

// The modeless Find dialog. It searches the deck's stored lines, starting
// after the selected line (before it, for Find Previous) or at the top; a
// hit is shown through `showLine`, a miss is told in a box the dialog owns.
// A hit found by going on from the other end of the deck is told in the
// dialog's status line.
// The first time it shows it goes where it leaves the widget given to
// keepInView() (the line list, where the hits show) uncovered.
class FindDialog : public QDialog
{
    Q_OBJECT

public:
    FindDialog(QWidget *owner, const LineListModel &model, Prompter *prompter,
               std::function<int()> selectedLine, std::function<void(int)> showLine);

    // Shows the dialog with its text selected for typing over.
    void showForTyping();
    void keepInView(QWidget *widget) { m_keptInView = widget; }
    bool hasText() const;

    QLineEdit *textField() const { return m_text; }
    QCheckBox *matchCaseBox() const { return m_matchCase; }
    QCheckBox *wrapAroundBox() const { return m_wrapAround; }
    QPushButton *findNextButton() const { return m_findNext; }
    QPushButton *findPreviousButton() const { return m_findPrevious; }
    QPushButton *closeButton() const { return m_close; }
    // Empty unless the last search went round the deck.
    QLabel *statusLine() const { return m_status; }

public slots:
    void findNext();
    void findPrevious();

private:
    void find(LineSearch::Direction direction);
    void updateButtons();
    void placeClearOfKeptWidget();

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
    QLabel *m_status = nullptr;
    QPointer<QWidget> m_keptInView;
    bool m_placed = false;
};
