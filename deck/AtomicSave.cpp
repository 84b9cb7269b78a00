#include "deck/AtomicSave.h"

#include "deck/BackgroundRemover.h"
#include "deck/FileFingerprint.h"
#include "deck/FileOps.h"
#include "deck/SaveRecord.h"
#include "deck/WideText.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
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

// The first step of a save that failed, as a user or support can read it:
// the steps after it mostly fail because of it.
class Problem
{
public:
    // Runs `call` (one step on `file`) and notes it when it fails, with the
    // system's message from errno.
    template <typename Call> bool step(const char *what, const std::string &file, Call call)
    {
        errno = 0;
        const bool ok = call();
        if (!ok)
            note(what, file, errno);
        return ok;
    }
    void note(const char *what, const std::string &file, int error = 0)
    {
        if (!m_text.empty())
            return;
        m_error = error;
        m_text = std::string(what) + " " + file;
        if (error != 0)
            m_text += ": " + std::generic_category().message(error);
    }
    void adopt(const Problem &other)
    {
        if (m_text.empty())
            *this = other;
    }
    const std::string &text() const { return m_text; }
    int error() const { return m_error; }

private:
    std::string m_text;
    int m_error = 0;
};

// One file of a save and how far its replacement has gone, so a failure
// can undo exactly what was done and the record can name it.
struct Target
{
    std::string path;
    const ContentSource *content = nullptr;
    bool existed = false;
    std::string identity;  // of the file replaced, as the save found it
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
bool keepOldBytes(Target &target, const std::string &deck, SaveFileSystem &fs, Problem &problem)
{
    target.inPlace = true;
    if (!problem.step("Reading", target.path,
                      [&] { return fs.read(target.path, target.oldBytes); }))
        return false;
    const std::string folder = fs.cacheFolder();
    if (folder.empty()) {
        problem.note("There is no cache folder for a copy of the old content of", target.path);
        return false;
    }
    if (!problem.step("Creating the cache folder", folder,
                      [&] { return fileops::makeFolders(folder); }))
        return false;
    std::string recovery;
    const std::string near =
        widetext::inFolder(folder, saverecord::recoveryCopyBase(deck, target.path));
    if (!problem.step("Creating a copy of the old content in", folder,
                      [&] { return fs.createTemporary(near, recovery); }))
        return false;
    target.recovery = recovery;
    return problem.step("Writing", target.recovery,
                        [&] { return fs.write(target.recovery, BytesSource(target.oldBytes)); }) &&
           problem.step("Syncing", target.recovery, [&] { return fs.sync(target.recovery); }) &&
           problem.step("Syncing the folder of", target.recovery,
                        [&] { return fs.syncFolderOf(target.recovery); });
}

// Everything that can fail without touching an original comes in two
// rounds, so the disk writes one temporary while the next is being filled:
// first each temporary written (from `content`, the target's own content or
// the same passing through a HashingSource)...
bool writeTemporary(Target &target, const ContentSource &content, const std::string &deck,
                    SaveFileSystem &fs, Problem &problem)
{
    target.existed = fs.exists(target.path);
    target.identity = fileops::fileIdentity(target.path);
    if (target.existed && !fs.canWrite(target.path)) {
        problem.note("Opening for writing", target.path, EACCES);
        return false;
    }

    std::string temporary;
    errno = 0;
    if (!fs.createTemporary(target.path, temporary)) {
        const int error = errno;
        // A folder that takes no new files, with a file that may be written.
        if (target.existed && fileops::refusesNewFiles(error))
            return keepOldBytes(target, deck, fs, problem);
        problem.note("Creating a temporary file beside", target.path, error);
        return false;
    }
    target.temporary = temporary;
    return problem.step("Writing", target.temporary,
                        [&] { return fs.write(target.temporary, content); });
}

// ...then each made complete: synced, with the original's attributes, and a
// backup name for the original.
bool completeTemporary(Target &target, SaveFileSystem &fs, Problem &problem)
{
    if (target.inPlace)
        return true;
    if (!problem.step("Syncing", target.temporary, [&] { return fs.sync(target.temporary); }) ||
        !problem.step("Copying the permissions of", target.path,
                      [&] { return fs.copyPermissions(target.path, target.temporary); }))
        return false;

    if (target.existed) {
        std::string backup;
        if (!problem.step("Making a backup name for", target.path,
                          [&] { return fs.linkBackup(target.path, backup); }))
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
                                saverecord::contentFingerprint(target.oldBytes),
                                target.existed ? target.identity : saverecord::kNoFile});
    }
    return record;
}

// Written whole under a temporary name and renamed into place, so a record
// is there complete or not at all.
bool writeRecord(const std::string &path, const saverecord::Record &record, SaveFileSystem &fs,
                 Problem &problem)
{
    std::string temporary;
    if (!problem.step("Creating the save's record beside", path,
                      [&] { return fs.createTemporary(path, temporary); }))
        return false;
    const std::string text = saverecord::text(record);
    if (problem.step("Writing the save's record", temporary,
                     [&] { return fs.write(temporary, BytesSource(text)); }) &&
        problem.step("Syncing the save's record", temporary, [&] { return fs.sync(temporary); }) &&
        problem.step("Putting the save's record in place at", path,
                     [&] { return fs.rename(temporary, path); }) &&
        problem.step("Syncing the folder of", path, [&] { return fs.syncFolderOf(path); }))
        return true;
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
    const std::string &problem() const { return m_problem.text(); }

    SaveOutcome::Result run()
    {
        bool ok = true;
        for (Target &target : m_targets) {
            // The record's content is the first file's; its hash is taken as
            // that file is written.
            const bool first = &target == &m_targets.front();
            ok = ok && writeTemporary(target, first ? m_content : *target.content, m_deck, m_fs,
                                      m_problem);
        }
        for (Target &target : m_targets)
            ok = ok && completeTemporary(target, m_fs, m_problem);
        ok = ok && placeRecord();
        for (Target &target : m_targets)
            ok = ok && replace(target);
        if (!ok) {
            rollBack();
            return SaveOutcome::Result::Failed;
        }
        return settle();
    }

private:
    // Every file is in place: the record has done its work, and what was
    // kept of the old files goes.
    SaveOutcome::Result settle()
    {
        bool settled = true;
        for (const Target &target : m_targets) {
            settled = m_problem.step("Syncing the folder of", target.path, [&] {
                return m_fs.syncFolderOf(target.path);
            }) && settled;
        }
        settled = m_problem.step("Removing the save's record", m_record, [&] {
            return m_fs.remove(m_record);
        }) && m_problem.step("Syncing the folder of", m_record, [&] {
            return m_fs.syncFolderOf(m_record);
        }) && settled;
        std::vector<std::string> oldCopies;
        for (const Target &target : m_targets) {
            for (const std::string *copy : {&target.backup, &target.recovery}) {
                if (!copy->empty())
                    oldCopies.push_back(*copy);
            }
        }
        m_fs.discard(oldCopies);
        return settled ? SaveOutcome::Result::Saved : SaveOutcome::Result::SavedUnsettled;
    }

    bool placeRecord()
    {
        const saverecord::Record record = recordOf(m_targets, m_content.fingerprint());
        m_record = saverecord::besideDeck(m_deck);
        Problem besideDeck;
        if (writeRecord(m_record, record, m_fs, besideDeck))
            return true;
        if (!fileops::refusesNewFiles(besideDeck.error())) {
            m_problem.adopt(besideDeck);
            return false;
        }
        const std::string state = saverecord::inStateFolder(m_deck, m_fs);
        if (state.empty()) {
            m_problem.note("There is no state folder for the save's record of", m_deck);
            return false;
        }
        const std::string folder = widetext::parentOf(state);
        if (!m_problem.step("Creating the state folder", folder,
                            [&] { return fileops::makeFolders(folder); }))
            return false;
        m_record = state;
        return writeRecord(m_record, record, m_fs, m_problem);
    }

    bool rewriteRecord()
    {
        return writeRecord(m_record, recordOf(m_targets, m_content.fingerprint()), m_fs, m_problem);
    }

    bool replace(Target &target)
    {
        if (!target.inPlace) {
            errno = 0;
            if (m_fs.rename(target.temporary, target.path)) {
                target.temporary.clear();
                target.placed = true;
                return true;
            }
            const int error = errno;
            // A file mounted on its own, or on another file system, cannot be
            // renamed over: it is written in place, its old bytes kept first.
            if (!target.existed || !fileops::cannotRenameOver(error)) {
                m_problem.note("Replacing", target.path, error);
                return false;
            }
            if (!keepOldBytes(target, m_deck, m_fs, m_problem) || !rewriteRecord())
                return false;
        }
        target.placed = true; // from here its old bytes may be gone
        if (!m_problem.step("Writing in place", target.path,
                            [&] { return m_fs.overwrite(target.path, *target.content); }))
            return false;
        if (!target.temporary.empty() && m_fs.remove(target.temporary))
            target.temporary.clear();
        return true;
    }

    // Puts every original back; when that cannot be done, the record stays
    // and names what the recovery needs.
    void rollBack()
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
            return;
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
            const std::string folder = widetext::parentOf(target.path);
            if (std::find(synced.begin(), synced.end(), folder) != synced.end())
                continue;
            synced.push_back(folder);
            m_fs.syncFolderOf(target.path);
        }
    }

    std::vector<Target> m_targets;
    SaveFileSystem &m_fs;
    std::string m_deck;
    std::string m_record; // once the record may exist
    HashingSource m_content;
    Problem m_problem;
};

SaveOutcome saveAtomically(const std::vector<std::pair<std::string, const ContentSource *>> &files,
                           SaveFileSystem *fs, BackgroundRemover *oldCopies = nullptr,
                           const std::function<bool()> &stillAsChecked = {})
{
    std::unique_ptr<SaveFileSystem> real;
    if (!fs) {
        real = makeRealFileSystem(oldCopies);
        fs = real.get();
    }
    SaveOutcome outcome;
    std::vector<Target> targets = distinctTargets(files);
    if (targets.empty()) {
        outcome.result = SaveOutcome::Result::Saved;
        return outcome;
    }
    if (targets.front().path.empty()) {
        outcome.problem = "There is no file to save to.";
        return outcome;
    }
    std::vector<std::string> written;
    for (const Target &target : targets)
        written.push_back(target.path);
    // Every folder this save writes in, so that no other editor's save or
    // recovery comes between the caller's check and the write.
    const fileops::FolderLock lock(written);
    if (stillAsChecked && !stillAsChecked()) {
        outcome.result = SaveOutcome::Result::Refused;
        return outcome;
    }
    SaveRun save(std::move(targets), *fs);
    outcome.result = save.run();
    outcome.problem = save.problem();
    if (outcome.filesHoldContent())
        outcome.hash = save.savedHash();
    return outcome;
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
    return saveAtomically(entries, fs).filesHoldContent();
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
    SaveRequest request;
    request.paths = paths;
    request.content = &content;
    request.fs = fs;
    request.oldCopies = oldCopies;
    const SaveOutcome outcome = saveContent(request);
    if (savedHash && outcome.filesHoldContent())
        *savedHash = outcome.hash;
    return outcome.filesHoldContent();
}

SaveOutcome saveContent(const SaveRequest &request)
{
    std::vector<std::pair<std::string, const ContentSource *>> entries;
    for (const std::string &path : request.paths)
        entries.emplace_back(path, request.content);
    return saveAtomically(entries, request.fs, request.oldCopies, request.stillAsChecked);
}
