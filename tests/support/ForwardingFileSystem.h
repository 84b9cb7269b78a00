/*
 * Hands each call to the real file system that makeRealFileSystem() provides and returns its
 * answer unchanged, with reference parameters filled by the real call. The real object is private,
 * so an override that still wants the real work done calls the version of the method given here.
 * Overrides see only the calls made through the derived object: what the real file system calls on
 * itself does not come back through here.
 */
#pragma once

#include "deck/SaveFileSystem.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// The real file system, every call passed on: a test's file system derives
// from it and overrides only the calls it watches, holds or fails.
class ForwardingFileSystem : public SaveFileSystem
{
public:
    bool createTemporary(const std::string &nearPath, std::string &temporaryPath) override
    {
        return m_real->createTemporary(nearPath, temporaryPath);
    }
    bool write(const std::string &path, const ContentSource &content) override
    {
        return m_real->write(path, content);
    }
    bool sync(const std::string &path) override { return m_real->sync(path); }
    bool copyPermissions(const std::string &from, const std::string &to) override
    {
        return m_real->copyPermissions(from, to);
    }
    bool rename(const std::string &from, const std::string &to) override
    {
        return m_real->rename(from, to);
    }
    bool syncFolderOf(const std::string &path) override { return m_real->syncFolderOf(path); }
    bool remove(const std::string &path) override { return m_real->remove(path); }
    // The whole list is passed on in one call, so an override of remove() is not told of the paths
    // discarded here.
    void discard(const std::vector<std::string> &paths) override { m_real->discard(paths); }
    bool exists(const std::string &path) override { return m_real->exists(path); }
    bool canWrite(const std::string &path) override { return m_real->canWrite(path); }
    bool linkBackup(const std::string &path, std::string &backupPath) override
    {
        return m_real->linkBackup(path, backupPath);
    }
    bool read(const std::string &path, std::string &bytes) override
    {
        return m_real->read(path, bytes);
    }
    bool overwrite(const std::string &path, const ContentSource &content) override
    {
        return m_real->overwrite(path, content);
    }
    std::string stateFolder() override { return m_real->stateFolder(); }
    std::string cacheFolder() override { return m_real->cacheFolder(); }

private:
    // Made with this object and owned by it alone.
    std::unique_ptr<SaveFileSystem> m_real = makeRealFileSystem();
};

} // namespace testsupport
