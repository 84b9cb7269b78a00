#include "deck/SaveRecovery.h"

#include "deck/AtomicSave.h"
#include "deck/ContentSource.h"
#include "deck/FileOps.h"
#include "deck/SaveFileSystem.h"
#include "deck/SaveRecord.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

namespace stdfs = std::filesystem;

using saverecord::Fingerprint;
using saverecord::HashKind;

namespace {

bool contentMatches(const std::string &path, const Fingerprint &expected, HashKind kind,
                    SaveFileSystem &fs, std::string *bytes = nullptr)
{
    if (path.empty() || !fs.exists(path))
        return false;
    std::string content;
    if (!fs.read(path, content) || saverecord::contentFingerprint(content, kind) != expected)
        return false;
    if (bytes)
        *bytes = std::move(content);
    return true;
}

// Puts `bytes` at `target` the way a save would: by a renamed temporary,
// else in place.
bool placeBytes(const std::string &target, const std::string &bytes, SaveFileSystem &fs)
{
    std::string temporary;
    errno = 0;
    if (fs.createTemporary(target, temporary)) {
        if (fs.write(temporary, BytesSource(bytes)) && fs.sync(temporary) &&
            fs.copyPermissions(target, temporary) && fs.rename(temporary, target))
            return true;
        const int error = errno;
        fs.remove(temporary);
        if (!fileops::cannotRenameOver(error))
            return false;
    }
    return fs.exists(target) && fs.overwrite(target, BytesSource(bytes));
}

// Finishes the save a record describes, or puts back what it wrote in place.
SaveRecovery::Outcome settle(const saverecord::Record &record, SaveFileSystem &fs)
{
    // Any complete copy of the new content can give it to the others.
    std::string newBytes;
    bool haveNew = false;
    for (const saverecord::File &file : record.files) {
        haveNew = haveNew ||
                  contentMatches(file.temporary, record.content, record.hashKind, fs, &newBytes) ||
                  contentMatches(file.target, record.content, record.hashKind, fs, &newBytes);
    }

    bool ok = true;
    if (haveNew) {
        for (const saverecord::File &file : record.files) {
            if (contentMatches(file.target, record.content, record.hashKind, fs))
                continue;
            bool placed = false;
            if (contentMatches(file.temporary, record.content, record.hashKind, fs)) {
                errno = 0;
                placed = fs.rename(file.temporary, file.target);
            }
            ok = (placed || placeBytes(file.target, newBytes, fs)) && ok;
            fs.syncFolderOf(file.target);
        }
    } else {
        // Nothing new is whole: what was written in place gets its old bytes.
        for (const saverecord::File &file : record.files) {
            std::string oldBytes;
            if (file.recovery.empty() || contentMatches(file.target, file.old, record.hashKind, fs))
                continue;
            ok = contentMatches(file.recovery, file.old, record.hashKind, fs, &oldBytes) &&
                 fs.overwrite(file.target, BytesSource(oldBytes)) && ok;
        }
    }
    if (!ok)
        return SaveRecovery::Outcome::Unfinished;
    for (const saverecord::File &file : record.files) {
        for (const std::string *leftover : {&file.temporary, &file.backup, &file.recovery}) {
            if (!leftover->empty() && fs.exists(*leftover))
                fs.remove(*leftover);
        }
    }
    return haveNew ? SaveRecovery::Outcome::Completed : SaveRecovery::Outcome::Undone;
}

void removeOurs(const std::string &folder, const std::vector<std::string> &bases,
                SaveFileSystem &fs, SaveRecovery &report)
{
    if (folder.empty())
        return;
    for (const std::string &name : fileops::folderNames(folder)) {
        const bool ours = std::any_of(bases.begin(), bases.end(), [&](const std::string &base) {
            return isTemporaryNameOf(name, base);
        });
        if (ours && fs.remove((stdfs::path(folder) / name).string()))
            ++report.leftoversRemoved;
    }
}

} // namespace

SaveRecovery recoverSaveOf(const std::vector<std::string> &paths, SaveFileSystem *fs)
{
    SaveRecovery report;
    std::unique_ptr<SaveFileSystem> real;
    if (!fs) {
        real = makeRealFileSystem();
        fs = real.get();
    }
    const std::vector<SavedFile> targets = filesSaved(paths);
    if (targets.empty() || targets.front().path.empty())
        return report;
    const std::string &deck = targets.front().path;
    const fileops::FolderLock lock(deck);

    bool recordLeft = false;
    for (const std::string &recordPath :
         {saverecord::besideDeck(deck), saverecord::inStateFolder(deck, *fs)}) {
        // A record that cannot be read (in a folder of another user's) is
        // not ours to act on.
        std::string text;
        if (recordPath.empty() || !fs->exists(recordPath) || !fs->read(recordPath, text))
            continue;
        const std::optional<saverecord::Record> record = saverecord::parse(text);
        SaveRecovery::Outcome outcome = SaveRecovery::Outcome::Undone;
        if (record) {
            outcome = settle(*record, *fs);
            for (const saverecord::File &file : record->files)
                report.files.push_back(file.target);
        } else {
            // A damaged record names nothing to trust: the files stay as
            // they are, and what it named goes with the leftovers below.
            for (const SavedFile &target : targets)
                report.files.push_back(target.path);
        }
        if (outcome == SaveRecovery::Outcome::Unfinished) {
            recordLeft = true;
        } else {
            fs->remove(recordPath);
            fs->syncFolderOf(recordPath);
        }
        if (report.outcome == SaveRecovery::Outcome::None ||
            outcome == SaveRecovery::Outcome::Unfinished)
            report.outcome = outcome;
    }
    std::sort(report.files.begin(), report.files.end());
    report.files.erase(std::unique(report.files.begin(), report.files.end()), report.files.end());
    if (recordLeft)
        return report;

    // Temporaries, backups, recovery copies and record drafts of ours that
    // no record names, each in its own folder.
    std::vector<std::pair<std::string, std::vector<std::string>>> places;
    const auto addBase = [&places](const std::string &path) {
        const stdfs::path place(path);
        const std::string folder = place.parent_path().string();
        auto it = std::find_if(places.begin(), places.end(),
                               [&folder](const auto &entry) { return entry.first == folder; });
        if (it == places.end())
            it = places.insert(places.end(), {folder, {}});
        it->second.push_back(place.filename().string());
    };
    addBase(saverecord::besideDeck(deck));
    if (const std::string stateRecord = saverecord::inStateFolder(deck, *fs); !stateRecord.empty())
        addBase(stateRecord);
    const std::string cache = fs->cacheFolder();
    for (const SavedFile &target : targets) {
        addBase(target.path);
        if (!cache.empty())
            addBase(
                (stdfs::path(cache) / saverecord::recoveryCopyBase(deck, target.path)).string());
    }
    for (const auto &[folder, bases] : places)
        removeOurs(folder, bases, *fs, report);
    return report;
}
