#include "ui/window/ToolCommands.h"

#include "deck/Paths.h"
#include "tools/CompileCommands.h"
#include "tools/DeckPrinter.h"
#include "tools/ProgramRunner.h"
#include "ui/Globals.h"
#include "ui/Messages.h"
#include "ui/Prompter.h"
#include "ui/desktop/BusyCursor.h"
#include "ui/desktop/BusyWithoutInput.h"
#include "ui/window/CDIZaRuviDlg.h"
#include "ui/window/EquationFileCommands.h"

#include <QDir>
#include <QPrinter>
#include <QProgressDialog>

namespace {

// How long a print job runs before it shows its progress, in milliseconds.
constexpr int kPrintProgressDelay = 500;

} // namespace

void CompileEquationFile(CDIZaRuviDlg &window)
{
    Prompter &prompter = window.prompter();
    if (g_bModified) {
        const Prompter::Answer answer = prompter.show(
            msg::format(msg::kModifiedBeforeCompileFormat, g_szInputFile), msg::kQuestionCaption,
            Prompter::Buttons::YesNoCancel, Prompter::Icon::Question);
        if (answer != Prompter::Answer::Yes)
            return;
        // Compiling what is on disk after a save that failed, or that kept
        // another program's change, would report a success for lines the
        // user's edits are not in; a declined overwrite compiles as before.
        if (saveStopsCommand(SaveEquationFile(window, true)))
            return;
    } else if (prompter.show(msg::format(msg::kCompileQuestionFormat, g_szInputFile),
                             msg::kPlainQuestionCaption, Prompter::Buttons::YesNo,
                             Prompter::Icon::Question) != Prompter::Answer::Yes) {
        return;
    }
    RunCompiler(window);
}

void RunCompiler(CDIZaRuviDlg &window)
{
    Prompter &prompter = window.prompter();
    const DlgEnvironment &environment = window.environment();
    const std::string &sourceDir = window.sourceDir();
    const std::string &lineSizeEqnDir = window.lineSizeEqnDir();
    const ProgramCommand compiler = compilerCommand(sourceDir, lineSizeEqnDir);
    if (!QDir::setCurrent(QString::fromStdString(lineSizeEqnDir))) {
        // Run elsewhere, the compiler would leave its error file where the
        // test below does not look, and a failed compile would pass.
        prompter.show(msg::format(msg::kCannotEnterFolderFormat, lineSizeEqnDir),
                      msg::kErrorCaption, Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
        QDir::setCurrent(QString::fromStdString(sourceDir));
        return;
    }
    RunResult run;
    {
        BusyWithoutInput busy;
        run = runCommand(*environment.runner, compiler, true);
    }

    const std::string errorFile = compilerErrorFilePath(lineSizeEqnDir);
    if (run.status == RunStatus::NotStarted) {
        // A compiler that never ran has not compiled anything.
        prompter.show(msg::format(msg::kUnableToStartFormat, compiler.program), msg::kErrorCaption,
                      Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
    } else if (run.status == RunStatus::WaitFailed || run.status == RunStatus::Crashed) {
        // A compiler that was broken off, killed or crashed has left no
        // result to trust. The exit code of one that ended normally is not
        // looked at: a compiler may end with one for mere warnings.
        prompter.show(msg::format(msg::kDidNotFinishFormat, compiler.program), msg::kErrorCaption,
                      Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
    } else if (!pathExists(errorFile)) {
        prompter.show(msg::kCompiledOk, msg::kInformationCaption, Prompter::Buttons::Ok,
                      Prompter::Icon::Information);
    } else if (prompter.show(msg::kCompileErrors, msg::kPlainQuestionCaption,
                             Prompter::Buttons::YesNo,
                             Prompter::Icon::Question) == Prompter::Answer::Yes) {
        runCommand(*environment.runner, errorViewerCommand(errorFile), false);
    }
    {
        BusyWithoutInput busy;
        environment.pause(1000);
    }
    QDir::setCurrent(QString::fromStdString(sourceDir));
}

int PrintEquationFile(CDIZaRuviDlg &window, const std::string &folder, const std::string &path)
{
    Prompter &prompter = window.prompter();
    const QString title = QString::fromStdString(msg::format(msg::kPrintTitleFormat, path));
    const QString previous = QDir::currentPath();
    if (!QDir::setCurrent(QString::fromStdString(folder)))
        return 1;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromStdString(path));
    int result = 1;
    if (window.environment().choosePrinter(printer, title)) {
        // A long job shows its progress after a short while and can be
        // cancelled; the window takes no other input meanwhile.
        QProgressDialog progress(QString::fromLatin1(msg::kPrintingText),
                                 QString::fromLatin1(msg::kCancelText), 0, 1, &window);
        progress.setWindowTitle(title);
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(kPrintProgressDelay);
        progress.setAutoReset(false);
        progress.setAutoClose(false);
        progress.setValue(0);
        int printed = kPrintCancelled;
        {
            const BusyCursor busy;
            printed = printDeckFile(printer, path, [&progress](int done, int count) {
                progress.setMaximum(count);
                // A modal progress dialog takes its events here, its Cancel among them.
                progress.setValue(done);
                return !progress.wasCanceled();
            });
        }
        progress.close();
        if (printed == kPrinterNotOpened) {
            const std::string name = printer.outputFormat() == QPrinter::PdfFormat
                                         ? printer.outputFileName().toStdString()
                                         : printer.printerName().toStdString();
            prompter.show(msg::format(msg::kPrinterNotOpenedFormat, name), msg::kErrorCaption,
                          Prompter::Buttons::Ok, Prompter::Icon::Exclamation);
        }
        result = printed == kPrinted ? 0 : 1;
    }
    QDir::setCurrent(previous);
    return result;
}
