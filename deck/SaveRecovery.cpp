#include "deck/SaveRecovery.h"

#include "deck/AtomicSave.h"
#include "deck/ContentSource.h"
#include "deck/FileOps.h"
#include "deck/SaveFileSystem.h"
#include "deck/SaveRecord.h"
#include "deck/WideText.h"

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

// Whether `target` is still the file the save set out to replace: not
// replaced since by another save, nor created where there was none. A file
// the save wrote in place only keeps its place on the disk.
bool stillTheFileReplaced(const saverecord::File &file)
{
    if (file.was.empty())
        return true; // a record from before identities were kept
    const std::string now = fileops::fileIdentity(file.target);
    if (file.was == saverecord::kNoFile)
        return now.empty();
    if (file.recovery.empty())
        return now == file.was;
    const auto place = [](const std::string &identity) {
        const std::size_t first = identity.find(':');
        return identity.substr(0, identity.find(':', first == std::string::npos ? 0 : first + 1));
    };
    return place(now) == place(file.was);
}

// Where the new content of a save that could not be rolled forward onto
// every file is kept: a file that holds it, or else a copy in the user's
// state folder (beside the deck when there is none).
std::string keepNewContent(const saverecord::Record &record, const std::string &bytes,
                           const std::vector<std::string> &leftAlone, SaveFileSystem &fs)
{
    for (const saverecord::File &file : record.files) {
        if (std::find(leftAlone.begin(), leftAlone.end(), file.target) == leftAlone.end() &&
            contentMatches(file.target, record.content, record.hashKind, fs))
            return file.target;
    }
    const std::string deck = record.files.front().target;
    std::string kept = saverecord::interruptedCopy(deck, fs);
    if (kept.empty() || !fileops::makeFolders(widetext::parentOf(kept)))
        kept = saverecord::interruptedCopy(deck);
    std::string temporary;
    if (fs.createTemporary(kept, temporary) && fs.write(temporary, BytesSource(bytes)) &&
        fs.sync(temporary) && fs.rename(temporary, kept)) {
        fs.syncFolderOf(kept);
        return kept;
    }
    if (!temporary.empty())
        fs.remove(temporary);
    return {};
}

// Finishes the save a record describes, or puts back what it wrote in place.
SaveRecovery::Outcome settle(const saverecord::Record &record, SaveFileSystem &fs,
                             SaveRecovery &report)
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
    bool changedAny = false;
    if (haveNew) {
        for (const saverecord::File &file : record.files) {
            if (contentMatches(file.target, record.content, record.hashKind, fs))
                continue;
            if (!stillTheFileReplaced(file)) {
                report.leftAsTheyAre.push_back(file.target);
                continue;
            }
            changedAny = true;
            bool placed = false;
            if (contentMatches(file.temporary, record.content, record.hashKind, fs)) {
                errno = 0;
                placed = fs.rename(file.temporary, file.target);
            }
            ok = (placed || placeBytes(file.target, newBytes, fs)) && ok;
            fs.syncFolderOf(file.target);
        }
        if (!report.leftAsTheyAre.empty()) {
            report.keptIn = keepNewContent(record, newBytes, report.leftAsTheyAre, fs);
            // Without a copy kept, the record stays: its temporaries hold the lines.
            ok = ok && !report.keptIn.empty();
        }
    } else {
        // Nothing new is whole: what was written in place gets its old bytes,
        // unless another save has replaced it since.
        for (const saverecord::File &file : record.files) {
            std::string oldBytes;
            if (file.recovery.empty() ||
                contentMatches(file.target, file.old, record.hashKind, fs) ||
                !stillTheFileReplaced(file))
                continue;
            changedAny = true;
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
    if (!haveNew)
        return SaveRecovery::Outcome::Undone;
    if (!changedAny && report.leftAsTheyAre.empty())
        return SaveRecovery::Outcome::Finished;
    return SaveRecovery::Outcome::Completed;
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
        if (ours && fs.remove(widetext::inFolder(folder, name)))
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
    std::vector<std::string> locked;
    for (const SavedFile &target : targets)
        locked.push_back(target.path);
    const fileops::FolderLock lock(locked);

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
            outcome = settle(*record, *fs, report);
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
        const std::string folder = widetext::parentOf(path);
        auto it = std::find_if(places.begin(), places.end(),
                               [&folder](const auto &entry) { return entry.first == folder; });
        if (it == places.end())
            it = places.insert(places.end(), {folder, {}});
        it->second.push_back(widetext::nameOf(path));
    };
    addBase(saverecord::besideDeck(deck));
    if (const std::string stateRecord = saverecord::inStateFolder(deck, *fs); !stateRecord.empty())
        addBase(stateRecord);
    const std::string cache = fs->cacheFolder();
    for (const SavedFile &target : targets) {
        addBase(target.path);
        if (!cache.empty())
            addBase(widetext::inFolder(cache, saverecord::recoveryCopyBase(deck, target.path)));
    }
    for (const auto &[folder, bases] : places)
        removeOurs(folder, bases, *fs, report);
    return report;
}
