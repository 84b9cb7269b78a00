#pragma once

#include "deck/CompilerRules.h"
#include "deck/LineList.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One thing Apply would do to an item line it is given back unedited.
struct ApplyChange
{
    enum class Kind {
        Value,     // a value would be written otherwise (`was` as `becomes`)
        Moved,     // a limit would be written as it is, at another column
        Dropped,   // columns first..last would become blank
        Rewritten, // columns first..last would hold `becomes`
    };
    enum class Field { None, RefNo, Units, Min, Max };

    Kind kind = Kind::Dropped;
    Field field = Field::None;
    std::string was;     // the value as the line holds it ("MIN=0.5", "-005")
    std::string becomes; // as Apply would write it; empty: nothing
    // Columns counted from 1: the stretch of Dropped and Rewritten, the
    // column a Moved value would go to (in `last`, with `first` its column now).
    std::size_t first = 0;
    std::size_t last = 0;

    bool operator==(const ApplyChange &) const = default;
};

// What Apply without an edit would change in an item line: the line is read
// into the form's values and written back, and the two are compared. Blanks
// at the end of either line do not count. Empty for a line Apply keeps, and
// for a comment.
std::vector<ApplyChange> applyChanges(std::string_view line);

struct DeckProblem
{
    // In the order a line's problems are listed.
    enum class Rule {
        ApplyWouldChange, // `changes` says what
        CompilerRefuses,  // `fault`: the compiler's error on this line
        // Notes: the compiler accepts these lines, but they are likely not
        // what was meant.
        LowerCaseItem,    // `value`: the first column; by the card layout a comment
        SecondDescriptor, // `value`: card type and reference number; `otherLine`: the first
        MinAboveMax,      // `min`, `max`
    };

    std::size_t line = 0; // counted from 0
    Rule rule = Rule::ApplyWouldChange;
    std::string value;
    std::size_t otherLine = 0;
    int min = 0;
    int max = 0;
    DeckFault fault = DeckFault::RefNoNotFourDigits;
    std::vector<ApplyChange> changes;

    bool operator==(const DeckProblem &) const = default;
};

// A note is a problem of a line the compiler accepts.
bool isNote(DeckProblem::Rule rule);

// The problems line `index` has by itself (what Apply would change, a
// lower-case item, MIN above MAX), appended to `problems` in rule order.
void lineProblems(std::size_t index, std::string_view line, std::vector<DeckProblem> &problems);

// The item ("L0010") a descriptor line gives its limits to, as the
// second-descriptor note counts them; empty for any other line.
std::string_view descriptorItem(std::string_view line);

// Adds a problem after those listed before it: `problems` ends with rows of
// lines up to the problem's own.
void insertInOrder(std::vector<DeckProblem> &problems, DeckProblem problem);

// Every problem of the deck, by line; a line's problems in the order of
// the rules above. The rows of CompilerRefuses are exactly the errors of
// compileDeck, on the same lines. The deck is only read.
std::vector<DeckProblem> checkDeck(const LineList &lines);
