// The window's save among other editors of the same install: another save
// landing between the window's question and its write, a save whose files
// are in place but whose last step failed, and a save interrupted before
// another deck of the install was saved.

#include "tests/ui/UiTestSupport.h"

#include "tests/ui/FolderState.h"
#include "tests/ui/InterruptedSave.h"

#include "deck/AtomicSave.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/Printing.h"
#include "tests/support/ScratchFolder.h"
#include "ui/Globals.h"
#include "ui/Messages.h"
#include "ui/window/DialogTemplate.h"
#include "ui/window/EquationFileCommands.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace uitest;
namespace stdfs = std::filesystem;

namespace {

const char *const kWarning = "DIZaRuvi Warning";

// The real file system, with a removal of the save's record that can be
// made to fail.
class WatchedFileSystem final : public testsupport::ForwardingFileSystem
{
public:
    bool remove(const std::string &path) override
    {
        if (failRecordRemoval && path.ends_with(".dizaruvi-save")) {
            errno = EIO;
            return false;
        }
        return ForwardingFileSystem::remove(path);
    }

    bool failRecordRemoval = false;
};

class SharedMasterTest : public WindowTest
{
protected:
    void configure(DlgEnvironment &environment) override { environment.saveFileSystem = &fs; }

    WatchedFileSystem fs;
};

struct LandingCase
{
    const char *name;
    // To the questions that follow the other save: about the deck, then
    // the master copy; the first No ends the save.
    std::vector<Prompter::Answer> answers;
    bool oursWritten;
};

using testsupport::PrintTo; // NOLINT(misc-unused-using-decls)

class SaveLandingMeanwhile : public SharedMasterTest,
                             public testing::WithParamInterface<LandingCase>
{
};

// The master copy was changed by hand, so the save asks about it; while the
// question is open, another editor saves both files. The Yes was to the
// master copy as it was: the write does not go over the other save unasked.
TEST_P(SaveLandingMeanwhile, IsAskedAboutBeforeTheWrite)
{
    startOnDeck();
    click(dlg::IDC_BTN_ADD);
    const std::vector<std::string> edited = listLines();
    install.writeMaster(joinLines({"* THE MASTER COPY, CHANGED BY HAND"}));
    const std::string theirs = joinLines({"* SAVED BY ANOTHER EDITOR"});
    prompter.expect(kWarning, Prompter::Answer::Yes); // Overwrite?
    prompter.expect(kWarning, Prompter::Answer::Yes, [&] {
        ASSERT_TRUE(saveSameBytesAtomically({install.deckPath(), install.masterPath()}, theirs));
    });
    for (const Prompter::Answer answer : GetParam().answers)
        prompter.expect(kWarning, answer);

    triggerMenu(dlg::ID_FILE_SAVE);

    ASSERT_EQ(prompter.shown().size(), 2 + GetParam().answers.size());
    EXPECT_EQ(prompter.shown()[1].text,
              msg::format(msg::kMasterChangedOnDiskFormat, install.masterPath()));
    EXPECT_EQ(prompter.shown()[2].text, msg::format(msg::kChangedOnDiskFormat, install.deckPath()));
    if (GetParam().answers.size() > 1) {
        EXPECT_EQ(prompter.shown()[3].text,
                  msg::format(msg::kMasterChangedOnDiskFormat, install.masterPath()));
    }
    const std::string expected = GetParam().oursWritten ? joinLines(edited) : theirs;
    EXPECT_EQ(readFile(install.deckPath()), expected);
    EXPECT_EQ(readFile(install.masterPath()), expected);
    EXPECT_EQ(g_bModified, GetParam().oursWritten ? 0 : 1);
    EXPECT_EQ(listLines(), edited);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SaveLandingMeanwhile,
    testing::Values(
        LandingCase{"KeepTheirs", {Prompter::Answer::No}, false},
        LandingCase{"OverwriteBoth", {Prompter::Answer::Yes, Prompter::Answer::Yes}, true},
        LandingCase{"KeepTheirMasterCopy", {Prompter::Answer::Yes, Prompter::Answer::No}, false}),
    testsupport::RowName());

// Both files hold the new lines, but the save's record could not be
// removed: "Error saving", the cause behind it, the edits still marked as
// unsaved; and the next start does not call that save interrupted.
TEST_F(SharedMasterTest, ASaveWhoseRecordStaysSaysSoAndIsNoInterruptedSaveLater)
{
    startOnDeck();
    click(dlg::IDC_BTN_ADD);
    const std::string edited = joinLines(listLines());
    fs.failRecordRemoval = true;
    prompter.expect(kWarning, Prompter::Answer::Yes);
    prompter.expect(kWarning, Prompter::Answer::Ok);

    triggerMenu(dlg::ID_FILE_SAVE);

    ASSERT_EQ(prompter.shown().size(), 2u);
    const ScriptedPrompter::Shown &error = prompter.shown()[1];
    EXPECT_EQ(error.text, msg::format(msg::kErrorSavingFormat, install.deckPath()));
    EXPECT_NE(error.details.find(".dizaruvi-save"), std::string::npos) << error.details;
    EXPECT_NE(error.details.find(std::generic_category().message(EIO)), std::string::npos);
    EXPECT_NE(error.details.find(msg::kSaveUnsettled), std::string::npos);
    EXPECT_EQ(readFile(install.deckPath()), edited);
    EXPECT_EQ(readFile(install.masterPath()), edited);
    EXPECT_EQ(g_bModified, 1);

    // The next look for an interrupted save finds a finished one: nothing
    // to tell, and the record goes.
    fs.failRecordRemoval = false;
    prompter.forget();
    RecoverInterruptedSave(window());
    EXPECT_TRUE(prompter.shown().empty());
    for (const std::string &name :
         testsupport::folderEntries(stdfs::path(install.deckPath()).parent_path())) {
        EXPECT_FALSE(name.ends_with(".dizaruvi-save")) << name;
    }
    // And the next save is not taken for another program's change.
    prompter.expect(kWarning, Prompter::Answer::Yes);
    triggerMenu(dlg::ID_FILE_SAVE);
    EXPECT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(g_bModified, 0);
}

// A save of this deck died before it put the master copy in place, and a
// save of another deck of the install has written the master copy since.
// The start finishes the deck's save but leaves the master copy with the
// other deck's newer lines, and says so.
TEST_F(SharedMasterTest, AnInterruptedSaveDoesNotRollBackAnotherDecksLaterSave)
{
    const std::string ours = joinLines({"* THIS DECK, SAVED WHEN IT DIED"});
    ASSERT_TRUE(saveCutOffBeforeTheMasterCopy(install.deckPath(), install.masterPath(), ours));
    const std::string otherDeck = (stdfs::path(install.sourceDir()) / "OTHER.DAT").string();
    const std::string theirs = joinLines({"* ANOTHER DECK, SAVED LATER"});
    ASSERT_TRUE(saveSameBytesAtomically({otherDeck, install.masterPath()}, theirs));
    prompter.expect(kWarning, Prompter::Answer::Ok);

    startOnDeck();

    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].text,
              msg::format(msg::kSaveLeftAloneFormat, install.masterPath(), install.deckPath()));
    EXPECT_EQ(prompter.shown()[0].icon, Prompter::Icon::Exclamation);
    EXPECT_EQ(readFile(install.masterPath()), theirs);
    EXPECT_EQ(readFile(install.deckPath()), ours);
    EXPECT_EQ(listLines(), std::vector<std::string>{"* THIS DECK, SAVED WHEN IT DIED"});
}

} // namespace
