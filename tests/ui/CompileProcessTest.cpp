// Compile with real processes: the stand-in for the host's compiler, and
// small scripts that crash, are killed or take long while the window waits.

#include "tests/ui/UiTestSupport.h"

#include "tests/support/Printing.h"
#include "tests/ui/CompileTestSupport.h"
#include "tools/QProcessRunner.h"
#include "ui/Globals.h"
#include "ui/window/DialogTemplate.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>

#ifndef _WIN32
#include <csignal>
#include <sys/types.h>
#endif

using namespace uitest;
using namespace compiletest;

namespace {

using A = Prompter::Answer;

// ---- the stand-in for the host's compiler ----------------------------------

class RealCompilerTest : public WindowTest
{
protected:
    void configure(DlgEnvironment &environment) override
    {
        environment.runner = &m_runner;
        environment.pause = [this](int milliseconds) { pauses.push_back(milliseconds); };
    }

    std::vector<int> pauses;

private:
    QProcessRunner m_runner;
};

TEST_F(RealCompilerTest, FaultyDeckOffersTheErrorFileAndAGoodDeckCompiles)
{
    // The compiler lives in SourceDir.
    const QString compiler =
        QFile::decodeName(QByteArray::fromStdString(joinPath(install.sourceDir(), "linsze.exe")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(LINSZE_PATH), compiler));
    install.writeMaster("* deck\nL00A0E X\n");
    startOnDeck();
    prompter.expect(kQuestion, A::Yes);
    prompter.expect(kQuestion, A::No);

    click(dlg::IDC_BTN_COMPILE);

    ASSERT_EQ(prompter.shown().size(), 2u);
    EXPECT_EQ(prompter.shown()[1].text, kCompileErrors);
    const std::string errorFile = joinPath(install.lineSizeEqnDir(), "LINSZEQN.ERR");
    // A text file of the platform's own.
#ifdef _WIN32
    const std::string lineEnd = "\r\n";
#else
    const std::string lineEnd = "\n";
#endif
    EXPECT_EQ(readFile(errorFile),
              "Line 2: the reference number in columns 2-5 is not four digits: L00A0E X" + lineEnd);
    EXPECT_EQ(currentFolder(), realFolder(install.sourceDir()));

    // Saving the window's good deck makes the master copy good; the compiler
    // then takes its error file away.
    click(dlg::IDC_BTN_ADD);
    prompter.forget();
    prompter.expect(kDqQuestion, A::Yes);
    prompter.expect(kDqWarning, A::Yes);
    prompter.expect(kInformation, A::Ok);

    click(dlg::IDC_BTN_COMPILE);

    ASSERT_EQ(prompter.shown().size(), 3u);
    EXPECT_EQ(prompter.shown()[2].text, kCompiledOk);
    EXPECT_FALSE(pathExists(errorFile));
    EXPECT_TRUE(pathExists(joinPath(install.lineSizeEqnDir(), "LINSZEQN.RPN")));
    EXPECT_TRUE(pathExists(joinPath(install.lineSizeEqnDir(), "LINSZEQN.CTX")));
    EXPECT_EQ(pauses, (std::vector<int>{1000, 1000}));
    EXPECT_EQ(currentFolder(), realFolder(install.sourceDir()));
}

#ifndef _WIN32
// ---- the real runner with compilers that end badly or take long -------------

Qt::CursorShape cursorShape()
{
    return QApplication::overrideCursor() ? QApplication::overrideCursor()->shape()
                                          : Qt::ArrowCursor;
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

// A press and a release queued for a widget, as the window system queues a
// click the thread has not yet taken.
void postClick(QWidget *widget)
{
    const QPointF at = QRectF(widget->rect()).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(
            widget,
            new QMouseEvent(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                            Qt::NoModifier));
}

// The compiler in SourceDir is a small shell script.
class ScriptCompilerTest : public WindowTest
{
protected:
    void configure(DlgEnvironment &environment) override
    {
        environment.runner = &m_runner;
        environment.pause = [this](int milliseconds) {
            pauses.push_back({milliseconds, cursorShape()});
            if (duringPause)
                duringPause();
        };
    }

    void installCompiler(const std::string &body)
    {
        const std::string path = joinPath(install.sourceDir(), "linsze.exe");
        writeFile(path, "#!/bin/sh\n" + body);
        std::filesystem::permissions(path, std::filesystem::perms(0755));
    }

    struct Pause
    {
        int milliseconds;
        Qt::CursorShape cursor;
    };
    std::vector<Pause> pauses;
    std::function<void()> duringPause;

private:
    QProcessRunner m_runner;
};

struct BadEndRow
{
    const char *name;
    const char *script;
    bool killedByTheUser;
};

void PrintTo(const BadEndRow &row, std::ostream *out)
{
    *out << row.name;
}

class BadEndTest : public ScriptCompilerTest, public ::testing::WithParamInterface<BadEndRow>
{
};

TEST_P(BadEndTest, IsReportedAsNotRunToItsEnd)
{
    const BadEndRow &row = GetParam();
    installCompiler(row.script);
    startOnDeck();
    prompter.expect(kQuestion, A::Yes);
    prompter.expect(kError, A::Ok);
    // The user kills the compiler from outside while the editor waits.
    QTimer killer;
    bool killed = false;
    const std::string pidFile = joinPath(install.lineSizeEqnDir(), "compiler.pid");
    QObject::connect(&killer, &QTimer::timeout, [&] {
        const std::string pid = readFile(pidFile);
        if (!pid.empty() && pid.back() == '\n' && ::kill(std::stoi(pid), SIGTERM) == 0) {
            killed = true;
            killer.stop();
        }
    });
    if (row.killedByTheUser)
        killer.start(20);

    click(dlg::IDC_BTN_COMPILE);

    EXPECT_EQ(killed, row.killedByTheUser);
    ASSERT_EQ(prompter.shown().size(), 2u);
    EXPECT_EQ(prompter.shown()[1].text,
              joinPath(install.sourceDir(), "linsze.exe") + " did not run to its end.");
    ASSERT_EQ(pauses.size(), 1u);
    EXPECT_EQ(pauses[0].milliseconds, 1000);
    EXPECT_EQ(currentFolder(), realFolder(install.sourceDir()));
}

INSTANTIATE_TEST_SUITE_P(
    Compile, BadEndTest,
    ::testing::Values(BadEndRow{"Crashes", "kill -SEGV $$\n", false},
                      // Ended by a signal after it had written outputs but no error file.
                      BadEndRow{"KilledByTheUser",
                                ": > LINSZEQN.RPN\necho $$ > compiler.pid\nexec sleep 30\n", true}),
    testsupport::RowName());

TEST_F(ScriptCompilerTest, InputDuringTheRunIsDroppedWhileTheWindowRepaints)
{
    installCompiler("sleep 1\n");
    CDIZaRuviDlg &w = startOnDeck();
    clickRow(0);
    const std::vector<std::string> before = listLines();
    prompter.expect(kQuestion, A::Yes);
    prompter.expect(kInformation, A::Ok);
    PaintCounter paints;
    list()->viewport()->installEventFilter(&paints);
    bool sent = false;
    Qt::CursorShape cursorDuringTheRun = Qt::ArrowCursor;
    int paintsDuringTheRun = 0;
    QTimer::singleShot(200, [&] {
        sent = true;
        cursorDuringTheRun = cursorShape();
        // What the user does while the compiler runs: clicks on Delete, keys
        // in the list, Escape on the window, and clicks already queued.
        QTest::mouseClick(button(dlg::IDC_BTN_DELETE), Qt::LeftButton);
        QTest::mouseClick(button(dlg::IDC_BTN_DELETE), Qt::LeftButton);
        QTest::keyClick(list(), Qt::Key_Down);
        QTest::keyClick(&w, Qt::Key_Escape);
        postClick(button(dlg::IDC_BTN_DELETE));
        paints.count = 0;
        list()->viewport()->update();
    });
    QTimer::singleShot(600, [&] { paintsDuringTheRun = paints.count; });
    // A click queued during the pause after the run goes the same way.
    duringPause = [this] { postClick(button(dlg::IDC_BTN_DELETE)); };

    click(dlg::IDC_BTN_COMPILE);

    EXPECT_TRUE(sent);
    EXPECT_EQ(cursorDuringTheRun, Qt::WaitCursor);
    EXPECT_GT(paintsDuringTheRun, 0) << "the window did not repaint while the compiler ran";
    ASSERT_EQ(prompter.shown().size(), 2u);
    EXPECT_EQ(prompter.shown()[1].text, kCompiledOk);
    ASSERT_EQ(pauses.size(), 1u);
    EXPECT_EQ(pauses[0].cursor, Qt::WaitCursor);
    EXPECT_EQ(cursorShape(), Qt::ArrowCursor);
    ASSERT_TRUE(windowOpen());
    EXPECT_EQ(listLines(), before);
    EXPECT_EQ(w.selectedIndex(), 0);
    EXPECT_EQ(g_bModified, 0);

    // Once the run is over the window takes input again.
    QCoreApplication::processEvents();
    click(dlg::IDC_BTN_DELETE);
    EXPECT_EQ(listLines().size(), before.size() - 1);
}
#endif

} // namespace
