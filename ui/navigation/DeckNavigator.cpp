#include "ui/navigation/DeckNavigator.h"

#include "ui/Messages.h"
#include "ui/controls/LineListModel.h"
#include "ui/controls/LineListView.h"
#include "ui/navigation/DeckCheckWindow.h"
#include "ui/navigation/FindDialog.h"
#include "ui/navigation/GoToLineDialog.h"
#include "ui/window/AddedMenu.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <QToolTip>

DeckNavigator::DeckNavigator(QWidget *window, const LineListModel &model, Prompter *prompter,
                             std::function<int()> selectedLine, std::function<void(int)> showLine)
    : QObject(window), m_window(window), m_model(model), m_prompter(prompter),
      m_selectedLine(std::move(selectedLine)), m_showLine(std::move(showLine))
{
}

// Each window is made the first time it is needed, not with the main window:
// most runs never open one, and the main window shows sooner without them.

FindDialog &DeckNavigator::findDialog()
{
    if (!m_find) {
        m_find = new FindDialog(m_window, m_model, m_prompter, m_selectedLine, m_showLine);
        // The hits show in the window's line list.
        m_find->keepInView(lineList());
    }
    return *m_find;
}

GoToLineDialog &DeckNavigator::goToLineDialog()
{
    if (!m_goToLine)
        m_goToLine = new GoToLineDialog(m_window, m_showLine);
    return *m_goToLine;
}

DeckCheckWindow &DeckNavigator::checkWindow()
{
    if (!m_check) {
        m_check = new DeckCheckWindow(m_window, m_model, m_showLine);
        // The keys that step through the problems work in the check window
        // too.
        connect(new QShortcut(QKeySequence(Qt::Key_F8), m_check), &QShortcut::activated, this,
                &DeckNavigator::nextProblem);
        connect(new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8), m_check), &QShortcut::activated,
                this, &DeckNavigator::previousProblem);
    }
    return *m_check;
}

void DeckNavigator::connectCommands(const std::function<QAction *(int)> &action)
{
    const std::pair<int, void (DeckNavigator::*)()> commands[] = {
        {dlg::ID_EDIT_FIND, &DeckNavigator::find},
        {dlg::ID_EDIT_FIND_NEXT, &DeckNavigator::findNext},
        {dlg::ID_EDIT_FIND_PREVIOUS, &DeckNavigator::findPrevious},
        {dlg::ID_EDIT_GO_TO_LINE, &DeckNavigator::goToLine},
        {dlg::ID_EDIT_CHECK_DECK, &DeckNavigator::checkDeck},
        {dlg::ID_EDIT_NEXT_PROBLEM, &DeckNavigator::nextProblem},
        {dlg::ID_EDIT_PREVIOUS_PROBLEM, &DeckNavigator::previousProblem},
    };
    for (const auto &[command, slot] : commands) {
        if (QAction *trigger = action(command))
            connect(trigger, &QAction::triggered, this, slot);
    }
}

void DeckNavigator::find()
{
    findDialog().showForTyping();
}

void DeckNavigator::findNext()
{
    // With nothing to look for yet, the dialog asks for it.
    FindDialog &find = findDialog();
    if (find.hasText()) {
        find.findNext();
        tellOverTheList(find);
    } else {
        find.showForTyping();
    }
}

void DeckNavigator::findPrevious()
{
    FindDialog &find = findDialog();
    if (find.hasText()) {
        find.findPrevious();
        tellOverTheList(find);
    } else {
        find.showForTyping();
    }
}

LineListView *DeckNavigator::lineList() const
{
    return m_window->findChild<LineListView *>(QString(), Qt::FindDirectChildrenOnly);
}

// Under the line reached, as a tooltip; a step that did not go round the
// deck takes the last one away.
void DeckNavigator::tellOverTheList(const FindDialog &find)
{
    LineListView *list = lineList();
    if (find.isVisible() || !list)
        return;
    const QString status = find.statusLine()->text();
    if (status.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    const QRect row = list->visualRect(list->currentIndex());
    QToolTip::showText(list->viewport()->mapToGlobal(row.bottomLeft()), status, list);
}

void DeckNavigator::goToLine()
{
    const int selected = m_selectedLine();
    goToLineDialog().ask(m_model.count(), selected >= 0 ? selected + 1 : 1);
}

void DeckNavigator::checkDeck()
{
    checkWindow().showChecked();
}

void DeckNavigator::nextProblem()
{
    stepProblem(true);
}

void DeckNavigator::previousProblem()
{
    stepProblem(false);
}

void DeckNavigator::stepProblem(bool forward)
{
    DeckCheckWindow &check = checkWindow();
    if (!check.isVisible())
        check.show();
    check.ensureChecked();
    const int from = m_selectedLine();
    const int line = check.stepFrom(from, forward);
    // The selected line's own problem, reached again, was reached round the
    // deck too.
    const bool wrapped = line >= 0 && from >= 0 && (forward ? line <= from : line >= from);
    check.setStatus(!wrapped  ? QString()
                    : forward ? QString::fromLatin1(msg::kProblemsWrappedToFirst)
                              : QString::fromLatin1(msg::kProblemsWrappedToLast));
    if (line >= 0)
        m_showLine(line);
}
