// The edit journal the window keeps while the list holds unsaved changes,
// and the recovery at the next start: after a real kill of a real editor, and
// for journals cut, declined, left for later, of other content, damaged, or
// of an editor that still runs.

#include "tests/ui/UiTestSupport.h"

#include "deck/FileFingerprint.h"
#include "deck/JournalFiles.h"
#include "editor/EditJournal.h"
#include "tests/support/Environment.h"
#include "tests/support/ScratchFolder.h"
#include "ui/Globals.h"
#include "ui/Messages.h"
#include "ui/desktop/QtPrompter.h"
#include "ui/safety/DeckHistory.h"
#include "ui/safety/EditJournalKeeper.h"
#include "ui/window/DialogTemplate.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

#ifndef _WIN32
#include <csignal>
#include <cstring>

using namespace uitest;

namespace {

namespace stdfs = std::filesystem;

bool exists(const std::string &path)
{
    return stdfs::exists(path);
}

class EditJournalWindowTest : public WindowTest
{
protected:
    // The program's own folder in the user's state folder.
    std::string statePath() const { return (state.path() / "DIZaRuvi").string(); }
    std::vector<std::string> journals() const
    {
        return journalfiles::journalsOf(install.deckPath(), statePath());
    }
    std::vector<std::string> kept() const
    {
        std::vector<std::string> names;
        const std::string folder = journalfiles::keptFolder(statePath());
        if (stdfs::exists(folder))
            for (const auto &entry : stdfs::directory_iterator(folder))
                names.push_back(entry.path().string());
        return names;
    }
    JournalBase deckBase() const
    {
        const std::string bytes = readFile(install.deckPath());
        return {bytes.size(), contentHash(bytes)};
    }
    // An editor of an earlier boot: it ended with that boot.
    static ProcessIdentity endedEditor()
    {
        ProcessIdentity who = currentProcess();
        who.boot = "an earlier boot";
        return who;
    }
    // A journal left beside the deck: the descriptor's description changed
    // and a line added, with `form` unapplied.
    std::string leaveJournal(const ProcessIdentity &owner, const JournalBase &base,
                             const std::optional<LineFields> &form = std::nullopt)
    {
        std::string bytes = journalHeader(owner, base);
        JournalChange change;
        change.kind = JournalChange::Kind::Insert;
        change.row = 4;
        change.after = "* ADDED";
        change.time = 1700000000;
        bytes += journalRecord(change);
        change.kind = JournalChange::Kind::Replace;
        change.row = 0;
        change.before = deck::kComment;
        change.after = "* RENAMED";
        bytes += journalRecord(change);
        bytes += journalFormRecord(form);
        std::string path = journalfiles::newJournalPath(install.deckPath(), owner.pid, false, {});
        writeFile(path, bytes);
        return path;
    }
    static std::vector<std::string> journalLines()
    {
        return {"* RENAMED", deck::descriptor(), deck::kEquation, deck::kSecondComment, "* ADDED"};
    }

    testsupport::ScratchFolder state;
    testsupport::ScopedEnvironment stateHome{"XDG_STATE_HOME", state.path().string()};
};

// ---- the journal follows the changes no save has written --------------------

TEST_F(EditJournalWindowTest, JournalLivesWhileTheListHoldsUnsavedChanges)
{
    CDIZaRuviDlg &w = startOnDeck();
    EXPECT_TRUE(journals().empty());

    clickRow(1);
    click(dlg::IDC_BTN_DELETE);
    ASSERT_EQ(journals().size(), 1u);
    const std::string path = journals().front();
    EXPECT_EQ(path, w.journal().path());
    EXPECT_EQ(stdfs::path(path).parent_path(), stdfs::path(install.deckPath()).parent_path());
    ReadJournal read = readJournal(readFile(path));
    ASSERT_EQ(read.status, ReadJournal::Status::Ok);
    EXPECT_EQ(read.base, deckBase());
    EXPECT_EQ(read.owner, currentProcess());
    ASSERT_EQ(read.changes.size(), 1u);
    EXPECT_EQ(read.changes[0].kind, JournalChange::Kind::Remove);
    EXPECT_EQ(read.changes[0].before, deck::descriptor());

    // The form's typing, the last one counting.
    doubleClickRow(0);
    typeInto(dlg::IDC_EDT_EQUATION, QStringLiteral(" X"));
    read = readJournal(readFile(path));
    ASSERT_TRUE(read.form.has_value());
    EXPECT_EQ(read.form->equation, equationText().toStdString());
    EXPECT_NE(read.form->equation, deck::kComment);

    // Undo back to the lines on disk: no unsaved change, no journal; a redo
    // away from them starts one again, with the redo in it.
    click(dlg::IDC_BTN_EDIT); // the typing let go
    w.history().undoAction()->trigger();
    EXPECT_EQ(listLines(), deck::lines());
    EXPECT_FALSE(exists(path));
    w.history().redoAction()->trigger();
    ASSERT_EQ(journals().size(), 1u);
    EXPECT_EQ(readJournal(readFile(journals().front())).changes.size(), 1u);

    // A save writes the changes: the journal goes.
    prompter.expect(msg::kWarningCaption, Prompter::Answer::Yes);
    triggerMenu(dlg::ID_FILE_SAVE);
    EXPECT_TRUE(journals().empty());

    // A close answered No lets the changes go, and the journal with them.
    click(dlg::IDC_BTN_ADD);
    EXPECT_EQ(journals().size(), 1u);
    prompter.expect(msg::kQuestionCaption, Prompter::Answer::No);
    click(dlg::IDCANCEL);
    EXPECT_FALSE(windowOpen());
    EXPECT_TRUE(journals().empty());
}

TEST_F(EditJournalWindowTest, ReloadAnsweredNoRemovesTheJournalAndCancelKeepsIt)
{
    startOnDeck();
    click(dlg::IDC_BTN_ADD);
    ASSERT_EQ(journals().size(), 1u);
    prompter.expect(msg::kQuestionCaption, Prompter::Answer::Cancel);
    click(dlg::IDC_BTN_RELOAD);
    EXPECT_EQ(journals().size(), 1u);
    prompter.expect(msg::kQuestionCaption, Prompter::Answer::No);
    click(dlg::IDC_BTN_RELOAD);
    EXPECT_EQ(listLines(), deck::lines());
    EXPECT_TRUE(journals().empty());
}

// ---- recovery of a journal left by an editor that ended ---------------------

TEST_F(EditJournalWindowTest, YesReplaysTheChangesAndTheFormAsOneStep)
{
    LineFields form;
    form.equation = "* HALF TYPED";
    const std::string path = leaveJournal(endedEditor(), deckBase(), form);
    const std::string deckBytes = readFile(install.deckPath());

    prompter.expect(msg::kRecoveryCaption, Prompter::Answer::Yes);
    CDIZaRuviDlg &w = startOnDeck();
    ASSERT_FALSE(prompter.shown().empty());
    const auto &box = prompter.shown().front();
    EXPECT_EQ(box.text.rfind(install.deckPath() + " has unsaved changes from an editor that ended "
                                                  "without saving them (2 changes, the last at ",
                             0),
              0u)
        << box.text;
    EXPECT_TRUE(box.text.ends_with(").\n\nRecover them?")) << box.text;
    EXPECT_EQ(box.buttons, Prompter::Buttons::YesNoCancel);
    EXPECT_EQ(box.icon, Prompter::Icon::Question);
    EXPECT_EQ(box.owner, Prompter::Owner::MainWindow);

    EXPECT_EQ(listLines(), journalLines());
    EXPECT_EQ(equationText(), QStringLiteral("* HALF TYPED"));
    EXPECT_TRUE(w.formChangeMark()->isVisibleTo(&w));
    EXPECT_EQ(g_bModified, 1);
    EXPECT_EQ(readFile(install.deckPath()), deckBytes) << "nothing written to the deck";
    // The changes moved into this editor's own journal.
    EXPECT_FALSE(exists(path));
    ASSERT_EQ(journals().size(), 1u);
    EXPECT_EQ(journals().front(), w.journal().path());
    EXPECT_EQ(readJournal(readFile(w.journal().path())).changes.size(), 2u);

    // One step undoes the whole recovery, back to the deck as on disk.
    EXPECT_EQ(w.history().stack().count(), 1);
    prompter.expect(msg::kQuestionCaption, Prompter::Answer::Yes); // the form's typing
    w.history().undoAction()->trigger();
    EXPECT_EQ(listLines(), deck::lines());
    EXPECT_EQ(g_bModified, 0);
    EXPECT_TRUE(journals().empty());
}

TEST_F(EditJournalWindowTest, NoSetsTheJournalAsideAndCancelAsksAgainNextTime)
{
    const std::string path = leaveJournal(endedEditor(), deckBase());
    const std::string bytes = readFile(path);

    prompter.expect(msg::kRecoveryCaption, Prompter::Answer::Cancel);
    startOnDeck();
    EXPECT_EQ(listLines(), deck::lines());
    EXPECT_EQ(g_bModified, 0);
    EXPECT_EQ(readFile(path), bytes) << "left where it was";

    prompter.expect(msg::kRecoveryCaption, Prompter::Answer::No);
    startOnDeck();
    EXPECT_EQ(listLines(), deck::lines());
    EXPECT_EQ(g_bModified, 0);
    EXPECT_FALSE(exists(path));
    ASSERT_EQ(kept().size(), 1u);
    EXPECT_EQ(readFile(kept().front()), bytes);

    // Set aside, it is not offered again; kept for 30 days, then pruned.
    startOnDeck();
    EXPECT_EQ(kept().size(), 1u);
    stdfs::last_write_time(kept().front(),
                           stdfs::file_time_type::clock::now() - std::chrono::hours(24 * 31));
    startOnDeck();
    EXPECT_TRUE(kept().empty());
}

TEST_F(EditJournalWindowTest, ADeckChangedSinceIsToldAndTheJournalKept)
{
    const std::string path = leaveJournal(endedEditor(), deckBase());
    const std::string bytes = readFile(path);
    install.writeDeck(deck::text() + "* SAVED ELSEWHERE\n");

    prompter.expect(msg::kRecoveryCaption, Prompter::Answer::Ok);
    startOnDeck();
    ASSERT_EQ(kept().size(), 1u);
    EXPECT_EQ(readFile(kept().front()), bytes);
    EXPECT_FALSE(exists(path));
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].text,
              msg::format(msg::kRecoveryFileChangedFormat, {install.deckPath(), kept().front()}));
    EXPECT_EQ(prompter.shown()[0].buttons, Prompter::Buttons::Ok);
    EXPECT_EQ(prompter.shown()[0].icon, Prompter::Icon::Exclamation);
    EXPECT_EQ(listLines().size(), deck::lines().size() + 1);
    EXPECT_EQ(g_bModified, 0);
}

TEST_F(EditJournalWindowTest, ADamagedJournalIsToldAndKeptAside)
{
    struct Case
    {
        const char *name;
        std::function<std::string(std::string)> damage;
    };
    const Case cases[] = {
        {"a byte of its first record changed",
         [](std::string bytes) {
             bytes[bytes.find("* ADDED")] = '#';
             return bytes;
         }},
        {"another program's file",
         [](const std::string &) { return std::string("hello\nworld\n"); }},
        {"changes that do not fit the deck",
         [](const std::string &bytes) {
             // A replace of a line the deck does not hold there, well framed.
             JournalChange change;
             change.kind = JournalChange::Kind::Replace;
             change.row = 1;
             change.before = "NOT THIS LINE";
             change.after = "X";
             return bytes + journalRecord(change);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string &old : kept())
            stdfs::remove(old);
        const std::string path = leaveJournal(endedEditor(), deckBase());
        const std::string damaged = c.damage(readFile(path));
        writeFile(path, damaged);
        // Bytes that cannot be read are not offered; ones that do not fit
        // are found when replayed.
        const bool offered = std::string(c.name) == "changes that do not fit the deck";
        if (offered)
            prompter.expect(msg::kRecoveryCaption, Prompter::Answer::Yes);
        prompter.expect(msg::kRecoveryCaption, Prompter::Answer::Ok);
        prompter.forget();
        startOnDeck();
        EXPECT_EQ(listLines(), deck::lines());
        EXPECT_EQ(g_bModified, 0);
        EXPECT_FALSE(exists(path));
        ASSERT_EQ(kept().size(), 1u);
        EXPECT_EQ(readFile(kept().front()), damaged);
        const std::string told = prompter.shown().back().text;
        EXPECT_NE(told.find("but they cannot be read: "), std::string::npos) << told;
        EXPECT_NE(told.find(kept().front()), std::string::npos) << told;
    }
}

TEST_F(EditJournalWindowTest, AJournalOfARunningEditorIsItsOwn)
{
    // Another editor on the same deck, still at work (this very process
    // stands for it): its journal is neither offered nor touched, and this
    // editor keeps its own beside it.
    const std::string theirs = leaveJournal(currentProcess(), deckBase());
    const std::string bytes = readFile(theirs);
    CDIZaRuviDlg &w = startOnDeck();
    EXPECT_EQ(listLines(), deck::lines());
    click(dlg::IDC_BTN_ADD);
    ASSERT_TRUE(w.journal().active());
    EXPECT_NE(w.journal().path(), theirs);
    EXPECT_EQ(readFile(theirs), bytes);
    EXPECT_EQ(journals().size(), 2u);
    prompter.expect(msg::kQuestionCaption, Prompter::Answer::No);
    click(dlg::IDCANCEL);
    EXPECT_EQ(readFile(theirs), bytes);
    EXPECT_EQ(journals(), std::vector<std::string>{theirs});
}

// The recovery question as the real message box shows it.
class RealRecoveryBoxTest : public EditJournalWindowTest
{
protected:
    void configure(DlgEnvironment &environment) override { environment.prompter = &real; }
    QtPrompter real;
};

TEST_F(RealRecoveryBoxTest, TheBoxIsTheQuestionOwnedByTheWindow)
{
    leaveJournal(endedEditor(), deckBase());
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QWidget *owner = nullptr;
    LeftoverBoxGuard leftovers;
    whenBoxShows(
        [](QMessageBox &box) { return box.windowTitle() == QLatin1String(msg::kRecoveryCaption); },
        [&](QMessageBox &box) {
            text = box.text();
            icon = box.icon();
            buttons = box.standardButtons();
            owner = box.parentWidget();
            box.button(QMessageBox::No)->click();
        });
    CDIZaRuviDlg &w = startOnDeck();
    EXPECT_FALSE(leftovers.answered());
    EXPECT_TRUE(text.startsWith(QString::fromStdString(install.deckPath()) +
                                QStringLiteral(" has unsaved changes from an editor that ended "
                                               "without saving them (2 changes, the last at ")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(").\n\nRecover them?"))) << text.toStdString();
    EXPECT_EQ(icon, QMessageBox::Question);
    EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(owner, &w);
    EXPECT_EQ(listLines(), deck::lines());
    EXPECT_EQ(kept().size(), 1u) << "No set the journal aside";
}

// ---- a real editor, really killed -------------------------------------------

// What the killed editor was told to do, and where to say what it did.
struct ChildPlan
{
    std::string sourceDir, eqnDir, deck, out;
};

class JournalKillChild : public WindowTest
{
};

// Run by the test below as a process of its own, which it kills.
TEST_F(JournalKillChild, EditsUntilKilled)
{
    const char *planText = std::getenv("DZ_JOURNAL_KILL_CHILD");
    if (!planText)
        GTEST_SKIP() << "the editor the kill test starts and kills";
    std::istringstream in(planText);
    ChildPlan plan;
    std::getline(in, plan.sourceDir);
    std::getline(in, plan.eqnDir);
    std::getline(in, plan.deck);
    std::getline(in, plan.out);
    registry.folders[kSourceDirKey] = {1, plan.sourceDir};
    registry.folders[kLineSizeEqnDirKey] = {1, plan.eqnDir};
    CDIZaRuviDlg &w = start(plan.deck + " linszeqn.rpn linszeqn.ctx");
    // Edits through the window's buttons, menu, list and fields: changes,
    // an undo, and typing left unapplied in the form. The last command is a
    // delete, so the journal ends with a change.
    doubleClickRow(1);
    retype(dlg::IDC_EDT_DESCRIPTION, QStringLiteral("PIPE RUN"));
    click(dlg::IDC_BTN_APPLY);
    click(dlg::IDC_BTN_ADD);
    typeInto(dlg::IDC_EDT_EQUATION, QStringLiteral("NEW NOTE"));
    click(dlg::IDC_BTN_APPLY);
    clickRow(0);
    click(dlg::IDC_BTN_INSERT);
    clickRow(3);
    click(dlg::IDC_BTN_COPY);
    w.history().undoAction()->trigger();
    doubleClickRow(1);
    typeInto(dlg::IDC_EDT_EQUATION, QStringLiteral(" DRAFT"));
    writeFile(plan.out + "/before-last", joinLines(listLines()));
    clickRow(4);
    click(dlg::IDC_BTN_DELETE);
    writeFile(plan.out + "/list", joinLines(listLines()));
    writeFile(plan.out + "/form", journalFormRecord(w.unappliedForm()));
    std::cout << "\nready" << std::endl;
    for (;;)
        QTest::qWait(1000);
}

// Starts a real editor on the install's deck, lets it edit, and ends it
// with `signal` once it is done; what it did is in `out`.
void runAndEndEditor(const TestInstall &install, const testsupport::ScratchFolder &out, int signal)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("DZ_JOURNAL_KILL_CHILD"),
                       QString::fromStdString(install.sourceDir() + "\n" +
                                              install.lineSizeEqnDir() + "\n" + install.deckPath() +
                                              "\n" + out.path().string()));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=JournalKillChild.EditsUntilKilled")});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray output;
    while (!output.contains("\nready\n") && child.waitForReadyRead(60000))
        output += child.readAllStandardOutput();
    ASSERT_TRUE(output.contains("\nready\n")) << output.toStdString();
    ASSERT_EQ(::kill(static_cast<pid_t>(child.processId()), signal), 0);
    ASSERT_TRUE(child.waitForFinished());
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
}

// A logout's SIGHUP and SIGTERM end the editor as a kill does: the journal
// stays, and the next start offers it.
TEST_F(EditJournalWindowTest, AfterSigtermOrSighupTheNextStartOffersTheChanges)
{
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(::strsignal(signal));
        testsupport::ScratchFolder out;
        runAndEndEditor(install, out, signal);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(journals().size(), 1u);
        prompter.expect(msg::kRecoveryCaption, Prompter::Answer::Yes);
        CDIZaRuviDlg &w = startOnDeck();
        EXPECT_EQ(joinLines(listLines()), readFile(out.file("list")));
        EXPECT_EQ(readFile(install.deckPath()), deck::text());
        w.journal().discard();
        g_bModified = 0;
        EXPECT_TRUE(journals().empty());
        // The next editor is not asked whether to open a deck this one has open.
        closeWindow();
    }
}

TEST_F(EditJournalWindowTest, AfterAKillTheNextStartRecoversTheListByteForByte)
{
    testsupport::ScratchFolder out;
    runAndEndEditor(install, out, SIGKILL);
    if (HasFatalFailure())
        return;

    const std::string deckBytes = readFile(install.deckPath());
    const std::string expected = readFile(out.file("list"));
    const std::string beforeLast = readFile(out.file("before-last"));
    const std::string expectedForm = readFile(out.file("form"));
    ASSERT_NE(expected, joinLines(deck::lines()));
    ASSERT_EQ(journals().size(), 1u);
    const std::string path = journals().front();
    const std::string journal = readFile(path);
    const ReadJournal whole = readJournal(journal);
    ASSERT_EQ(whole.status, ReadJournal::Status::Ok);
    ASSERT_FALSE(whole.tornTail);
    ASSERT_TRUE(whole.form.has_value()) << "the typing left in the form";
    const std::string lastRecord = journalRecord(whole.changes.back());
    ASSERT_TRUE(journal.ends_with(lastRecord));
    const std::size_t lastStart = journal.size() - lastRecord.size();

    // The whole journal, then cut at every byte of its last record.
    for (std::size_t cut = journal.size(); cut >= lastStart; --cut) {
        SCOPED_TRACE("journal cut to " + std::to_string(cut) + " bytes");
        writeFile(path, journal.substr(0, cut));
        prompter.expect(msg::kRecoveryCaption, Prompter::Answer::Yes);
        prompter.forget();
        CDIZaRuviDlg &w = startOnDeck();
        const std::size_t changes = whole.changes.size() - (cut < journal.size() ? 1 : 0);
        ASSERT_EQ(prompter.shown().size(), 1u);
        EXPECT_NE(prompter.shown()[0].text.find("(" + std::to_string(changes) + " changes, "),
                  std::string::npos);
        EXPECT_EQ(joinLines(listLines()), cut == journal.size() ? expected : beforeLast);
        EXPECT_EQ(journalFormRecord(w.unappliedForm()), expectedForm);
        EXPECT_EQ(g_bModified, 1);
        EXPECT_EQ(readFile(install.deckPath()), deckBytes);
        EXPECT_FALSE(exists(path));
        w.journal().discard();
        g_bModified = 0; // the next start is a new process's
        if (cut == 0)
            break;
    }
}

} // namespace
#endif
