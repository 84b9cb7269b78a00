/*
 * Holds a focus move back while the focused control is disabled, then settles it once from a zero
 * timer, when control is back in the event loop.
 */
#include "ui/window/FocusFallback.h"

#include <QTimer>
#include <QWidget>

FocusFallback::FocusFallback(QWidget *window, QWidget *entryField)
    : QObject(window), m_window(window), m_entryField(entryField)
{
}

bool FocusFallback::takeOverFocusMove()
{
    QWidget *focus = m_window->focusWidget();
    if (!focus || focus->isEnabled())
        return false;
    // Further moves before the timer fires are held back too, but share the one queued settle.
    if (!m_pending) {
        m_pending = true;
        m_disabled = focus;
        // After the rule that disabled it, which runs to its end first.
        QTimer::singleShot(0, this, &FocusFallback::settle);
    }
    return true;
}

void FocusFallback::settle()
{
    // Cleared first, so that a move set off below can queue its own settle.
    m_pending = false;
    QWidget *focus = m_window->focusWidget();
    // The rule enabled it again, or the focus has moved on already.
    if (!focus || focus->isEnabled() || focus != m_disabled)
        return;
    if (m_entryField && m_entryField->isEnabled() && m_entryField->isVisible()) {
        m_entryField->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The chain is a ring: back at the start, no tab stop qualified and the focus is dropped.
    for (QWidget *next = focus->nextInFocusChain(); next != focus;
         next = next->nextInFocusChain()) {
        if (next->window() == m_window && next->isEnabled() && next->isVisible() &&
            (next->focusPolicy() & Qt::TabFocus) && !next->focusProxy()) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    focus->clearFocus();
}
