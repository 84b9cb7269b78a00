// Files that are not plain files of the user: special files at the deck's
// path, a master copy that is a second name of the deck, files of another
// owner, extended attributes.

#include "deck/AtomicSave.h"
#include "deck/EquationFile.h"
#include "deck/FileOps.h"

#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#if __has_include(<sys/xattr.h>)
#include <sys/xattr.h>
#endif

namespace {

using namespace testsupport;

namespace stdfs = std::filesystem;

const std::string kOld = "* old\r\n";
const std::string kNew = "* new\r\nL0010D NEW\r\n";

struct SpecialFile
{
    const char *name;
    // Makes the special file at `path` (or a link to one) and says whether it could.
    bool (*make)(const std::string &path);
};

void PrintTo(const SpecialFile &row, std::ostream *out)
{
    *out << row.name;
}

bool makeFifo(const std::string &path)
{
    return ::mkfifo(path.c_str(), 0666) == 0;
}

bool linkToDevZero(const std::string &path)
{
    std::error_code error;
    stdfs::create_symlink("/dev/zero", path, error);
    return !error;
}

bool linkToDevNull(const std::string &path)
{
    std::error_code error;
    stdfs::create_symlink("/dev/null", path, error);
    return !error;
}

bool makeFolder(const std::string &path)
{
    return stdfs::create_directory(path);
}

class SpecialFileTest : public testing::TestWithParam<SpecialFile>
{
protected:
    ScratchFolder m_scratch;
    const std::string m_special = m_scratch.file("DECK.DAT");
    const std::string m_master = m_scratch.file("LINSZEQN.DAT");
};

// Neither read (no hang on a FIFO without a writer, no endless read of
// /dev/zero) nor replaced, whichever of the two files it is.
TEST_P(SpecialFileTest, IsNeitherReadNorReplaced)
{
    ASSERT_TRUE(GetParam().make(m_special));
    writeFile(m_master, kOld);
    std::string bytes = "untouched";
    EXPECT_EQ(readEquationFile(m_special, bytes), ReadStatus::CannotOpen);
    EXPECT_EQ(bytes, "untouched");

    EXPECT_FALSE(saveSameBytesAtomically({m_special, m_master}, kNew));
    EXPECT_FALSE(saveSameBytesAtomically({m_master, m_special}, kNew));
    EXPECT_EQ(readFile(m_master), kOld);
    EXPECT_EQ(folderEntries(m_scratch.path()), (std::set<std::string>{"DECK.DAT", "LINSZEQN.DAT"}));
    const auto kind = stdfs::symlink_status(m_special).type();
    EXPECT_NE(kind, stdfs::file_type::regular);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SpecialFileTest,
    testing::Values(SpecialFile{"Fifo", makeFifo}, SpecialFile{"LinkToDevZero", linkToDevZero},
                    SpecialFile{"LinkToDevNull", linkToDevNull}, SpecialFile{"Folder", makeFolder}),
    [](const testing::TestParamInfo<SpecialFile> &row) { return std::string(row.param.name); });

TEST(SaveFileKinds, AMasterCopyThatIsASecondNameOfTheDeckGetsTheNewContentToo)
{
    ScratchFolder scratch;
    stdfs::create_directory(scratch.path() / "eqn");
    const std::string deck = scratch.file("DECK.DAT");
    const std::string master = (scratch.path() / "eqn" / "LINSZEQN.DAT").string();
    writeFile(deck, kOld);
    stdfs::create_hard_link(deck, master);

    ASSERT_TRUE(saveSameBytesAtomically({deck, master}, kNew));
    EXPECT_EQ(readFile(deck), kNew);
    EXPECT_EQ(readFile(master), kNew);
    EXPECT_EQ(folderEntries(scratch.path()), (std::set<std::string>{"DECK.DAT", "eqn"}));
    EXPECT_EQ(folderEntries(scratch.path() / "eqn"), std::set<std::string>{"LINSZEQN.DAT"});
}

// Saved by an administrator, a file keeps the owner and group it had; the
// test needs root and a second user ("nobody").
TEST(SaveFileKinds, AnAdministratorsSaveKeepsOwnerAndGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "changing a file's owner needs root";
    ScratchFolder scratch;
    const std::string deck = scratch.file("DECK.DAT");
    const std::string master = scratch.file("LINSZEQN.DAT");
    writeFile(deck, kOld);
    writeFile(master, kOld);
    ASSERT_EQ(::chown(deck.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown(master.c_str(), 0, kNobody), 0);
    ASSERT_EQ(::chmod(deck.c_str(), 02640), 0); // set-group-id survives the change of owner

    ASSERT_TRUE(saveSameBytesAtomically({deck, master}, kNew));
    struct stat status
    {
    };
    ASSERT_EQ(::stat(deck.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, kNobody);
    EXPECT_EQ(status.st_gid, kNobody);
    EXPECT_EQ(status.st_mode & 07777, 02640u);
    ASSERT_EQ(::stat(master.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 0u);
    EXPECT_EQ(status.st_gid, kNobody);
    EXPECT_EQ(readFile(deck), kNew);
}

// A user who may not give the file away keeps it as their own, and the save
// goes through.
TEST(SaveFileKinds, AUsersSaveOfAnotherOwnersFileSucceeds)
{
    ScratchFolder scratch;
    stdfs::permissions(scratch.path(), stdfs::perms(0777));
    const std::string deck = scratch.file("DECK.DAT");
    writeFile(deck, kOld);
    ::chmod(deck.c_str(), 0666);
    const int code =
        runUnprivileged([&deck] { return saveSameBytesAtomically({deck}, kNew) ? 0 : 1; });
    ASSERT_NE(code, -1);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(readFile(deck), kNew);
    EXPECT_EQ(permissionBits(deck), 0666u);
}

#if __has_include(<sys/xattr.h>)
TEST(SaveFileKinds, ExtendedAttributesAndAccessListsAreKept)
{
    ScratchFolder scratch;
    const std::string deck = scratch.file("DECK.DAT");
    writeFile(deck, kOld);
    const std::string note = "checked by J. Smith";
    if (::setxattr(deck.c_str(), "user.dizaruvi.note", note.data(), note.size(), 0) != 0)
        GTEST_SKIP() << "the temporary folder's file system keeps no extended attributes";
    // An access list giving "nobody" read access: user::rw- user:65534:r-- group::r-- mask::r--
    // other::---, in the kernel's form.
    struct Entry
    {
        std::uint16_t tag, perm;
        std::uint32_t id;
    };
    const Entry entries[] = {{0x01, 6, 0xFFFFFFFF},
                             {0x02, 4, kNobody},
                             {0x04, 4, 0xFFFFFFFF},
                             {0x10, 4, 0xFFFFFFFF},
                             {0x20, 0, 0xFFFFFFFF}};
    std::string acl(4, '\0');
    acl[0] = 2; // version
    acl.append(reinterpret_cast<const char *>(entries), sizeof entries);
    const bool haveAcl =
        ::setxattr(deck.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;

    ASSERT_TRUE(saveSameBytesAtomically({deck}, kNew));
    EXPECT_EQ(readFile(deck), kNew);
    char value[256] = {};
    const ssize_t got = ::getxattr(deck.c_str(), "user.dizaruvi.note", value, sizeof value);
    ASSERT_GT(got, 0);
    EXPECT_EQ(std::string(value, static_cast<std::size_t>(got)), note);
    if (haveAcl) {
        std::string kept(256, '\0');
        const ssize_t size =
            ::getxattr(deck.c_str(), "system.posix_acl_access", kept.data(), kept.size());
        ASSERT_GT(size, 0);
        kept.resize(static_cast<std::size_t>(size));
        EXPECT_EQ(kept, acl);
    }
}
#endif

} // namespace
#endif
