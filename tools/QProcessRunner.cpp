#include "tools/QProcessRunner.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

namespace {

QString fromBytes(const std::string &text)
{
    return QFile::decodeName(QByteArray::fromStdString(text));
}

} // namespace

RunResult QProcessRunner::run(const std::string &program, const std::vector<std::string> &arguments,
                              bool wait)
{
    QStringList args;
    args.reserve(static_cast<qsizetype>(arguments.size()));
    for (const std::string &argument : arguments)
        args << fromBytes(argument);

    RunResult result;
    if (!wait) {
        // An empty working folder keeps the editor's current one.
        if (!QProcess::startDetached(fromBytes(program), args))
            result.status = RunStatus::NotStarted;
        return result;
    }

    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(fromBytes(program), args);
    if (!process.waitForStarted(-1)) {
        result.status = RunStatus::NotStarted;
        return result;
    }
    if (!process.waitForFinished(-1) && process.state() != QProcess::NotRunning) {
        result.status = RunStatus::WaitFailed;
        return result;
    }
    result.exitCode = process.exitCode();
    return result;
}
