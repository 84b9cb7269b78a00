/*
 * Routes the menu commands and the check window's shortcuts to three dialogs, which are created
 * once and report a chosen line through the same callback. Go To Line gets the line count on each
 * request, while the other two are given the model itself. Stepping through problems starts from
 * whatever line is selected at that moment.
 */
#include "ui/DeckNavigator.h"

#include "ui/AddedMenu.h"
#include "ui/DeckCheckWindow.h"
#include "ui/FindDialog.h"
#include "ui/GoToLineDialog.h"
#include "ui/LineListModel.h"

#include <QAction>
#include <QKeySequence>
#include <QShortcut>

// Members are initialised in the order the class declares them, so the two callbacks must stay
// declared above the dialogs: these are built from the members, because the parameters have
// already been moved from. The model is kept by reference and must outlive this object.
DeckNavigator::DeckNavigator(QWidget *window, const LineListModel &model, Prompter *prompter,
                             std::function<int()> selectedLine, std::function<void(int)> showLine)
    : QObject(window), m_model(model), m_selectedLine(std::move(selectedLine)),
      m_showLine(std::move(showLine)),
      m_find(new FindDialog(window, model, prompter, m_selectedLine, m_showLine)),
      m_goToLine(new GoToLineDialog(window, m_showLine)),
      m_check(new DeckCheckWindow(window, model, m_showLine))
{
    // The keys that step through the problems work in the check window too.
    connect(new QShortcut(QKeySequence(Qt::Key_F8), m_check), &QShortcut::activated, this,
            &DeckNavigator::nextProblem);
    connect(new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8), m_check), &QShortcut::activated,
            this, &DeckNavigator::previousProblem);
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
        // A command for which `action` gives null is left unconnected. A second call would connect
        // the rest again, and each trigger would then run its slot twice.
        if (QAction *trigger = action(command))
            connect(trigger, &QAction::triggered, this, slot);
    }
}

void DeckNavigator::find()
{
    m_find->showForTyping();
}

void DeckNavigator::findNext()
{
    // With nothing to look for yet, the dialog asks for it.
    if (m_find->hasText())
        m_find->findNext();
    else
        m_find->showForTyping();
}

void DeckNavigator::findPrevious()
{
    if (m_find->hasText())
        m_find->findPrevious();
    else
        m_find->showForTyping();
}

void DeckNavigator::goToLine()
{
    const int selected = m_selectedLine();
    m_goToLine->ask(m_model.count(), selected >= 0 ? selected + 1 : 1);
}

void DeckNavigator::checkDeck()
{
    m_check->showChecked();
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
    if (!m_check->isVisible())
        m_check->show();
    m_check->ensureChecked();
    const int line = m_check->stepFrom(m_selectedLine(), forward);
    // A negative result leaves the selection and the form as they are.
    if (line >= 0)
        m_showLine(line);
}
