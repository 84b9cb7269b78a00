/*
 * Runs a save against the real file system while counting its calls and making a chosen one fail.
 * The operations defined here first go through pass(), which records the step, tells the watcher
 * and compares the call with the armed fault. The real file system is reached only when pass()
 * returns true, except for the half write that imitates a full disk. Calls are numbered from the
 * recorded steps, so arm() must come before the save whose calls are to be counted, since it
 * empties them.
 */
#include "tests/support/FaultyFileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace testsupport {

namespace {

constexpr const char *kRecordMark = ".dizaruvi-save";

} // namespace

const char *callName(SaveCall call)
{
    switch (call) {
    case SaveCall::CanWrite:
        return "canWrite";
    case SaveCall::CreateTemporary:
        return "createTemporary";
    case SaveCall::Write:
        return "write";
    case SaveCall::Sync:
        return "sync";
    case SaveCall::CopyPermissions:
        return "copyPermissions";
    case SaveCall::LinkBackup:
        return "linkBackup";
    case SaveCall::Rename:
        return "rename";
    }
    return "?";
}

void PrintTo(SaveCall call, std::ostream *out)
{
    *out << callName(call);
}

FaultyFileSystem::FaultyFileSystem(std::vector<std::string> folders) : m_folders(std::move(folders))
{
}

void FaultyFileSystem::arm(SaveCall call, int number, std::string folder, bool diskFull,
                           bool record)
{
    m_fault = Fault{call, number, std::move(folder), record};
    m_diskFull = diskFull;
    m_reached = false;
    steps.clear();
}

void FaultyFileSystem::failEvery(SaveCall call)
{
    arm(call, kEveryCall);
}

// Keeps the steps and whether the fault was reached, so both can still be read afterwards.
void FaultyFileSystem::disarm()
{
    m_fault.reset();
}

std::map<SaveCall, int> FaultyFileSystem::counts() const
{
    std::map<SaveCall, int> counted;
    for (const Step &step : steps)
        ++counted[step.call];
    return counted;
}

bool FaultyFileSystem::pass(SaveCall call, const std::string &path)
{
    const std::filesystem::path file(path);
    const std::string folder = file.parent_path().string();
    // The record and its temporary carry the record's suffix in their names.
    const bool record = file.filename().string().find(kRecordMark) != std::string::npos;
    // Checked with EXPECT, so a call outside the listed folders fails the test but still goes on.
    if (!m_folders.empty()) {
        EXPECT_NE(std::find(m_folders.begin(), m_folders.end(), folder), m_folders.end())
            << callName(call) << " of " << path;
    }
    // The number this call gets is one more than the matching steps before it, so it must be
    // worked out before the push below. Calls on the record and on other files are numbered apart
    // only when counted by folder.
    auto countOf = [&](bool sameFolder) {
        return 1 + static_cast<int>(std::count_if(steps.begin(), steps.end(), [&](const Step &s) {
                   return s.call == call &&
                          (!sameFolder || (s.folder == folder && s.record == record));
               }));
    };
    const int inFolder = countOf(true);
    const int inAll = countOf(false);
    steps.push_back({call, folder, inFolder, record});
    if (watch)
        watch(call);
    if (!m_fault || m_fault->call != call)
        return true;
    // With number 2 and an empty folder, writes in /a, /b and /a fail at the second one, in /b;
    // with folder /a they fail at the third, which is the second in /a. kEveryCall is -1, which no
    // count can equal, as counts start at 1.
    const bool fails =
        m_fault->number == kEveryCall ||
        (m_fault->folder.empty() ? inAll == m_fault->number
                                 : folder == m_fault->folder && record == m_fault->record &&
                                       inFolder == m_fault->number);
    if (fails) {
        m_reached = true;
        // As the real call fails: with the system's reason.
        errno = m_diskFull ? ENOSPC : EIO;
    }
    return !fails;
}

bool FaultyFileSystem::createTemporary(const std::string &nearPath, std::string &temporaryPath)
{
    return pass(SaveCall::CreateTemporary, nearPath) &&
           m_real->createTemporary(nearPath, temporaryPath);
}

bool FaultyFileSystem::write(const std::string &temporaryPath, const ContentSource &content)
{
    if (!pass(SaveCall::Write, temporaryPath)) {
        if (m_diskFull) {
            // The pieces that fitted before the disk filled up.
            const std::string bytes = content.bytes();
            m_real->write(temporaryPath,
                          BytesSource(std::string_view(bytes).substr(0, bytes.size() / 2)));
        }
        // Set again because the real write of the first half may have changed errno.
        errno = m_diskFull ? ENOSPC : EIO;
        return false;
    }
    return m_real->write(temporaryPath, content);
}

bool FaultyFileSystem::sync(const std::string &temporaryPath)
{
    return pass(SaveCall::Sync, temporaryPath) && m_real->sync(temporaryPath);
}

bool FaultyFileSystem::copyPermissions(const std::string &fromPath, const std::string &toPath)
{
    return pass(SaveCall::CopyPermissions, toPath) && m_real->copyPermissions(fromPath, toPath);
}

bool FaultyFileSystem::rename(const std::string &fromPath, const std::string &toPath)
{
    // Counted under the folder of the source path; the && skips the real rename when the fault
    // strikes.
    return pass(SaveCall::Rename, fromPath) && m_real->rename(fromPath, toPath);
}

bool FaultyFileSystem::linkBackup(const std::string &path, std::string &backupPath)
{
    return pass(SaveCall::LinkBackup, path) && m_real->linkBackup(path, backupPath);
}

bool FaultyFileSystem::canWrite(const std::string &path)
{
    return pass(SaveCall::CanWrite, path) && m_real->canWrite(path);
}

} // namespace testsupport
