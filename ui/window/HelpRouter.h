#pragma once

#include <QObject>
#include <cstdint>
#include <functional>

class QWidget;

// Turns the window's help requests into help context numbers: F1 on a
// control, and a control clicked in context-help mode (the caption's help
// button, or Shift+F1). A control's number is its help id; F1 while a menu is
// open shows nothing.
class HelpRouter : public QObject
{
    Q_OBJECT

public:
    HelpRouter(QWidget *window, std::function<void(std::uint64_t)> showHelp);

    // The help id of a widget or of the nearest of its parents that has one.
    static std::uint64_t helpIdOf(const QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    std::function<void(std::uint64_t)> m_showHelp;
};
