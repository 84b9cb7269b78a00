#include "tests/ui/UiTestSupport.h"

#include "tests/support/Printing.h"
#include "ui/Globals.h"
#include "ui/Messages.h"
#include "ui/desktop/QtPrompter.h"
#include "ui/window/DialogTemplate.h"

#include <QApplication>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace uitest;

namespace {

// The main window with the program's real message boxes, driven by clicks
// that travel through the window system as the user's do.
class RealBoxesTest : public WindowTest
{
protected:
    void configure(DlgEnvironment &environment) override { environment.prompter = &boxes; }

    static bool ownedBy(QMessageBox &box, QWidget *owner) { return box.parentWidget() == owner; }

    void TearDown() override
    {
        EXPECT_FALSE(leftovers.answered()) << "a box stayed open without an answer";
        WindowTest::TearDown();
    }

    QtPrompter boxes;
    LeftoverBoxGuard leftovers;
};

// ---- an owned box keeps the window from taking input ------------------------

struct OwnedBoxRow
{
    const char *name;
    int trigger; // the button that opens the box
};

void PrintTo(const OwnedBoxRow &row, std::ostream *out)
{
    *out << row.name;
}

class OwnedBoxTest : public RealBoxesTest, public ::testing::WithParamInterface<OwnedBoxRow>
{
};

TEST_P(OwnedBoxTest, AClickOnTheWindowWhileTheBoxIsOpenChangesNothing)
{
    CDIZaRuviDlg &w = startOnDeck();
    // The window names itself the owner of its boxes.
    EXPECT_EQ(boxes.mainWindow(), &w);
    clickThroughWindowSystem(button(dlg::IDC_BTN_ADD));
    ASSERT_EQ(g_bModified, 1);
    const std::vector<std::string> lines = listLines();
    const FormSnapshot shown = form();

    bool theBoxIsTheActiveModal = false;
    std::size_t boxesAfterTheClicks = 0;
    whenBoxShows([&](QMessageBox &box) { return ownedBy(box, &w); },
                 [&](QMessageBox &box) {
                     theBoxIsTheActiveModal = QApplication::activeModalWidget() == &box;
                     // Each of these would change the list, the form, or open
                     // a second box.
                     for (int id :
                          {int(dlg::IDC_BTN_ADD), int(dlg::IDC_BTN_DELETE), int(dlg::IDC_KEY_PLUS),
                           int(dlg::IDCANCEL), int(dlg::IDC_BTN_COMPILE), int(dlg::IDC_BTN_RELOAD)})
                         clickThroughWindowSystem(button(id));
                     clickThroughWindowSystem(list()->viewport(), QPoint(5, 2));
                     boxesAfterTheClicks = shownBoxes().size();
                     clickThroughWindowSystem(box.button(QMessageBox::Cancel));
                 });

    clickThroughWindowSystem(button(GetParam().trigger));

    EXPECT_TRUE(theBoxIsTheActiveModal);
    EXPECT_EQ(boxesAfterTheClicks, 1u);
    EXPECT_TRUE(windowOpen());
    EXPECT_EQ(listLines(), lines);
    EXPECT_EQ(form(), shown);
    EXPECT_EQ(w.selectedIndex(), int(lines.size()) - 1);
    EXPECT_EQ(g_bModified, 1);
    EXPECT_EQ(readFile(install.deckPath()), deck::text());
    EXPECT_TRUE(shownBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(RealBoxes, OwnedBoxTest,
                         ::testing::Values(OwnedBoxRow{"CloseQuestion", dlg::IDCANCEL},
                                           OwnedBoxRow{"CompileQuestion", dlg::IDC_BTN_COMPILE}),
                         testsupport::RowName());

// ---- a box without an owner does not outlive the window ---------------------

class OwnerlessBoxTest : public RealBoxesTest, public ::testing::WithParamInterface<bool>
{
};

// The Reload question has no owner, so the window can be closed while it is
// open; answering it Yes before or after that must not save into a window
// that is gone.
TEST_P(OwnerlessBoxTest, ReloadQuestionLeftOpenWhenTheWindowClosesActsOnNothing)
{
    const bool answeredBeforeTheClose = GetParam();
    CDIZaRuviDlg &w = startOnDeck();
    clickThroughWindowSystem(button(dlg::IDC_BTN_ADD));
    ASSERT_EQ(g_bModified, 1);

    bool reloadQuestionShown = false;
    bool closeQuestionShown = false;
    whenBoxShows([](QMessageBox &box) { return box.parentWidget() == nullptr; },
                 [&](QMessageBox &reloadQuestion) {
                     reloadQuestionShown = true;
                     whenBoxShows(
                         [&](QMessageBox &box) { return ownedBy(box, &w); },
                         [&](QMessageBox &closeQuestion) {
                             closeQuestionShown = true;
                             if (answeredBeforeTheClose)
                                 clickThroughWindowSystem(reloadQuestion.button(QMessageBox::Yes));
                             clickThroughWindowSystem(closeQuestion.button(QMessageBox::No));
                         });
                     // The window stays usable beside the Reload question.
                     clickThroughWindowSystem(button(dlg::IDCANCEL));
                 });

    clickThroughWindowSystem(button(dlg::IDC_BTN_RELOAD));

    EXPECT_TRUE(reloadQuestionShown);
    EXPECT_TRUE(closeQuestionShown);
    EXPECT_FALSE(windowOpen());
    EXPECT_TRUE(shownBoxes().empty()) << "a question outlived the window";
    EXPECT_EQ(readFile(install.deckPath()), deck::text());
    EXPECT_EQ(readFile(install.masterPath()), "OLD MASTER\n");
    EXPECT_EQ(listLines().size(), deck::lines().size() + 1) << "the closed window was reloaded";
}

INSTANTIATE_TEST_SUITE_P(RealBoxes, OwnerlessBoxTest, ::testing::Bool(), [](const auto &instance) {
    return instance.param ? std::string("ReloadAnsweredYesFirst")
                          : std::string("ReloadLeftUnanswered");
});

} // namespace
