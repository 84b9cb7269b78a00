#include "tools/CompileCommands.h"
#include "tools/QProcessRunner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

// A folder whose name a shell would take apart, made current for the run as
// the editor makes LineSizeEqnDir current for the compiler.
class ProgramRunnerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        const QString name = QStringLiteral("line size 'eqn' \"q\" ;$HOME&`id`");
        ASSERT_TRUE(QDir(m_root.path()).mkdir(name));
        m_folder = QFile::encodeName(QDir(m_root.path()).filePath(name)).toStdString();
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(QFile::decodeName(QByteArray::fromStdString(m_folder))));
    }

    void TearDown() override { QDir::setCurrent(m_previous); }

    std::string path(const std::string &name) const { return m_folder + "/" + name; }

    void write(const std::string &name, const std::string &text) const
    {
        std::ofstream out(path(name), std::ios::binary);
        out << text;
    }

    std::string read(const std::string &name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
    std::string m_folder;
    QString m_previous;
};

const char *const kGoodDeck = "* deck\nL0010D PIPE\nL0010E A*(B+\nL0010F C)\n";

TEST_F(ProgramRunnerTest, CompilerRunToItsEndWritesOutputsAndRemovesAnEarlierErrorFile)
{
    write("LINSZEQN.DAT", kGoodDeck);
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

TEST_F(ProgramRunnerTest, ArgumentsArriveUnchanged)
{
    write("deck \"one\";$x.DAT", kGoodDeck);
    const std::string rpn = "out put 'a' \"b\";&`c`$d.RPN";
    const std::string ctx = "ctx*?.CTX";

    const RunResult result =
        m_runner.run(LINSZE_PATH, {path("deck \"one\";$x.DAT"), rpn, ctx}, true);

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
    const RunResult result = m_runner.run(LINSZE_PATH, {}, false);
    EXPECT_EQ(result.status, RunStatus::Ok);
    EXPECT_EQ(result.code(), 0);
}

} // namespace
