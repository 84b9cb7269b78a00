/*
 * Checks that the wait cursor is up while the program works and down while it asks or reports. The
 * first tests use BusyCursor and NormalCursor directly; the window tests start real operations and
 * sample the cursor from inside them, through hooks on prompts, model resets, save calls and child
 * events. A sample is what overrideShape returns at that moment, with nullopt for no override, and
 * each operation must end at nullopt again.
 */
#include "tests/support/FaultyFileSystem.h"
#include "tests/ui/UiTestSupport.h"

#include "ui/Messages.h"
#include "ui/controls/LineListView.h"
#include "ui/desktop/BusyCursor.h"
#include "ui/navigation/DeckCheckWindow.h"
#include "ui/navigation/DeckNavigator.h"
#include "ui/safety/CompareWindow.h"
#include "ui/window/AddedMenu.h"
#include "ui/window/DialogTemplate.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <optional>
#include <stdexcept>
#include <vector>

using namespace uitest;

namespace {

using Shape = std::optional<Qt::CursorShape>;

// The cursor the program has put over its windows, if any.
Shape overrideShape()
{
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor ? Shape(cursor->shape()) : std::nullopt;
}

// ---- the helper ---------------------------------------------------------------

enum class Leave { AtTheEnd, EarlyReturn, Exception };

// An operation with a busy span, left the way `leave` says; notes the
// cursor inside.
void operation(Leave leave, Shape &inside)
{
    // The busy span is the lifetime of this object: its destructor runs on all three ways out, so
    // none of them has to reset the cursor.
    const BusyCursor busy;
    inside = overrideShape();
    if (leave == Leave::EarlyReturn)
        return;
    if (leave == Leave::Exception)
        throw std::runtime_error("the operation failed");
}

TEST(BusyCursorTest, TheWaitCursorGoesWhicheverWayTheOperationEnds)
{
    for (const Leave leave : {Leave::AtTheEnd, Leave::EarlyReturn, Leave::Exception}) {
        Shape inside;
        try {
            operation(leave, inside);
        } catch (const std::runtime_error &) {
        }
        EXPECT_EQ(inside, Qt::WaitCursor) << static_cast<int>(leave);
        EXPECT_EQ(overrideShape(), std::nullopt) << static_cast<int>(leave);
    }
}

TEST(BusyCursorTest, SpansNestAndABoxShowsTheNormalPointer)
{
    {
        const NormalCursor asking;
        EXPECT_EQ(overrideShape(), std::nullopt) << "no busy span: nothing changes";
    }
    try {
        const BusyCursor outer;
        {
            const BusyCursor inner;
            EXPECT_EQ(overrideShape(), Qt::WaitCursor);
        }
        EXPECT_EQ(overrideShape(), Qt::WaitCursor) << "the outer span is still busy";
        {
            const NormalCursor asking;
            EXPECT_EQ(overrideShape(), Qt::ArrowCursor);
        }
        EXPECT_EQ(overrideShape(), Qt::WaitCursor);
        // Unwinding destroys this one first and outer after it, so both are gone when the
        // exception is caught and no cursor is left over.
        const NormalCursor asking;
        throw std::runtime_error("the question's answer ended the operation");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(overrideShape(), std::nullopt);
}

// ---- the window's long operations ------------------------------------------------

// The window with its save going through a file system that reports each of
// its calls.
class BusyWindowTest : public WindowTest
{
protected:
    void configure(DlgEnvironment &environment) override { environment.saveFileSystem = &files; }

    // A hook that adds the cursor of the moment to `seen`.
    std::function<void()> noteInto(std::vector<Shape> &seen)
    {
        // The hook keeps a reference, so the vector must outlive each call of it. The cursor is
        // read when the hook runs, not when it is made.
        return [&seen] { seen.push_back(overrideShape()); };
    }

    testsupport::FaultyFileSystem files;
};

TEST_F(BusyWindowTest, ReloadIsBusyAfterItsQuestionAndNotAfterwards)
{
    startOnDeck();
    clickRow(1);
    // The deletion is the unsaved change that makes the reload ask. No drops it, so the list at
    // the end has all the lines of the deck again.
    click(dlg::IDC_BTN_DELETE);
    std::vector<Shape> asked;
    std::vector<Shape> loading;
    QObject::connect(&window().lineModel(), &QAbstractItemModel::modelReset, noteInto(loading));
    // Scripted before the click, because the question comes up and is answered while the click is
    // being handled.
    prompter.expect(msg::kQuestionCaption, Prompter::Answer::No, noteInto(asked));

    click(dlg::IDC_BTN_RELOAD);

    EXPECT_EQ(asked, std::vector<Shape>{std::nullopt});
    EXPECT_EQ(loading, std::vector<Shape>{Qt::WaitCursor});
    EXPECT_EQ(overrideShape(), std::nullopt);
    EXPECT_EQ(listLines(), deck::lines());
}

// A save that fails: its question before the busy span, its file calls in
// it, its error after it.
TEST_F(BusyWindowTest, SaveIsBusyWhileItWritesAndNotWhileItAsks)
{
    startOnDeck();
    files.failEvery(testsupport::SaveCall::Write);
    std::vector<Shape> asked;
    std::vector<Shape> told;
    std::vector<Shape> writing;
    files.watch = [&](testsupport::SaveCall) { writing.push_back(overrideShape()); };
    // Both prompts have the same caption, so their order tells them apart: first the one before
    // the write, answered Yes, then the error.
    prompter.expect(msg::kWarningCaption, Prompter::Answer::Yes, noteInto(asked));
    prompter.expect(msg::kWarningCaption, Prompter::Answer::Ok, noteInto(told));

    triggerMenu(dlg::ID_FILE_SAVE);

    ASSERT_EQ(prompter.shown().size(), 2u);
    EXPECT_EQ(prompter.shown()[1].text, "Error saving " + install.deckPath() + ".");
    EXPECT_EQ(asked, std::vector<Shape>{std::nullopt});
    EXPECT_EQ(told, std::vector<Shape>{std::nullopt});
    // The loop below would pass with no samples at all, so at least one file call must have been
    // seen.
    ASSERT_FALSE(writing.empty());
    for (const Shape &shape : writing)
        EXPECT_EQ(shape, Qt::WaitCursor);
    EXPECT_EQ(overrideShape(), std::nullopt);
}

TEST_F(BusyWindowTest, CheckDeckIsBusyWhileItChecks)
{
    startOnDeck();
    activate();
    DeckCheckWindow &check = window().navigator().checkWindow();
    std::vector<Shape> checking;
    QObject::connect(check.problemList()->model(), &QAbstractItemModel::modelReset,
                     noteInto(checking));

    QTest::keyClick(&window(), Qt::Key_F7);
    ASSERT_TRUE(check.isVisible());
    QTest::mouseClick(check.recheckButton(), Qt::LeftButton);

    // Each check resets the model once: the first sample comes from F7, the second from the
    // recheck button.
    EXPECT_EQ(checking, (std::vector<Shape>{Qt::WaitCursor, Qt::WaitCursor}));
    EXPECT_EQ(overrideShape(), std::nullopt);
    check.reject();
}

// Notes the cursor as the comparison window gets its contents.
class ContentsWatch : public QObject
{
public:
    std::vector<Shape> seen;

protected:
    // Children are added while the comparison window is being filled, which lets the test look
    // inside the operation. Installed on the application, the filter gets the events of other
    // objects too, and the cast picks out the window. Returning the base result lets each event go
    // on to its receiver.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded && qobject_cast<CompareWindow *>(watched))
            seen.push_back(overrideShape());
        return QObject::eventFilter(watched, event);
    }
};

TEST_F(BusyWindowTest, CompareWithSavedIsBusyWhileItCompares)
{
    startOnDeck();
    ContentsWatch watch;
    QCoreApplication::instance()->installEventFilter(&watch);

    triggerMenu(dlg::ID_FILE_COMPARE_WITH_SAVED);
    // Taken off before the checks, so that later events add no samples from outside the operation.
    QCoreApplication::instance()->removeEventFilter(&watch);

    ASSERT_FALSE(watch.seen.empty());
    for (const Shape &shape : watch.seen)
        EXPECT_EQ(shape, Qt::WaitCursor);
    EXPECT_EQ(overrideShape(), std::nullopt);
    for (CompareWindow *shown : window().findChildren<CompareWindow *>())
        shown->close();
}

} // namespace
