// A save that the end of the process broke off, as the next start and the
// next save find it; and decks that are not plain files.

#include "tests/ui/UiTestSupport.h"

#include "tests/ui/FolderState.h"
#include "tests/ui/InterruptedSave.h"

#include "deck/BackgroundRemover.h"
#include "tests/support/ScratchFolder.h"
#include "ui/Globals.h"
#include "ui/Messages.h"
#include "ui/window/DialogTemplate.h"

#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace uitest;

namespace {

using testsupport::folderEntries;

namespace stdfs = std::filesystem;

// Runs a save of `bytes` in a child process that dies half-way through it.
void interruptedSave(const TestInstall &install, const std::string &bytes)
{
    ASSERT_TRUE(saveCutOffBeforeTheMasterCopy(install.deckPath(), install.masterPath(), bytes));
    ASSERT_EQ(readFile(install.deckPath()), bytes);
    ASSERT_NE(readFile(install.masterPath()), bytes);
}

std::string completedText(const TestInstall &install)
{
    return msg::format(msg::kSaveCompletedFormat, install.deckPath() + "\n" + install.masterPath());
}

using SaveRecoveryTest = WindowTest;

TEST_F(SaveRecoveryTest, StartFinishesAnInterruptedSaveAndSaysSoOnce)
{
    const std::string saved = joinLines({"* SAVED BEFORE THE CRASH", "* SECOND LINE"});
    interruptedSave(install, saved);
    prompter.expect("Information", Prompter::Answer::Ok);

    startOnDeck();

    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].text, completedText(install));
    EXPECT_EQ(prompter.shown()[0].icon, Prompter::Icon::Information);
    EXPECT_EQ(prompter.shown()[0].owner, Prompter::Owner::MainWindow);
    EXPECT_EQ(listLines(), (std::vector<std::string>{"* SAVED BEFORE THE CRASH", "* SECOND LINE"}));
    EXPECT_EQ(readFile(install.masterPath()), saved);
    EXPECT_EQ(folderEntries(stdfs::path(install.deckPath()).parent_path()),
              deckAndOpenMark(install));
    EXPECT_EQ(folderEntries(install.lineSizeEqnDir()), std::set<std::string>{"LINSZEQN.DAT"});

    // Once: a reload and a save find nothing more to tell.
    prompter.forget();
    click(dlg::IDC_BTN_RELOAD);
    prompter.expect("DIZaRuvi Warning", Prompter::Answer::Yes);
    triggerMenu(dlg::ID_FILE_SAVE);
    EXPECT_EQ(prompter.shown().size(), 1u);
}

// The copies of the old files that a save keeps until both new ones are in
// place are removed after the save returns; once the window is done with
// them, nothing but the two files is left.
TEST_F(SaveRecoveryTest, SaveLeavesOnlyTheTwoFilesOnceItsOldCopiesAreRemoved)
{
    startOnDeck();
    click(dlg::IDC_BTN_ADD);
    prompter.expect("DIZaRuvi Warning", Prompter::Answer::Yes);

    triggerMenu(dlg::ID_FILE_SAVE);
    EXPECT_EQ(g_bModified, 0);
    EXPECT_EQ(readFile(install.masterPath()), readFile(install.deckPath()));
    window().oldCopies().waitUntilDone();

    EXPECT_EQ(folderEntries(stdfs::path(install.deckPath()).parent_path()),
              deckAndOpenMark(install));
    EXPECT_EQ(folderEntries(install.lineSizeEqnDir()), std::set<std::string>{"LINSZEQN.DAT"});
}

TEST_F(SaveRecoveryTest, SaveFinishesAnInterruptedSaveFirstThenSaves)
{
    startOnDeck();
    click(dlg::IDC_BTN_ADD);
    const std::vector<std::string> edited = listLines();
    // Another run of the editor on the same deck died while it saved.
    interruptedSave(install, joinLines({"* FROM THE OTHER RUN"}));
    prompter.expect("DIZaRuvi Warning", Prompter::Answer::Yes);
    // The other run's change to the deck is asked about before anything is
    // recovered or written.
    prompter.expect("DIZaRuvi Warning", Prompter::Answer::Yes);
    prompter.expect("Information", Prompter::Answer::Ok);
    // Completing it put the other run's lines in the master copy, which the
    // user had not been asked about; the deck's state was agreed to already.
    prompter.expect("DIZaRuvi Warning", Prompter::Answer::Yes);

    triggerMenu(dlg::ID_FILE_SAVE);

    ASSERT_EQ(prompter.shown().size(), 4u);
    EXPECT_EQ(prompter.shown()[1].text, msg::format(msg::kChangedOnDiskFormat, install.deckPath()));
    EXPECT_EQ(prompter.shown()[2].text, completedText(install));
    EXPECT_EQ(prompter.shown()[3].text,
              msg::format(msg::kMasterChangedOnDiskFormat, install.masterPath()));
    const std::string text = joinLines(edited);
    EXPECT_EQ(readFile(install.deckPath()), text);
    EXPECT_EQ(readFile(install.masterPath()), text);
    EXPECT_EQ(g_bModified, 0);
}

#ifndef _WIN32
// A FIFO at the deck's path is neither read (the start does not hang) nor
// replaced by the save.
TEST_F(SaveRecoveryTest, AFifoDeckIsNotLoadedAndNotSaved)
{
    stdfs::remove(install.deckPath());
    ASSERT_EQ(::mkfifo(install.deckPath().c_str(), 0666), 0);
    prompter.expect("Error", Prompter::Answer::Ok);
    startOnDeck();
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].text, msg::kUnableToLoadInput);

    click(dlg::IDC_BTN_ADD);
    prompter.forget();
    prompter.expect("DIZaRuvi Warning", Prompter::Answer::Yes);
    // The master copy was never read: overwriting it is asked about.
    prompter.expect("DIZaRuvi Warning", Prompter::Answer::Yes);
    prompter.expect("DIZaRuvi Warning", Prompter::Answer::Ok);
    triggerMenu(dlg::ID_FILE_SAVE);
    ASSERT_EQ(prompter.shown().size(), 3u);
    EXPECT_EQ(prompter.shown()[2].text, "Error saving " + install.deckPath() + ".");
    EXPECT_TRUE(stdfs::is_fifo(install.deckPath()));
    EXPECT_EQ(g_bModified, 1);
}
#endif

} // namespace
