/*
 * Runs the program's main dialog inside a test and replaces the parts that would reach outside it.
 * SetUp writes the input files and folder settings, start then builds and shows the dialog on an
 * environment pointing at the fixture's own registry, prompter and recorders, and TearDown takes
 * the window down before it checks the prompter's script. Between these, a test acts through
 * simulated clicks and keys and reads the outcome back from the controls, the line model or the
 * recorded calls. Message boxes take two routes: those asked for through the prompter are answered
 * from a queue, while real QMessageBox windows are found by timers that poll the top-level
 * widgets.
 */
#include "tests/ui/UiTestSupport.h"

#include "ui/Globals.h"
#include "ui/controls/FieldEdit.h"
#include "ui/controls/UpDownControl.h"
#include "ui/window/DialogTemplate.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include <algorithm>
#include <filesystem>
#include <ostream>

// GoogleTest finds this overload by argument-dependent lookup, so it has to stand in the namespace
// of QString and not in uitest.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace uitest {

// ---- input through the window system ---------------------------------------

void clickThroughWindowSystem(QWidget *target, std::optional<QPoint> at, Qt::MouseButton button)
{
    // The event goes to the native window in that window's coordinates, so Qt itself picks the
    // widget that receives it. The point passed in counts from the target's own corner; without
    // one the middle of the target is clicked.
    QWidget *top = target->window();
    // There is no window handle before the window is first shown. The assertion leaves only this
    // function, so the calling test runs on after the failure.
    ASSERT_NE(top->windowHandle(), nullptr) << "the window is not shown";
    QTest::mouseClick(top->windowHandle(), button, {},
                      target->mapTo(top, at.value_or(target->rect().center())));
}

void wheelThroughWindowSystem(QWidget *target, int angleDelta)
{
    QWidget *top = target->window();
    ASSERT_NE(top->windowHandle(), nullptr) << "the window is not shown";
    const QPointF local = target->mapTo(top, target->rect().center());
    // The pixel delta is left empty and only the vertical angle is set. Qt counts it in eighths of
    // a degree, so 120 is one notch of a common wheel, turned away from the user.
    QWheelEvent wheel(local, top->mapToGlobal(local), QPoint(), QPoint(0, angleDelta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // As the window system sends it: to the window, which finds the widget
    // under the pointer and lets the event travel up from there (sendEvent
    // would mark it as the program's own, which goes to one widget only).
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QCoreApplication::instance()->notify(top->windowHandle(), &wheel);
}

// Returns at once, so it has to be called before the step that opens the box: a modal box blocks
// its caller, and the timer then fires from the box's own event loop.
void whenBoxShows(std::function<bool(QMessageBox &)> matches,
                  std::function<void(QMessageBox &)> action)
{
    auto *poll = new QTimer;
    // The lambda's call operator is const, so the running total lives behind a shared pointer that
    // it can still write through.
    auto waited = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll,
                     [poll, waited, matches = std::move(matches), action = std::move(action)] {
                         for (QMessageBox *box : shownBoxes()) {
                             if (matches(*box)) {
                                 // The timer stops before the action runs, since the action may
                                 // itself spin an event loop in which a further tick would run it
                                 // a second time. Deletion is deferred because the running lambda
                                 // belongs to the timer's connection.
                                 poll->stop();
                                 poll->deleteLater();
                                 action(*box);
                                 return;
                             }
                         }
                         *waited += poll->interval();
                         // Ticks are added up, not clock time: at 10 ms each, the 501st brings the
                         // total to 5010 and fails the test. Time in which no event loop runs does
                         // not count.
                         if (*waited > 5000) {
                             poll->stop();
                             poll->deleteLater();
                             ADD_FAILURE() << "the expected message box did not show";
                         }
                     });
    poll->start(10);
}

std::vector<QMessageBox *> shownBoxes()
{
    std::vector<QMessageBox *> boxes;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            boxes.push_back(box);
    }
    return boxes;
}

// A box is answered only when two rounds in a row find it, so one that a test deals with quickly
// is left alone. With rounds 3 seconds apart, a box opened 1 second after a round is noted 2
// seconds later and answered 3 seconds after that.
LeftoverBoxGuard::LeftoverBoxGuard()
{
    auto *timer = new QTimer;
    m_timer.reset(timer);
    QObject::connect(timer, &QTimer::timeout, timer, [this] {
        const std::vector<QMessageBox *> shown = shownBoxes();
        for (QMessageBox *box : shown) {
            if (std::find(m_seen.begin(), m_seen.end(), box) == m_seen.end())
                continue;
            m_answered = true;
            // Cancel is preferred, then No, then Ok. A box with none of these is hidden, so that
            // it cannot hold up the test run.
            QAbstractButton *least = box->button(QMessageBox::Cancel);
            if (!least)
                least = box->button(QMessageBox::No);
            if (!least)
                least = box->button(QMessageBox::Ok);
            if (least)
                least->click();
            else
                box->hide();
        }
        // The earlier round's pointers are only compared, never followed, as their boxes may be
        // gone by now.
        m_seen = shown;
    });
    timer->start(3000);
}

LeftoverBoxGuard::~LeftoverBoxGuard() = default;

// ---- prompter --------------------------------------------------------------

void ScriptedPrompter::expect(std::string caption, Answer answer, std::function<void()> whileShown)
{
    // Answers are used up in the order they were added, one for each box.
    m_script.push_back({std::move(caption), answer, std::move(whileShown)});
}

Prompter::Answer ScriptedPrompter::show(const std::string &text, const std::string &caption,
                                        Buttons buttons, Icon icon, Owner owner)
{
    // The box is recorded before the script is consulted, so an unexpected one appears in the
    // record too.
    m_shown.push_back({text, caption, buttons, icon, owner});
    if (m_script.empty()) {
        ADD_FAILURE() << "Unexpected message box \"" << caption << "\": " << text;
        return leastChangingAnswer(buttons);
    }
    // The entry is copied and removed before whileShown runs: that callback may bring up another
    // box, which must meet the next entry, or add entries of its own.
    const Expected expected = m_script.front();
    m_script.pop_front();
    // A wrong caption fails the test but still uses up the entry and returns its answer, so the
    // program under test can carry on.
    EXPECT_EQ(caption, expected.caption) << "message box text: " << text;
    if (expected.whileShown)
        expected.whileShown();
    return expected.answer;
}

Prompter::Answer ScriptedPrompter::showWithDetails(const std::string &text,
                                                   const std::string &details,
                                                   const std::string &caption, Buttons buttons,
                                                   Icon icon, Owner owner)
{
    const Answer answer = show(text, caption, buttons, icon, owner);
    // The details are added once show has returned, so whileShown runs before they are in the
    // record.
    m_shown.back().details = details;
    return answer;
}

void ScriptedPrompter::verifyDone()
{
    for (const Expected &expected : m_script)
        ADD_FAILURE() << "A message box \"" << expected.caption
                      << "\" was expected but never shown";
    // Emptied so that a second call does not report the same boxes again.
    m_script.clear();
}

// ---- files -----------------------------------------------------------------

TestInstall::TestInstall()
{
    // The write functions put their files into these folders, so the folders have to exist first.
    for (const char *folder : {"source", "eqn", "data"})
        std::filesystem::create_directory(m_root.path() / folder);
}

std::string TestInstall::sourceDir() const
{
    return (m_root.path() / "source").string();
}

std::string TestInstall::lineSizeEqnDir() const
{
    return (m_root.path() / "eqn").string();
}

std::string TestInstall::deckPath() const
{
    return (m_root.path() / "data" / "DECK.DAT").string();
}

std::string TestInstall::masterPath() const
{
    return (m_root.path() / "eqn" / "LINSZEQN.DAT").string();
}

std::string TestInstall::symbolsPath() const
{
    return (m_root.path() / "source" / "QZEq_sym.fil").string();
}

void TestInstall::writeDeck(const std::string &bytes) const
{
    writeFile(deckPath(), bytes);
}

void TestInstall::writeSymbols(const std::string &bytes) const
{
    writeFile(symbolsPath(), bytes);
}

void TestInstall::writeMaster(const std::string &bytes) const
{
    writeFile(masterPath(), bytes);
}

namespace deck {

std::string descriptor()
{
    return card({{1, "L0010D"}, {8, "PIPE LENGTH"}, {33, "I-P"}, {40, "MIN=1"}, {49, "MAX=24"}});
}

// The descriptor is at index 1 and the equation at index 2, counted from 0.
std::vector<std::string> lines()
{
    return {kComment, descriptor(), kEquation, kSecondComment};
}

std::string text()
{
    return joinLines(lines());
}

} // namespace deck

// ---- form ------------------------------------------------------------------

std::string enabledFields(CDIZaRuviDlg &window)
{
    // The names come out in the order of this table, whatever the layout of the window: with only
    // Units and Min enabled the result is "Units Min", and with nothing enabled it is empty.
    static const std::pair<int, const char *> fields[] = {{dlg::IDC_EDT_REF_NO, "RefNo"},
                                                          {dlg::IDC_CBO_DATA_TYPE, "DataType"},
                                                          {dlg::IDC_EDT_DESCRIPTION, "Description"},
                                                          {dlg::IDC_CBO_UNITS, "Units"},
                                                          {dlg::IDC_EDT_MIN, "Min"},
                                                          {dlg::IDC_EDT_MAX, "Max"},
                                                          {dlg::IDC_EDT_EQUATION, "Equation"}};
    std::string names;
    for (const auto &[id, name] : fields) {
        if (!window.control(id)->isEnabled())
            continue;
        if (!names.empty())
            names += ' ';
        names += name;
    }
    return names;
}

void PrintTo(const FormSnapshot &form, std::ostream *out)
{
    *out << "{card type \"" << form.cardType.toStdString() << "\", ref \""
         << form.refNo.toStdString() << "\", data type " << form.dataType << ", description \""
         << form.description.toStdString() << "\", units " << form.units << ", min \""
         << form.min.toStdString() << "\", max \"" << form.max.toStdString() << "\", equation \""
         << form.equation.toStdString() << "\", enabled: " << form.enabled << "}";
}

// ---- window fixture --------------------------------------------------------

namespace {

// Called both before and after each test, because these globals outlive the window and would carry
// one test's state into the next.
void resetGlobals()
{
    g_bModified = 0;
    g_szInputFile.clear();
    g_szLineSizeEqnDir.clear();
}

} // namespace

// No window is opened here, so a test can still change the files or the registry before it calls
// start.
void WindowTest::SetUp()
{
    resetGlobals();
    m_savedCurrentDir = QDir::currentPath();
    registry.folders[kSourceDirKey] = {1, install.sourceDir()};
    registry.folders[kLineSizeEqnDirKey] = {1, install.lineSizeEqnDir()};
    install.writeDeck(deck::text());
    install.writeMaster("OLD MASTER\n");
    install.writeSymbols(joinLines({"; operands", "DIA pipe diameter", "LEN pipe length"}));
}

// Does nothing when no window is open. Afterwards the helpers that reach through m_window must not
// be used until start is called again.
void WindowTest::closeWindow()
{
    if (m_window) {
        m_window->hide();
        m_window.reset();
    }
}

void WindowTest::TearDown()
{
    // The window goes first, as its environment points to the prompter, the registry and other
    // members of this fixture.
    closeWindow();
    prompter.verifyDone();
    QDir::setCurrent(m_savedCurrentDir);
    resetGlobals();
}

CDIZaRuviDlg &WindowTest::start(const std::string &commandLine)
{
    // The real parts but those that would leave the test: the registry, the
    // boxes, the exit and help are recorded, and a print dialog no test
    // asked for fails the test instead of waiting for a user.
    DlgEnvironment environment = makeDlgEnvironment(commandLine, false);
    environment.registry = &registry;
    environment.prompter = &prompter;
    environment.exitProcess = [this](int code) { exitCodes.push_back(code); };
    environment.winHelp = [this](std::uint64_t context) { helpRequests.push_back(context); };
    environment.choosePrinter = [](QPrinter &, const QString &title) {
        ADD_FAILURE() << "Unexpected print dialog \"" << title.toStdString() << "\"";
        return false;
    };
    // Runs after the defaults are in place and before the environment is moved into the dialog, so
    // a test's own settings win.
    configure(environment);
    m_window = std::make_unique<CDIZaRuviDlg>(std::move(environment));
    m_window->OnInitDialog();
    m_window->show();
    return *m_window;
}

CDIZaRuviDlg &WindowTest::startOnDeck()
{
    return start(install.deckPath() + " linszeqn.rpn linszeqn.ctx");
}

void WindowTest::activate()
{
    m_window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
}

// False before start, after closeWindow, and also when the window exists but has been hidden.
bool WindowTest::windowOpen() const
{
    return m_window && m_window->isVisible();
}

QWidget *WindowTest::control(int id)
{
    QWidget *widget = m_window->control(id);
    // A missing control fails the test, yet null is still returned.
    EXPECT_NE(widget, nullptr) << "no control " << id;
    return widget;
}

FieldEdit *WindowTest::field(int id)
{
    // The cast gives null when the control is of another class, as it does in the other typed
    // getters below.
    return qobject_cast<FieldEdit *>(control(id));
}

QComboBox *WindowTest::box(int id)
{
    return qobject_cast<QComboBox *>(control(id));
}

QPushButton *WindowTest::button(int id)
{
    return qobject_cast<QPushButton *>(control(id));
}

QListView *WindowTest::list()
{
    return qobject_cast<QListView *>(control(dlg::IDC_LST_LINES));
}

UpDownControl *WindowTest::upDown(int id)
{
    return qobject_cast<UpDownControl *>(control(id));
}

void WindowTest::click(int buttonId)
{
    QPushButton *pushButton = button(buttonId);
    ASSERT_NE(pushButton, nullptr);
    QTest::mouseClick(pushButton, Qt::LeftButton);
}

void WindowTest::triggerMenu(int command)
{
    QAction *action = m_window->menuAction(command);
    ASSERT_NE(action, nullptr) << "no menu item " << command;
    // Triggering a disabled action does nothing in Qt, so without this check the test would go on
    // as if the command had run.
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
}

void WindowTest::clickRow(int row)
{
    const QModelIndex index = list()->model()->index(row, 0);
    // A row scrolled out of view has its rectangle outside the viewport, where a click would miss
    // it. The rectangle is in viewport coordinates, hence the click on the viewport and not on the
    // list.
    list()->scrollTo(index);
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualRect(index).center());
}

void WindowTest::doubleClickRow(int row)
{
    const QModelIndex index = list()->model()->index(row, 0);
    list()->scrollTo(index);
    // What the window system delivers for a double click: press, release,
    // double click, release.
    const QPoint at = list()->visualRect(index).center();
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list()->viewport(), Qt::LeftButton, {}, at);
}

void WindowTest::choose(int boxId, int item)
{
    QComboBox *combo = box(boxId);
    ASSERT_TRUE(combo->isEnabled()) << "box " << boxId << " is disabled";
    // Picking through the popup makes the box emit the signals of a user's choice, which
    // setCurrentIndex alone would not. For item 2 the keys are Home, Down, Down, Return.
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    QTest::keyClick(view, Qt::Key_Home);
    for (int i = 0; i < item; ++i)
        QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    // Catches a key that did not move the selection by exactly one item.
    ASSERT_EQ(combo->currentIndex(), item);
}

void WindowTest::typeInto(int fieldId, const QString &text)
{
    QTest::keyClicks(field(fieldId), text);
}

// Selecting everything first lets the first typed character replace the old text, where typeInto
// adds at the caret. With an empty text no key follows, and the old content stays.
void WindowTest::retype(int fieldId, const QString &text)
{
    QTest::keyClick(field(fieldId), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field(fieldId), text);
}

std::vector<std::string> WindowTest::listLines()
{
    return m_window->lineModel().lines().lines();
}

FormSnapshot WindowTest::form()
{
    // The values are listed in the member order of FormSnapshot. Data type and units are taken as
    // indexes, -1 when nothing is chosen.
    return {box(dlg::IDC_CBO_CARD_TYPE)->currentText(),
            field(dlg::IDC_EDT_REF_NO)->text(),
            box(dlg::IDC_CBO_DATA_TYPE)->currentIndex(),
            field(dlg::IDC_EDT_DESCRIPTION)->text(),
            box(dlg::IDC_CBO_UNITS)->currentIndex(),
            field(dlg::IDC_EDT_MIN)->text(),
            field(dlg::IDC_EDT_MAX)->text(),
            field(dlg::IDC_EDT_EQUATION)->text(),
            enabledFields(*m_window)};
}

QString WindowTest::equationText()
{
    return field(dlg::IDC_EDT_EQUATION)->text();
}

int WindowTest::caret()
{
    return field(dlg::IDC_EDT_EQUATION)->cursorPosition();
}

} // namespace uitest
