#pragma once

#include "deck/LineList.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// How the host's equation compiler reads a deck: the stand-in compiler
// (tools/linsze) runs this, and the Deck Check lists its errors as the lines
// the compiler would refuse, so the two cannot disagree. Lines that do not
// start with "L" or "D" are comments and are skipped.

enum class DeckFault {
    RefNoNotFourDigits,  // columns 2-5
    UnknownDataType,     // column 6 not D, E or F
    OrphanContinuation,  // F not after an E or F line of the same item
    UnclosedParenthesis, // reported at the equation's first line
    UnopenedParenthesis, // reported where it stands
};

struct DeckError
{
    std::size_t lineNumber = 0; // counted from 1
    DeckFault fault = DeckFault::RefNoNotFourDigits;

    bool operator==(const DeckError &) const = default;
};

struct CompiledDeck
{
    std::vector<DeckError> errors; // in deck order
    // One line per equation: the item ("L0010") and the equation text with
    // its continuations appended.
    std::vector<std::string> equations;
    // One line per descriptor: the item and the descriptor's columns.
    std::vector<std::string> descriptors;
};

enum class CompilerOutput {
    Everything, // the errors, the equations and the descriptors
    ErrorsOnly, // a check that needs no outputs does not pay for them
};

// The compiler's reading of the deck; the compiler writes its outputs only
// when `errors` is empty. The errors do not depend on `output`.
CompiledDeck compileDeck(const LineList &lines, CompilerOutput output = CompilerOutput::Everything);

std::string deckFaultText(DeckFault fault);

// A line of the compiler's error file, `line` the deck's line the error
// names: "Line 12: <reason>: <line>".
std::string formatDeckError(const DeckError &error, std::string_view line);
