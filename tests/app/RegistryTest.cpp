/*
 * Tests the host's registry utility through its C functions and through HostRegistry. Most tests
 * point an environment variable at a scratch INI file, write that file, open the product and then
 * ask for folders; others cover the search through the user and system configuration folders and,
 * on Windows, the real registry. The calls pass no handle, so the open product is state shared by
 * the whole process: a test opens it before asking for folders, and the fixtures close it
 * afterwards.
 */
#include "startup/HostRegistry.h"
#include "tests/support/Environment.h"
#include "tests/support/ScratchFolder.h"

#include "host/RegistryFile.h"
#include "host/qzregut.h"

#include <gtest/gtest.h>

#include <array>
#include <cwchar>
#include <filesystem>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;
using testsupport::ScopedEnvironment;
using testsupport::ScratchFolder;

namespace {

// The folder the utility hands back for `value` stored in an INI file in `iniFolder`.
std::string expectedFolder(const fs::path &iniFolder, const fs::path &value)
{
    // Normalising works on the text alone, so the folders need not exist. On Windows a path such
    // as /srv/tally/linesize names no drive and is not absolute; joining it to the INI folder adds
    // that folder's drive.
    return (value.is_absolute() ? value : iniFolder / value).lexically_normal().string();
}

std::string installDir(const char *key, int size = kHostPathSize)
{
    // Filled with X so that a missing terminator is noticed instead of being hidden by zeros.
    // Result and text come back together: "1:/u" for a folder, "0:" for a failure that leaves the
    // buffer empty.
    std::string buffer(static_cast<std::size_t>(size), 'X');
    const int result = QzRegGetInstallDir(key, buffer.data(), size);
    const auto end = buffer.find('\0');
    EXPECT_NE(end, std::string::npos) << "no terminator for " << key;
    return std::to_string(result) + ":" + buffer.substr(0, end);
}

class RegistryFileTest : public testing::Test
{
protected:
    // Closes what a test left open, so the next one starts without a product. The result is
    // ignored because some tests never open one.
    void TearDown() override { QzRegTerminateProduct(); }

    void writeRegistry(const std::string &text) { m_dir.write(m_file, text); }
    fs::path iniFolder() const { return (m_dir.path() / m_file).parent_path(); }

    ScratchFolder m_dir;
    // Must stay above m_registry, whose initializer uses it.
    const fs::path m_file = fs::path("host") / "registry.ini";
    ScopedEnvironment m_registry{kRegistryFileVariable, (m_dir.path() / m_file).string()};
};

TEST_F(RegistryFileTest, ReadsTheProductsFoldersRelativeToTheFile)
{
    // Mixes what the reader has to accept: both comment signs, both line endings, another section
    // with the same key, blanks and tabs around names and values, and a key in other letter case.
    // The second HelpDir must lose to the first.
    writeRegistry("; install folders\r\n"
                  "# written by the installer\n"
                  "[Other]\n"
                  "SourceDir=/elsewhere\n"
                  "\n"
                  "[ Tally ]\n"
                  "  HelpDir =  help  \n"
                  "sourcedir=bin/../source/\n"
                  "LineSizeEqnDir\t=\t/srv/tally/linesize\r\n"
                  "HelpDir=shadowed\n");

    ASSERT_EQ(QzRegInitializeProduct("Tally", 0), 1);
    EXPECT_EQ(installDir("HelpDir"), "1:" + expectedFolder(iniFolder(), "help"));
    // Stored as bin/../source/, so the dots are resolved and the closing slash is dropped.
    EXPECT_EQ(installDir("SourceDir"), "1:" + expectedFolder(iniFolder(), "source"));
    EXPECT_EQ(installDir("LineSizeEqnDir"),
              "1:" + expectedFolder(iniFolder(), "/srv/tally/linesize"));
}

TEST_F(RegistryFileTest, MissingOrEmptyKeyGivesNothing)
{
    writeRegistry("[Tally]\nHelpDir=\nSourceDir=source\n");

    ASSERT_EQ(QzRegInitializeProduct("Tally", 0), 1);
    // To the caller, a key that is absent and a key with an empty value look the same.
    EXPECT_EQ(installDir("LineSizeEqnDir"), "0:");
    EXPECT_EQ(installDir("HelpDir"), "0:");
}

TEST_F(RegistryFileTest, FolderThatDoesNotFitIsNotCut)
{
    writeRegistry("[Tally]\nSourceDir=/opt/tally/source\n");
    const std::string folder = expectedFolder(iniFolder(), "/opt/tally/source");
    // Room for the text and its terminator. Off Windows the folder has 17 characters, so a size of
    // 18 succeeds and 17 gives nothing rather than a shortened path.
    const int exact = static_cast<int>(folder.size()) + 1;

    ASSERT_EQ(QzRegInitializeProduct("Tally", 0), 1);
    EXPECT_EQ(installDir("SourceDir", exact), "1:" + folder);
    EXPECT_EQ(installDir("SourceDir", exact - 1), "0:");
    // The array is real but its size is passed as 0, which leaves no room even for a terminator.
    std::array<char, 4> none{};
    EXPECT_EQ(QzRegGetInstallDir("SourceDir", none.data(), 0), 0);
}

TEST_F(RegistryFileTest, HostArrayTakesAtMost259Characters)
{
#ifdef _WIN32
    // An absolute folder there names its drive.
    const std::string root = "C:\\";
#else
    const std::string root = "/";
#endif
    // With the root "/" this is 1 + 258 = 259 characters, which with the terminator take 260. The
    // other value is one character longer.
    const std::string fits = root + std::string(259 - root.size(), 'f');
    const std::string tooLong = root + std::string(260 - root.size(), 'g');
    writeRegistry("[Tally]\nSourceDir=" + fits + "\nLineSizeEqnDir=" + tooLong + "\n");

    HostRegistry registry;
    ASSERT_EQ(registry.initializeProduct("Tally", 0), 1);
    std::string folder = "stale";
    EXPECT_EQ(registry.getInstallDir("SourceDir", folder), 1);
    EXPECT_EQ(folder, expectedFolder(iniFolder(), fits));
    // The string still holds the 259-character folder here, so the empty text expected next shows
    // that a failed read clears it.
    EXPECT_EQ(registry.getInstallDir("LineSizeEqnDir", folder), 0);
    EXPECT_EQ(folder, "");
}

TEST_F(RegistryFileTest, MissingFileOrSectionDoesNotOpen)
{
    // Nothing has been written yet, so the variable names a file that does not exist.
    EXPECT_EQ(QzRegInitializeProduct("Tally", 0), 0);
    EXPECT_EQ(installDir("SourceDir"), "0:");

    // One letter more than the product's name: a similar section must not match.
    writeRegistry("[Talley]\nSourceDir=source\n");
    EXPECT_EQ(QzRegInitializeProduct("Tally", 0), 0);
    EXPECT_EQ(installDir("SourceDir"), "0:");
}

#ifndef _WIN32
// A settings file that cannot be read (a folder, a FIFO without a writer in
// its place) is an install whose folders cannot be had: nothing is thrown,
// nothing hangs, and the start-up ends as it does without the file.
TEST_F(RegistryFileTest, UnreadableFileDoesNotOpen)
{
    const fs::path file = m_dir.path() / m_file;
    // Puts a folder where the file should be.
    fs::create_directories(file);
    EXPECT_EQ(QzRegInitializeProduct("Tally", 0), 0);
    HostRegistry registry;
    InstallFolders folders;
    EXPECT_NE(GetInstallFolders(registry, folders), 0);

    fs::remove(file);
    // An ordinary open of a FIFO for reading waits for a writer. None ever comes here, so a reader
    // that waited would hang the test.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    EXPECT_EQ(QzRegInitializeProduct("Tally", 0), 0);
    EXPECT_EQ(installDir("SourceDir"), "0:");
}
#endif

TEST_F(RegistryFileTest, OpensTwiceWithoutCloseAndClosesOnce)
{
    writeRegistry("[Tally]\nSourceDir=first\n");
    ASSERT_EQ(QzRegInitializeProduct("Tally", 0), 1);
    // The product is still open when the file changes; the second open must pick up the new text.
    writeRegistry("[Tally]\nSourceDir=second\n");
    ASSERT_EQ(QzRegInitializeProduct("Tally", 0), 1);

    EXPECT_EQ(installDir("SourceDir"), "1:" + expectedFolder(iniFolder(), "second"));
    EXPECT_EQ(QzRegTerminateProduct(), 1);
    EXPECT_EQ(installDir("SourceDir"), "0:");
    // Opens are not counted: after two of them a single close is enough, and another finds nothing
    // open.
    EXPECT_EQ(QzRegTerminateProduct(), 0);
}

#ifndef _WIN32
TEST(RegistryFileLocation, UserFolderFirstThenSystemFolders)
{
    ScratchFolder dir;
    // Takes the override away so that the two XDG variables decide.
    ScopedEnvironment noOverride(kRegistryFileVariable, std::nullopt);
    ScopedEnvironment user("XDG_CONFIG_HOME", (dir.path() / "user").string());
    // The first folder in the list does not exist, so the search has to go on past the colon to
    // the second.
    ScopedEnvironment system("XDG_CONFIG_DIRS", (dir.path() / "none").string() + ":" +
                                                    (dir.path() / "system").string());

    const auto systemFile = dir.write("system/Tally/registry.ini", "[Tally]\nSourceDir=source\n");
    EXPECT_EQ(tallyRegistryFile(), systemFile);
    ASSERT_EQ(QzRegInitializeProduct("Tally", 0), 1);
    EXPECT_EQ(installDir("SourceDir"), "1:" + (dir.path() / "system/Tally/source").string());

    // The system file is still there; the user's file wins as soon as it exists.
    const auto userFile = dir.write("user/Tally/registry.ini", "[Tally]\nSourceDir=/u\n");
    EXPECT_EQ(tallyRegistryFile(), userFile);
    ASSERT_EQ(QzRegInitializeProduct("Tally", 0), 1);
    EXPECT_EQ(installDir("SourceDir"), "1:/u");
    QzRegTerminateProduct();
}
#endif

#ifdef _WIN32
// Without TALLY_REGISTRY, the folders come from the Windows registry: the
// product's key under the current user first, else under the machine.
class WindowsRegistryTest : public testing::Test
{
protected:
    void TearDown() override
    {
        QzRegTerminateProduct();
        // Removes the test key under both roots, since values written there would outlive the
        // process and spoil the "no key" check of the next run.
        for (const HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
            ::RegDeleteTreeW(root, kKey);
    }

    static bool write(HKEY root, const wchar_t *name, const wchar_t *value)
    {
        // The size is in bytes and includes the terminator: a two-character value takes 3 * 2 = 6.
        const DWORD bytes = static_cast<DWORD>((std::wcslen(value) + 1) * sizeof(wchar_t));
        return ::RegSetKeyValueW(root, kKey, name, REG_SZ, value, bytes) == ERROR_SUCCESS;
    }

    static std::string folder(const char *key)
    {
        char buffer[260] = "stale";
        return QzRegGetInstallDir(key, buffer, sizeof buffer) == 1 ? buffer : "<none>";
    }

    // TearDown deletes this whole tree, so it must never be the key of an installed product.
    static constexpr const wchar_t *kKey = L"Software\\DZRegistryTest";
    ScopedEnvironment m_noFile{kRegistryFileVariable, std::nullopt};
};

TEST_F(WindowsRegistryTest, CurrentUserFirstThenTheMachine)
{
    EXPECT_EQ(QzRegInitializeProduct("DZRegistryTest", 0), 0) << "no key, no product";

    // Writing under the machine root normally needs administrator rights; without them the test
    // stops here.
    ASSERT_TRUE(write(HKEY_LOCAL_MACHINE, L"SourceDir", L"C:\\Machine\\Source"));
    ASSERT_EQ(QzRegInitializeProduct("DZRegistryTest", 0), 1);
    EXPECT_EQ(folder("SourceDir"), "C:\\Machine\\Source");

    // Both roots now hold SourceDir, so the answer shows which is asked first. The accented letter
    // is one UTF-16 unit here and must come back as the two bytes C3 A9.
    ASSERT_TRUE(write(HKEY_CURRENT_USER, L"SourceDir", L"C:\\Users\\\u00e9\\Source"));
    ASSERT_TRUE(write(HKEY_CURRENT_USER, L"LineSizeEqnDir", L"D:\\Line Size"));
    ASSERT_EQ(QzRegInitializeProduct("DZRegistryTest", 0), 1);
    EXPECT_EQ(folder("SourceDir"), "C:\\Users\\\xc3\xa9\\Source") << "kept as UTF-8";
    EXPECT_EQ(folder("LineSizeEqnDir"), "D:\\Line Size");
    EXPECT_EQ(folder("HelpDir"), "<none>") << "a value the key lacks";
}
#endif

} // namespace
