/*
 * Carries out the file steps of a save on the real disk. RealFileSystem passes its calls on to
 * fileops and puts error numbers into errno where callers expect them, while the base class
 * supplies defaults for backups, reading, overwriting and discarding. New files and backups both
 * get their names from temporaryCandidate(), and isTemporaryNameOf() recognizes that same pattern,
 * so the two must change together.
 */
#include "deck/SaveFileSystem.h"

#include "deck/BackgroundRemover.h"
#include "deck/FileOps.h"
#include "deck/WideText.h"

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <random>
#include <string_view>

namespace stdfs = std::filesystem;

namespace {

constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::size_t kRandomLetters = 6;

// One generator, seeded on first use and shared by later names.
std::mt19937 &randomSource()
{
    static std::mt19937 random(std::random_device{}());
    return random;
}

// A name "<name>.XXXXXX.tmp" beside `nearPath`; creation with exclusive
// open makes it unique even when another save runs in the same folder.
std::string temporaryCandidate(const std::string &nearPath)
{
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // The bounds are inclusive and the array ends in a null: 62 characters make a size of 63, so
    // the last index is 61.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string name = widetext::nameOf(nearPath) + '.';
    for (std::size_t i = 0; i < kRandomLetters; ++i)
        name += kLetters[pick(randomSource())];
    name += kTemporarySuffix;
    return widetext::inFolder(widetext::parentOf(nearPath), name);
}

class RealFileSystem final : public SaveFileSystem
{
public:
    explicit RealFileSystem(BackgroundRemover *oldCopies) : m_oldCopies(oldCopies) {}

    bool createTemporary(const std::string &nearPath, std::string &temporaryPath) override
    {
        const stdfs::path near = widetext::nativePath(nearPath);
        // A path such as "folder/" has no file name to build the temporary's name from.
        if (nearPath.empty() || !near.has_filename()) {
            errno = ENOENT;
            return false;
        }
        // Only a name already taken is worth another try with new letters. The limit keeps the
        // loop finite, and other errors are reported at once.
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string candidate = temporaryCandidate(nearPath);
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

    bool syncFolderOf(const std::string &path) override { return fileops::syncFolderOf(path); }

    bool remove(const std::string &path) override { return fileops::removeFile(path); }

    bool exists(const std::string &path) override { return fileops::isPresent(path); }

    bool canWrite(const std::string &path) override { return fileops::isWritableRegularFile(path); }

    void discard(const std::vector<std::string> &paths) override
    {
        // With a remover the paths are handed over; without one they are removed before this
        // returns.
        if (m_oldCopies)
            m_oldCopies->removeAll(paths);
        else
            SaveFileSystem::discard(paths);
    }

private:
    // Borrowed and may be null; a remover given here has to outlive the last discard().
    BackgroundRemover *m_oldCopies;
};

} // namespace

bool isTemporaryNameOf(const std::string &name, const std::string &base)
{
    // For the base "talk.md" this is 7 + 1 + 6 + 4 = 18, the length of "talk.md.aB3xY9.tmp".
    // Checking it first keeps the indexing below inside the name.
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

// A hard link shares the file's content, so it keeps the old bytes only while the new ones arrive
// by renaming over `path`; writing in place would change both names.
bool SaveFileSystem::linkBackup(const std::string &path, std::string &backupPath)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = temporaryCandidate(path);
        int error = 0;
        if (fileops::hardLink(path, candidate, error)) {
            backupPath = candidate;
            return true;
        }
        // Any other error will not go away with a new name, so the copy below is tried instead.
        if (error != EEXIST)
            break;
    }
    // A file system without hard links gets a copy of the old content.
    std::string old;
    if (!read(path, old) || !createTemporary(path, backupPath))
        return false;
    // The copy counts as a backup only once it is synced, since the original may be replaced next.
    // A partial one is removed.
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
    // remove() is virtual, so a derived class sees each removal. Its result is ignored, and one
    // failure does not stop the rest.
    for (const std::string &path : paths)
        remove(path);
}

std::unique_ptr<SaveFileSystem> makeRealFileSystem(BackgroundRemover *oldCopies)
{
    return std::make_unique<RealFileSystem>(oldCopies);
}
