#include "deck/AtomicSave.h"

#include "deck/BackgroundRemover.h"
#include "deck/FileFingerprint.h"
#include "deck/FileOps.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string_view>
#include <utility>

namespace stdfs = std::filesystem;

namespace {

constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::size_t kRandomLetters = 6;
constexpr std::string_view kRecordSuffix = ".dizaruvi-save";
constexpr std::string_view kRecordHeading = "DIZaRuvi save record 2";
// The heading of records written before the content's hash was taken word
// by word; still read, so a save interrupted before an update is finished.
constexpr std::string_view kByteHashRecordHeading = "DIZaRuvi save record 1";

std::mt19937 &randomSource()
{
    static std::mt19937 random(std::random_device{}());
    return random;
}

// A name "<name>.XXXXXX.tmp" beside `nearPath`; creation with exclusive
// open makes it unique even when another save runs in the same folder.
std::string temporaryCandidate(const stdfs::path &nearPath)
{
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string name = nearPath.filename().string() + '.';
    for (std::size_t i = 0; i < kRandomLetters; ++i)
        name += kLetters[pick(randomSource())];
    name += kTemporarySuffix;
    return (nearPath.parent_path() / name).string();
}

// Whether `name` is one of ours for a file named `base`: "<base>.XXXXXX.tmp".
bool isOurTemporary(const std::string &name, const std::string &base)
{
    const std::size_t size = base.size() + 1 + kRandomLetters + kTemporarySuffix.size();
    if (name.size() != size || name.compare(0, base.size(), base) != 0 || name[base.size()] != '.')
        return false;
    for (std::size_t i = base.size() + 1; i < base.size() + 1 + kRandomLetters; ++i) {
        const char c = name[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return std::string_view(name).substr(name.size() - kTemporarySuffix.size()) == kTemporarySuffix;
}

class RealFileSystem final : public SaveFileSystem
{
public:
    explicit RealFileSystem(BackgroundRemover *oldCopies) : m_oldCopies(oldCopies) {}

    bool createTemporary(const std::string &nearPath, std::string &temporaryPath) override
    {
        const stdfs::path near(nearPath);
        if (nearPath.empty() || !near.has_filename()) {
            errno = ENOENT;
            return false;
        }
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string candidate = temporaryCandidate(near);
            int error = 0;
            if (fileops::createExclusive(candidate, error)) {
                temporaryPath = candidate;
                return true;
            }
            if (error != EEXIST) {
                errno = error;
                return false;
            }
        }
        errno = EEXIST;
        return false;
    }

    bool write(const std::string &temporaryPath, const ContentSource &content) override
    {
        return fileops::writeFile(temporaryPath, content);
    }

    bool sync(const std::string &temporaryPath) override
    {
        return fileops::syncFile(temporaryPath);
    }

    bool copyPermissions(const std::string &fromPath, const std::string &toPath) override
    {
        return fileops::copyFileAttributes(fromPath, toPath);
    }

    bool rename(const std::string &fromPath, const std::string &toPath) override
    {
        int error = 0;
        if (fileops::renameOver(fromPath, toPath, error))
            return true;
        errno = error;
        return false;
    }

    void syncFolderOf(const std::string &path) override { fileops::syncFolderOf(path); }

    bool remove(const std::string &path) override { return fileops::removeFile(path); }

    bool exists(const std::string &path) override { return fileops::isPresent(path); }

    bool canWrite(const std::string &path) override { return fileops::isWritableRegularFile(path); }

    void discard(const std::vector<std::string> &paths) override
    {
        if (m_oldCopies)
            m_oldCopies->removeAll(paths);
        else
            SaveFileSystem::discard(paths);
    }

private:
    BackgroundRemover *m_oldCopies;
};

// ---- content checks -----------------------------------------------------------

// FNV-1a, 64 bits: the check of the record's own text, the key of a deck's
// path, and the content's hash in records of the first kind.
std::uint64_t byteHash(std::string_view bytes)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string hex(std::uint64_t value)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

struct Fingerprint
{
    std::uint64_t length = 0;
    std::uint64_t hash = 0;
    bool operator==(const Fingerprint &) const = default;
};

// How a record's content hashes were taken: word by word (contentHash, the
// hash the disk guard keeps, taken as the first file is written), or byte by
// byte in records of the first kind.
enum class HashKind { Word, Byte };

// Enough to tell a complete file from a torn one.
Fingerprint contentFingerprint(std::string_view bytes, HashKind kind = HashKind::Word)
{
    return {bytes.size(), kind == HashKind::Word ? contentHash(bytes) : byteHash(bytes)};
}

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

// ---- the intent record ----------------------------------------------------------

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

struct RecordFile
{
    std::string target;
    std::string temporary;
    std::string backup;
    std::string recovery;
    Fingerprint old;
};

struct Record
{
    HashKind hashKind = HashKind::Word;
    Fingerprint content;
    std::vector<RecordFile> files;
};

// Paths are kept one to a line whatever bytes they hold.
std::string escaped(const std::string &path)
{
    std::string text;
    for (const char c : path) {
        if (c == '%' || c == '\n' || c == '\r') {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", static_cast<unsigned char>(c));
            text += code;
        } else {
            text += c;
        }
    }
    return text;
}

std::optional<std::string> unescaped(std::string_view text)
{
    std::string path;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            path += text[i];
            continue;
        }
        if (i + 2 >= text.size())
            return std::nullopt;
        unsigned value = 0;
        if (std::sscanf(std::string(text.substr(i + 1, 2)).c_str(), "%2x", &value) != 1)
            return std::nullopt;
        path += static_cast<char>(value);
        i += 2;
    }
    return path;
}

std::string recordText(const Record &record)
{
    std::string text = std::string(kRecordHeading) + "\n";
    text += "length " + std::to_string(record.content.length) + "\n";
    text += "hash " + hex(record.content.hash) + "\n";
    for (const RecordFile &file : record.files) {
        text += "file " + escaped(file.target) + "\n";
        text += "temporary " + escaped(file.temporary) + "\n";
        text += "backup " + escaped(file.backup) + "\n";
        text += "recovery " + escaped(file.recovery) + "\n";
        text += "oldlength " + std::to_string(file.old.length) + "\n";
        text += "oldhash " + hex(file.old.hash) + "\n";
    }
    // A record cut short or changed does not pass for a whole one.
    text += "check " + hex(byteHash(text)) + "\n";
    return text;
}

bool parseNumber(std::string_view text, int base, std::uint64_t &value)
{
    if (text.empty() || text.size() > 20)
        return false;
    char *end = nullptr;
    const std::string digits(text);
    errno = 0;
    value = std::strtoull(digits.c_str(), &end, base);
    return errno == 0 && end == digits.c_str() + digits.size();
}

std::optional<Record> parseRecord(std::string_view text)
{
    const std::size_t checkAt = text.rfind("check ");
    if (checkAt == std::string_view::npos || (checkAt > 0 && text[checkAt - 1] != '\n'))
        return std::nullopt;
    std::uint64_t check = 0;
    std::string_view checkLine = text.substr(checkAt + 6);
    if (checkLine.empty() || checkLine.back() != '\n' ||
        !parseNumber(checkLine.substr(0, checkLine.size() - 1), 16, check) ||
        check != byteHash(text.substr(0, checkAt)))
        return std::nullopt;

    Record record;
    std::vector<std::pair<std::string_view, std::string_view>> fields;
    std::string_view rest = text.substr(0, checkAt);
    bool first = true;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        if (first) {
            if (line == kByteHashRecordHeading)
                record.hashKind = HashKind::Byte;
            else if (line != kRecordHeading)
                return std::nullopt;
            first = false;
            continue;
        }
        const std::size_t blank = line.find(' ');
        if (blank == std::string_view::npos)
            return std::nullopt;
        fields.emplace_back(line.substr(0, blank), line.substr(blank + 1));
    }
    for (const auto &[key, value] : fields) {
        std::uint64_t number = 0;
        if (key == "length" && parseNumber(value, 10, number)) {
            record.content.length = number;
        } else if (key == "hash" && parseNumber(value, 16, number)) {
            record.content.hash = number;
        } else if (key == "file") {
            const auto path = unescaped(value);
            if (!path || path->empty())
                return std::nullopt;
            record.files.push_back({*path, {}, {}, {}, {}});
        } else if (record.files.empty()) {
            return std::nullopt;
        } else {
            RecordFile &file = record.files.back();
            const auto path = unescaped(value);
            if (key == "temporary" && path)
                file.temporary = *path;
            else if (key == "backup" && path)
                file.backup = *path;
            else if (key == "recovery" && path)
                file.recovery = *path;
            else if (key == "oldlength" && parseNumber(value, 10, number))
                file.old.length = number;
            else if (key == "oldhash" && parseNumber(value, 16, number))
                file.old.hash = number;
            else
                return std::nullopt;
        }
    }
    if (record.files.empty())
        return std::nullopt;
    return record;
}

// The record lives beside the deck, where whoever opens the deck next finds
// it and on the deck's own file system; where the deck's folder takes no new
// files, in the user's state folder under a name made from the deck's path.
std::string recordBesideDeck(const std::string &deck)
{
    const stdfs::path path(deck);
    return (path.parent_path() / ("." + path.filename().string() + std::string(kRecordSuffix)))
        .string();
}

std::string deckKey(const std::string &deck)
{
    return hex(byteHash(fileops::normalPath(deck)));
}

std::string recordInStateFolder(const std::string &deck, SaveFileSystem &fs)
{
    const std::string folder = fs.stateFolder();
    if (folder.empty())
        return {};
    return (stdfs::path(folder) / (deckKey(deck) + std::string(kRecordSuffix))).string();
}

// The base name of a recovery copy of `target`, in the cache folder.
std::string recoveryBase(const std::string &deck, const std::string &target)
{
    return deckKey(deck) + "-" + stdfs::path(target).filename().string();
}

// ---- the save ------------------------------------------------------------------

bool sameFile(const std::string &a, const std::string &b)
{
    return fileops::normalPath(a) == fileops::normalPath(b);
}

// Each file once, with the bytes of the first entry that names it. A
// symbolic link keeps pointing at the file it names: its target is what
// gets replaced.
std::vector<Target>
distinctTargets(const std::vector<std::pair<std::string, const ContentSource *>> &files)
{
    std::vector<Target> targets;
    for (const auto &[path, content] : files) {
        const std::string replaced = fileops::followLink(path);
        bool seen = false;
        for (const Target &target : targets)
            seen = seen || sameFile(target.path, replaced);
        if (seen)
            continue;
        Target target;
        target.path = replaced;
        target.content = content;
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
    if (!fs.createTemporary((stdfs::path(folder) / recoveryBase(deck, target.path)).string(),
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

Record recordOf(const std::vector<Target> &targets, const Fingerprint &content)
{
    Record record;
    record.content = content;
    for (const Target &target : targets) {
        record.files.push_back({target.path, target.temporary, target.backup, target.recovery,
                                contentFingerprint(target.oldBytes)});
    }
    return record;
}

// Written whole under a temporary name and renamed into place, so a record
// is there complete or not at all.
bool writeRecord(const std::string &path, const Record &record, SaveFileSystem &fs)
{
    std::string temporary;
    if (!fs.createTemporary(path, temporary))
        return false;
    const std::string text = recordText(record);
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
        const Record record = recordOf(m_targets, m_content.fingerprint());
        m_record = recordBesideDeck(m_deck);
        errno = 0;
        if (writeRecord(m_record, record, m_fs))
            return true;
        if (!fileops::refusesNewFiles(errno))
            return false;
        const std::string state = recordInStateFolder(m_deck, m_fs);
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

// ---- recovery --------------------------------------------------------------------

bool contentMatches(const std::string &path, const Fingerprint &expected, HashKind kind,
                    SaveFileSystem &fs, std::string *bytes = nullptr)
{
    if (path.empty() || !fs.exists(path))
        return false;
    std::string content;
    if (!fs.read(path, content) || contentFingerprint(content, kind) != expected)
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
SaveRecovery::Outcome settle(const Record &record, SaveFileSystem &fs)
{
    // Any complete copy of the new content can give it to the others.
    std::string newBytes;
    bool haveNew = false;
    for (const RecordFile &file : record.files) {
        haveNew = haveNew ||
                  contentMatches(file.temporary, record.content, record.hashKind, fs, &newBytes) ||
                  contentMatches(file.target, record.content, record.hashKind, fs, &newBytes);
    }

    bool ok = true;
    if (haveNew) {
        for (const RecordFile &file : record.files) {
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
        for (const RecordFile &file : record.files) {
            std::string oldBytes;
            if (file.recovery.empty() || contentMatches(file.target, file.old, record.hashKind, fs))
                continue;
            ok = contentMatches(file.recovery, file.old, record.hashKind, fs, &oldBytes) &&
                 fs.overwrite(file.target, BytesSource(oldBytes)) && ok;
        }
    }
    if (!ok)
        return SaveRecovery::Outcome::Unfinished;
    for (const RecordFile &file : record.files) {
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
            return isOurTemporary(name, base);
        });
        if (ours && fs.remove((stdfs::path(folder) / name).string()))
            ++report.leftoversRemoved;
    }
}

} // namespace

bool SaveFileSystem::linkBackup(const std::string &path, std::string &backupPath)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = temporaryCandidate(stdfs::path(path));
        int error = 0;
        if (fileops::hardLink(path, candidate, error)) {
            backupPath = candidate;
            return true;
        }
        if (error != EEXIST)
            break;
    }
    // A file system without hard links gets a copy of the old content.
    std::string old;
    if (!read(path, old) || !createTemporary(path, backupPath))
        return false;
    if (write(backupPath, BytesSource(old)) && sync(backupPath))
        return true;
    remove(backupPath);
    return false;
}

bool SaveFileSystem::read(const std::string &path, std::string &bytes)
{
    return fileops::readRegularFile(path, bytes) == fileops::ReadResult::Ok;
}

bool SaveFileSystem::overwrite(const std::string &path, const ContentSource &content)
{
    return fileops::overwriteFile(path, content);
}

std::string SaveFileSystem::stateFolder()
{
    return fileops::userStateFolder();
}

std::string SaveFileSystem::cacheFolder()
{
    return fileops::userCacheFolder();
}

void SaveFileSystem::discard(const std::vector<std::string> &paths)
{
    for (const std::string &path : paths)
        remove(path);
}

std::unique_ptr<SaveFileSystem> makeRealFileSystem(BackgroundRemover *oldCopies)
{
    return std::make_unique<RealFileSystem>(oldCopies);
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

SaveRecovery recoverInterruptedSave(const std::vector<std::string> &paths, SaveFileSystem *fs)
{
    SaveRecovery report;
    std::unique_ptr<SaveFileSystem> real;
    if (!fs) {
        real = makeRealFileSystem();
        fs = real.get();
    }
    static const BytesSource kNoContent{std::string_view()};
    std::vector<std::pair<std::string, const ContentSource *>> entries;
    for (const std::string &path : paths)
        entries.emplace_back(path, &kNoContent);
    const std::vector<Target> targets = distinctTargets(entries);
    if (targets.empty() || targets.front().path.empty())
        return report;
    const std::string &deck = targets.front().path;
    const fileops::FolderLock lock(deck);

    bool recordLeft = false;
    for (const std::string &recordPath : {recordBesideDeck(deck), recordInStateFolder(deck, *fs)}) {
        // A record that cannot be read (in a folder of another user's) is
        // not ours to act on.
        std::string text;
        if (recordPath.empty() || !fs->exists(recordPath) || !fs->read(recordPath, text))
            continue;
        const std::optional<Record> record = parseRecord(text);
        SaveRecovery::Outcome outcome = SaveRecovery::Outcome::Undone;
        if (record) {
            outcome = settle(*record, *fs);
            for (const RecordFile &file : record->files)
                report.files.push_back(file.target);
        } else {
            // A damaged record names nothing to trust: the files stay as
            // they are, and what it named goes with the leftovers below.
            for (const Target &target : targets)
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
    addBase(recordBesideDeck(deck));
    if (const std::string stateRecord = recordInStateFolder(deck, *fs); !stateRecord.empty())
        addBase(stateRecord);
    const std::string cache = fs->cacheFolder();
    for (const Target &target : targets) {
        addBase(target.path);
        if (!cache.empty())
            addBase((stdfs::path(cache) / recoveryBase(deck, target.path)).string());
    }
    for (const auto &[folder, bases] : places)
        removeOurs(folder, bases, *fs, report);
    return report;
}
