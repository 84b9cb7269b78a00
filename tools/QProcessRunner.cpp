#include "tools/QProcessRunner.h"

#include <QEventLoop>
#include <QProcess>
#include <QStringList>

namespace {

// The program reads nothing and writes nowhere: the editor's own output
// channels are not handed on.
void giveNoStandardChannels(QProcess &process)
{
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
}

} // namespace

RunResult QProcessRunner::run(const std::string &program, const std::vector<std::string> &arguments,
                              bool wait)
{
    QStringList args;
    args.reserve(static_cast<qsizetype>(arguments.size()));
    for (const std::string &argument : arguments)
        args << QString::fromStdString(argument);

    RunResult result;
    QProcess process;
    process.setProgram(QString::fromStdString(program));
    process.setArguments(args);
    giveNoStandardChannels(process);
    if (!wait) {
        // An empty working folder keeps the editor's current one.
        if (!process.startDetached())
            result.status = RunStatus::NotStarted;
        return result;
    }

    process.start();
    if (!process.waitForStarted(-1)) {
        result.status = RunStatus::NotStarted;
        return result;
    }
    // The wait keeps the thread's events flowing, so that windows repaint;
    // which input they take meanwhile is the caller's to decide.
    if (process.state() != QProcess::NotRunning) {
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&process, &QProcess::stateChanged, &loop,
                         [&loop](QProcess::ProcessState state) {
                             if (state == QProcess::NotRunning)
                                 loop.quit();
                         });
        // The program may have ended between the check and the connections.
        if (process.state() != QProcess::NotRunning)
            loop.exec();
    }
    if (process.state() != QProcess::NotRunning) {
        result.status = RunStatus::WaitFailed;
        return result;
    }
    // A program ended by a signal or a crash did not run to its end, whatever
    // it left behind.
    if (process.exitStatus() == QProcess::CrashExit) {
        result.status = RunStatus::Crashed;
        return result;
    }
    result.exitCode = process.exitCode();
    return result;
}
