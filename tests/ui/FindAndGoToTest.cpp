#include "tests/ui/UiTestSupport.h"

#include "tests/support/Printing.h"
#include "ui/controls/FieldEdit.h"
#include "ui/desktop/QtPrompter.h"
#include "ui/navigation/DeckCheckWindow.h"
#include "ui/navigation/DeckNavigator.h"
#include "ui/navigation/FindDialog.h"
#include "ui/navigation/GoToLineDialog.h"
#include "ui/window/AddedMenu.h"
#include "ui/window/DialogTemplate.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolTip>

using namespace uitest;

namespace {

// GoogleTest finds it by argument-dependent lookup, which the check cannot see.
using testsupport::PrintTo; // NOLINT(misc-unused-using-decls)

std::string text(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height())
        .toStdString();
}

// ---- Find -------------------------------------------------------------------------

class FindTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        install.writeDeck(joinLines({
            "* LINE SIZE EQUATIONS",            // 0
            deck::descriptor(),                 // 1
            "L0010E LEN = DIAM + 1",            // 2
            "* R\xC9SUM\xC9 of the diam note?", // 3
            "L0020E X = Diam * 2",              // 4
        }));
        startOnDeck();
        activate();
    }

    FindDialog &dialog() { return window().navigator().findDialog(); }

    // Opens Find with its key and types the text over what it holds.
    void openFind(const QString &text)
    {
        QTest::keyClick(&window(), Qt::Key_F, Qt::ControlModifier);
        ASSERT_TRUE(dialog().isVisible());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog()));
        typeText(dialog().textField(), text);
    }

    // Types characters one by one as key events carrying them, so letters
    // beyond ASCII come as a keyboard sends them.
    static void typeText(QWidget *widget, const QString &text)
    {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    // Clicks a check box on its indicator.
    static void toggle(QCheckBox *box)
    {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }

    // Presses a find button, expecting the miss to be told.
    void pressForMiss(QPushButton *button, const std::string &text)
    {
        prompter.expect("Find", Prompter::Answer::Ok);
        press(button);
        expectNotFound(text);
    }

    void press(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Find Next, expecting the given line selected and shown in the form.
    void expectShown(int line)
    {
        EXPECT_EQ(window().selectedIndex(), line);
        EXPECT_TRUE(equationText().startsWith(
            QString::fromLatin1(listLines()[static_cast<std::size_t>(line)].substr(7, 5))))
            << equationText().toStdString();
    }

    void expectNotFound(const std::string &text)
    {
        ASSERT_EQ(prompter.shown().size(), 1u);
        const ScriptedPrompter::Shown &box = prompter.shown()[0];
        EXPECT_EQ(box.text, "Cannot find \"" + text + "\".");
        EXPECT_EQ(box.caption, "Find");
        EXPECT_EQ(box.buttons, Prompter::Buttons::Ok);
        EXPECT_EQ(box.icon, Prompter::Icon::Information);
        EXPECT_EQ(box.owner, Prompter::Owner::Window);
        prompter.forget();
    }
};

// The Find, Go To Line and Deck Check windows are made when first opened,
// not with the main window; Find's key makes Find, and only Find.
TEST_F(FindTest, IsMadeWhenFirstOpened)
{
    EXPECT_TRUE(window().findChildren<FindDialog *>().isEmpty());
    EXPECT_TRUE(window().findChildren<GoToLineDialog *>().isEmpty());
    EXPECT_TRUE(window().findChildren<DeckCheckWindow *>().isEmpty());
    openFind(QStringLiteral("diam"));
    const QList<FindDialog *> made = window().findChildren<FindDialog *>();
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made.first(), &dialog());
    EXPECT_TRUE(window().findChildren<GoToLineDialog *>().isEmpty());
    EXPECT_TRUE(window().findChildren<DeckCheckWindow *>().isEmpty());
}

TEST_F(FindTest, DialogAsDesktopUsersKnowIt)
{
    openFind("");
    EXPECT_EQ(dialog().windowTitle(), "Find");
    EXPECT_FALSE(dialog().isModal());
    EXPECT_EQ(dialog().matchCaseBox()->text(), "Match &case");
    EXPECT_EQ(dialog().wrapAroundBox()->text(), "&Wrap around");
    EXPECT_EQ(dialog().findNextButton()->text(), "Find &Next");
    EXPECT_EQ(dialog().findPreviousButton()->text(), "Find &Previous");
    EXPECT_EQ(dialog().closeButton()->text(), "Close");
    auto *label = dialog().findChild<QLabel *>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Find what:");
    EXPECT_EQ(label->buddy(), dialog().textField());
    // Nothing to find yet.
    EXPECT_FALSE(dialog().findNextButton()->isEnabled());
    QTest::keyClicks(dialog().textField(), "x");
    EXPECT_TRUE(dialog().findNextButton()->isEnabled());
    press(dialog().closeButton());
    EXPECT_FALSE(dialog().isVisible());
}

TEST_F(FindTest, NextIgnoresCaseAndWrapsAround)
{
    openFind("diam");
    // Enter in the field is Find Next.
    QTest::keyClick(dialog().textField(), Qt::Key_Return);
    expectShown(2);
    press(dialog().findNextButton());
    EXPECT_EQ(window().selectedIndex(), 3);
    EXPECT_EQ(equationText(), QString::fromLatin1("* R\xC9SUM\xC9 of the diam note?"));
    press(dialog().findNextButton());
    expectShown(4);
    press(dialog().findNextButton());
    expectShown(2);
}

TEST_F(FindTest, MatchCase)
{
    openFind("Diam");
    toggle(dialog().matchCaseBox());
    ASSERT_TRUE(dialog().matchCaseBox()->isChecked());
    press(dialog().findNextButton());
    expectShown(4);
    press(dialog().findNextButton());
    expectShown(4); // the only line, reached again round the deck
}

TEST_F(FindTest, PreviousGoesUpAndWraps)
{
    openFind("diam");
    press(dialog().findPreviousButton());
    expectShown(4); // nothing selected: from the bottom
    press(dialog().findPreviousButton());
    EXPECT_EQ(window().selectedIndex(), 3);
    press(dialog().findPreviousButton());
    expectShown(2);
    press(dialog().findPreviousButton());
    expectShown(4);
}

TEST_F(FindTest, StartsAfterTheSelectedLine)
{
    clickRow(3);
    openFind("diam");
    press(dialog().findNextButton());
    expectShown(4);
    clickRow(3);
    press(dialog().findPreviousButton());
    expectShown(2);
}

TEST_F(FindTest, WithoutWrapTheEndIsANoHit)
{
    clickRow(4);
    openFind("diam");
    toggle(dialog().wrapAroundBox());
    ASSERT_FALSE(dialog().wrapAroundBox()->isChecked());
    pressForMiss(dialog().findNextButton(), "diam");
    EXPECT_EQ(window().selectedIndex(), 4);
    press(dialog().findPreviousButton());
    EXPECT_EQ(window().selectedIndex(), 3);
}

TEST_F(FindTest, NoHitSaysSoAndKeepsTheSelection)
{
    clickRow(1);
    openFind("zzz");
    pressForMiss(dialog().findNextButton(), "zzz");
    EXPECT_EQ(window().selectedIndex(), 1);
    // A character the deck's Latin-1 cannot hold is in no line, and not taken
    // for the '?' it would be converted to.
    QTest::keyClick(dialog().textField(), Qt::Key_A, Qt::ControlModifier);
    typeText(dialog().textField(), QString(QChar(0x20AC)));
    pressForMiss(dialog().findNextButton(), "\xE2\x82\xAC");
}

TEST_F(FindTest, Latin1TextInEitherCase)
{
    openFind(QString::fromLatin1("r\xE9sum\xE9"));
    press(dialog().findNextButton());
    EXPECT_EQ(window().selectedIndex(), 3);
    toggle(dialog().matchCaseBox());
    pressForMiss(dialog().findNextButton(), "r\xC3\xA9sum\xC3\xA9"); // told in UTF-8
}

TEST_F(FindTest, F3FromTheMainWindowFindsAgain)
{
    // With nothing to find, F3 opens the dialog.
    QTest::keyClick(&window(), Qt::Key_F3);
    EXPECT_TRUE(dialog().isVisible());
    QTest::keyClicks(dialog().textField(), "diam");
    press(dialog().closeButton());
    activate();
    QTest::keyClick(&window(), Qt::Key_F3);
    expectShown(2);
    QTest::keyClick(&window(), Qt::Key_F3);
    EXPECT_EQ(window().selectedIndex(), 3);
    QTest::keyClick(&window(), Qt::Key_F3, Qt::ShiftModifier);
    expectShown(2);
    EXPECT_FALSE(dialog().isVisible());
}

// The real message box of a miss belongs to the window it is shown over.
TEST_F(FindTest, TheBoxOfAMissIsOwnedByTheFindDialog)
{
    openFind("zzz");
    QtPrompter real;
    real.setMainWindow(&window());
    QWidget *owner = nullptr;
    QString text;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        owner = box->parentWidget();
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    const Prompter::Answer answer =
        real.showOwnedBy(&dialog(), "Cannot find \"zzz\".", "Find", Prompter::Buttons::Ok,
                         Prompter::Icon::Information);
    EXPECT_EQ(answer, Prompter::Answer::Ok);
    EXPECT_EQ(owner, &dialog());
    EXPECT_EQ(text, "Cannot find \"zzz\".");
}

// ---- going round the deck ----------------------------------------------------------

// A hit reached by going on from the other end of the deck is told in the
// dialog's status line; a hit reached without doing so clears it.
struct WrapRow
{
    const char *name;
    int selected; // -1: nothing selected
    bool matchCase;
    std::vector<Qt::KeyboardModifiers> presses; // F3, each with these modifiers
    int expectedLine;
    const char *expectedStatus;
};

const char *const kToTop = "Reached the end of the deck, continued from the top.";
const char *const kToBottom = "Reached the top of the deck, continued from the bottom.";

class FindWrapTest : public FindTest, public ::testing::WithParamInterface<WrapRow>
{
};

TEST_P(FindWrapTest, StatusLineSaysWhenTheSearchWentRound)
{
    const WrapRow &row = GetParam();
    if (row.selected >= 0)
        clickRow(row.selected);
    openFind(row.matchCase ? "Diam" : "diam");
    if (row.matchCase)
        toggle(dialog().matchCaseBox());
    ASSERT_EQ(dialog().statusLine()->text(), "");

    for (const Qt::KeyboardModifiers modifiers : row.presses)
        QTest::keyClick(dialog().textField(), Qt::Key_F3, modifiers);

    EXPECT_EQ(window().selectedIndex(), row.expectedLine);
    EXPECT_EQ(dialog().statusLine()->text().toStdString(), row.expectedStatus);
    EXPECT_TRUE(dialog().statusLine()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Find, FindWrapTest,
    ::testing::Values(
        WrapRow{"NextWithinTheDeck", 2, false, {Qt::NoModifier}, 3, ""},
        WrapRow{"NextPastTheEnd", 4, false, {Qt::NoModifier}, 2, kToTop},
        WrapRow{"PreviousWithinTheDeck", 4, false, {Qt::ShiftModifier}, 3, ""},
        WrapRow{"PreviousPastTheTop", 2, false, {Qt::ShiftModifier}, 4, kToBottom},
        WrapRow{"TheOnlyHitFoundAgain", 4, true, {Qt::NoModifier}, 4, kToTop},
        WrapRow{"PreviousFromNothingSelected", -1, false, {Qt::ShiftModifier}, 4, ""},
        WrapRow{"AHitAfterTheWrapClearsIt", 4, false, {Qt::NoModifier, Qt::NoModifier}, 3, ""}),
    testsupport::RowName());

// With the dialog closed, F3 in the main window tells it under the line it
// reached.
TEST_F(FindTest, F3WithTheDialogClosedTellsItOverTheList)
{
    openFind("diam");
    press(dialog().closeButton());
    activate();
    clickRow(4);

    QTest::keyClick(&window(), Qt::Key_F3);

    EXPECT_EQ(window().selectedIndex(), 2);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text().toStdString(), kToTop);
    // Just under the line reached.
    const QRect row = list()->visualRect(list()->currentIndex());
    const QPoint rowBottom = list()->viewport()->mapToGlobal(row.bottomLeft());
    QWidget *tip = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible())
            tip = widget;
    }
    ASSERT_NE(tip, nullptr);
    EXPECT_GE(tip->geometry().top(), rowBottom.y());
    EXPECT_LE(tip->geometry().top(), rowBottom.y() + row.height() * 2)
        << text(tip->geometry()) << " under the row at " << rowBottom.y();
    QToolTip::hideText();
}

// ---- where Find opens ----------------------------------------------------------

// Ctrl+F opens Find where it leaves the line list, where its hits show,
// uncovered, wherever the main window stands on the screen.
struct PlaceRow
{
    const char *name;
    // The main window's place, as a share of the room the screen leaves
    // around it (0 left or top, 1 right or bottom).
    double x;
    double y;
};

class FindPlaceTest : public WindowTest, public ::testing::WithParamInterface<PlaceRow>
{
};

TEST_P(FindPlaceTest, OpensClearOfTheList)
{
    const PlaceRow &row = GetParam();
    startOnDeck();
    const QRect screen = window().screen()->availableGeometry();
    const QSize room = screen.size() - window().frameGeometry().size();
    window().move(screen.left() + static_cast<int>(row.x * std::max(room.width(), 0)),
                  screen.top() + static_cast<int>(row.y * std::max(room.height(), 0)));
    activate();

    QTest::keyClick(&window(), Qt::Key_F, Qt::ControlModifier);

    FindDialog &find = window().navigator().findDialog();
    ASSERT_TRUE(find.isVisible());
    QListView *lines = list();
    const QRect listRect(lines->mapToGlobal(QPoint(0, 0)), lines->size());
    const QRect findRect = find.frameGeometry();
    EXPECT_FALSE(findRect.intersects(listRect))
        << "Find " << text(findRect) << " over the list " << text(listRect);
    EXPECT_TRUE(screen.contains(findRect))
        << "Find " << text(findRect) << " off the screen " << text(screen);
    // Where the user leaves it, it opens again.
    find.move(findRect.topLeft() + QPoint(5, 5));
    find.reject();
    QTest::keyClick(&window(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(find.frameGeometry().topLeft(), findRect.topLeft() + QPoint(5, 5));
}

INSTANTIATE_TEST_SUITE_P(Find, FindPlaceTest,
                         ::testing::Values(PlaceRow{"TopLeft", 0, 0}, PlaceRow{"Centre", 0.5, 0.5},
                                           PlaceRow{"BottomRight", 1, 1}),
                         testsupport::RowName());

// The place itself, on a 1280 by 800 screen, for a window of 846 by 600
// whose list is at 14,90 (580 by 190) within it, and a dialog of 360 by 130.
struct PlacementRow
{
    const char *name;
    QPoint window;
    QPoint expected;
};

class FindPlacementTest : public ::testing::TestWithParam<PlacementRow>
{
};

TEST_P(FindPlacementTest, BesideThenBelowThenLeastOverTheList)
{
    const PlacementRow &row = GetParam();
    const QRect screen(0, 0, 1280, 800);
    const QRect owner(row.window, QSize(846, 600));
    const QRect list(row.window + QPoint(14, 90), QSize(580, 190));
    EXPECT_EQ(placeClearOf(owner, list, QSize(360, 130), screen), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Find, FindPlacementTest,
                         ::testing::Values(
                             // Room on the right: there, level with the list.
                             PlacementRow{"RoomOnTheRight", {20, 100}, {20 + 846 + 8, 190}},
                             // At the right edge: on the left.
                             PlacementRow{"AtTheRightEdge", {430, 100}, {430 - 8 - 360, 190}},
                             // Neither side has room; below it has.
                             PlacementRow{"RoomBelow", {217, 20}, {231, 628}},
                             // Neither side nor below; above.
                             PlacementRow{"RoomAbove", {217, 190}, {231, 52}},
                             // No room anywhere: beside, pushed back onto the screen, over the
                             // window's buttons but not its list.
                             PlacementRow{"NoRoomAround", {217, 100}, {1280 - 360, 190}}),
                         testsupport::RowName());

// ---- Go To Line -----------------------------------------------------------------

class GoToLineTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        startOnDeck();
        activate();
    }

    GoToLineDialog &dialog() { return window().navigator().goToLineDialog(); }

    void askFor(const QString &number)
    {
        QTest::keyClick(&window(), Qt::Key_G, Qt::ControlModifier);
        ASSERT_TRUE(dialog().isVisible());
        // The offered number is selected: typing replaces it.
        QTest::keyClicks(dialog().numberField(), number);
        QTest::keyClick(dialog().numberField(), Qt::Key_Return);
    }
};

TEST_F(GoToLineTest, DialogAsksForALineNumber)
{
    QTest::keyClick(&window(), Qt::Key_G, Qt::ControlModifier);
    ASSERT_TRUE(dialog().isVisible());
    EXPECT_EQ(dialog().windowTitle(), "Go To Line");
    auto *label = dialog().findChild<QLabel *>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Line number:");
    EXPECT_EQ(dialog().numberField()->text(), "1");
    EXPECT_EQ(dialog().numberField()->selectedText(), "1");
    dialog().reject();
}

TEST_F(GoToLineTest, FirstAndLastLine)
{
    const int count = static_cast<int>(listLines().size());
    askFor(QString::number(count));
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(window().selectedIndex(), count - 1);
    EXPECT_EQ(equationText(), QString::fromStdString(deck::kSecondComment));
    askFor("1");
    EXPECT_EQ(window().selectedIndex(), 0);
    EXPECT_EQ(equationText(), QString::fromStdString(deck::kComment));
    // The line shown is offered next time.
    askFor("3");
    QTest::keyClick(&window(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(dialog().numberField()->text(), "3");
    dialog().reject();
}

TEST_F(GoToLineTest, OutOfRangeIsRefused)
{
    clickRow(1);
    const int count = static_cast<int>(listLines().size());
    for (const QString &number :
         {QStringLiteral("0"), QString::number(count + 1), QStringLiteral("99999999999")}) {
        askFor(number);
        EXPECT_TRUE(dialog().isVisible()) << number.toStdString();
        EXPECT_FALSE(dialog().okButton()->isEnabled()) << number.toStdString();
        EXPECT_EQ(window().selectedIndex(), 1) << number.toStdString();
        dialog().reject();
        activate();
    }
    // Letters are not taken at all.
    askFor("x2");
    EXPECT_EQ(window().selectedIndex(), 1);
}

} // namespace
