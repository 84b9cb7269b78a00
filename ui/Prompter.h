#pragma once

#include <string>

class QWidget;

// The one door through which the program asks and tells the user things.
// The program shows Qt message boxes; tests script the answers.
class Prompter
{
public:
    enum class Buttons { Ok, YesNo, YesNoCancel };
    enum class Icon { Exclamation, Question, Information };
    enum class Answer { Ok, Yes, No, Cancel };
    // Boxes of the load and the save have no owner, so the main window stays
    // usable while they are shown; every other box is owned by it.
    enum class Owner { MainWindow, None };

    virtual ~Prompter() = default;
    // The window that owns the boxes shown with Owner::MainWindow; the main
    // window names itself when it is built.
    virtual void setMainWindow(QWidget *window) { (void)window; }
    virtual Answer show(const std::string &text, const std::string &caption, Buttons buttons,
                        Icon icon, Owner owner = Owner::MainWindow) = 0;

    // The answer that changes least: what a box nobody expected should get.
    static Answer leastChangingAnswer(Buttons buttons)
    {
        switch (buttons) {
        case Buttons::Ok:
            return Answer::Ok;
        case Buttons::YesNo:
            return Answer::No;
        case Buttons::YesNoCancel:
            break;
        }
        return Answer::Cancel;
    }
};
