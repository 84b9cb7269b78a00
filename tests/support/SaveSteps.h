#pragma once

#include "tests/support/FaultyFileSystem.h"

#include <compare>
#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

// What a step of a save works on: the deck, the master copy in a folder of
// its own, or the save's record, which lives beside the deck.
enum class SaveSide { Deck, Master, Record };

// One step of a save: the `number`th call of a kind (from 1) on one side.
struct SaveStep
{
    SaveCall call;
    SaveSide side;
    int number;
    auto operator<=>(const SaveStep &) const = default;
};

void PrintTo(const SaveStep &step, std::ostream *out);

// A step, with the name of the fault that fails it.
struct NamedSaveStep
{
    const char *name;
    SaveStep step;
};

// Every step of a save of an existing deck and master copy, each in a folder
// of its own, in the order the save takes them: each file is checked that it
// may be written and its temporary made and written; each temporary is
// synced and given its original's permissions, and a backup name is linked
// to the original; the record is written beside the deck (a temporary
// renamed into place); then each temporary is renamed over its original,
// the deck first. A save that gains a step gains its row here: the fault
// tests of the deck layer and of the window fail a save at every row, and
// check that a save takes these steps and no others.
const std::vector<NamedSaveStep> &saveSteps();

// The faulty file system of a save of a deck and its master copy in two
// folders, its steps told by the side they work on.
class SaveStepFaults
{
public:
    SaveStepFaults(std::string deckFolder, std::string masterFolder);

    SaveFileSystem *fileSystem() { return &m_fs; }
    // Fails `step` from now on, and starts the steps anew; a write that fails
    // leaves half its bytes behind when `diskFull`.
    void arm(SaveStep step, bool diskFull);
    void disarm() { m_fs.disarm(); }
    // Whether the armed step came.
    bool reached() const { return m_fs.reached(); }
    // Every step since the last arm, in order.
    std::vector<SaveStep> steps() const;

private:
    FaultyFileSystem m_fs;
    std::string m_deckFolder;
    std::string m_masterFolder;
};

} // namespace testsupport
