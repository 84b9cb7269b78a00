#pragma once

#include "ui/Prompter.h"

#include <QPointer>
#include <QWidget>

// Shows the program's questions and errors in Qt message boxes.
// - A box owned by the main window is modal to it: the window takes no input
//   until the box is closed.
// - A box without an owner leaves the main window usable. When the main
//   window's run ends while such a box is open, the box is taken down and
//   answered as the answer that changes least, so its question cannot act on
//   a window that is gone.
class QtPrompter : public Prompter
{
public:
    void setMainWindow(QWidget *window) override { m_mainWindow = window; }
    QWidget *mainWindow() const { return m_mainWindow.data(); }
    Answer show(const std::string &text, const std::string &caption, Buttons buttons, Icon icon,
                Owner owner) override;

private:
    QPointer<QWidget> m_mainWindow;
};
