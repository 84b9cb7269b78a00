#include "deck/AtomicSave.h"

#include "deck/BackgroundRemover.h"
#include "deck/FileFingerprint.h"
#include "deck/FileOps.h"
#include "deck/SaveRecord.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

namespace stdfs = std::filesystem;

using saverecord::Fingerprint;

namespace {

// Passes the content through and takes its fingerprint on the way, so the
// file written first gives the hash and no pass over the content is added.
class HashingSource final : public ContentSource
{
public:
    explicit HashingSource(const ContentSource &content) : m_content(content) {}

    bool writeTo(const Sink &sink) const override
    {
        ContentHasher hasher;
        const bool whole = m_content.writeTo([&](std::string_view piece) {
            hasher.update(piece);
            return sink(piece);
        });
        if (whole)
            m_fingerprint = Fingerprint{hasher.length(), hasher.value()};
        return whole;
    }

    // Taken in a pass of its own when no write went through the whole
    // content (the first file is written in place).
    Fingerprint fingerprint() const
    {
        if (!m_fingerprint)
            writeTo([](std::string_view) { return true; });
        return *m_fingerprint;
    }

private:
    const ContentSource &m_content;
    mutable std::optional<Fingerprint> m_fingerprint;
};

// One file of a save and how far its replacement has gone, so a failure
// can undo exactly what was done and the record can name it.
struct Target
{
    std::string path;
    const ContentSource *content = nullptr;
    bool existed = false;
    std::string temporary; // written and synced, not yet in place
    std::string backup;    // a second name of the original while the save runs
    // Written in place: its old bytes, and their copy in the cache folder.
    bool inPlace = false;
    std::string oldBytes;
    std::string recovery;
    bool placed = false;
};

bool sameFile(const std::string &a, const std::string &b)
{
    return fileops::normalPath(a) == fileops::normalPath(b);
}

// Each file once, with the content of the first entry that names it.
std::vector<Target>
distinctTargets(const std::vector<std::pair<std::string, const ContentSource *>> &files)
{
    std::vector<std::string> paths;
    paths.reserve(files.size());
    for (const auto &file : files)
        paths.push_back(file.first);
    std::vector<Target> targets;
    for (SavedFile &file : filesSaved(paths)) {
        Target target;
        target.path = std::move(file.path);
        target.content = files[file.named].second;
        targets.push_back(std::move(target));
    }
    return targets;
}

// Keeps the old bytes of a file to be written in place, in memory for a
// failure and in the cache folder for a crash.
bool keepOldBytes(Target &target, const std::string &deck, SaveFileSystem &fs)
{
    target.inPlace = true;
    if (!fs.read(target.path, target.oldBytes))
        return false;
    const std::string folder = fs.cacheFolder();
    if (folder.empty() || !fileops::makeFolders(folder))
        return false;
    std::string recovery;
    if (!fs.createTemporary(
            (stdfs::path(folder) / saverecord::recoveryCopyBase(deck, target.path)).string(),
            recovery))
        return false;
    target.recovery = recovery;
    if (!fs.write(target.recovery, BytesSource(target.oldBytes)) || !fs.sync(target.recovery))
        return false;
    fs.syncFolderOf(target.recovery);
    return true;
}

// Everything that can fail without touching an original comes in two
// rounds, so the disk writes one temporary while the next is being filled:
// first each temporary written (from `content`, the target's own content or
// the same passing through a HashingSource)...
bool writeTemporary(Target &target, const ContentSource &content, const std::string &deck,
                    SaveFileSystem &fs)
{
    target.existed = fs.exists(target.path);
    if (target.existed && !fs.canWrite(target.path))
        return false;

    std::string temporary;
    errno = 0;
    if (!fs.createTemporary(target.path, temporary)) {
        // A folder that takes no new files, with a file that may be written.
        return target.existed && fileops::refusesNewFiles(errno) && keepOldBytes(target, deck, fs);
    }
    target.temporary = temporary;
    return fs.write(target.temporary, content);
}

// ...then each made complete: synced, with the original's attributes, and a
// backup name for the original.
bool completeTemporary(Target &target, SaveFileSystem &fs)
{
    if (target.inPlace)
        return true;
    if (!fs.sync(target.temporary) || !fs.copyPermissions(target.path, target.temporary))
        return false;

    if (target.existed) {
        std::string backup;
        if (!fs.linkBackup(target.path, backup))
            return false;
        target.backup = backup;
    }
    return true;
}

saverecord::Record recordOf(const std::vector<Target> &targets, const Fingerprint &content)
{
    saverecord::Record record;
    record.content = content;
    for (const Target &target : targets) {
        record.files.push_back({target.path, target.temporary, target.backup, target.recovery,
                                saverecord::contentFingerprint(target.oldBytes)});
    }
    return record;
}

// Written whole under a temporary name and renamed into place, so a record
// is there complete or not at all.
bool writeRecord(const std::string &path, const saverecord::Record &record, SaveFileSystem &fs)
{
    std::string temporary;
    if (!fs.createTemporary(path, temporary))
        return false;
    const std::string text = saverecord::text(record);
    if (fs.write(temporary, BytesSource(text)) && fs.sync(temporary) &&
        fs.rename(temporary, path)) {
        fs.syncFolderOf(path);
        return true;
    }
    fs.remove(temporary);
    return false;
}

class SaveRun
{
public:
    SaveRun(std::vector<Target> targets, SaveFileSystem &fs)
        : m_targets(std::move(targets)), m_fs(fs), m_deck(m_targets.front().path),
          m_content(*m_targets.front().content)
    {
    }

    // The content's hash (contentHash), once the save went through.
    std::uint64_t savedHash() const { return m_content.fingerprint().hash; }

    bool run()
    {
        bool ok = true;
        for (Target &target : m_targets) {
            // The record's content is the first file's; its hash is taken as
            // that file is written.
            const bool first = &target == &m_targets.front();
            ok = ok && writeTemporary(target, first ? m_content : *target.content, m_deck, m_fs);
        }
        for (Target &target : m_targets)
            ok = ok && completeTemporary(target, m_fs);
        ok = ok && placeRecord();
        for (Target &target : m_targets)
            ok = ok && replace(target);
        if (!ok)
            return rollBack();

        // Every file is in place and durable: the record has done its work.
        m_fs.remove(m_record);
        m_fs.syncFolderOf(m_record);
        std::vector<std::string> oldCopies;
        for (const Target &target : m_targets) {
            for (const std::string *copy : {&target.backup, &target.recovery}) {
                if (!copy->empty())
                    oldCopies.push_back(*copy);
            }
        }
        m_fs.discard(oldCopies);
        return true;
    }

private:
    bool placeRecord()
    {
        const saverecord::Record record = recordOf(m_targets, m_content.fingerprint());
        m_record = saverecord::besideDeck(m_deck);
        errno = 0;
        if (writeRecord(m_record, record, m_fs))
            return true;
        if (!fileops::refusesNewFiles(errno))
            return false;
        const std::string state = saverecord::inStateFolder(m_deck, m_fs);
        if (state.empty() || !fileops::makeFolders(stdfs::path(state).parent_path().string()))
            return false;
        m_record = state;
        return writeRecord(m_record, record, m_fs);
    }

    bool rewriteRecord()
    {
        return writeRecord(m_record, recordOf(m_targets, m_content.fingerprint()), m_fs);
    }

    bool replace(Target &target)
    {
        if (!target.inPlace) {
            errno = 0;
            if (m_fs.rename(target.temporary, target.path)) {
                target.temporary.clear();
                target.placed = true;
                m_fs.syncFolderOf(target.path);
                return true;
            }
            // A file mounted on its own, or on another file system, cannot be
            // renamed over: it is written in place, its old bytes kept first.
            if (!target.existed || !fileops::cannotRenameOver(errno) ||
                !keepOldBytes(target, m_deck, m_fs) || !rewriteRecord())
                return false;
        }
        target.placed = true; // from here its old bytes may be gone
        if (!m_fs.overwrite(target.path, *target.content))
            return false;
        if (!target.temporary.empty() && m_fs.remove(target.temporary))
            target.temporary.clear();
        return true;
    }

    // Puts every original back; true only when it could not be done, so the
    // record stays for the recovery to finish.
    bool rollBack()
    {
        bool restored = true;
        for (auto it = m_targets.rbegin(); it != m_targets.rend(); ++it) {
            Target &target = *it;
            if (!target.placed)
                continue;
            if (target.inPlace) {
                restored = m_fs.overwrite(target.path, BytesSource(target.oldBytes)) && restored;
            } else if (!target.backup.empty()) {
                // Renaming the original back also drops the new file over it.
                if (m_fs.rename(target.backup, target.path))
                    target.backup.clear();
                else
                    restored = false;
            } else {
                m_fs.remove(target.path); // a file this save created
            }
        }
        if (!restored)
            return false; // the record names what the recovery needs
        for (Target &target : m_targets) {
            for (std::string *leftover : {&target.temporary, &target.backup, &target.recovery}) {
                if (!leftover->empty())
                    m_fs.remove(*leftover);
            }
        }
        if (!m_record.empty()) {
            m_fs.remove(m_record);
        }
        std::vector<std::string> synced;
        for (const Target &target : m_targets) {
            const std::string folder = stdfs::path(target.path).parent_path().string();
            if (std::find(synced.begin(), synced.end(), folder) != synced.end())
                continue;
            synced.push_back(folder);
            m_fs.syncFolderOf(target.path);
        }
        return false;
    }

    std::vector<Target> m_targets;
    SaveFileSystem &m_fs;
    std::string m_deck;
    std::string m_record; // once the record may exist
    HashingSource m_content;
};

bool saveAtomically(const std::vector<std::pair<std::string, const ContentSource *>> &files,
                    SaveFileSystem *fs, std::uint64_t *savedHash = nullptr,
                    BackgroundRemover *oldCopies = nullptr)
{
    std::unique_ptr<SaveFileSystem> real;
    if (!fs) {
        real = makeRealFileSystem(oldCopies);
        fs = real.get();
    }
    std::vector<Target> targets = distinctTargets(files);
    if (targets.empty())
        return true;
    if (targets.front().path.empty())
        return false;
    const fileops::FolderLock lock(targets.front().path);
    SaveRun save(std::move(targets), *fs);
    if (!save.run())
        return false;
    if (savedHash)
        *savedHash = save.savedHash();
    return true;
}

} // namespace

std::vector<SavedFile> filesSaved(const std::vector<std::string> &paths)
{
    std::vector<SavedFile> files;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string replaced = fileops::followLink(paths[i]);
        bool seen = false;
        for (const SavedFile &file : files)
            seen = seen || sameFile(file.path, replaced);
        if (!seen)
            files.push_back({replaced, i});
    }
    return files;
}

bool saveFilesAtomically(const std::vector<FileContent> &files, SaveFileSystem *fs)
{
    std::vector<BytesSource> contents;
    contents.reserve(files.size());
    std::vector<std::pair<std::string, const ContentSource *>> entries;
    for (const FileContent &file : files)
        entries.emplace_back(file.path, &contents.emplace_back(file.bytes));
    return saveAtomically(entries, fs);
}

bool saveSameBytesAtomically(const std::vector<std::string> &paths, const std::string &bytes,
                             SaveFileSystem *fs)
{
    return saveContentAtomically(paths, BytesSource(bytes), fs);
}

bool saveContentAtomically(const std::vector<std::string> &paths, const ContentSource &content,
                           SaveFileSystem *fs, std::uint64_t *savedHash,
                           BackgroundRemover *oldCopies)
{
    std::vector<std::pair<std::string, const ContentSource *>> entries;
    for (const std::string &path : paths)
        entries.emplace_back(path, &content);
    return saveAtomically(entries, fs, savedHash, oldCopies);
}
