#pragma once

#include "deck/LineList.h"

#include <cstddef>
#include <optional>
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

// The same reading, a line at a time, for a check that rereads only part of
// a deck: from a line that startsAfresh to the next one (or the deck's end),
// it finds the errors compileDeck finds on those lines. compileDeck is this
// over every line.
class CompilerReading
{
public:
    explicit CompilerReading(CompilerOutput output = CompilerOutput::ErrorsOnly)
        : m_listOutputs(output == CompilerOutput::Everything)
    {
    }

    // Lines go in deck order; `index` counts from 0. A comment is skipped.
    void read(std::size_t index, std::string_view line);
    // The errors found so far, in the order found (an unclosed parenthesis
    // comes when its equation ends), taken out of the reading.
    std::vector<DeckError> takeErrors();
    // Ends the open equation as the deck's end, or a line that starts
    // afresh, does; the errors by line.
    CompiledDeck finish();

private:
    // An equation line and its continuations, checked and listed as one text.
    struct OpenEquation
    {
        std::string item; // card type and reference number
        std::size_t firstIndex = 0;
        std::string text; // only when the outputs are listed
        int depth = 0;
        bool failed = false;
    };

    void fail(std::size_t index, DeckFault fault) { m_deck.errors.push_back({index + 1, fault}); }
    void readItemLine(std::size_t index, std::string_view line);
    void listDescriptor(std::string_view item, std::string_view line);
    void readEquationText(std::size_t index, std::string_view text);
    void closeEquation();

    bool m_listOutputs;
    std::optional<OpenEquation> m_equation;
    CompiledDeck m_deck;
};

// Whether the compiler reads the line as an item's card ("L" or "D" in
// column 1) rather than skip it as a comment.
bool readsAsItem(std::string_view line);

// Whether the compiler reads this line, and every line after it up to the
// next such line, the same whatever lines came before: an item line that
// cannot continue an equation ends the one open, so nothing before it
// reaches past it.
bool startsAfresh(std::string_view line);

std::string deckFaultText(DeckFault fault);

// A line of the compiler's error file, `line` the deck's line the error
// names: "Line 12: <reason>: <line>".
std::string formatDeckError(const DeckError &error, std::string_view line);
