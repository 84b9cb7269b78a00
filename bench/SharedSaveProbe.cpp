// dizaruvi_sharedsave: an editor that saves its deck and the shared master
// copy over and over, for scripts/stress-shared-saves.sh to run several of
// at once (on one deck, and on two decks of one install) and kill at random.
//   dizaruvi_sharedsave DECK MASTER NAME LOG
// Each save checks, under the save's locks, that both files are still what
// this editor last read; when another save came between, the editor reads
// them again (as a user told of the change and answering Yes would) and
// tries again. Each save that went through is logged as
//   saved NAME NUMBER <deck hash it replaced> <master hash it replaced> <new hash>
// so the script can tell whether any save replaced content it never saw.

#include "deck/AtomicSave.h"
#include "deck/FileFingerprint.h"
#include "deck/FileOps.h"
#include "deck/SaveRecord.h"
#include "deck/SaveRecovery.h"

#include <cstdio>
#include <random>
#include <string>

namespace {

std::string hashOfFile(const std::string &path)
{
    std::string bytes;
    if (fileops::readRegularFile(path, bytes) != fileops::ReadResult::Ok)
        return "missing";
    return saverecord::hashText(contentHash(bytes));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s DECK MASTER NAME LOG\n", argv[0]);
        return 2;
    }
    const std::string deck = argv[1];
    const std::string master = argv[2];
    const std::string name = argv[3];
    std::FILE *log = std::fopen(argv[4], "a");
    if (!log)
        return 2;
    // The start looks for a save of this deck that an earlier run left.
    recoverSaveOf({deck, master});
    FileFingerprint deckRead = fingerprintWithContent(deck, "");
    FileFingerprint masterRead = fingerprintWithContent(master, "");
    const auto readBoth = [&] {
        std::string bytes;
        fileops::readRegularFile(deck, bytes);
        deckRead = fingerprintWithContent(deck, bytes);
        fileops::readRegularFile(master, bytes);
        masterRead = fingerprintWithContent(master, bytes);
    };
    readBoth();
    // A restarted editor's saves must not repeat an earlier run's content.
    const std::string run = std::to_string(std::random_device{}());
    for (long number = 1;; ++number) {
        std::string bytes = "* SAVED BY " + name;
        bytes += " RUN " + run;
        bytes += " NUMBER " + std::to_string(number) + "\r\n";
        bytes.append(static_cast<std::size_t>(number % 4096), 'x');
        bytes += "\r\n";
        const BytesSource content(bytes);
        std::string deckWas;
        std::string masterWas;
        SaveRequest request;
        request.paths = {deck, master};
        request.content = &content;
        request.stillAsChecked = [&] {
            if (changedSince(deck, deckRead) || changedSince(master, masterRead))
                return false;
            deckWas = hashOfFile(deck);
            masterWas = hashOfFile(master);
            return true;
        };
        recoverSaveOf({deck, master});
        const SaveOutcome outcome = saveContent(request);
        if (outcome.result == SaveOutcome::Result::Refused) {
            readBoth();
            continue;
        }
        if (outcome.result != SaveOutcome::Result::Saved) {
            std::fprintf(log, "failed %s %ld %s\n", name.c_str(), number, outcome.problem.c_str());
            std::fflush(log);
            readBoth();
            continue;
        }
        std::fprintf(log, "saved %s %ld %s %s %s\n", name.c_str(), number, deckWas.c_str(),
                     masterWas.c_str(), saverecord::hashText(outcome.hash).c_str());
        std::fflush(log);
        deckRead = fingerprintWithHash(deck, outcome.hash);
        masterRead = fingerprintWithHash(master, outcome.hash);
    }
}
