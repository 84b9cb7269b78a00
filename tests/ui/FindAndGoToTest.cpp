#include "tests/ui/UiTestSupport.h"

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
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace uitest;

namespace {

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
