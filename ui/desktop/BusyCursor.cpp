/*
 * Cursors are pushed on Qt's override stack and popped by the destructors, so lifetimes must nest.
 */
#include "ui/desktop/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

BusyCursor::BusyCursor()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

// m_shown is fixed here so that the destructor pops only its own push.
NormalCursor::NormalCursor() : m_shown(QGuiApplication::overrideCursor() != nullptr)
{
    if (m_shown)
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
}

NormalCursor::~NormalCursor()
{
    if (m_shown)
        QGuiApplication::restoreOverrideCursor();
}
