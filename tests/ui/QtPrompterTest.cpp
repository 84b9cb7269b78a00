/*
 * Puts real message boxes up over a live dialog and checks their modality, answers, details text,
 * mouse pointer, default button and what becomes of them when the dialog goes first. A prompter
 * call returns only after its box has been answered or has gone, so each test first registers a
 * handler with whenBoxShows and then makes the call. The handler picks the box by its caption,
 * acts on it from inside the call, and leaves what it saw in locals captured by reference for the
 * checks afterwards. The dialog, its button and the click count belong to the fixture, which the
 * table-driven suites extend with their rows.
 */
#include "ui/desktop/QtPrompter.h"

#include "tests/support/Printing.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/desktop/BusyCursor.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace uitest;

namespace {

// Both the caption given to the prompter and the text the handlers match on; with two different
// strings no handler would find its box.
const char *const kCaption = "DIZaRuvi Question";

// The program's message boxes as the user meets them: a main window with one
// button that counts its clicks, and the real prompter.
class QtPrompterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QDialog>();
        window->resize(200, 100);
        button = new QPushButton(QStringLiteral("Add"), window.get());
        button->setGeometry(20, 20, 80, 30);
        // The window is the connection's context object, so the connection ends when a test
        // destroys the window.
        QObject::connect(button, &QPushButton::clicked, window.get(), [this] { ++clicks; });
        window->show();
        // The clicks travel through the window system, so the window must be on screen before a
        // test sends one. A failure here ends the setup, and GoogleTest then skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        prompter.setMainWindow(window.get());
    }

    void TearDown() override
    {
        // No box is left behind.
        EXPECT_TRUE(shownBoxes().empty());
        EXPECT_FALSE(leftovers.answered()) << "a box stayed open without an answer";
    }

    // What a box showed as, seen from inside its own loop.
    struct Seen
    {
        bool anyModal = false;
        bool theBoxIsTheActiveModal = false;
        QWidget *parent = nullptr;
        Qt::WindowModality modality = Qt::NonModal;
        // Starts as the opposite of what the ownerless test expects, as does the click count
        // below. The other defaults equal that test's expectations, so these two are what show
        // that the handler ran.
        bool staysOnTop = false;
        int clicksOnTheWindow = 0;
    };

    // Shows a box through the prompter; while it is open, clicks the
    // window's button, then answers with `answer`.
    std::pair<Prompter::Answer, Seen> showAndAnswer(Prompter::Owner owner,
                                                    QMessageBox::StandardButton answer)
    {
        Seen seen;
        whenBoxShows([](QMessageBox &box) { return box.windowTitle() == kCaption; },
                     [&](QMessageBox &box) {
                         // Kept apart from the next field: an ownerless box must leave no modal
                         // widget at all, while an owned one must be the modal widget itself.
                         seen.anyModal = QApplication::activeModalWidget() != nullptr;
                         seen.theBoxIsTheActiveModal = QApplication::activeModalWidget() == &box;
                         seen.parent = box.parentWidget();
                         seen.modality = box.windowModality();
                         seen.staysOnTop = box.windowFlags() & Qt::WindowStaysOnTopHint;
                         // Modality stops input on its way from the window system; calling the
                         // button's click() directly would count even under a modal box.
                         clickThroughWindowSystem(button);
                         // Read before the answering click, so it holds only what got through
                         // while the box was open.
                         seen.clicksOnTheWindow = clicks;
                         // The box is shown with Yes, No and Cancel, so `answer` has to be one of
                         // these; QMessageBox::button() gives null for a button the box lacks.
                         clickThroughWindowSystem(box.button(answer));
                     });
        const Prompter::Answer given =
            prompter.show("Do you wish to save the changes?", kCaption,
                          Prompter::Buttons::YesNoCancel, Prompter::Icon::Question, owner);
        return {given, seen};
    }

    // Declared before the prompter and so destroyed after it. It is null once a test has reset it.
    std::unique_ptr<QDialog> window;
    // Owned by the window as its Qt child, so it dangles once the window is destroyed.
    QPushButton *button = nullptr;
    int clicks = 0;
    QtPrompter prompter;
    LeftoverBoxGuard leftovers;
};

TEST_F(QtPrompterTest, ABoxOwnedByTheMainWindowIsModalToIt)
{
    const auto [answer, seen] = showAndAnswer(Prompter::Owner::MainWindow, QMessageBox::No);

    EXPECT_EQ(answer, Prompter::Answer::No);
    EXPECT_TRUE(seen.theBoxIsTheActiveModal);
    EXPECT_EQ(seen.parent, window.get());
    EXPECT_EQ(seen.modality, Qt::WindowModal);
    EXPECT_EQ(seen.clicksOnTheWindow, 0) << "the window took a click while its box was open";
    // Still zero after the box has closed: the blocked click was dropped, not held back and
    // delivered later.
    EXPECT_EQ(clicks, 0);
}

TEST_F(QtPrompterTest, ABoxWithoutAnOwnerLeavesTheMainWindowUsable)
{
    const auto [answer, seen] = showAndAnswer(Prompter::Owner::None, QMessageBox::Yes);

    EXPECT_EQ(answer, Prompter::Answer::Yes);
    EXPECT_FALSE(seen.anyModal);
    EXPECT_EQ(seen.parent, nullptr);
    EXPECT_EQ(seen.modality, Qt::NonModal);
    EXPECT_TRUE(seen.staysOnTop) << "it could fall behind the window it asks about";
    EXPECT_EQ(seen.clicksOnTheWindow, 1);
}

// The save's error box keeps its text and carries the cause behind its
// details button, in the real message box.
TEST_F(QtPrompterTest, DetailsGoBehindTheBoxsDetailsButton)
{
    // Copied out inside the handler, because the box is not there to be asked once the call
    // returns.
    QString text;
    QString details;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    whenBoxShows([](QMessageBox &box) { return box.windowTitle() == kCaption; },
                 [&](QMessageBox &box) {
                     text = box.text();
                     details = box.detailedText();
                     icon = box.icon();
                     clickThroughWindowSystem(box.button(QMessageBox::Ok));
                 });
    const Prompter::Answer answer = prompter.showWithDetails(
        "Error saving /data/DECK.DAT.",
        "Writing /data/DECK.DAT.Ab12Cd.tmp: No space left on device", kCaption,
        Prompter::Buttons::Ok, Prompter::Icon::Exclamation, Prompter::Owner::None);

    EXPECT_EQ(answer, Prompter::Answer::Ok);
    EXPECT_EQ(text, QStringLiteral("Error saving /data/DECK.DAT."));
    EXPECT_EQ(details,
              QStringLiteral("Writing /data/DECK.DAT.Ab12Cd.tmp: No space left on device"));
    EXPECT_EQ(icon, QMessageBox::Warning);
}

// A box shown in the middle of a long operation shows the normal pointer,
// whoever owns it; the operation's wait cursor comes back after it.
TEST_F(QtPrompterTest, ABoxInABusySpanShowsTheNormalPointer)
{
    for (const Prompter::Owner owner : {Prompter::Owner::MainWindow, Prompter::Owner::None}) {
        // Empty means no override cursor was set. An empty optional equals no shape, so the checks
        // below fail in that case too.
        std::optional<Qt::CursorShape> whileAsked;
        std::optional<Qt::CursorShape> afterwards;
        {
            // The inner scope ends the busy span before the last check, which expects no override
            // cursor to remain for the next owner's pass.
            const BusyCursor busy;
            whenBoxShows([](QMessageBox &box) { return box.windowTitle() == kCaption; },
                         [&](QMessageBox &box) {
                             if (const QCursor *cursor = QApplication::overrideCursor())
                                 whileAsked = cursor->shape();
                             clickThroughWindowSystem(box.button(QMessageBox::Yes));
                         });
            EXPECT_EQ(prompter.show("Do you wish to save the changes?", kCaption,
                                    Prompter::Buttons::YesNo, Prompter::Icon::Question, owner),
                      Prompter::Answer::Yes);
            if (const QCursor *cursor = QApplication::overrideCursor())
                afterwards = cursor->shape();
        }
        EXPECT_EQ(whileAsked, Qt::ArrowCursor) << static_cast<int>(owner);
        EXPECT_EQ(afterwards, Qt::WaitCursor) << static_cast<int>(owner);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// While a box without an owner is open the window can be closed; the box
// then goes, and its question is answered as the answer that changes least,
// even when the user had answered it just before.
enum class WindowEnd { Finished, FinishedAfterTheAnswer, Destroyed };

struct WindowEndRow
{
    const char *name;
    WindowEnd end;
    Prompter::Buttons buttons;
    Prompter::Answer expected;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing row would be printed as
// raw bytes.
void PrintTo(const WindowEndRow &row, std::ostream *out)
{
    *out << row.name;
}

// Takes the parameter through WithParamInterface because the fixture already derives from Test;
// TestWithParam would bring in a second Test base.
class OwnerlessBoxWindowEndTest : public QtPrompterTest,
                                  public ::testing::WithParamInterface<WindowEndRow>
{
};

TEST_P(OwnerlessBoxWindowEndTest, TheBoxGoesWithTheWindow)
{
    const WindowEndRow &row = GetParam();
    whenBoxShows([](QMessageBox &box) { return box.windowTitle() == kCaption; },
                 [&](QMessageBox &box) {
                     // The click and the window's end happen in one handler run, before show() can
                     // return. With Yes clicked and the window then finished, the YesNo row still
                     // expects No.
                     if (row.end == WindowEnd::FinishedAfterTheAnswer)
                         clickThroughWindowSystem(box.button(QMessageBox::Yes));
                     // Destroys the button along with the window, so nothing after this may click
                     // it.
                     if (row.end == WindowEnd::Destroyed)
                         window.reset();
                     else
                         window->done(QDialog::Rejected);
                 });

    const Prompter::Answer answer = prompter.show("Overwrite?", kCaption, row.buttons,
                                                  Prompter::Icon::Question, Prompter::Owner::None);

    EXPECT_EQ(answer, row.expected);
    EXPECT_TRUE(shownBoxes().empty());
}

// The answer that changes least is Cancel where the box offers it, and No where it has only Yes
// and No.
INSTANTIATE_TEST_SUITE_P(
    QtPrompter, OwnerlessBoxWindowEndTest,
    ::testing::Values(WindowEndRow{"Finished", WindowEnd::Finished, Prompter::Buttons::YesNoCancel,
                                   Prompter::Answer::Cancel},
                      WindowEndRow{"FinishedAfterTheAnswer", WindowEnd::FinishedAfterTheAnswer,
                                   Prompter::Buttons::YesNo, Prompter::Answer::No},
                      WindowEndRow{"Destroyed", WindowEnd::Destroyed, Prompter::Buttons::YesNo,
                                   Prompter::Answer::No}),
    testsupport::RowName());

// Enter presses the default button: Yes for the usual questions, No where a
// Yes would overwrite someone else's work.
struct EnterCase
{
    const char *name;
    Prompter::Buttons buttons;
    Prompter::Owner owner;
    Prompter::Answer enter;
};

class QtPrompterEnterTest : public QtPrompterTest, public ::testing::WithParamInterface<EnterCase>
{
};

TEST_P(QtPrompterEnterTest, EnterGivesTheDefaultAnswer)
{
    const EnterCase &row = GetParam();
    whenBoxShows([](QMessageBox &box) { return box.windowTitle() == kCaption; },
                 [](QMessageBox &box) {
                     // focusWidget() is null when nothing in the box has taken the focus; the key
                     // then goes to the box itself, and QDialog passes Return on to its default
                     // button.
                     QWidget *target = box.focusWidget() ? box.focusWidget() : &box;
                     QTest::keyClick(target, Qt::Key_Return);
                 });
    EXPECT_EQ(prompter.show("Overwrite it anyway?", kCaption, row.buttons,
                            Prompter::Icon::Exclamation, row.owner),
              row.enter);
}

// With three buttons the default is No and not Cancel, and the last row shows that an owner does
// not change the default.
INSTANTIATE_TEST_SUITE_P(
    Default, QtPrompterEnterTest,
    ::testing::Values(EnterCase{"YesNo", Prompter::Buttons::YesNo, Prompter::Owner::None,
                                Prompter::Answer::Yes},
                      EnterCase{"YesNoDefaultNo", Prompter::Buttons::YesNoDefaultNo,
                                Prompter::Owner::None, Prompter::Answer::No},
                      EnterCase{"YesNoCancelDefaultNo", Prompter::Buttons::YesNoCancelDefaultNo,
                                Prompter::Owner::None, Prompter::Answer::No},
                      EnterCase{"OwnedYesNoDefaultNo", Prompter::Buttons::YesNoDefaultNo,
                                Prompter::Owner::MainWindow, Prompter::Answer::No}),
    testsupport::RowName());

} // namespace
