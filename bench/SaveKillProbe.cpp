// dizaruvi_savekill: one save, or one recovery, of a deck and its master
// copy, for scripts/random-kill.sh to kill at random moments.
//   dizaruvi_savekill save DECK MASTER NEWCONTENT   saves NEWCONTENT's bytes to both
//   dizaruvi_savekill recover DECK MASTER           prints what the recovery did

#include "deck/AtomicSave.h"
#include "deck/FileOps.h"
#include "deck/SaveRecovery.h"

#include <cstdio>
#include <string>

int main(int argc, char **argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "save" && argc == 5) {
        std::string bytes;
        if (fileops::readRegularFile(argv[4], bytes) != fileops::ReadResult::Ok) {
            std::fprintf(stderr, "cannot read %s\n", argv[4]);
            return 2;
        }
        return saveSameBytesAtomically({argv[2], argv[3]}, bytes) ? 0 : 1;
    }
    if (mode == "recover" && argc == 4) {
        const SaveRecovery recovery = recoverSaveOf({argv[2], argv[3]});
        const char *outcomes[] = {"none", "completed", "finished", "undone", "unfinished"};
        std::printf("%s %d\n", outcomes[static_cast<int>(recovery.outcome)],
                    recovery.leftoversRemoved);
        return 0;
    }
    std::fprintf(stderr, "usage: %s save DECK MASTER NEWCONTENT | recover DECK MASTER\n", argv[0]);
    return 2;
}
