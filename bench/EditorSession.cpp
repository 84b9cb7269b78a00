/*
 * Runs the real main window on one deck without a user: message boxes get fixed answers, and Qt's
 * events are pumped by hand. The constructor hands the window its callbacks, initialises and shows
 * it; started() is true only if both initialisation and exposure succeeded. The prompter is held
 * by address, so it must outlive the session.
 */
#include "bench/EditorSession.h"

#include "bench/Measure.h"
#include "ui/Globals.h"
#include "ui/Messages.h"

#include <QCoreApplication>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

Prompter::Answer BenchPrompter::show(const std::string &text, const std::string &caption,
                                     Buttons buttons, Icon, Owner)
{
    if (answerOverwrite && buttons == Buttons::YesNo && caption == msg::kWarningCaption)
        return Answer::Yes;
    if (!expectedCaption.empty() && caption == expectedCaption)
        return leastChangingAnswer(buttons);
    ++unexpected;
    std::fprintf(stderr, "unexpected message box \"%s\": %s\n", caption.c_str(), text.c_str());
    return leastChangingAnswer(buttons);
}

void settle()
{
    // Handling one event can post another, so a single pass may leave work behind.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

bool waitExposed(QWidget &widget)
{
    const measure::Clock::time_point start = measure::Clock::now();
    while (!(widget.windowHandle() && widget.windowHandle()->isExposed())) {
        if (measure::millisecondsSince(start) > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    settle();
    return true;
}

EditorSession::EditorSession(const std::string &deckPath, BenchPrompter &prompter)
{
    DlgEnvironment environment = makeDlgEnvironment(deckPath + " linszeqn.rpn linszeqn.ctx", false);
    environment.prompter = &prompter;
    environment.exitProcess = [](int code) {
        std::fprintf(stderr, "the editor asked to end the process with %d\n", code);
        std::exit(2);
    };
    environment.pause = [](int) {};
    // Reads the member at call time, so choosePrinter can be set after construction; while empty,
    // the answer is false.
    environment.choosePrinter = [this](QPrinter &printer, const QString &title) {
        return choosePrinter && choosePrinter(printer, title);
    };
    g_bModified = 0;
    m_window = std::make_unique<CDIZaRuviDlg>(std::move(environment));
    m_started = m_window->OnInitDialog();
    m_window->show();
    // waitExposed stands first so that it runs even when OnInitDialog returned false.
    m_started = waitExposed(*m_window) && m_started;
}

EditorSession::~EditorSession()
{
    m_window->hide();
    m_window.reset();
    // Cleared after the window is destroyed, so its teardown cannot leave the flag set.
    g_bModified = 0;
}
