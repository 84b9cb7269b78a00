#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class SaveFileSystem;

// The intent record of a save: written and synced once every new file is
// complete beside its original and before any original is replaced, and
// removed once all are in place. It names the files, their temporaries and
// backups, the copies of the old bytes of files written in place, and the
// new content's length and hash, so the recovery can finish or undo a save
// the end of the process broke off.
//
// It is text, one "key value" line each, paths escaped so that any bytes fit
// on a line, ending in a check of everything before it:
//
//   DIZaRuvi save record 2
//   length <the new content's length>
//   hash <its hash>
//   file <a file saved>           then, for that file:
//   temporary <its new content, until renamed over it>
//   backup <a second name of its old content>
//   recovery <a copy of its old bytes, when written in place>
//   oldlength <that copy's length>
//   oldhash <its hash>
//   was <what identified the file replaced (fileops::fileIdentity), or "-">
//   ...                           the next "file" line and its lines
//   check <the hash of every byte above>
//
// It is read back from disk after a crash, so the reader takes any bytes:
// anything but a whole record it could have written is no record.
namespace saverecord {

// Enough to tell a complete file from a torn one.
struct Fingerprint
{
    std::uint64_t length = 0;
    std::uint64_t hash = 0;
    bool operator==(const Fingerprint &) const = default;
};

// How a record's content hashes were taken: word by word (contentHash, the
// hash the disk guard keeps, taken as the first file is written), or byte by
// byte (byteHash) in records of the first kind, which older versions wrote
// and a save interrupted before an update may have left.
enum class HashKind { Word, Byte };

struct File
{
    std::string target;
    std::string temporary;
    std::string backup;
    std::string recovery;
    Fingerprint old; // of its old bytes, kept in `recovery`
    // The file the save replaces, as it found it (fileops::fileIdentity),
    // kNoFile when there was none; empty in records written before it was
    // kept. A target that is no longer that file has moved on since.
    std::string was;
    bool operator==(const File &) const = default;
};

inline constexpr const char *kNoFile = "-";

struct Record
{
    HashKind hashKind = HashKind::Word;
    Fingerprint content;
    std::vector<File> files;
    bool operator==(const Record &) const = default;
};

// FNV-1a, 64 bits: the check of the record's own text, the key of a deck's
// path, and the content's hash in records of the first kind.
std::uint64_t byteHash(std::string_view bytes);
// A hash as the record writes it: sixteen lower-case hexadecimal digits.
std::string hashText(std::uint64_t hash);
Fingerprint contentFingerprint(std::string_view bytes, HashKind kind = HashKind::Word);

// The record's text, with the heading of its hash kind.
std::string text(const Record &record);
// The record in `text`; none when the text is not a whole record, or its
// check does not match, or it names no file.
std::optional<Record> parse(std::string_view text);

// Where the record of a save of `deck` lives: beside the deck, where
// whoever opens the deck next finds it and on the deck's own file system;
// where the deck's folder takes no new files, in the user's state folder
// under a name made from the deck's path (empty when there is none).
std::string besideDeck(const std::string &deck);
std::string inStateFolder(const std::string &deck, SaveFileSystem &fs);
// Where the recovery keeps the new content of an interrupted save it could
// not put in place because a file had moved on: in the user's state folder
// (empty when there is none), or beside the deck.
std::string interruptedCopy(const std::string &deck, SaveFileSystem &fs);
std::string interruptedCopy(const std::string &deck);
// The same two places for another file the editor keeps for `deck` (the
// edit journal), told apart by `suffix`; `stateFolder` is the user's.
std::string besideDeck(const std::string &deck, std::string_view suffix);
std::string inStateFolder(const std::string &deck, const std::string &stateFolder,
                          std::string_view suffix);
// The base name of the copy of the old bytes of `target`, a file of the save
// of `deck` written in place, in the user's cache folder.
std::string recoveryCopyBase(const std::string &deck, const std::string &target);

} // namespace saverecord
