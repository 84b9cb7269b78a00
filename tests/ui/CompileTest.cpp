// Compile with a scripted runner in place of the processes: the questions
// before the run, the report of its outcome, and the folders it runs in.
// CompileProcessTest.cpp runs real processes.

#include "tests/ui/UiTestSupport.h"

#include "deck/AtomicSave.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/Printing.h"
#include "tests/ui/CompileTestSupport.h"
#include "tools/ProgramRunner.h"
#include "tools/QProcessRunner.h"
#include "ui/Globals.h"
#include "ui/window/DialogTemplate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <filesystem>

using namespace uitest;
using namespace compiletest;

namespace {

using testsupport::FaultyFileSystem;
// GoogleTest finds it by argument-dependent lookup, which the check cannot see.
using testsupport::PrintTo; // NOLINT(misc-unused-using-decls)
using testsupport::SaveCall;

const std::string kOldMaster = "OLD MASTER\n";

// Stands in for the compiler and the viewer: records every start with the
// folder that was current, and acts as a compiler would in that folder.
class RecordingRunner : public ProgramRunner
{
public:
    enum class Compiler { Clean, FindsErrors, Missing, BrokenOff, Crashed };

    struct Run
    {
        std::string program;
        std::vector<std::string> arguments;
        bool wait;
        std::string folder;
        std::string masterAtStart;
        std::size_t boxesBefore;
    };

    explicit RecordingRunner(const ScriptedPrompter &prompter) : m_prompter(prompter) {}

    RunResult run(const std::string &program, const std::vector<std::string> &arguments,
                  bool wait) override
    {
        // What the compiler would read: the file its first argument names.
        runs.push_back({program, arguments, wait, currentFolder(),
                        arguments.empty() ? std::string() : readFile(arguments[0]),
                        m_prompter.shown().size()});
        if (runs.size() > 1)
            return {}; // the viewer
        switch (compiler) {
        case Compiler::Clean:
            return {};
        case Compiler::FindsErrors:
            // Like the host's compiler: the error file lands in the current
            // folder.
            writeFile("LINSZEQN.ERR", "Line 2: faulty\n");
            return {RunStatus::Ok, 1};
        case Compiler::Missing:
            return {RunStatus::NotStarted, 0};
        case Compiler::BrokenOff:
            return {RunStatus::WaitFailed, 0};
        case Compiler::Crashed:
            return {RunStatus::Crashed, 0};
        }
        return {};
    }

    Compiler compiler = Compiler::Clean;
    std::vector<Run> runs;

private:
    const ScriptedPrompter &m_prompter;
};

struct Pause
{
    int milliseconds;
    std::size_t boxesBefore;
    std::size_t runsBefore;
    std::string folder;
};

class CompileFixture : public WindowTest
{
protected:
    void configure(DlgEnvironment &environment) override
    {
        environment.runner = &runner;
        environment.pause = [this](int milliseconds) {
            pauses.push_back(
                {milliseconds, prompter.shown().size(), runner.runs.size(), currentFolder()});
        };
        if (failingSave) {
            failingFileSystem.failEvery(SaveCall::CreateTemporary);
            environment.saveFileSystem = &failingFileSystem;
        }
    }

    std::string dataDir() const
    {
        return std::filesystem::path(install.deckPath()).parent_path().string();
    }
    std::string errorFile() const { return joinPath(install.lineSizeEqnDir(), "LINSZEQN.ERR"); }

    // On Windows the host's programs are given folders in their short form.
    static std::string inShortForm(const std::string &folder)
    {
#ifdef _WIN32
        return GetShortPath(folder).value_or(folder);
#else
        return folder;
#endif
    }

    // The compiler's start as the host's command line names it.
    void expectCompilerRun(const RecordingRunner::Run &run, const std::string &sourceDir,
                           const std::string &lineSizeEqnDir)
    {
        EXPECT_EQ(run.program, joinPath(inShortForm(sourceDir), "linsze.exe"));
        EXPECT_EQ(run.arguments,
                  (std::vector<std::string>{joinPath(inShortForm(lineSizeEqnDir), "LINSZEQN.DAT"),
                                            "LINSZEQN.RPN", "LINSZEQN.CTX"}));
        EXPECT_TRUE(run.wait);
        EXPECT_EQ(run.folder, realFolder(inShortForm(lineSizeEqnDir)));
    }

    // The one-second pause ends every run, after the last box and start,
    // while LineSizeEqnDir is still current.
    void expectPauseEndsTheRun()
    {
        ASSERT_EQ(pauses.size(), 1u);
        EXPECT_EQ(pauses[0].milliseconds, 1000);
        EXPECT_EQ(pauses[0].boxesBefore, prompter.shown().size());
        EXPECT_EQ(pauses[0].runsBefore, runner.runs.size());
        EXPECT_EQ(pauses[0].folder, realFolder(install.lineSizeEqnDir()));
    }

    RecordingRunner runner{prompter};
    std::vector<Pause> pauses;
    bool failingSave = false;
    // A save whose first step fails, as on a full disk.
    FaultyFileSystem failingFileSystem;
};

// ---- the questions before the run ----------------------------------------

struct AnswerRow
{
    const char *name;
    bool modified;
    bool saveFails;
    std::vector<std::pair<const char *, Prompter::Answer>> answers;
    bool compiles;
    bool saves;
};

class CompileAnswerTest : public CompileFixture, public ::testing::WithParamInterface<AnswerRow>
{
};

TEST_P(CompileAnswerTest, FollowsTheAnswers)
{
    const AnswerRow &row = GetParam();
    failingSave = row.saveFails;
    startOnDeck();
    if (row.modified)
        click(dlg::IDC_BTN_ADD);
    const std::vector<std::string> listBefore = listLines();
    const std::string listText = joinLines(listBefore);
    for (const auto &[caption, answer] : row.answers)
        prompter.expect(caption, answer);
    // Whatever was current before, a run ends in SourceDir.
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dataDir())));

    click(dlg::IDC_BTN_COMPILE);

    ASSERT_FALSE(prompter.shown().empty());
    const ScriptedPrompter::Shown &first = prompter.shown().front();
    if (row.modified) {
        EXPECT_EQ(first.text,
                  install.deckPath() +
                      " has been modified.\n\nDo you wish to save the changes before compiling?");
        EXPECT_EQ(first.buttons, Prompter::Buttons::YesNoCancel);
    } else {
        EXPECT_EQ(first.text, "Compile equation file " + install.deckPath() + "?");
        EXPECT_EQ(first.buttons, Prompter::Buttons::YesNo);
    }
    EXPECT_EQ(first.icon, Prompter::Icon::Question);
    EXPECT_EQ(first.owner, Prompter::Owner::MainWindow);

    EXPECT_EQ(readFile(install.deckPath()), row.saves ? listText : deck::text());
    EXPECT_EQ(readFile(install.masterPath()), row.saves ? listText : kOldMaster);
    EXPECT_EQ(g_bModified, row.modified && !row.saves ? 1 : 0);
    EXPECT_EQ(listLines(), listBefore);
    if (!row.compiles) {
        EXPECT_TRUE(runner.runs.empty());
        EXPECT_TRUE(pauses.empty());
        EXPECT_EQ(currentFolder(), realFolder(dataDir()));
        return;
    }
    ASSERT_EQ(runner.runs.size(), 1u);
    expectCompilerRun(runner.runs[0], install.sourceDir(), install.lineSizeEqnDir());
    // The compiler reads the master copy as the save left it.
    EXPECT_EQ(runner.runs[0].masterAtStart, row.saves ? listText : kOldMaster);
    EXPECT_EQ(prompter.shown().back().text, kCompiledOk);
    expectPauseEndsTheRun();
    EXPECT_EQ(currentFolder(), realFolder(install.sourceDir()));
}

using A = Prompter::Answer;

INSTANTIATE_TEST_SUITE_P(
    Compile, CompileAnswerTest,
    ::testing::Values(
        // With nothing to save the master copy is compiled as it stands, even
        // where it differs from the input file.
        AnswerRow{"NotModifiedYes",
                  false,
                  false,
                  {{kQuestion, A::Yes}, {kInformation, A::Ok}},
                  true,
                  false},
        AnswerRow{"NotModifiedNo", false, false, {{kQuestion, A::No}}, false, false},
        AnswerRow{"ModifiedYesSaves",
                  true,
                  false,
                  {{kDqQuestion, A::Yes}, {kDqWarning, A::Yes}, {kInformation, A::Ok}},
                  true,
                  true},
        AnswerRow{"ModifiedYesOverwriteDeclined",
                  true,
                  false,
                  {{kDqQuestion, A::Yes}, {kDqWarning, A::No}, {kInformation, A::Ok}},
                  true,
                  false},
        // A save that failed ends the compile: the old master copy compiled
        // would be reported a success for lines the edits are not in.
        AnswerRow{"ModifiedYesSaveFails",
                  true,
                  true,
                  {{kDqQuestion, A::Yes}, {kDqWarning, A::Yes}, {kDqWarning, A::Ok}},
                  false,
                  false},
        AnswerRow{"ModifiedNo", true, false, {{kDqQuestion, A::No}}, false, false},
        AnswerRow{"ModifiedCancel", true, false, {{kDqQuestion, A::Cancel}}, false, false}),
    testsupport::RowName());

// ---- the outcome of the run ----------------------------------------------

struct OutcomeRow
{
    const char *name;
    bool earlierErrorFile;
    RecordingRunner::Compiler compiler;
    const char *caption;
    Prompter::Answer answer;
    bool viewerStarts;
};

class CompileOutcomeTest : public CompileFixture, public ::testing::WithParamInterface<OutcomeRow>
{
};

TEST_P(CompileOutcomeTest, ReportsWhatTheErrorFileSays)
{
    const OutcomeRow &row = GetParam();
    runner.compiler = row.compiler;
    if (row.earlierErrorFile)
        writeFile(errorFile(), "left by an earlier run\n");
    startOnDeck();
    prompter.expect(kQuestion, A::Yes);
    prompter.expect(row.caption, row.answer);

    click(dlg::IDC_BTN_COMPILE);

    ASSERT_EQ(prompter.shown().size(), 2u);
    const ScriptedPrompter::Shown &report = prompter.shown()[1];
    if (row.compiler == RecordingRunner::Compiler::Missing) {
        EXPECT_EQ(report.text,
                  "Unable to start " + joinPath(install.sourceDir(), "linsze.exe") + ".");
        EXPECT_EQ(report.buttons, Prompter::Buttons::Ok);
        EXPECT_EQ(report.icon, Prompter::Icon::Exclamation);
    } else if (row.compiler == RecordingRunner::Compiler::BrokenOff ||
               row.compiler == RecordingRunner::Compiler::Crashed) {
        EXPECT_EQ(report.text,
                  joinPath(install.sourceDir(), "linsze.exe") + " did not run to its end.");
        EXPECT_EQ(report.buttons, Prompter::Buttons::Ok);
        EXPECT_EQ(report.icon, Prompter::Icon::Exclamation);
    } else if (std::string(row.caption) == kInformation) {
        EXPECT_EQ(report.text, kCompiledOk);
        EXPECT_EQ(report.buttons, Prompter::Buttons::Ok);
        EXPECT_EQ(report.icon, Prompter::Icon::Information);
    } else {
        EXPECT_EQ(report.text, kCompileErrors);
        EXPECT_EQ(report.buttons, Prompter::Buttons::YesNo);
        EXPECT_EQ(report.icon, Prompter::Icon::Question);
    }
    EXPECT_EQ(report.owner, Prompter::Owner::MainWindow);

    ASSERT_EQ(runner.runs.size(), row.viewerStarts ? 2u : 1u);
    expectCompilerRun(runner.runs[0], install.sourceDir(), install.lineSizeEqnDir());
    EXPECT_EQ(runner.runs[0].boxesBefore, 1u);
    if (row.viewerStarts) {
        const RecordingRunner::Run &viewer = runner.runs[1];
        EXPECT_EQ(viewer.arguments, std::vector<std::string>{errorFile()});
        EXPECT_FALSE(viewer.wait);
        // Offered first, started on Yes.
        EXPECT_EQ(viewer.boxesBefore, 2u);
    }
    expectPauseEndsTheRun();
    EXPECT_EQ(currentFolder(), realFolder(install.sourceDir()));
    // The editor leaves the error file to the compiler.
    EXPECT_EQ(pathExists(errorFile()),
              row.earlierErrorFile || row.compiler == RecordingRunner::Compiler::FindsErrors);
}

INSTANTIATE_TEST_SUITE_P(
    Compile, CompileOutcomeTest,
    ::testing::Values(OutcomeRow{"NoErrorFile", false, RecordingRunner::Compiler::Clean,
                                 kInformation, A::Ok, false},
                      OutcomeRow{"ErrorsViewed", false, RecordingRunner::Compiler::FindsErrors,
                                 kQuestion, A::Yes, true},
                      OutcomeRow{"ErrorsNotViewed", false, RecordingRunner::Compiler::FindsErrors,
                                 kQuestion, A::No, false},
                      // An error file that was there before the run counts against it.
                      OutcomeRow{"EarlierErrorFile", true, RecordingRunner::Compiler::Clean,
                                 kQuestion, A::Yes, true},
                      OutcomeRow{"CompilerMissing", false, RecordingRunner::Compiler::Missing,
                                 kError, A::Ok, false},
                      // A compiler that never ran is reported as such, not by an error file
                      // it did not write.
                      OutcomeRow{"CompilerMissingAfterEarlierErrors", true,
                                 RecordingRunner::Compiler::Missing, kError, A::Ok, false},
                      // A wait that broke off proves nothing, whatever files are there.
                      OutcomeRow{"CompilerBrokenOff", false, RecordingRunner::Compiler::BrokenOff,
                                 kError, A::Ok, false},
                      // Nor does a compiler that was killed or crashed, though it left
                      // no error file.
                      OutcomeRow{"CompilerCrashed", false, RecordingRunner::Compiler::Crashed,
                                 kError, A::Ok, false}),
    testsupport::RowName());

// ---- folders whose names a command line would take apart --------------------

using CompileTest = CompileFixture;

TEST_F(CompileTest, FoldersWithBlanksAndQuotesArriveUnchanged)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
#ifdef _WIN32
    // Windows takes no '"' in a name; its own shell's marks instead.
    const QString sourceName = QStringLiteral("source dir %q% 'a'");
    const QString eqnName = QStringLiteral("line size ^eqn^ ;$x & y");
#else
    const QString sourceName = QStringLiteral("source dir \"q\" 'a'");
    const QString eqnName = QStringLiteral("line size \"eqn\" ;$x & y");
#endif
    ASSERT_TRUE(QDir(root.path()).mkdir(sourceName));
    ASSERT_TRUE(QDir(root.path()).mkdir(eqnName));
    const std::string sourceDir =
        QFile::encodeName(QDir(root.path()).filePath(sourceName)).toStdString();
    const std::string eqnDir = QFile::encodeName(QDir(root.path()).filePath(eqnName)).toStdString();
    writeFile(joinPath(sourceDir, "QZEq_sym.fil"), "DIA pipe diameter\n");
    writeFile(joinPath(eqnDir, "LINSZEQN.DAT"), "ODD MASTER\n");
    registry.folders[kSourceDirKey].folder = sourceDir;
    registry.folders[kLineSizeEqnDirKey].folder = eqnDir;
    runner.compiler = RecordingRunner::Compiler::FindsErrors;
    startOnDeck();
    prompter.expect(kQuestion, A::Yes);
    prompter.expect(kQuestion, A::Yes);

    click(dlg::IDC_BTN_COMPILE);

    ASSERT_EQ(runner.runs.size(), 2u);
    expectCompilerRun(runner.runs[0], sourceDir, eqnDir);
    EXPECT_EQ(runner.runs[0].masterAtStart, "ODD MASTER\n");
    EXPECT_EQ(runner.runs[1].arguments,
              std::vector<std::string>{joinPath(inShortForm(eqnDir), "LINSZEQN.ERR")});
    EXPECT_TRUE(pathExists(joinPath(eqnDir, "LINSZEQN.ERR")));
    EXPECT_EQ(currentFolder(), realFolder(inShortForm(sourceDir)));
}

// Run anywhere else, the compiler would leave its error file where the
// editor does not look, and a failed compile would be reported as a success.
TEST_F(CompileTest, FolderThatCannotBeMadeCurrentIsReportedAndNothingStarts)
{
    startOnDeck();
    std::filesystem::remove_all(install.lineSizeEqnDir());
    prompter.expect(kQuestion, A::Yes);
    prompter.expect(kError, A::Ok);

    click(dlg::IDC_BTN_COMPILE);

    ASSERT_EQ(prompter.shown().size(), 2u);
    const ScriptedPrompter::Shown &report = prompter.shown()[1];
    EXPECT_EQ(report.text, "Unable to make " + install.lineSizeEqnDir() +
                               " the current folder. Nothing was compiled.");
    EXPECT_EQ(report.buttons, Prompter::Buttons::Ok);
    EXPECT_EQ(report.icon, Prompter::Icon::Exclamation);
    EXPECT_EQ(report.owner, Prompter::Owner::MainWindow);
    EXPECT_TRUE(runner.runs.empty());
    EXPECT_TRUE(pauses.empty());
    EXPECT_EQ(currentFolder(), realFolder(install.sourceDir()));
}

} // namespace
