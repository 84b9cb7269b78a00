#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Where the focus goes when a rule disables the control that has it. The
// stock widgets pass it on at once, through every control the same rule
// disables a moment later, and it can end up on a control that is greyed the
// next instant. Here it stays put until the rule has run, then goes to the
// entry field when that is enabled, else to the next enabled tab stop.
class FocusFallback : public QObject
{
    Q_OBJECT

public:
    FocusFallback(QWidget *window, QWidget *entryField);

    // Called by the window when the focus is to move on. True when the
    // control with the focus was just disabled: the move is taken over.
    bool takeOverFocusMove();

private:
    void settle();

    QWidget *m_window;
    QPointer<QWidget> m_entryField;
    QPointer<QWidget> m_disabled;
    bool m_pending = false;
};
