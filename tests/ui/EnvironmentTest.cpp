// The window's surroundings as the builder makes them: every part is there
// and is the real one.

#include "tools/ProgramRunner.h"
#include "ui/window/CDIZaRuviDlg.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

TEST(EnvironmentTest, EveryPartIsThere)
{
    const DlgEnvironment environment = makeDlgEnvironment("DECK.DAT x.rpn", false);
    EXPECT_NE(environment.registry, nullptr);
    EXPECT_NE(environment.prompter, nullptr);
    EXPECT_NE(environment.runner, nullptr);
    EXPECT_TRUE(environment.exitProcess);
    EXPECT_TRUE(environment.winHelp);
    EXPECT_TRUE(environment.pause);
    EXPECT_TRUE(environment.choosePrinter);
    EXPECT_EQ(environment.saveFileSystem, nullptr); // the real file system
    EXPECT_EQ(environment.commandLine, "DECK.DAT x.rpn");
    EXPECT_FALSE(environment.commandLineHasProgramPath);
    // Help waits for the application's help file; until then it shows nothing.
    environment.winHelp(0);
}

// The parts outlive the builder's call in every copy of the environment.
TEST(EnvironmentTest, CopiesShareLivingParts)
{
    DlgEnvironment copy;
    {
        const DlgEnvironment original = makeDlgEnvironment({}, true);
        copy = original;
    }
    ASSERT_NE(copy.runner, nullptr);
#ifndef _WIN32
    const RunResult run = copy.runner->run("sh", {"-c", "exit 3"}, true);
    EXPECT_EQ(run.status, RunStatus::Ok);
    EXPECT_EQ(run.exitCode, 3);
#endif
}

#ifndef _WIN32
// The real exit ends the process at once with the code, its output flushed.
TEST(EnvironmentTest, ExitEndsTheProcessWithItsCode)
{
    const DlgEnvironment environment = makeDlgEnvironment({}, false);
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(channel[0]);
        FILE *out = ::fdopen(channel[1], "w");
        std::fputs("flushed", out);
        environment.exitProcess(7);
        ::_exit(99);
    }
    ::close(channel[1]);
    char text[16] = {};
    const ssize_t got = ::read(channel[0], text, sizeof text - 1);
    ::close(channel[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
    EXPECT_EQ(got, 7);
    EXPECT_STREQ(text, "flushed");
}
#endif

// The real printer choice is the platform's dialog, titled as asked, above
// every other window, offering neither page ranges, a selection nor a file;
// cancelling it chooses nothing.
// Qt's own print dialog; on Windows the dialog is the system's, which this
// test cannot reach.
#ifndef _WIN32
TEST(EnvironmentTest, PrinterIsChosenInThePrintDialog)
{
    const DlgEnvironment environment = makeDlgEnvironment({}, false);
    QString title;
    bool pageRange = true;
    bool selection = true;
    bool toFile = true;
    bool onTop = false;
    bool found = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        found = dialog != nullptr;
        if (!dialog)
            return;
        title = dialog->windowTitle();
        pageRange = dialog->testOption(QAbstractPrintDialog::PrintPageRange);
        selection = dialog->testOption(QAbstractPrintDialog::PrintSelection);
        toFile = dialog->testOption(QAbstractPrintDialog::PrintToFile);
        onTop = dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        dialog->reject();
    });
    QPrinter printer;
    EXPECT_FALSE(environment.choosePrinter(printer, QStringLiteral("Print DECK.DAT")));
    ASSERT_TRUE(found);
    EXPECT_EQ(title.toStdString(), "Print DECK.DAT");
    EXPECT_FALSE(pageRange);
    EXPECT_FALSE(selection);
#ifdef Q_OS_LINUX
    // Without a printer set up, a PDF file is the way to print on Linux.
    EXPECT_TRUE(toFile);
#else
    EXPECT_FALSE(toFile);
#endif
    EXPECT_TRUE(onTop);
}
#endif

} // namespace
