#pragma once

#include "deck/SaveFileSystem.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

// The calls of a save a test can make fail.
enum class SaveCall { CanWrite, CreateTemporary, Write, Sync, CopyPermissions, LinkBackup, Rename };

const char *callName(SaveCall call);
void PrintTo(SaveCall call, std::ostream *out);

// The real file system, which fails chosen calls of a save as the real call
// would fail them: a failed write that meets a full disk leaves part of its
// bytes behind. Every call is recorded as a step.
class FaultyFileSystem final : public SaveFileSystem
{
public:
    // One call: its kind, the folder it works in, whether it works on the
    // save's record (which lives beside the deck) rather than on a file the
    // save writes, and its number (from 1) among the calls of its kind on
    // the same side in that folder.
    struct Step
    {
        SaveCall call;
        std::string folder;
        int number;
        bool record = false;
    };

    // With `folders`, every call must work in one of them.
    explicit FaultyFileSystem(std::vector<std::string> folders = {});

    // Fails the `number`th call of `call` (from 1) in `folder` on the record
    // or on the files saved, as `record` says, or among all calls of `call`
    // together when `folder` is empty; starts the steps anew. A number that
    // never comes fails nothing.
    void arm(SaveCall call, int number, std::string folder = {}, bool diskFull = true,
             bool record = false);
    // Fails every call of `call`, as a full disk fails every temporary file.
    void failEvery(SaveCall call);
    void disarm();
    // Whether the armed call came.
    bool reached() const { return m_reached; }

    // The number of calls of each kind since the last arm.
    std::map<SaveCall, int> counts() const;

    // Every step since the last arm, in order.
    std::vector<Step> steps;
    // Told of every call as it comes, before it is carried out.
    std::function<void(SaveCall)> watch;

    bool createTemporary(const std::string &nearPath, std::string &temporaryPath) override;
    bool write(const std::string &temporaryPath, const ContentSource &content) override;
    bool sync(const std::string &temporaryPath) override;
    bool copyPermissions(const std::string &fromPath, const std::string &toPath) override;
    bool rename(const std::string &fromPath, const std::string &toPath) override;
    bool linkBackup(const std::string &path, std::string &backupPath) override;
    bool remove(const std::string &path) override { return m_real->remove(path); }
    bool exists(const std::string &path) override { return m_real->exists(path); }
    bool canWrite(const std::string &path) override;

private:
    struct Fault
    {
        SaveCall call;
        int number;
        std::string folder;
        bool record;
    };
    static constexpr int kEveryCall = -1;
    bool pass(SaveCall call, const std::string &path);

    std::unique_ptr<SaveFileSystem> m_real = makeRealFileSystem();
    std::vector<std::string> m_folders;
    std::optional<Fault> m_fault;
    bool m_diskFull = true;
    bool m_reached = false;
};

} // namespace testsupport
