// dizaruvi_editkill: an editor making random line commands until it is
// killed, and the next start's recovery, for scripts/random-kill-edits.sh.
//   dizaruvi_editkill edit DECK LOG SEED   edits DECK until killed; LOG gets
//                                          "begin N KIND" before command N and
//                                          "done N HASH" once it returned
//   dizaruvi_editkill recover DECK LOG     answers Yes to the recovery and
//                                          prints how the list compares
// The install is the one TALLY_REGISTRY names.

#include "bench/EditorSession.h"
#include "deck/FileFingerprint.h"
#include "ui/Globals.h"
#include "ui/Messages.h"
#include "ui/controls/FieldEdit.h"
#include "ui/safety/DeckHistory.h"
#include "ui/safety/EditJournalKeeper.h"
#include "ui/window/DialogTemplate.h"

#include <QAction>
#include <QApplication>
#include <QThread>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

std::uint64_t listHash(LineListModel &model)
{
    ContentHasher hasher;
    for (int i = 0; i < model.count(); ++i) {
        hasher.update(model.line(i));
        hasher.update("\n");
    }
    return hasher.value();
}

// Answers Yes to the recovery; any other box is counted.
class RecoveryPrompter : public Prompter
{
public:
    int recoveryBoxes = 0;
    int otherBoxes = 0;
    Answer show(const std::string &text, const std::string &caption, Buttons buttons, Icon,
                Owner) override
    {
        if (caption == msg::kRecoveryCaption && buttons == Buttons::YesNoCancel) {
            ++recoveryBoxes;
            return Answer::Yes;
        }
        ++otherBoxes;
        std::fprintf(stderr, "box \"%s\": %s\n", caption.c_str(), text.c_str());
        return leastChangingAnswer(buttons);
    }
};

int edit(const std::string &deck, const std::string &logPath, unsigned seed)
{
    BenchPrompter prompter;
    EditorSession session(deck, prompter);
    if (!session.started())
        return 2;
    CDIZaRuviDlg &window = session.window();
    LineListModel &model = session.model();
    auto *equation = qobject_cast<FieldEdit *>(window.control(dlg::IDC_EDT_EQUATION));
    const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
    if (log < 0 || !equation)
        return 2;
    auto note = [log](const std::string &line) {
        if (::write(log, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            std::exit(3);
    };
    std::mt19937 random(seed);
    note("done 0 " + std::to_string(listHash(model)) + "\n");
    for (long n = 1;; ++n) {
        const int count = model.count();
        const int row = count > 0 ? static_cast<int>(random() % static_cast<unsigned>(count)) : -1;
        const auto command = static_cast<unsigned>(random() % 7);
        note("begin " + std::to_string(n) + " " + std::to_string(command) + "\n");
        switch (command) {
        case 0:
            window.OnAddLine();
            break;
        case 1:
            window.selectIndex(row);
            window.OnInsertLine();
            break;
        case 2:
            if (count > 1) {
                window.selectIndex(row);
                window.OnDeleteLine();
            }
            break;
        case 3:
            window.selectIndex(row);
            window.OnCopyLine();
            break;
        case 4:
            window.history().undoAction()->trigger();
            break;
        case 5:
            window.history().redoAction()->trigger();
            break;
        default:
            window.selectIndex(row);
            window.OnEditLine();
            equation->setProgramText(QStringLiteral("* EDIT %1").arg(n));
            window.OnApply();
            break;
        }
        settle();
        note("done " + std::to_string(n) + " " + std::to_string(listHash(model)) + "\n");
        QThread::usleep(random() % 3000);
    }
}

int recover(const std::string &deck, const std::string &logPath)
{
    std::ifstream in(logPath);
    std::vector<std::uint64_t> states; // states[n]: after command n, the loaded deck at 0
    std::string line;
    bool inside = false;
    unsigned underWay = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string word;
        long n = 0;
        std::uint64_t hash = 0;
        fields >> word >> n;
        if (word == "done" && (fields >> hash)) {
            states.push_back(hash);
            inside = false;
        } else if (word == "begin" && (fields >> underWay)) {
            inside = true;
        }
    }
    if (states.empty())
        return 2;
    // Built here rather than as a bench session, whose prompter answers no
    // box Yes.
    RecoveryPrompter prompter;
    DlgEnvironment environment = makeDlgEnvironment(deck + " linszeqn.rpn linszeqn.ctx", false);
    environment.prompter = &prompter;
    environment.exitProcess = [](int code) { std::exit(code); };
    g_bModified = 0;
    CDIZaRuviDlg window(std::move(environment));
    if (!window.OnInitDialog())
        return 2;
    const std::uint64_t hash = listHash(window.lineModel());
    // The states the list could be in: the last command's, or an earlier
    // one's, which would be commands lost.
    long matched = -1;
    for (long i = static_cast<long>(states.size()) - 1; i >= 0; --i)
        if (states[static_cast<std::size_t>(i)] == hash) {
            matched = i;
            break;
        }
    const long done = static_cast<long>(states.size()) - 1;
    // An undo or a redo under way at the kill may bring the list back to an
    // earlier state; any other command makes one not seen before.
    const bool stepUnderWay = inside && (underWay == 4 || underWay == 5);
    std::string outcome = matched == done                ? "all"
                          : inside && matched < 0        ? "all-and-the-one-under-way"
                          : stepUnderWay && matched >= 0 ? "all-and-the-undo-or-redo-under-way"
                          : matched >= 0                 ? "lost"
                                                         : "unknown";
    if (outcome == "all-and-the-undo-or-redo-under-way")
        matched = done;
    std::fprintf(stderr, "recovered state %ld of %ld; command under way: %s\n", matched, done,
                 inside ? std::to_string(underWay).c_str() : "none");
    std::printf("%s %ld %ld %d %d\n", outcome.c_str(), done, matched < 0 ? 0 : done - matched,
                prompter.recoveryBoxes, prompter.otherBoxes);
    window.journal().discard();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "edit" && argc == 5)
        return edit(argv[2], argv[3], static_cast<unsigned>(std::stoul(argv[4])));
    if (mode == "recover" && argc == 4)
        return recover(argv[2], argv[3]);
    std::fprintf(stderr, "usage: %s edit DECK LOG SEED | recover DECK LOG\n", argv[0]);
    return 2;
}
