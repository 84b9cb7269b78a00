#include "tests/ui/UiTestSupport.h"

#include "tools/ProgramRunner.h"
#include "ui/DialogTemplate.h"
#include "ui/Globals.h"
#include "ui/Messages.h"

#include <chrono>
#include <filesystem>

using namespace uitest;
namespace stdfs = std::filesystem;

namespace {

// ---- every saving path asks before it overwrites another program's change --

enum class SavePath { Save, Reload, Close, Compile };
enum class Changed { Deck, Master };

const char *const kPathNames[] = {"Save", "Reload", "Close", "Compile"};
const char *const kChangedNames[] = {"Deck", "Master"};

// A compiler that ends cleanly at once.
class CleanCompiler : public ProgramRunner
{
public:
    RunResult run(const std::string &, const std::vector<std::string> &, bool) override
    {
        return {};
    }
};

class DiskGuardSaveTest : public WindowTest,
                          public ::testing::WithParamInterface<std::tuple<SavePath, Changed, bool>>
{
protected:
    void configure(DlgEnvironment &environment) override
    {
        environment.runner = &m_compiler;
        environment.pause = [](int) {};
    }

private:
    CleanCompiler m_compiler;
};

TEST_P(DiskGuardSaveTest, AsksBeforeOverwritingAnOutsideChange)
{
    const auto [path, changed, overwrite] = GetParam();
    const std::string oldMaster = "OLD MASTER\n";
    install.writeMaster(oldMaster);
    startOnDeck();
    clickRow(1);
    click(dlg::IDC_BTN_DELETE);
    const std::string edited = lfText({deck::kComment, deck::kEquation, deck::kSecondComment});

    // Another program's change between the load and the save.
    const std::string outside = deck::text() + "* ADDED OUTSIDE\n";
    const std::string outsideMaster = "MASTER FROM ELSEWHERE\n";
    const std::string changedPath =
        changed == Changed::Deck ? install.deckPath() : install.masterPath();
    if (changed == Changed::Deck)
        install.writeDeck(outside);
    else
        install.writeMaster(outsideMaster);
    const std::string deckBefore = readFile(install.deckPath());
    const std::string masterBefore = readFile(install.masterPath());

    const Prompter::Answer answer = overwrite ? Prompter::Answer::Yes : Prompter::Answer::No;
    switch (path) {
    case SavePath::Save:
        prompter.expect(msg::kWarningCaption, Prompter::Answer::Yes);
        prompter.expect(msg::kWarningCaption, answer);
        triggerMenu(dlg::ID_FILE_SAVE);
        break;
    case SavePath::Reload:
        prompter.expect(msg::kQuestionCaption, Prompter::Answer::Yes);
        prompter.expect(msg::kWarningCaption, Prompter::Answer::Yes);
        prompter.expect(msg::kWarningCaption, answer);
        click(dlg::IDC_BTN_RELOAD);
        break;
    case SavePath::Close:
        prompter.expect(msg::kQuestionCaption, Prompter::Answer::Yes);
        prompter.expect(msg::kWarningCaption, Prompter::Answer::Yes);
        prompter.expect(msg::kWarningCaption, answer);
        click(dlg::IDCANCEL);
        break;
    case SavePath::Compile:
        prompter.expect(msg::kQuestionCaption, Prompter::Answer::Yes);
        prompter.expect(msg::kWarningCaption, Prompter::Answer::Yes);
        prompter.expect(msg::kWarningCaption, answer);
        prompter.expect(msg::kInformationCaption, Prompter::Answer::Ok);
        click(dlg::IDC_BTN_COMPILE);
        break;
    }
    prompter.verifyDone();

    const auto &boxes = prompter.shown();
    ASSERT_GE(boxes.size(), 2u);
    const std::size_t asked = path == SavePath::Save ? 1 : 2;
    EXPECT_EQ(boxes[asked].text,
              changedPath +
                  " has been changed by another program since it was loaded.\n\nOverwrite it "
                  "anyway?");
    EXPECT_EQ(boxes[asked].buttons, Prompter::Buttons::YesNo);

    if (overwrite) {
        EXPECT_EQ(readFile(install.deckPath()), edited);
        EXPECT_EQ(readFile(install.masterPath()), edited);
    } else {
        EXPECT_EQ(readFile(install.deckPath()), deckBefore);
        EXPECT_EQ(readFile(install.masterPath()), masterBefore);
    }
    // No keeps the edits where the window is still open with them.
    if (!overwrite && (path == SavePath::Save || path == SavePath::Compile)) {
        EXPECT_EQ(g_bModified, 1);
        EXPECT_EQ(listLines(), (std::vector<std::string>{deck::kComment, deck::kEquation,
                                                         deck::kSecondComment}));
    }
    if (path == SavePath::Close) {
        EXPECT_FALSE(windowOpen());
    }
}

INSTANTIATE_TEST_SUITE_P(Guard, DiskGuardSaveTest,
                         ::testing::Combine(::testing::Values(SavePath::Save, SavePath::Reload,
                                                              SavePath::Close, SavePath::Compile),
                                            ::testing::Values(Changed::Deck, Changed::Master),
                                            ::testing::Bool()),
                         [](const auto &instance) {
                             return std::string(kPathNames[int(std::get<0>(instance.param))]) +
                                    kChangedNames[int(std::get<1>(instance.param))] +
                                    (std::get<2>(instance.param) ? "Yes" : "No");
                         });

class DiskGuardTest : public WindowTest
{
};

TEST_F(DiskGuardTest, NoQuestionWithoutAnOutsideChange)
{
    install.writeMaster("OLD MASTER\n");
    startOnDeck();
    clickRow(1);
    click(dlg::IDC_BTN_DELETE);
    // Touched, its content as loaded: not a change.
    stdfs::last_write_time(install.deckPath(),
                           stdfs::file_time_type::clock::now() + std::chrono::hours(1));
    prompter.expect(msg::kWarningCaption, Prompter::Answer::Yes);
    triggerMenu(dlg::ID_FILE_SAVE);
    prompter.verifyDone();
    EXPECT_EQ(prompter.shown().size(), 1u);

    // The save is what is remembered now, for both files: rewritten with the
    // same bytes, neither is asked about.
    for (const std::string &path : {install.deckPath(), install.masterPath()}) {
        writeFile(path, readFile(path));
        stdfs::last_write_time(path, stdfs::file_time_type::clock::now() + std::chrono::hours(2));
    }
    clickRow(0);
    click(dlg::IDC_BTN_DELETE);
    prompter.expect(msg::kWarningCaption, Prompter::Answer::Yes);
    triggerMenu(dlg::ID_FILE_SAVE);
    prompter.verifyDone();
    EXPECT_EQ(prompter.shown().size(), 2u);
    EXPECT_EQ(readFile(install.masterPath()), lfText({deck::kEquation, deck::kSecondComment}));
}

TEST_F(DiskGuardTest, AMasterCopyTouchedSinceTheLoadIsAskedAbout)
{
    // The load reads only the deck, so the master copy's content is not known
    // until a save has written it: a new time is all there is to go by.
    install.writeMaster("OLD MASTER\n");
    startOnDeck();
    clickRow(1);
    click(dlg::IDC_BTN_DELETE);
    stdfs::last_write_time(install.masterPath(),
                           stdfs::file_time_type::clock::now() + std::chrono::hours(1));
    prompter.expect(msg::kWarningCaption, Prompter::Answer::Yes);
    prompter.expect(msg::kWarningCaption, Prompter::Answer::No);
    triggerMenu(dlg::ID_FILE_SAVE);
    prompter.verifyDone();
    ASSERT_EQ(prompter.shown().size(), 2u);
    EXPECT_EQ(prompter.shown()[1].text, install.masterPath() + " has been changed by another "
                                                               "program since it was "
                                                               "loaded.\n\nOverwrite it anyway?");
    EXPECT_EQ(readFile(install.masterPath()), "OLD MASTER\n");
    EXPECT_EQ(g_bModified, 1);
}

TEST_F(DiskGuardTest, AMasterCopyMissingAtLoadAndNowIsNoChangeButOneMadeMeanwhileIs)
{
    stdfs::remove(install.masterPath());
    startOnDeck();
    ASSERT_FALSE(std::filesystem::exists(install.masterPath()));
    clickRow(1);
    click(dlg::IDC_BTN_DELETE);
    writeFile(install.masterPath(), "NEW\n");
    prompter.expect(msg::kWarningCaption, Prompter::Answer::Yes);
    prompter.expect(msg::kWarningCaption, Prompter::Answer::No);
    triggerMenu(dlg::ID_FILE_SAVE);
    prompter.verifyDone();
    EXPECT_EQ(readFile(install.masterPath()), "NEW\n");

    stdfs::remove(install.masterPath());
    prompter.expect(msg::kWarningCaption, Prompter::Answer::Yes);
    triggerMenu(dlg::ID_FILE_SAVE);
    prompter.verifyDone();
    EXPECT_EQ(readFile(install.masterPath()), readFile(install.deckPath()));
}

} // namespace
