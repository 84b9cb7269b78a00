/*
 * Closes the main window in different ways and checks the window, the deck file and the master
 * file afterwards. One table fires five triggers on an unmodified and on a modified deck and
 * expects the same flow from each; the other goes through the answers to the save question.
 * Answers are queued in prompter before the action that asks, because the prompt is answered
 * inside that action.
 */
#include "tests/ui/UiTestSupport.h"

#include "tests/support/Printing.h"
#include "ui/Globals.h"
#include "ui/controls/FieldEdit.h"
#include "ui/window/DialogTemplate.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace uitest;

namespace {

// GoogleTest finds it by argument-dependent lookup, which the check cannot see.
using testsupport::PrintTo; // NOLINT(misc-unused-using-decls)

const char *const kQuestion = "DIZaRuvi Question";
const char *const kWarning = "DIZaRuvi Warning";

std::string modifiedQuestion(const std::string &path)
{
    return path + " has been modified.\n\nDo you wish to save the changes?";
}

// ---- what starts the close flow --------------------------------------------

enum class Trigger { EscapeKey, CloseButton, ExitMenu, CloseEvent, EnterInEquationField };

struct TriggerRow
{
    const char *name;
    Trigger trigger;
};

class CloseTriggerTest : public WindowTest,
                         public ::testing::WithParamInterface<std::tuple<TriggerRow, bool>>
{
protected:
    // May be called twice in one test, since a canceled close leaves the window open for the next
    // try.
    void fire(Trigger trigger)
    {
        switch (trigger) {
        case Trigger::EscapeKey:
            QTest::keyClick(field(dlg::IDC_EDT_EQUATION), Qt::Key_Escape);
            break;
        case Trigger::CloseButton:
            click(dlg::IDCANCEL);
            break;
        case Trigger::ExitMenu:
            triggerMenu(dlg::ID_APP_EXIT);
            break;
        case Trigger::CloseEvent:
            window().close();
            break;
        case Trigger::EnterInEquationField:
            // Close is the default button while no push button has the focus.
            activate();
            field(dlg::IDC_EDT_EQUATION)->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(field(dlg::IDC_EDT_EQUATION), Qt::Key_Return);
            break;
        }
    }
};

TEST_P(CloseTriggerTest, RunsTheCloseFlow)
{
    const auto [row, modified] = GetParam();
    startOnDeck();
    // Watches from before the first trigger: a count of 0 after Cancel shows that the dialog did
    // not finish, and the 1 at the end that it finished just once.
    QSignalSpy finished(&window(), &QDialog::finished);
    if (modified) {
        click(dlg::IDC_BTN_ADD);
        ASSERT_EQ(g_bModified, 1);
        // Cancel keeps the window; the same trigger then closes it.
        prompter.expect(kQuestion, Prompter::Answer::Cancel);
        fire(row.trigger);
        EXPECT_TRUE(windowOpen());
        EXPECT_EQ(finished.count(), 0);
        prompter.expect(kQuestion, Prompter::Answer::No);
    }

    fire(row.trigger);

    EXPECT_FALSE(windowOpen());
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), QDialog::Rejected);
    if (modified) {
        ASSERT_EQ(prompter.shown().size(), 2u);
        EXPECT_EQ(prompter.shown()[0].text, modifiedQuestion(install.deckPath()));
        EXPECT_EQ(prompter.shown()[0].buttons, Prompter::Buttons::YesNoCancel);
        EXPECT_EQ(prompter.shown()[0].icon, Prompter::Icon::Question);
        EXPECT_EQ(prompter.shown()[0].owner, Prompter::Owner::MainWindow);
    }
    // The answer No discards the added line, so the file is unchanged in the modified case too.
    EXPECT_EQ(readFile(install.deckPath()), deck::text());
}

// Combine crosses the five triggers with false and true, the modified flag, which makes ten tests.
INSTANTIATE_TEST_SUITE_P(
    Close, CloseTriggerTest,
    ::testing::Combine(::testing::Values(TriggerRow{"EscapeKey", Trigger::EscapeKey},
                                         TriggerRow{"CloseButton", Trigger::CloseButton},
                                         TriggerRow{"ExitMenu", Trigger::ExitMenu},
                                         TriggerRow{"CloseEvent", Trigger::CloseEvent},
                                         TriggerRow{"EnterInEquationField",
                                                    Trigger::EnterInEquationField}),
                       ::testing::Bool()),
    [](const auto &instance) {
        // Gives names such as EscapeKey_Modified; GoogleTest needs them unique and without blanks
        // or punctuation.
        return std::string(std::get<0>(instance.param).name) +
               (std::get<1>(instance.param) ? "_Modified" : "_Clean");
    });

// ---- the answers to the save question ---------------------------------------

struct AnswerRow
{
    const char *name;
    // Caption and answer of each prompt, in the order in which they are to come up.
    std::vector<std::pair<const char *, Prompter::Answer>> script;
    bool staysOpen;
    bool saved;
};

class CloseAnswerTest : public WindowTest, public ::testing::WithParamInterface<AnswerRow>
{
};

TEST_P(CloseAnswerTest, FollowsTheAnswers)
{
    const AnswerRow &row = GetParam();
    CDIZaRuviDlg &w = startOnDeck();
    click(dlg::IDC_BTN_ADD);
    // Taken after the line was added, so a canceled close is compared with the edited state and
    // not with the file.
    const std::vector<std::string> lines = listLines();
    const FormSnapshot shown = form();
    for (const auto &[caption, answer] : row.script)
        prompter.expect(caption, answer);

    click(dlg::IDCANCEL);

    EXPECT_EQ(windowOpen(), row.staysOpen);
    // Add puts a lone "*" after the last line, so a save lengthens the deck by "*\n" and changes
    // nothing else.
    const std::string expectedDeck = row.saved ? deck::text() + "*\n" : deck::text();
    EXPECT_EQ(readFile(install.deckPath()), expectedDeck);
    // A save brings the master file to the same text as the deck; without one the master keeps its
    // old text.
    EXPECT_EQ(readFile(install.masterPath()), row.saved ? expectedDeck : "OLD MASTER\n");
    if (row.staysOpen) {
        EXPECT_EQ(listLines(), lines);
        EXPECT_EQ(form(), shown);
        EXPECT_EQ(w.selectedIndex(), int(lines.size()) - 1);
        EXPECT_EQ(g_bModified, 1);
    }
    if (row.script.size() == 2) {
        EXPECT_EQ(prompter.shown()[1].text, install.deckPath() + " already exists. Overwrite?");
    }
}

// Refusing to overwrite still closes the window: YesThenKeepTheFile ends with both files as they
// were and the added line lost. Of these rows just Cancel keeps the window and the edit.
INSTANTIATE_TEST_SUITE_P(
    Close, CloseAnswerTest,
    ::testing::Values(
        AnswerRow{"Cancel", {{kQuestion, Prompter::Answer::Cancel}}, true, false},
        AnswerRow{"No", {{kQuestion, Prompter::Answer::No}}, false, false},
        AnswerRow{"YesThenOverwrite",
                  {{kQuestion, Prompter::Answer::Yes}, {kWarning, Prompter::Answer::Yes}},
                  false,
                  true},
        AnswerRow{"YesThenKeepTheFile",
                  {{kQuestion, Prompter::Answer::Yes}, {kWarning, Prompter::Answer::No}},
                  false,
                  false}),
    testsupport::RowName());

using CloseFlowTest = WindowTest;

// The startup focus decides here: Enter on that widget asks to compile, while Enter in the
// equation field closes the window, as the trigger table shows. After No the window must still be
// open.
TEST_F(CloseFlowTest, EnterRightAfterStartupPressesCompile)
{
    CDIZaRuviDlg &w = startOnDeck();
    activate();
    prompter.expect("Question", Prompter::Answer::No);

    QTest::keyClick(w.focusWidget(), Qt::Key_Return);

    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].text, "Compile equation file " + install.deckPath() + "?");
    EXPECT_TRUE(windowOpen());
}

} // namespace
