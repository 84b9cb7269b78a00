#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The stand-in compiler's reading of an equation deck. Lines that do not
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
    std::string line;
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

CompiledDeck compileDeck(const std::vector<std::string> &lines);

std::string deckFaultText(DeckFault fault);

// "Line 12: <reason>: <line>"
std::string formatDeckError(const DeckError &error);
