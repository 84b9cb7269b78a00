#include "ui/window/HelpRouter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QWhatsThis>
#include <QWidget>

HelpRouter::HelpRouter(QWidget *window, std::function<void(std::uint64_t)> showHelp)
    : QObject(window), m_window(window), m_showHelp(std::move(showHelp))
{
    qApp->installEventFilter(this);
}

std::uint64_t HelpRouter::helpIdOf(const QWidget *widget)
{
    for (; widget; widget = widget->parentWidget()) {
        const QVariant id = widget->property("helpId");
        if (id.isValid())
            return id.toUInt();
    }
    return 0;
}

bool HelpRouter::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != m_window)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_F1)
            return false;
        if (key->modifiers() == Qt::ShiftModifier) {
            QWhatsThis::enterWhatsThisMode();
            return true;
        }
        if (key->modifiers() != Qt::NoModifier)
            return false;
        // Menus are popups of their own window; the menu bar shows nothing
        // either.
        if (qobject_cast<QMenuBar *>(widget) || QApplication::activePopupWidget())
            return true;
        m_showHelp(helpIdOf(widget));
        return true;
    }
    case QEvent::QueryWhatsThis:
        // Every control answers in context-help mode.
        event->accept();
        return true;
    case QEvent::WhatsThis:
        // One click answers one question: the pointer is back to normal
        // before the page shows, as when Qt shows a "What's This?" text.
        QWhatsThis::leaveWhatsThisMode();
        m_showHelp(helpIdOf(widget));
        return true;
    default:
        return false;
    }
}
