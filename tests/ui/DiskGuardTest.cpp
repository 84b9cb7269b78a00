/*
 * These tests edit a deck in a window, change the deck or master file on disk behind its back,
 * then save and check the boxes shown, the bytes on disk and the edits kept. A parameterized test
 * crosses the saving commands with the changed file and the answer; the fixture after it covers
 * edge cases of what counts as a change. Files are set up before startOnDeck, because the load
 * fixes what later changes are measured against. Answers are queued on the prompter before the
 * command that asks, and verifyDone follows it.
 */
#include "tests/ui/UiTestSupport.h"

#include "tools/ProgramRunner.h"
#include "ui/Globals.h"
#include "ui/Messages.h"
#include "ui/safety/DeckHistory.h"
#include "ui/window/DialogTemplate.h"

#include <QAction>

#include <chrono>
#include <filesystem>

using namespace uitest;
namespace stdfs = std::filesystem;

namespace {

// ---- every saving path asks before it overwrites another program's change --

enum class SavePath { Save, Reload, Close, Compile };
enum class Changed { Deck, Master };

// Both tables are indexed by the enum value in caseName, so their order must follow SavePath and
// Changed.
const char *const kPathNames[] = {"Save", "Reload", "Close", "Compile"};
const char *const kChangedNames[] = {"Deck", "Master"};

// A compiler that ends cleanly at once, and counts its runs.
class CleanCompiler : public ProgramRunner
{
public:
    // Starts no process: a value-initialized result stands for a clean end, and the count shows
    // whether a save led on to a compile.
    RunResult run(const std::string &, const std::vector<std::string> &, bool) override
    {
        ++runs;
        return {};
    }
    int runs = 0;
};

struct GuardCase
{
    SavePath path;
    Changed changed;
    Prompter::Answer answer; // to the question about the outside change
};

// Four paths, two files and three answers make 24 rows; dropping Save with Cancel for either file
// leaves 22.
std::vector<GuardCase> guardCases()
{
    std::vector<GuardCase> cases;
    for (SavePath path : {SavePath::Save, SavePath::Reload, SavePath::Close, SavePath::Compile})
        for (Changed changed : {Changed::Deck, Changed::Master})
            for (Prompter::Answer answer :
                 {Prompter::Answer::Yes, Prompter::Answer::No, Prompter::Answer::Cancel}) {
                // File > Save asks Yes or No; the commands that save on their
                // way offer Cancel as well.
                if (path != SavePath::Save || answer != Prompter::Answer::Cancel)
                    cases.push_back({path, changed, answer});
            }
    return cases;
}

// Joins the three parts into a name such as SaveDeckYes. Googletest needs names that are unique
// and made of letters, digits or underscores, so a new table entry must not contain spaces.
std::string caseName(const GuardCase &row)
{
    // Indexed by the value of Prompter::Answer, so it has to keep that enum's order, with Ok
    // included though no row uses it.
    static const char *const answers[] = {"Ok", "Yes", "No", "Cancel"};
    return std::string(kPathNames[int(row.path)]) + kChangedNames[int(row.changed)] +
           answers[int(row.answer)];
}

// Googletest finds this overload by argument lookup and prints the readable name for a failing row
// instead of its raw bytes.
void PrintTo(const GuardCase &row, std::ostream *out)
{
    *out << caseName(row);
}

class DiskGuardSaveTest : public WindowTest, public ::testing::WithParamInterface<GuardCase>
{
protected:
    void configure(DlgEnvironment &environment) override
    {
        // The environment gets a pointer to the fixture's own member, so the test can read the run
        // count afterwards.
        environment.runner = &compiler;
        environment.pause = [](int) {};
    }

    CleanCompiler compiler;
};

TEST_P(DiskGuardSaveTest, AsksBeforeOverwritingAnOutsideChangeAndKeepsTheEditsWhenTold)
{
    const auto [path, changed, answer] = GetParam();
    const std::string oldMaster = "OLD MASTER\n";
    // Written before the window starts, so this master copy is already there at the load and is
    // not itself the outside change.
    install.writeMaster(oldMaster);
    startOnDeck();
    clickRow(1);
    click(dlg::IDC_BTN_DELETE);
    const std::vector<std::string> edited{deck::kComment, deck::kEquation, deck::kSecondComment};
    const std::string editedText =
        joinLines({deck::kComment, deck::kEquation, deck::kSecondComment});

    // Another program's change between the load and the save.
    const std::string outside = deck::text() + "* ADDED OUTSIDE\n";
    const std::string outsideMaster = "MASTER FROM ELSEWHERE\n";
    const std::string changedPath =
        changed == Changed::Deck ? install.deckPath() : install.masterPath();
    if (changed == Changed::Deck)
        install.writeDeck(outside);
    else
        install.writeMaster(outsideMaster);
    // Taken after the outside change, so one snapshot holds the foreign bytes and the other the
    // untouched file; a refused save must leave both as they are.
    const std::string deckBefore = readFile(install.deckPath());
    const std::string masterBefore = readFile(install.masterPath());

    const bool overwrite = answer == Prompter::Answer::Yes;
    // The queue follows the order of the boxes. Compile with Yes, for example, takes four: the
    // question, the usual overwrite warning, the outside-change warning and the closing
    // information box.
    if (path != SavePath::Save)
        prompter.expect(msg::kQuestionCaption, Prompter::Answer::Yes);
    prompter.expect(msg::kWarningCaption, Prompter::Answer::Yes);
    prompter.expect(msg::kWarningCaption, answer);
    if (path == SavePath::Compile && overwrite)
        prompter.expect(msg::kInformationCaption, Prompter::Answer::Ok);
    switch (path) {
    case SavePath::Save:
        triggerMenu(dlg::ID_FILE_SAVE);
        break;
    case SavePath::Reload:
        click(dlg::IDC_BTN_RELOAD);
        break;
    case SavePath::Close:
        click(dlg::IDCANCEL);
        break;
    case SavePath::Compile:
        click(dlg::IDC_BTN_COMPILE);
        break;
    }
    prompter.verifyDone();

    const auto &boxes = prompter.shown();
    // Index of the outside-change box: 1 after the usual warning for Save, 2 for the others, which
    // show a question first.
    const std::size_t asked = path == SavePath::Save ? 1 : 2;
    ASSERT_GT(boxes.size(), asked);
    // The deck was read by the load, while the master copy may only have been written, hence the
    // two wordings.
    const std::string since =
        changed == Changed::Deck ? "since it was loaded" : "since DIZaRuvi last read or wrote it";
    EXPECT_EQ(boxes[asked].text, changedPath + " has been changed by another program " + since +
                                     ".\n\nOverwrite it anyway?");
    EXPECT_EQ(boxes[asked].buttons, path == SavePath::Save
                                        ? Prompter::Buttons::YesNoDefaultNo
                                        : Prompter::Buttons::YesNoCancelDefaultNo);

    // Yes writes the edited lines to both files, whichever of them was changed; only Close then
    // ends the window.
    if (overwrite) {
        EXPECT_EQ(readFile(install.deckPath()), editedText);
        EXPECT_EQ(readFile(install.masterPath()), editedText);
        EXPECT_EQ(windowOpen(), path != SavePath::Close);
        EXPECT_EQ(compiler.runs, path == SavePath::Compile ? 1 : 0);
        return;
    }
    // No or Cancel: nothing written, nothing compiled, and the window stays
    // with its edits, their history and the flag, whatever command saved.
    EXPECT_EQ(readFile(install.deckPath()), deckBefore);
    EXPECT_EQ(readFile(install.masterPath()), masterBefore);
    // Fatal on failure, since the checks below use the window.
    ASSERT_TRUE(windowOpen());
    EXPECT_EQ(g_bModified, 1);
    EXPECT_EQ(listLines(), edited);
    EXPECT_EQ(compiler.runs, 0);
    // One undo takes back the one delete, so the full deck must return.
    window().history().undoAction()->trigger();
    EXPECT_EQ(listLines(), deck::lines()) << "the history was lost with the kept change";
}

// With the name generator a row can be picked by name, such as CompileMasterNo, instead of by
// number.
INSTANTIATE_TEST_SUITE_P(Guard, DiskGuardSaveTest, ::testing::ValuesIn(guardCases()),
                         [](const auto &instance) { return caseName(instance.param); });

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
    // Exactly one box, the usual warning: a newer time with the same content must not add a
    // second.
    EXPECT_EQ(prompter.shown().size(), 1u);

    // The save is what is remembered now, for both files: rewritten with the
    // same bytes, neither is asked about.
    for (const std::string &path : {install.deckPath(), install.masterPath()}) {
        writeFile(path, readFile(path));
        // The time moves away from the one the save left, so only the equal content can show that
        // nothing changed.
        stdfs::last_write_time(path, stdfs::file_time_type::clock::now() + std::chrono::hours(2));
    }
    clickRow(0);
    click(dlg::IDC_BTN_DELETE);
    prompter.expect(msg::kWarningCaption, Prompter::Answer::Yes);
    triggerMenu(dlg::ID_FILE_SAVE);
    prompter.verifyDone();
    // The list of shown boxes runs on across saves: one from the first and one from this.
    EXPECT_EQ(prompter.shown().size(), 2u);
    EXPECT_EQ(readFile(install.masterPath()), joinLines({deck::kEquation, deck::kSecondComment}));
}

TEST_F(DiskGuardTest, AMasterCopyTouchedSinceTheLoadIsAskedAbout)
{
    // The load reads only the deck, so the master copy's content is not known
    // until a save has written it: a new time is all there is to go by.
    install.writeMaster("OLD MASTER\n");
    startOnDeck();
    clickRow(1);
    click(dlg::IDC_BTN_DELETE);
    // Only the time moves; the bytes stay OLD MASTER.
    stdfs::last_write_time(install.masterPath(),
                           stdfs::file_time_type::clock::now() + std::chrono::hours(1));
    prompter.expect(msg::kWarningCaption, Prompter::Answer::Yes);
    prompter.expect(msg::kWarningCaption, Prompter::Answer::No);
    triggerMenu(dlg::ID_FILE_SAVE);
    prompter.verifyDone();
    ASSERT_EQ(prompter.shown().size(), 2u);
    EXPECT_EQ(prompter.shown()[1].text, install.masterPath() + " has been changed by another "
                                                               "program since DIZaRuvi last "
                                                               "read or wrote it.\n\nOverwrite "
                                                               "it anyway?");
    EXPECT_EQ(readFile(install.masterPath()), "OLD MASTER\n");
    // The refused save leaves the edit pending.
    EXPECT_EQ(g_bModified, 1);
}

TEST_F(DiskGuardTest, AMasterCopyMissingAtLoadAndNowIsNoChangeButOneMadeMeanwhileIs)
{
    // Removing a file that is not there is no error, so this works whether or not the setup made
    // one.
    stdfs::remove(install.masterPath());
    startOnDeck();
    // Shows that the load itself creates no master copy; otherwise the write below would not be a
    // file appearing from nowhere.
    ASSERT_FALSE(std::filesystem::exists(install.masterPath()));
    clickRow(1);
    click(dlg::IDC_BTN_DELETE);
    writeFile(install.masterPath(), "NEW\n");
    prompter.expect(msg::kWarningCaption, Prompter::Answer::Yes);
    prompter.expect(msg::kWarningCaption, Prompter::Answer::No);
    triggerMenu(dlg::ID_FILE_SAVE);
    prompter.verifyDone();
    EXPECT_EQ(readFile(install.masterPath()), "NEW\n");

    // The file is missing again, as at the load, so the edit still pending from the refused save
    // goes through with the usual warning alone.
    stdfs::remove(install.masterPath());
    prompter.expect(msg::kWarningCaption, Prompter::Answer::Yes);
    triggerMenu(dlg::ID_FILE_SAVE);
    prompter.verifyDone();
    EXPECT_EQ(readFile(install.masterPath()), readFile(install.deckPath()));
}

// A deck that could not be loaded leaves the master copy unseen: another
// deck's save may be in it, and it is not overwritten unasked.
TEST_F(DiskGuardTest, AMasterCopyNeverReadIsAskedAbout)
{
    const std::string master = joinLines({"* ANOTHER DECK'S LINES", "L0010E X"});
    install.writeMaster(master);
    stdfs::remove(install.deckPath());
    // Queued before the start because the failed load shows its box during it.
    prompter.expect(msg::kErrorCaption, Prompter::Answer::Ok); // Unable to load input file
    startOnDeck();
    click(dlg::IDC_BTN_ADD);
    // Drops what was shown so far, so that the indexes below count from the next save.
    prompter.forget();

    // With no deck on disk the usual overwrite warning has nothing to ask about, so the
    // outside-change question comes first, at index 0.
    prompter.expect(msg::kWarningCaption, Prompter::Answer::No);
    triggerMenu(dlg::ID_FILE_SAVE);
    prompter.verifyDone();
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].text,
              install.masterPath() + " has been changed by another program since DIZaRuvi last "
                                     "read or wrote it.\n\nOverwrite it anyway?");
    EXPECT_EQ(prompter.shown()[0].buttons, Prompter::Buttons::YesNoDefaultNo);
    EXPECT_EQ(readFile(install.masterPath()), master);
    // The answer about the master copy stops the whole save: the deck is not created either.
    EXPECT_FALSE(stdfs::exists(install.deckPath()));
    EXPECT_EQ(g_bModified, 1);

    // Yes writes both, and from then on the master copy is known.
    prompter.expect(msg::kWarningCaption, Prompter::Answer::Yes);
    triggerMenu(dlg::ID_FILE_SAVE);
    prompter.verifyDone();
    EXPECT_EQ(readFile(install.masterPath()), readFile(install.deckPath()));
    // A further edit gives the next save something to write; the deck now exists, so the usual
    // warning returns and is the only one.
    click(dlg::IDC_BTN_ADD);
    prompter.expect(msg::kWarningCaption, Prompter::Answer::Yes); // already exists. Overwrite?
    triggerMenu(dlg::ID_FILE_SAVE);
    prompter.verifyDone();
    EXPECT_EQ(g_bModified, 0);
}

} // namespace
