/*
 * Runs real programs through QProcessRunner and checks whether they started, whether they ran to
 * their end, their exit code and the files they left. Each test has its own temporary folder as
 * the current directory, so a bare file name given to a program lands there, where the helpers
 * write and read. The last argument of run chooses between waiting and a detached start. On Unix,
 * shell scripts take the place of programs that crash, are killed or run long.
 */
#include "tools/CompileCommands.h"
#include "tools/QProcessRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#ifndef _WIN32
#include <csignal>
#include <sys/stat.h>
#include <sys/types.h>
#endif

namespace {

// A folder whose name a shell would take apart, made current for the run as
// the editor makes LineSizeEqnDir current for the compiler.
class ProgramRunnerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
#ifdef _WIN32
        // Windows takes no '"' in a name; its own shell's marks instead.
        const QString name = QStringLiteral("line size 'eqn' %PATH% ^;$HOME&`id`");
#else
        const QString name = QStringLiteral("line size 'eqn' \"q\" ;$HOME&`id`");
#endif
        ASSERT_TRUE(QDir(m_root.path()).mkdir(name));
        m_folder = QFile::encodeName(QDir(m_root.path()).filePath(name)).toStdString();
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(QFile::decodeName(QByteArray::fromStdString(m_folder))));
    }

    // Leaves the folder before m_root, destroyed later with the fixture, deletes it; some systems
    // refuse to delete a process's current directory.
    void TearDown() override
    {
        QDir::setCurrent(m_previous);
    }

    std::string path(const std::string &name) const
    {
        return m_folder + "/" + name;
    }

    void write(const std::string &name, const std::string &text) const
    {
        std::ofstream out(path(name), std::ios::binary);
        out << text;
    }

    // A file that is missing or cannot be opened reads as empty text; the tests that poll for a
    // file rely on that.
    std::string read(const std::string &name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
#ifdef _WIN32
        // The compiler writes text files of the platform: CR LF on Windows.
        for (std::size_t at = text.find("\r\n"); at != std::string::npos;
             at = text.find("\r\n", at))
            text.erase(at, 1);
#endif
        return text;
    }

    bool exists(const std::string &name) const
    {
        return QFile::exists(QFile::decodeName(QByteArray::fromStdString(path(name))));
    }

    RunResult compile()
    {
        return runCommand(m_runner, compilerCommand(LINSZE_DIR, m_folder), true);
    }

    QProcessRunner m_runner;
    QTemporaryDir m_root;
    // Bytes in the encoding of the file system, as streams and command arguments take them; calls
    // into Qt turn them back with decodeName.
    std::string m_folder;
    QString m_previous;
};

// The E line and the F line after it come out as one equation in the RPN file, joined by a blank.
// The text of the D line goes to the CTX file, and the "*" line to neither.
const char *const kGoodDeck = "* deck\nL0010D PIPE\nL0010E A*(B+\nL0010F C)\n";

TEST_F(ProgramRunnerTest, CompilerRunToItsEndWritesOutputsAndRemovesAnEarlierErrorFile)
{
    write("LINSZEQN.DAT", kGoodDeck);
    // Put there so that its absence after the run proves a removal, not just that no error was
    // written.
    write("LINSZEQN.ERR", "left by an earlier run\n");

    const RunResult result = compile();

    EXPECT_EQ(result.status, RunStatus::Ok);
    EXPECT_EQ(result.exitCode, 0);
    // The outputs are complete when run() returns: it waited.
    EXPECT_EQ(read("LINSZEQN.RPN"), "L0010 A*(B+ C)\n");
    EXPECT_EQ(read("LINSZEQN.CTX"), "L0010 PIPE\n");
    EXPECT_FALSE(exists("LINSZEQN.ERR"));
}

TEST_F(ProgramRunnerTest, CompilerLeavesAnErrorFileForAFaultyDeck)
{
    write("LINSZEQN.DAT", "* deck\nL00A0E X\n");

    const RunResult result = compile();

    EXPECT_EQ(result.status, RunStatus::Ok);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(read("LINSZEQN.ERR"),
              "Line 2: the reference number in columns 2-5 is not four digits: L00A0E X\n");
}

TEST_F(ProgramRunnerTest, CompilerWithoutADeckExplainsInTheErrorFile)
{
    const RunResult result = compile();

    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(read("LINSZEQN.ERR").find("Cannot read the equation file"), std::string::npos);
}

// The deck goes as a full path, the outputs as bare names that resolve against the current folder.
// A shell on the way would split at blanks, replace $x and cut at ; and &, and the outputs would
// not turn up under these names.
TEST_F(ProgramRunnerTest, ArgumentsArriveUnchanged)
{
#ifdef _WIN32
    // Windows takes no '"', '*' or '?' in a name; its own shell's marks instead.
    const std::string deck = "deck 'one';$x %y%.DAT";
    const std::string rpn = "out put 'a' ^b;&`c`$d.RPN";
    const std::string ctx = "ctx [x].CTX";
#else
    const std::string deck = "deck \"one\";$x.DAT";
    const std::string rpn = "out put 'a' \"b\";&`c`$d.RPN";
    const std::string ctx = "ctx*?.CTX";
#endif
    write(deck, kGoodDeck);

    const RunResult result = m_runner.run(LINSZE_PATH, {path(deck), rpn, ctx}, true);

    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(read(rpn), "L0010 A*(B+ C)\n");
    EXPECT_EQ(read(ctx), "L0010 PIPE\n");
}

TEST_F(ProgramRunnerTest, MissingProgramIsNotStarted)
{
    EXPECT_EQ(m_runner.run(path("linsze.exe"), {}, true).status, RunStatus::NotStarted);
    EXPECT_EQ(m_runner.run(path("linsze.exe"), {}, false).status, RunStatus::NotStarted);
}

TEST_F(ProgramRunnerTest, FileThatIsNotAProgramIsNotStarted)
{
    write("linsze.exe", "not a program\n");
    EXPECT_EQ(m_runner.run(path("linsze.exe"), {}, true).status, RunStatus::NotStarted);
}

TEST_F(ProgramRunnerTest, ProgramStartedWithoutWaiting)
{
    // As run does not wait, the 0 tells of the start and not of how the program ended.
    const RunResult result = m_runner.run(LINSZE_PATH, {}, false);
    EXPECT_EQ(result.status, RunStatus::Ok);
    EXPECT_EQ(result.code(), 0);
}

#ifndef _WIN32
// Stand-ins that end the way a real compiler can end badly: a crash, a kill
// by the user, or a long run; each a small shell script.
class ScriptRunnerTest : public ProgramRunnerTest
{
protected:
    std::string script(const std::string &name, const std::string &body) const
    {
        write(name, "#!/bin/sh\n" + body);
        ::chmod(path(name).c_str(), 0755);
        return path(name);
    }
};

TEST_F(ScriptRunnerTest, ProgramEndedBySignalDidNotRunToItsEnd)
{
    // $$ is the script's own shell, so the script ends itself by the signal; code() then gives 1,
    // not 0.
    const RunResult result = m_runner.run(script("crash.sh", "kill -SEGV $$\n"), {}, true);
    EXPECT_EQ(result.status, RunStatus::Crashed);
    EXPECT_EQ(result.code(), 1);
}

TEST_F(ScriptRunnerTest, ProgramKilledWhileWaitedForDidNotRunToItsEnd)
{
    // exec puts sleep in the place of the shell under the same process id. The id in the file is
    // therefore that of the process being waited for, and killing it leaves no sleep behind.
    const std::string program = script("slow.sh", "echo $$ > \"$1\"\nexec sleep 30\n");
    // The user kills it from outside while the editor waits.
    QTimer killer;
    int killed = 0;
    QObject::connect(&killer, &QTimer::timeout, [&] {
        const std::string pid = read("pid");
        // The file may be seen before its text is written; the line feed at the end shows that the
        // whole number is there. This runs during the wait only because the runner lets timers
        // fire.
        if (!pid.empty() && pid.back() == '\n' && ::kill(std::stoi(pid), SIGKILL) == 0) {
            ++killed;
            killer.stop();
        }
    });
    killer.start(20);

    const RunResult result = m_runner.run(program, {path("pid")}, true);

    EXPECT_EQ(killed, 1);
    EXPECT_EQ(result.status, RunStatus::Crashed);
}

TEST_F(ScriptRunnerTest, ExitCodeOfANormalEndIsReportedAsItIs)
{
    const RunResult result = m_runner.run(script("warn.sh", "exit 3\n"), {}, true);
    EXPECT_EQ(result.status, RunStatus::Ok);
    EXPECT_EQ(result.exitCode, 3);
}

// While the runner waits, the thread's events go on: timers fire, windows
// could repaint.
TEST_F(ScriptRunnerTest, EventsAreProcessedWhileWaiting)
{
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);

    const RunResult result = m_runner.run(script("slow.sh", "sleep 0.5\n"), {}, true);

    EXPECT_EQ(result.status, RunStatus::Ok);
    EXPECT_GT(ticks, 0);
}

#ifdef __linux__
// The program's standard input, output and error are the null device, not
// the editor's own.
TEST_F(ScriptRunnerTest, ProgramGetsNoStandardChannelsOfTheEditor)
{
    // Inside $(...) $$ is still the id of the script, so the links read are the script's own
    // channels and not the pipe of the substitution. Writing to a .part file and renaming it lets
    // a reader find either no file or all three lines.
    const std::string program =
        script("channels.sh", "in=$(readlink /proc/$$/fd/0); out=$(readlink /proc/$$/fd/1)\n"
                              "err=$(readlink /proc/$$/fd/2)\n"
                              "printf '%s\\n%s\\n%s\\n' \"$in\" \"$out\" \"$err\" > \"$1.part\"\n"
                              "mv \"$1.part\" \"$1\"\n"
                              "echo to the output; echo to the error >&2\n");

    EXPECT_EQ(m_runner.run(program, {path("waited")}, true).status, RunStatus::Ok);
    EXPECT_EQ(read("waited"), "/dev/null\n/dev/null\n/dev/null\n");

    ASSERT_EQ(m_runner.run(program, {path("detached")}, false).status, RunStatus::Ok);
    // The detached run is not waited for, so its file is polled for about 500 * 10 ms = 5 s. Three
    // lines of "/dev/null" with their line feeds are 3 * 10 = 30 bytes.
    for (int i = 0; i < 500 && read("detached").size() < 30; ++i)
        QThread::msleep(10);
    EXPECT_EQ(read("detached"), "/dev/null\n/dev/null\n/dev/null\n");
}
#endif
#endif

} // namespace
