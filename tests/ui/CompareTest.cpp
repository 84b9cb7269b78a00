/*
 * Changes the list or the file on disk, opens the comparison through its menu item and checks the
 * listing as text. compare does the opening, reading and closing for the window tests, while the
 * last test hands report a made-up comparison and needs no window. Line numbers in the listing
 * count from 1, but the rows given to clickRow count from 0.
 */
#include "tests/ui/UiTestSupport.h"
#include "ui/window/AddedMenu.h"

#include "ui/Globals.h"
#include "ui/safety/CompareWindow.h"
#include "ui/window/DialogTemplate.h"

#include <QAction>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QMenu>
#include <QPlainTextEdit>

#include <filesystem>

using namespace uitest;

namespace {

class CompareTest : public WindowTest
{
protected:
    // Opens the window through the menu and returns its listing.
    QString compare()
    {
        triggerMenu(dlg::ID_FILE_COMPARE_WITH_SAVED);
        const QList<CompareWindow *> windows = window().findChildren<CompareWindow *>();
        EXPECT_EQ(windows.size(), 1);
        // The check above is an EXPECT, as ASSERT works only in void functions, so this return is
        // what keeps first() off an empty list.
        if (windows.isEmpty())
            return {};
        CompareWindow *shown = windows.first();
        EXPECT_TRUE(shown->isVisible());
        auto *text = shown->findChild<QPlainTextEdit *>();
        EXPECT_TRUE(text->isReadOnly());
        EXPECT_EQ(text->font().family(),
                  QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
        QString listing = shown->text();
        shown->close();
        // A deletion put off by close() would wait for the event loop; carrying it out here keeps
        // a second call from finding two windows.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return listing;
    }
};

TEST_F(CompareTest, TheItemComesAfterTheTemplateItemsOfTheFileMenu)
{
    CDIZaRuviDlg &w = startOnDeck();
    QAction *item = w.menuAction(dlg::ID_FILE_COMPARE_WITH_SAVED);
    ASSERT_NE(item, nullptr);
    // value(0) gives null when the action belongs to no menu, and the next check stops the test
    // then.
    QMenu *file = qobject_cast<QMenu *>(item->associatedObjects().value(0));
    ASSERT_NE(file, nullptr);
    QStringList texts;
    for (QAction *action : file->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(texts, (QStringList{"&Open...", "&Reload", "&Print", "-", "&Save...", "Save &As...",
                                  "-", "E&xit", "-", "&Compare with Saved..."}));
}

TEST_F(CompareTest, NoChange)
{
    startOnDeck();
    EXPECT_EQ(compare(), QStringLiteral("No differences."));
}

TEST_F(CompareTest, InsertAndDelete)
{
    startOnDeck();
    // Row 3 is the fourth line, "* END", reported as disk 4. The insert at row 1 then puts a "*"
    // line there, reported as list 2.
    clickRow(3);
    click(dlg::IDC_BTN_DELETE);
    clickRow(1);
    click(dlg::IDC_BTN_INSERT);
    EXPECT_EQ(compare(), QStringLiteral("added   list 2 | *\n"
                                        "removed disk 4 | * END"));
    EXPECT_EQ(g_bModified, 1);
}

TEST_F(CompareTest, AnEditMarksTheChangedColumns)
{
    startOnDeck();
    doubleClickRow(0);
    retype(dlg::IDC_EDT_EQUATION, QStringLiteral("* LINE SIZE EQUATIONZ"));
    click(dlg::IDC_BTN_APPLY);
    ASSERT_EQ(listLines()[0], "* LINE SIZE EQUATIONZ");
    // The prefix "changed disk 1 | " has 17 characters and the changed letter has index 20 in its
    // line, so 37 blanks come before the mark.
    EXPECT_EQ(compare(), QStringLiteral("changed disk 1 | * LINE SIZE EQUATIONS\n"
                                        "        list 1 | * LINE SIZE EQUATIONZ\n") +
                             QString(17 + 20, QLatin1Char(' ')) + QStringLiteral("^"));
}

TEST_F(CompareTest, ALineEndChangedOnDisk)
{
    startOnDeck();
    // The first line is 21 characters and a line feed, so substr(22) goes on at the second line
    // and just the first gets a CR. It is shown as <CR>, four characters from index 21, hence four
    // marks.
    install.writeDeck("* LINE SIZE EQUATIONS\r\n" + deck::text().substr(22));
    EXPECT_EQ(compare(), QStringLiteral("changed disk 1 | * LINE SIZE EQUATIONS<CR>\n"
                                        "        list 1 | * LINE SIZE EQUATIONS\n") +
                             QString(17 + 21, QLatin1Char(' ')) + QStringLiteral("^^^^"));
}

TEST_F(CompareTest, ADeckGoneFromDiskIsAllNew)
{
    startOnDeck();
    // With no file to compare against, each of the four list lines counts as added.
    std::filesystem::remove(install.deckPath());
    EXPECT_EQ(compare(), QStringLiteral("added   list 1 | * LINE SIZE EQUATIONS\n"
                                        "added   list 2 | ") +
                             QString::fromStdString(deck::descriptor()) +
                             QStringLiteral("\n"
                                            "added   list 3 | L0010E A+B\n"
                                            "added   list 4 | * END"));
}

TEST(CompareReportTest, DifferencesPastTheListedOnesAreCounted)
{
    DeckComparison comparison;
    comparison.differences.push_back({LineDifference::Kind::Added, 0, 7, {}, "* NEW\n"});
    // One of kShownDifferences + 3 differences is in the list, which leaves kShownDifferences + 2:
    // the rest is counted from what is listed, not from the limit.
    comparison.total = CompareWindow::kShownDifferences + 3;
    EXPECT_EQ(CompareWindow::report(comparison),
              QStringLiteral("added   list 7 | * NEW\n") +
                  QString::number(CompareWindow::kShownDifferences + 2) +
                  QStringLiteral(" more differences are not shown."));
}

} // namespace
