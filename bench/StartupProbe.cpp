#include "bench/StartupProbe.h"

#include "app/CDIZaRuviApp.h"
#include "app/EarlyFontSetup.h"
#include "bench/Measure.h"
#include "startup/HostRegistry.h"
#include "startup/StartupCore.h"
#include "ui/Messages.h"
#include "ui/desktop/QtPrompter.h"
#include "ui/window/CDIZaRuviDlg.h"

#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace {

constexpr int kProbeTimeoutMs = 60000;

std::int64_t clockNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               measure::Clock::now().time_since_epoch())
        .count();
}

// Waits for the first expose of the window under test; once the events of
// that expose (the paint) are done, reports the time and ends the process.
class ShownWatcher : public QObject
{
public:
    ShownWatcher(bool editor, std::int64_t spawnedAt) : m_editor(editor), m_spawnedAt(spawnedAt) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Expose || m_seen)
            return false;
        auto *window = qobject_cast<QWindow *>(watched);
        if (!window || !isWindowUnderTest(window))
            return false;
        m_seen = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                const double ms = static_cast<double>(clockNanoseconds() - m_spawnedAt) / 1e6;
                std::printf("%.3f\n", ms);
                std::fflush(nullptr);
                // Ending here keeps the teardown out of every figure.
                std::_Exit(0);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    bool isWindowUnderTest(QWindow *window) const
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->windowHandle() != window)
                continue;
            if (m_editor)
                return qobject_cast<CDIZaRuviDlg *>(top) != nullptr;
            return qobject_cast<QDialog *>(top) != nullptr;
        }
        return false;
    }

    bool m_editor;
    std::int64_t m_spawnedAt;
    bool m_seen = false;
};

} // namespace

int runStartupProbe(int argc, char *argv[])
{
    if (argc < 4)
        return 2;
    const bool editor = std::string_view(argv[2]) == "app";
    const std::int64_t spawnedAt = std::strtoll(argv[3], nullptr, 10);

    // From here on the same steps as the program's main, with the editor's
    // own arguments behind the program path.
    std::vector<char *> editorArgv{argv[0]};
    for (int i = 4; i < argc; ++i)
        editorArgv.push_back(argv[i]);
    int editorArgc = static_cast<int>(editorArgv.size());
    editorArgv.push_back(nullptr);

    // The bare dialog draws no text and never reads the font configuration.
    std::optional<EarlyFontSetup> fonts;
    if (editor)
        fonts.emplace();
    QApplication application(editorArgc, editorArgv.data());
    QApplication::setApplicationName(QStringLiteral("DIZaRuvi"));
    ShownWatcher watcher(editor, spawnedAt);
    application.installEventFilter(&watcher);
    // A window that never shows (a message box instead) fails the probe.
    QTimer::singleShot(kProbeTimeoutMs, [] { std::_Exit(3); });

    if (!editor) {
        QDialog dialog;
        dialog.setWindowTitle(QString::fromLatin1(msg::kWindowCaption));
        dialog.exec();
        return 4;
    }
    const std::string commandLine = argumentsText(editorArgc, editorArgv.data());
    HostRegistry registry;
    QtPrompter prompter;
    CDIZaRuviApp theApp(registry, prompter, commandLine, false);
    theApp.setFontsReady([&fonts] { fonts->wait(); });
    theApp.InitInstance();
    theApp.ExitInstance();
    return 4;
}

namespace {

// One probe run; its time in milliseconds, or a negative number.
double runProbe(const std::string &program, bool editor,
                const std::vector<std::string> &editorArguments, std::string &error)
{
    QProcess process;
    process.setProgram(QString::fromLocal8Bit(program));
    process.setProcessChannelMode(QProcess::SeparateChannels);
    const std::int64_t now = clockNanoseconds();
    QStringList arguments{QString::fromLatin1(kStartupProbeOption),
                          QString::fromLatin1(editor ? "app" : "bare"), QString::number(now)};
    for (const std::string &argument : editorArguments)
        arguments << QString::fromLocal8Bit(argument);
    process.setArguments(arguments);
    process.start();
    if (!process.waitForFinished(kProbeTimeoutMs + 5000) ||
        process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error = "the " + std::string(editor ? "editor" : "bare dialog") +
                " probe failed (exit code " + std::to_string(process.exitCode()) +
                "): " + process.readAllStandardError().toStdString();
        if (process.state() != QProcess::NotRunning)
            process.kill();
        return -1.0;
    }
    bool ok = false;
    const double ms = process.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? ms : -1.0;
}

} // namespace

StartupTimes measureStartup(const std::string &program,
                            const std::vector<std::string> &editorArguments, int runs)
{
    StartupTimes times;
    // One of each first, so neither kind pays alone for a cold disk cache.
    for (int run = -1; run < runs && times.error.empty(); ++run) {
        for (const bool editor : {false, true}) {
            const double ms = runProbe(program, editor, editorArguments, times.error);
            if (ms < 0.0) {
                if (times.error.empty())
                    times.error = "a probe gave no time";
                break;
            }
            if (run >= 0)
                (editor ? times.app : times.bare).push_back(ms);
        }
    }
    return times;
}
