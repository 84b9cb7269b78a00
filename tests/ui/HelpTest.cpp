/*
 * Checks which help each request brings up, at two depths. The address tests build a whole
 * application, make one request in its window and compare the finished address that arrives at the
 * display handler; the others use the shared window fixture and read the context numbers collected
 * in helpRequests. Keys are sent to whatever holds the focus, so the window must be active and the
 * control focused first. The application and the About box run loops that block the test, so the
 * code that acts inside them is queued on a zero timer before the loop starts.
 */
#include "tests/ui/UiTestSupport.h"

#include "app/CDIZaRuviApp.h"
#include "host/HTMLHelpWrapper.h"
#include "tests/support/Printing.h"
#include "ui/Globals.h"
#include "ui/window/CAboutDlg.h"
#include "ui/window/DialogTemplate.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWhatsThis>

#include <cstdint>

using namespace uitest;

namespace {

// GoogleTest finds it by argument-dependent lookup, which the check cannot see.
using testsupport::PrintTo; // NOLINT(misc-unused-using-decls)

#ifdef _WIN32
const std::string kHelpPage = "Subsystems\\DIZaruvi\\DIZaruvi_CSH.htm";
const std::string kSeparator = "\\";
#else
const std::string kHelpPage = "Subsystems/DIZaruvi/DIZaruvi_CSH.htm";
const std::string kSeparator = "/";
#endif

// The number a help request puts into the address: the low 32 bits, signed.
std::int32_t addressNumber(std::uint64_t context)
{
    // The unsigned step drops the high half, then the signed cast reads bit 31 as the sign:
    // 0x80660414 is 2154169364 unsigned and comes out as -2140797932, the number expected for
    // Compile.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(context & 0xFFFFFFFFu));
}

// Keeps order and duplicates, so comparing the result with a one-element vector also proves that
// help was asked for exactly once.
std::vector<std::int32_t> addressNumbers(const std::vector<std::uint64_t> &contexts)
{
    std::vector<std::int32_t> numbers;
    for (std::uint64_t context : contexts)
        numbers.push_back(addressNumber(context));
    return numbers;
}

// ---- help from the window, through the application to the wrapper -----------

enum class Request { HelpButton, ContentsMenu, F1OnCompile, F1OnLineList, ContextHelpOnApply };

struct AddressRow
{
    const char *name;
    // Ends up as the 1 or 0 stored beside the folder. The folder text is stored in both cases, so
    // a false row also shows that the text alone does not get into the address.
    bool helpDirKnown;
    Request request;
    // Text, not a number, because it is compared as the end of the address, after the '#'.
    const char *number;
};

class HelpAddressTest : public WindowTest, public ::testing::WithParamInterface<AddressRow>
{
protected:
    void TearDown() override
    {
        // The handler refers to a vector local to the test body, which is gone by now, so it must
        // be dropped before anything else can ask for help. TearDown also runs after a failed
        // ASSERT.
        setHelpDisplayHandler({});
        WindowTest::TearDown();
    }
};

// The keyboard focus really moves only in the active window.
void focus(CDIZaRuviDlg &w, int id)
{
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QWidget *control = w.control(id);
    control->setFocus(Qt::TabFocusReason);
    QWidget *focused = QApplication::focusWidget();
    // A compound control may pass the focus to a widget inside it, so a descendant counts as well.
    // A failed ASSERT here returns from this helper only; the calling test goes on with the
    // failure recorded.
    ASSERT_TRUE(focused == control || control->isAncestorOf(focused)) << "control " << id;
}

// A left click in the middle of a control, delivered where the window system
// delivers it: to the innermost widget there (a list's viewport, say).
void clickInside(QWidget *control)
{
    QPoint at = control->rect().center();
    // childAt gives null where the control has no child, and the control itself then takes the
    // click. Otherwise the point is converted, because mouseClick reads it in the target's own
    // coordinates.
    QWidget *target = control->childAt(at);
    if (target)
        at = target->mapFrom(control, at);
    else
        target = control;
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
}

void request(CDIZaRuviDlg &w, Request what)
{
    switch (what) {
    case Request::HelpButton:
        QTest::mouseClick(w.control(dlg::ID_HELP), Qt::LeftButton);
        break;
    case Request::ContentsMenu:
        w.menuAction(dlg::ID_HELP)->trigger();
        break;
    case Request::F1OnCompile:
        focus(w, dlg::IDC_BTN_COMPILE);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        break;
    case Request::F1OnLineList:
        focus(w, dlg::IDC_LST_LINES);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        break;
    case Request::ContextHelpOnApply:
        // Focus and click are on different controls on purpose of the check: the row expects
        // Apply's -2140797963, while help for the focused equation field would end in -2140797959.
        focus(w, dlg::IDC_EDT_EQUATION);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1, Qt::ShiftModifier);
        clickInside(w.control(dlg::IDC_BTN_APPLY));
        break;
    }
}

TEST_P(HelpAddressTest, ReachesTheWrapperAsOneAddress)
{
    const AddressRow &row = GetParam();
    registry.folders[kHelpDirKey] = {row.helpDirKnown ? 1 : 0,
                                     install.sourceDir() + kSeparator + "help"};
    std::vector<std::string> addresses;
    setHelpDisplayHandler(
        [&addresses](const std::string &address) { addresses.push_back(address); });
    CDIZaRuviApp app(registry, prompter, install.deckPath(), false);
    bool ran = false;
    // Queued before InitInstance, which returns only after the window's loop has ended; the
    // request therefore runs inside that loop, with the main window already there.
    QTimer::singleShot(0, [&] {
        CDIZaRuviDlg *w = app.mainWindow();
        ASSERT_NE(w, nullptr);
        request(*w, row.request);
        ran = true;
        // Closing comes last, since it is what lets InitInstance return to the checks below.
        w->OnCloseCommand();
    });

    app.InitInstance();

    // Without this, a request that was never made would show up only as a missing address.
    ASSERT_TRUE(ran);
    const std::string path = row.helpDirKnown
                                 ? registry.folders[kHelpDirKey].folder + kSeparator + kHelpPage
                                 : kHelpPage;
    EXPECT_EQ(addresses, std::vector<std::string>{"file:///" + path + "#" + row.number});
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
}

INSTANTIATE_TEST_SUITE_P(
    Help, HelpAddressTest,
    ::testing::Values(
        AddressRow{"HelpButton", true, Request::HelpButton, "0"},
        AddressRow{"ContentsMenu", true, Request::ContentsMenu, "0"},
        // Without HelpDir the relative page follows the scheme.
        AddressRow{"ContentsWithoutHelpDir", false, Request::ContentsMenu, "0"},
        AddressRow{"F1OnCompile", true, Request::F1OnCompile, "-2140797932"},
        AddressRow{"F1OnCompileWithoutHelpDir", false, Request::F1OnCompile, "-2140797932"},
        AddressRow{"F1OnLineList", true, Request::F1OnLineList, "-2140797976"},
        AddressRow{"ContextHelpOnApply", true, Request::ContextHelpOnApply, "-2140797963"}),
    testsupport::RowName());

// ---- which control asks -------------------------------------------------------

using HelpTest = WindowTest;

struct ControlRow
{
    const char *name;
    int id;
    std::int32_t number;
};

class HelpControlTest : public WindowTest, public ::testing::WithParamInterface<ControlRow>
{
};

TEST_P(HelpControlTest, F1GivesTheFocusedControlsHelpId)
{
    const ControlRow &row = GetParam();
    CDIZaRuviDlg &w = startOnDeck();
    focus(w, row.id);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);

    // Only the low 32 bits are compared here; the high half of a context is not checked.
    EXPECT_EQ(addressNumbers(helpRequests), std::vector<std::int32_t>{row.number});
}

TEST_P(HelpControlTest, ContextHelpClickGivesTheClickedControlsHelpId)
{
    const ControlRow &row = GetParam();
    CDIZaRuviDlg &w = startOnDeck();
    // The focus starts on Compile, so for the other rows a number taken from the focused control
    // instead of the clicked one would fail.
    focus(w, dlg::IDC_BTN_COMPILE);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1, Qt::ShiftModifier);
    ASSERT_TRUE(QWhatsThis::inWhatsThisMode());
    // Entering the mode must not ask for help by itself; the request comes with the click.
    EXPECT_TRUE(helpRequests.empty());
    const std::vector<std::string> linesBefore = listLines();

    if (row.id == dlg::IDC_LST_LINES)
        clickRow(1);
    else
        clickInside(control(row.id));

    EXPECT_EQ(addressNumbers(helpRequests), std::vector<std::int32_t>{row.number});
    // The click asked for help and did nothing else; the pointer is back.
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
    EXPECT_TRUE(windowOpen());
    // For the list row, the click on row 1 would normally select it; -1 shows that the mode
    // swallowed it. In the same way the open window covers the Close row.
    EXPECT_EQ(w.selectedIndex(), -1);
    EXPECT_EQ(listLines(), linesBefore);
    EXPECT_EQ(g_bModified, 0);
}

// HelpButton has a number of its own here because it is the subject of the help. Pressing it
// normally asks for the general help, number 0, as the address rows expect.
INSTANTIATE_TEST_SUITE_P(Help, HelpControlTest,
                         ::testing::Values(ControlRow{"Compile", dlg::IDC_BTN_COMPILE, -2140797932},
                                           ControlRow{"Close", dlg::IDCANCEL, -2140798974},
                                           ControlRow{"HelpButton", dlg::ID_HELP, -2140741306},
                                           ControlRow{"LineList", dlg::IDC_LST_LINES, -2140797976},
                                           ControlRow{"Apply", dlg::IDC_BTN_APPLY, -2140797963},
                                           ControlRow{"Equation", dlg::IDC_EDT_EQUATION,
                                                      -2140797959}),
                         testsupport::RowName());

TEST_F(HelpTest, F1InsideAnOpenMenuShowsNothing)
{
    CDIZaRuviDlg &w = startOnDeck();
    auto *menuBar = w.findChild<QMenuBar *>();
    ASSERT_NE(menuBar, nullptr);
    QMenu *helpMenu = nullptr;
    for (QAction *title : menuBar->actions()) {
        if (title->text() == "&Help")
            helpMenu = title->menu();
    }
    ASSERT_NE(helpMenu, nullptr);
    // popup returns at once, unlike exec, so the test can go on to send keys while the menu is
    // open.
    helpMenu->popup(w.mapToGlobal(QPoint(0, menuBar->height())));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(helpMenu));
    // Highlights the help command itself, so F1 is tried on the entry most likely to answer it.
    helpMenu->setActiveAction(w.menuAction(dlg::ID_HELP));

    QTest::keyClick(helpMenu, Qt::Key_F1);

    EXPECT_TRUE(helpRequests.empty());
    helpMenu->close();
    // F1 on the menu bar is the menu's as well.
    QTest::keyClick(menuBar, Qt::Key_F1);
    EXPECT_TRUE(helpRequests.empty());
}

// ---- About ------------------------------------------------------------------

TEST_F(HelpTest, AboutOpensTheBoxAndF1ThereShowsTheGeneralHelp)
{
    CDIZaRuviDlg &w = startOnDeck();
    // The box runs its own modal loop; this looks at it from inside and
    // closes it as the user does.
    bool seen = false;
    // Runs inside the box's modal loop. An ASSERT that fails returns from this lambda only and may
    // leave the box open, which its caller has to deal with.
    auto inspect = [&](bool byEscape) {
        auto *about = qobject_cast<CAboutDlg *>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr) << "no About box";
        seen = true;
        EXPECT_EQ(about->windowTitle(), "About DIZaRuvi");
        EXPECT_TRUE(about->isModal());
        // With no focused child the box itself takes the keys.
        QWidget *focused = about->focusWidget() ? about->focusWidget() : about;
        for (Qt::KeyboardModifier held : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier})
            QTest::keyClick(focused, Qt::Key_F1, held);
        EXPECT_TRUE(helpRequests.empty()) << "F1 with Shift, Ctrl or Alt shows nothing";
        QTest::keyClick(focused, Qt::Key_F1);
        // Compared as the full 64-bit value, unlike the control tests: the general help is exactly
        // one request with context 0.
        EXPECT_EQ(helpRequests, std::vector<std::uint64_t>{0});
        // Emptied for the next round, which again expects nothing after the modified F1 keys, and
        // for the final check that closing the box asked for no help.
        helpRequests.clear();
        if (byEscape) {
            QTest::keyClick(focused, Qt::Key_Escape);
        } else {
            auto *ok = about->findChild<QPushButton *>();
            ASSERT_NE(ok, nullptr);
            EXPECT_EQ(ok->text(), "OK");
            QTest::mouseClick(ok, Qt::LeftButton);
        }
        EXPECT_FALSE(about->isVisible());
    };

    // Any number of boxes, one after the other; OK and Escape both close.
    for (bool byEscape : {false, true}) {
        seen = false;
        QTimer::singleShot(0, [&] {
            inspect(byEscape);
            // A failed look must not leave the box waiting for a user.
            if (QWidget *box = QApplication::activeModalWidget())
                box->close();
        });
        // Blocks until the box closes, so the timer above has to be set first.
        w.menuAction(dlg::ID_APP_ABOUT)->trigger();
        // Without a box the look is still pending here.
        QCoreApplication::processEvents();
        // The events are processed before this so that a leftover timer fires while the loop
        // variable it refers to still exists.
        EXPECT_TRUE(seen);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(w.isVisible()) << "Escape in the box leaves the main window open";
    }
    EXPECT_TRUE(helpRequests.empty());
}

} // namespace
