/*
 * Turns each question into a message box parented to the main window, another window or nothing,
 * then blocks in showBox until there is an answer.
 */
#pragma once

#include "ui/Prompter.h"

#include <QPointer>
#include <QWidget>

// Shows the program's questions and errors in Qt message boxes.
class QtPrompter : public Prompter
{
public:
    void setMainWindow(QWidget *window) override { m_mainWindow = window; }
    QWidget *mainWindow() const { return m_mainWindow.data(); }
    Answer show(const std::string &text, const std::string &caption, Buttons buttons, Icon icon,
                Owner owner) override;
    Answer showWithDetails(const std::string &text, const std::string &details,
                           const std::string &caption, Buttons buttons, Icon icon,
                           Owner owner) override;
    // A null `window` falls back to the main window.
    Answer showOwnedBy(QWidget *window, const std::string &text, const std::string &caption,
                       Buttons buttons, Icon icon) override;

private:
    // A null `parent` selects a non-modal box run by a local event loop.
    Answer showBox(QWidget *parent, const std::string &text, const std::string &caption,
                   Buttons buttons, Icon icon, const std::string &details = {});

    // Not owned; becomes null when the window is destroyed, so later boxes have no parent.
    QPointer<QWidget> m_mainWindow;
};
