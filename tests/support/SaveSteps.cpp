/*
 * Translates between the sides of a save and what the faulty file system works with, which is
 * folders and a record flag. Arming turns a side into that pair, and reading the steps back turns
 * each pair into a side again, so the steps taken can be compared with the table of expected ones.
 * The two mappings have to agree.
 */
#include "tests/support/SaveSteps.h"

#include <utility>

namespace testsupport {

void PrintTo(const SaveStep &step, std::ostream *out)
{
    *out << callName(step.call) << " #" << step.number << " of the "
         << (step.side == SaveSide::Deck     ? "deck"
             : step.side == SaveSide::Master ? "master copy"
                                             : "record");
}

const std::vector<NamedSaveStep> &saveSteps()
{
    using Call = SaveCall;
    using Side = SaveSide;
    // The number is 1 in each row because no pair of call and side comes twice; a second sync of
    // the deck would be {Call::Sync, Side::Deck, 2}.
    static const std::vector<NamedSaveStep> steps = {
        {"DeckReadOnly", {Call::CanWrite, Side::Deck, 1}},
        {"DeckTemporaryNotOpened", {Call::CreateTemporary, Side::Deck, 1}},
        {"DeckWriteFailed", {Call::Write, Side::Deck, 1}},
        {"MasterReadOnly", {Call::CanWrite, Side::Master, 1}},
        {"MasterTemporaryNotOpened", {Call::CreateTemporary, Side::Master, 1}},
        {"MasterWriteFailed", {Call::Write, Side::Master, 1}},
        {"DeckSyncFailed", {Call::Sync, Side::Deck, 1}},
        {"DeckPermissionsNotCopied", {Call::CopyPermissions, Side::Deck, 1}},
        {"DeckBackupNotLinked", {Call::LinkBackup, Side::Deck, 1}},
        {"MasterSyncFailed", {Call::Sync, Side::Master, 1}},
        {"MasterPermissionsNotCopied", {Call::CopyPermissions, Side::Master, 1}},
        {"MasterBackupNotLinked", {Call::LinkBackup, Side::Master, 1}},
        {"RecordNotOpened", {Call::CreateTemporary, Side::Record, 1}},
        {"RecordWriteFailed", {Call::Write, Side::Record, 1}},
        {"RecordSyncFailed", {Call::Sync, Side::Record, 1}},
        {"RecordNotPlaced", {Call::Rename, Side::Record, 1}},
        {"DeckNotReplaced", {Call::Rename, Side::Deck, 1}},
        {"MasterNotReplacedAfterDeckReplaced", {Call::Rename, Side::Master, 1}},
    };
    return steps;
}

// m_fs is declared before the two strings, so it reads the parameters before they are moved from.
SaveStepFaults::SaveStepFaults(std::string deckFolder, std::string masterFolder)
    : m_fs({deckFolder, masterFolder}), m_deckFolder(std::move(deckFolder)),
      m_masterFolder(std::move(masterFolder))
{
}

void SaveStepFaults::arm(SaveStep step, bool diskFull)
{
    // The record shares the deck's folder, so the last argument is what tells its steps from the
    // deck's.
    m_fs.arm(step.call, step.number, step.side == SaveSide::Master ? m_masterFolder : m_deckFolder,
             diskFull, step.side == SaveSide::Record);
}

std::vector<SaveStep> SaveStepFaults::steps() const
{
    std::vector<SaveStep> taken;
    // The record flag is tested before the folder, or a record step would be told as one of the
    // deck.
    for (const FaultyFileSystem::Step &step : m_fs.steps)
        taken.push_back({step.call,
                         step.record                     ? SaveSide::Record
                         : step.folder == m_masterFolder ? SaveSide::Master
                                                         : SaveSide::Deck,
                         step.number});
    return taken;
}

} // namespace testsupport
