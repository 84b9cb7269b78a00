/*
 * Checks how help addresses reach whatever displays them. One test catches them in a display
 * handler; off Windows, others check the rewriting of file addresses and start a real process, a
 * script named xdg-open found through a replaced PATH. The script leaves a record in a scratch
 * folder, and since it runs on its own, the tests poll for its effects with a time limit.
 */
#include "tests/support/Environment.h"
#include "tests/support/ScratchFolder.h"

#include "host/HTMLHelpWrapper.h"
#include "tests/support/Printing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using testsupport::ScopedEnvironment;
using testsupport::ScratchFolder;

namespace {

// GoogleTest finds it by argument-dependent lookup, which the check cannot see.
using testsupport::PrintTo; // NOLINT(misc-unused-using-decls)

TEST(HelpWrapper, DisplayHandlerGetsTheAddressAsPassed)
{
    std::vector<std::string> shown;
    setHelpDisplayHandler([&shown](const std::string &address) { shown.push_back(address); });

    EXPECT_EQ(InitHTMLHelp("Subsystems/DIZaruvi/DIZaruvi_CSH.htm"), 1);
    EXPECT_EQ(DisplayHTMLHelp("file:///Subsystems/DIZaruvi/DIZaruvi_CSH.htm#0"), 1);
    EXPECT_EQ(DisplayHTMLHelp("file:///C:\\Q\\h.htm#-2140797932"), 1);
    EXPECT_EQ(CloseHTMLHelp(), 1);
    // The lambda refers to the local vector, so it must be replaced before this test returns and
    // later tests display help.
    setHelpDisplayHandler({});

    EXPECT_EQ(shown, (std::vector<std::string>{"file:///Subsystems/DIZaruvi/DIZaruvi_CSH.htm#0",
                                               "file:///C:\\Q\\h.htm#-2140797932"}));
}

#ifndef _WIN32

struct TargetCase
{
    const char *name;
    std::string address;
    std::string expected;
};

class HelpOpenerTargetTest : public testing::TestWithParam<TargetCase>
{
};

TEST_P(HelpOpenerTargetTest, MakesAFileUrlTheOpenerUnderstands)
{
    // The second argument is the folder that relative paths are resolved against.
    EXPECT_EQ(helpOpenerTarget(GetParam().address, "/opt/tally/source"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, HelpOpenerTargetTest,
    testing::Values(
        TargetCase{"AbsolutePathLosesTheExtraSlash", "file:////opt/tally/help/x.htm#0",
                   "file:///opt/tally/help/x.htm#0"},
        TargetCase{"RelativePathUnderTheCurrentFolder",
                   "file:///Subsystems/DIZaruvi/DIZaruvi_CSH.htm#-2140797932",
                   "file:///opt/tally/source/Subsystems/DIZaruvi/DIZaruvi_CSH.htm#-2140797932"},
        TargetCase{"DotDotIsResolved", "file:///../help/x.htm#0", "file:///opt/tally/help/x.htm#0"},
        TargetCase{"SpecialCharactersAreEncoded", "file:////srv/My Help/a#b%;$.htm#7",
                   "file:///srv/My%20Help/a%23b%25%3B%24.htm#7"},
        TargetCase{"NoContext", "file:////srv/x.htm", "file:///srv/x.htm"},
        TargetCase{"OtherAddressesPassUnchanged", "https://example.com/a b#c",
                   "https://example.com/a b#c"}),
    testsupport::RowName());

// A stand-in opener on PATH that writes its argument count and arguments.
class OpenerTest : public testing::Test
{
protected:
    void installOpener()
    {
        // The record is written under a .part name and then renamed, so a poll for the final name
        // cannot meet half a record. The script calls mv by its full path because PATH holds only
        // the scratch bin folder.
        const auto script =
            m_dir.write("bin/xdg-open", "#!/bin/sh\n"
                                        "printf '%s\\n' \"$#\" \"$@\" > '" +
                                            m_out.string() +
                                            ".part'\n"
                                            "/bin/mv '" +
                                            m_out.string() + ".part' '" + m_out.string() + "'\n");
        fs::permissions(script, fs::perms::owner_all);
    }

    // Polls for the opener's record; the opener runs on its own.
    std::string waitForRecord() const
    {
        // Waits at most 2000 times 10 ms, about 20 seconds, then reads whether or not the record
        // came.
        for (int i = 0; i < 2000 && !fs::exists(m_out); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return testsupport::readFile(m_out);
    }

    // Declared first because the initializers of m_out and m_path use its path.
    ScratchFolder m_dir;
    fs::path m_out = m_dir.path() / "opened.txt";
    ScopedEnvironment m_path{"PATH", (m_dir.path() / "bin").string()};
};

#ifdef __linux__
// Children of this process that still exist, zombies included.
int childCount()
{
    int count = 0;
    const std::string self = std::to_string(getpid());
    for (const auto &entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // Only the all-digit names under /proc are processes.
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const auto stat = testsupport::readFile(entry.path() / "stat");
        // A command name may itself contain blanks and parentheses, so the last one closes it.
        // From "12 (a) b) S 45 1" the fields are "S 45 1", and the parent's id, 45, starts at
        // index 2.
        const auto close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        // After the command's closing parenthesis: state, then the parent's id.
        const auto fields = stat.substr(close + 2);
        const auto parent = fields.substr(2, fields.find(' ', 2) - 2);
        count += parent == self ? 1 : 0;
    }
    return count;
}
#endif

TEST_F(OpenerTest, OpenerGetsTheAddressAsItsOneArgumentWithoutAShell)
{
    installOpener();
    const fs::path planted = m_dir.path() / "planted";
    // Given to a shell, the semicolon or the $(...) would run touch and create the planted file.
    // Passed directly, the whole text is one argument, so the record starts with the count 1.
    const std::string address = "https://help.example/a b;touch '" + planted.string() +
                                "'$(touch " + planted.string() + ")#0";

    EXPECT_EQ(DisplayHTMLHelp(address), 1);
    EXPECT_EQ(waitForRecord(), "1\n" + address + "\n");
    EXPECT_FALSE(fs::exists(planted));
#ifdef __linux__
    // The record can appear while the opener is still finishing, so the count gets time to fall.
    // Zombies are counted too, so reaching 0 needs the child to be waited for, not merely to have
    // ended.
    int children = childCount();
    for (int i = 0; i < 2000 && children != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        children = childCount();
    }
    EXPECT_EQ(children, 0) << "the opener was not reaped";
#endif
}

TEST_F(OpenerTest, MissingOpenerIsReported)
{
    // No script was installed, so the only folder on PATH has no xdg-open to start.
    EXPECT_EQ(DisplayHTMLHelp("file:///Subsystems/DIZaruvi/DIZaruvi_CSH.htm#0"), 0);
}

#endif

} // namespace
