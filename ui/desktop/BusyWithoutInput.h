#pragma once

#include "ui/desktop/BusyCursor.h"

#include <QObject>

// While the compiler runs, and through the pause after it, the windows go on
// repainting but take no input: the busy cursor shows, and every input event
// that arrives meanwhile is eaten, so none is carried out afterwards.
class BusyWithoutInput : public QObject
{
public:
    BusyWithoutInput();
    ~BusyWithoutInput() override;
    BusyWithoutInput(const BusyWithoutInput &) = delete;
    BusyWithoutInput &operator=(const BusyWithoutInput &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Up first and down last: the wait shows for as long as input is eaten.
    BusyCursor m_cursor;
};
