#pragma once

#include <string>

class QWidget;

// The one door through which the program asks and tells the user things.
// The program shows Qt message boxes; tests script the answers.
class Prompter
{
public:
    // The ...DefaultNo forms make No the button Enter presses: for a
    // question whose Yes overwrites or throws away someone's work.
    enum class Buttons { Ok, YesNo, YesNoCancel, YesNoDefaultNo, YesNoCancelDefaultNo };
    enum class Icon { Exclamation, Question, Information };
    enum class Answer { Ok, Yes, No, Cancel };
    // Boxes of the load and the save have no owner, so the main window stays
    // usable while they are shown; every other box is owned by it.
    // Window: another of the program's windows (the Find dialog), given to
    // showOwnedBy().
    enum class Owner { MainWindow, None, Window };

    virtual ~Prompter() = default;
    // The window that owns the boxes shown with Owner::MainWindow; the main
    // window names itself when it is built.
    virtual void setMainWindow(QWidget *window) { (void)window; }
    virtual Answer show(const std::string &text, const std::string &caption, Buttons buttons,
                        Icon icon, Owner owner = Owner::MainWindow) = 0;

    // The same box with `details` behind its "Show Details..." button: what
    // went wrong, for the user or support, below the message itself.
    virtual Answer showWithDetails(const std::string &text, const std::string &details,
                                   const std::string &caption, Buttons buttons, Icon icon,
                                   Owner owner = Owner::MainWindow)
    {
        (void)details;
        return show(text, caption, buttons, icon, owner);
    }

    // A box owned by `window`. Stand-ins that only record boxes need not
    // know the window: they are told Owner::Window.
    virtual Answer showOwnedBy(QWidget *window, const std::string &text, const std::string &caption,
                               Buttons buttons, Icon icon)
    {
        (void)window;
        return show(text, caption, buttons, icon, Owner::Window);
    }

    // The answer that changes least: what a box nobody expected should get.
    static Answer leastChangingAnswer(Buttons buttons)
    {
        switch (buttons) {
        case Buttons::Ok:
            return Answer::Ok;
        case Buttons::YesNo:
        case Buttons::YesNoDefaultNo:
            return Answer::No;
        case Buttons::YesNoCancel:
        case Buttons::YesNoCancelDefaultNo:
            break;
        }
        return Answer::Cancel;
    }

    static bool offersCancel(Buttons buttons)
    {
        return buttons == Buttons::YesNoCancel || buttons == Buttons::YesNoCancelDefaultNo;
    }
};
