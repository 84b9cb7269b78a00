#pragma once

#include "deck/Paths.h"
#include "startup/StartupCore.h"
#include "tests/support/CardText.h"
#include "tests/support/FakeRegistry.h"
#include "tests/support/JoinLines.h"
#include "tests/support/ScratchFolder.h"
#include "ui/Prompter.h"
#include "ui/controls/LineListModel.h"
#include "ui/window/CDIZaRuviDlg.h"

#include <QPoint>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

class FieldEdit;
class QComboBox;
class QListView;
class QMessageBox;
class QPushButton;
class UpDownControl;

// Readable failure messages for texts.
void PrintTo(const QString &text, std::ostream *out);

namespace uitest {

// Answers the program's message boxes from a script and records every box.
// A box the script did not expect fails the test.
class ScriptedPrompter : public Prompter
{
public:
    struct Shown
    {
        std::string text;
        std::string caption;
        Buttons buttons;
        Icon icon;
        Owner owner;
        std::string details = {};
    };

    // The next box must carry `caption`; it is answered with `answer`, after
    // `whileShown` has run, as the user's doings while the box is open.
    void expect(std::string caption, Answer answer, std::function<void()> whileShown = {});
    Answer show(const std::string &text, const std::string &caption, Buttons buttons, Icon icon,
                Owner owner) override;
    Answer showWithDetails(const std::string &text, const std::string &details,
                           const std::string &caption, Buttons buttons, Icon icon,
                           Owner owner) override;

    const std::vector<Shown> &shown() const { return m_shown; }
    void forget() { m_shown.clear(); }
    // Fails the test when scripted answers were never asked for.
    void verifyDone();

private:
    struct Expected
    {
        std::string caption;
        Answer answer;
        std::function<void()> whileShown;
    };
    std::deque<Expected> m_script;
    std::vector<Shown> m_shown;
};

// The shared helpers, under the names these tests use.
using testsupport::card;
using testsupport::FakeRegistry;
using testsupport::joinLines;
using testsupport::readFile;
using testsupport::writeFile;

// A throw-away host install: SourceDir with the symbols file, LineSizeEqnDir
// with the master copy, and a data folder holding the deck.
class TestInstall
{
public:
    TestInstall();

    std::string sourceDir() const;
    std::string lineSizeEqnDir() const;
    std::string deckPath() const;
    std::string masterPath() const;
    std::string symbolsPath() const;

    void writeDeck(const std::string &bytes) const;
    void writeSymbols(const std::string &bytes) const;
    void writeMaster(const std::string &bytes) const;

private:
    testsupport::ScratchFolder m_root;
};

// Lines of the small deck most tests start from.
namespace deck {
inline const std::string kComment = "* LINE SIZE EQUATIONS";
std::string descriptor(); // L0010D, PIPE LENGTH, I-P, MIN=1, MAX=24
inline const std::string kEquation = "L0010E A+B";
inline const std::string kSecondComment = "* END";
std::vector<std::string> lines();
std::string text();
} // namespace deck

// Input as the window system delivers it: through the top-level window, so
// that a modal box blocks it, the pointer's target is found under the point,
// and the focus follows the widgets' policies.
// A click at `at` in `target` (its centre by default).
void clickThroughWindowSystem(QWidget *target, std::optional<QPoint> at = std::nullopt,
                              Qt::MouseButton button = Qt::LeftButton);
// One turn of the mouse wheel over the centre of `target`, with the pointer
// there (120 is one notch away from the user).
void wheelThroughWindowSystem(QWidget *target, int angleDelta);

// Runs `action` once, from the event loop, on the first shown message box
// that `matches`; the box's own loop runs meanwhile. Fails the test when no
// such box shows within five seconds.
void whenBoxShows(std::function<bool(QMessageBox &)> matches,
                  std::function<void(QMessageBox &)> action);
// The message boxes on the screen.
std::vector<QMessageBox *> shownBoxes();

// While it lives, answers a message box that stays on the screen unanswered
// for three seconds or more with the answer that changes least, so that a
// fault leaves a failed test instead of a hung one.
class LeftoverBoxGuard
{
public:
    LeftoverBoxGuard();
    ~LeftoverBoxGuard();
    LeftoverBoxGuard(const LeftoverBoxGuard &) = delete;
    LeftoverBoxGuard &operator=(const LeftoverBoxGuard &) = delete;

    // Whether it had to answer a box.
    bool answered() const { return m_answered; }

private:
    std::unique_ptr<QObject> m_timer;
    std::vector<QMessageBox *> m_seen;
    bool m_answered = false;
};

// Which of the form's fields are enabled, as a set of names:
// RefNo DataType Description Units Min Max Equation.
std::string enabledFields(CDIZaRuviDlg &window);
inline const std::string kCommentFields = "Equation";
inline const std::string kItemFields = "RefNo DataType Description Units Min Max";
inline const std::string kEquationFields = "RefNo DataType Units Min Max Equation";

// The form's values, comparable as a whole.
struct FormSnapshot
{
    QString cardType;
    QString refNo;
    int dataType;
    QString description;
    int units;
    QString min;
    QString max;
    QString equation;
    std::string enabled;
    bool operator==(const FormSnapshot &) const = default;
};
void PrintTo(const FormSnapshot &form, std::ostream *out);

// Starts the main window on a test install and drives it through its real
// widgets. The globals are reset around every test and the window is gone
// at its end.
class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the window with `commandLine` (the text after the program
    // path), runs its initialisation and shows it.
    CDIZaRuviDlg &start(const std::string &commandLine);
    // The same with the deck's path and the host's usual extra names.
    CDIZaRuviDlg &startOnDeck();
    CDIZaRuviDlg &window() { return *m_window; }
    // The window goes, as one the user closed: what it keeps on disk while
    // it is open (the mark of its deck) goes with it.
    void closeWindow();
    // Fills in more of the window's surroundings (the runner, the pause, the
    // printer choice, the save's file system) before start() creates it.
    virtual void configure(DlgEnvironment &environment) { (void)environment; }
    // Makes the window the active one, so the keyboard focus really moves.
    void activate();
    bool windowOpen() const;

    QWidget *control(int id);
    FieldEdit *field(int id);
    QComboBox *box(int id);
    QPushButton *button(int id);
    QListView *list();
    UpDownControl *upDown(int id);

    void click(int buttonId);
    void triggerMenu(int command);
    // A single click on a row of the line list, and a double click.
    void clickRow(int row);
    void doubleClickRow(int row);
    // The user's choice of an item in a drop-down list, through its open
    // list and the Enter key.
    void choose(int boxId, int item);
    // Types into a field as the keyboard does.
    void typeInto(int fieldId, const QString &text);
    // Selects all of a field's text and types over it.
    void retype(int fieldId, const QString &text);

    std::vector<std::string> listLines();
    FormSnapshot form();
    QString equationText();
    int caret();

    TestInstall install;
    FakeRegistry registry;
    ScriptedPrompter prompter;
    std::vector<int> exitCodes;
    std::vector<std::uint64_t> helpRequests;

private:
    std::unique_ptr<CDIZaRuviDlg> m_window;
    QString m_savedCurrentDir;
};

} // namespace uitest
