/*
 * Runs compileDeck over small decks and compares what it reports: faults with their line numbers,
 * joined equations, descriptors and the printed error text. deckOf turns strings into a LineList,
 * and found reduces the errors to pairs that compare with ==. Each table row goes through a full
 * compile and an ErrorsOnly one, which must agree on the faults; the separate tests look at the
 * other output.
 */
#include "deck/CompilerRules.h"

#include "tests/support/Printing.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Found = std::vector<std::pair<std::size_t, DeckFault>>;

struct DeckCase
{
    const char *name;
    std::vector<std::string> lines;
    // Compared in order, so a row must list its faults as compileDeck does; an empty list means
    // the deck has none.
    Found expected;
};

LineList deckOf(std::vector<std::string> lines)
{
    LineList deck;
    deck.assign(std::move(lines));
    return deck;
}

Found found(const CompiledDeck &deck)
{
    Found result;
    for (const DeckError &error : deck.errors)
        result.emplace_back(error.lineNumber, error.fault);
    return result;
}

class CompilerRulesTest : public testing::TestWithParam<DeckCase>
{
};

TEST_P(CompilerRulesTest, FindsTheFaultyLines)
{
    const LineList deck = deckOf(GetParam().lines);
    EXPECT_EQ(found(compileDeck(deck)), GetParam().expected);
    // A check that needs only the errors finds the same ones.
    EXPECT_EQ(found(compileDeck(deck, CompilerOutput::ErrorsOnly)), GetParam().expected);
}

// The parenthesis opened on L0010E closes on L0010F, past a comment line, so balance is judged
// over the whole equation. Both the table and the listing test use this deck.
const std::vector<std::string> kGoodDeck = {
    "* Length items",
    "L0010D PIPE RUN                I-P    MIN=1    MAX=24",
    "L0010E A*(B+",
    "* a comment may stand inside an equation",
    "L0010F C)",
    "",
    "D0020D BORE                    METRIC",
    "D0020E SQRT(A)",
};

INSTANTIATE_TEST_SUITE_P(
    Decks, CompilerRulesTest,
    testing::Values(
        DeckCase{"GoodDeck", kGoodDeck, {}},
        DeckCase{"CommentsOfAnyKind", {"* ((", "l00A0X", " L0010F", "d0010F )"}, {}},
        DeckCase{"RefNoNotDigits", {"L00A0E X"}, {{1, DeckFault::RefNoNotFourDigits}}},
        DeckCase{"RefNoBlank", {"D    D DESC"}, {{1, DeckFault::RefNoNotFourDigits}}},
        DeckCase{"LineTooShortForRefNo", {"L12"}, {{1, DeckFault::RefNoNotFourDigits}}},
        DeckCase{"DataTypeX", {"L0010X A"}, {{1, DeckFault::UnknownDataType}}},
        DeckCase{"NoDataType", {"L0010"}, {{1, DeckFault::UnknownDataType}}},
        DeckCase{"ContinuationAfterDescriptor",
                 {"L0010D DESC", "L0010F A"},
                 {{2, DeckFault::OrphanContinuation}}},
        DeckCase{"ContinuationOfAnotherItem",
                 {"L0010E A+", "L0020F B"},
                 {{2, DeckFault::OrphanContinuation}}},
        DeckCase{"ContinuationOfAnotherCardType",
                 {"L0010E A+", "D0010F B"},
                 {{2, DeckFault::OrphanContinuation}}},
        DeckCase{"ContinuationFirst", {"* head", "L0010F B"}, {{2, DeckFault::OrphanContinuation}}},
        DeckCase{"ParenthesisNotClosed",
                 {"L0010E (A+", "L0010F B", "L0020E C"},
                 {{1, DeckFault::UnclosedParenthesis}}},
        DeckCase{"ParenthesisNotOpened", {"L0010E A)+(B"}, {{1, DeckFault::UnopenedParenthesis}}},
        DeckCase{"ParenthesisNotOpenedOnContinuation",
                 {"L0010E A", "L0010F +B)"},
                 {{2, DeckFault::UnopenedParenthesis}}},
        // Column 87 is past the equation text.
        DeckCase{"ParenthesisPastTheEquation", {"L0010E " + std::string(79, 'A') + "("}, {}},
        DeckCase{"FaultsInDeckOrder",
                 {"L0010E (A", "L0010X", "L0020F B"},
                 {{1, DeckFault::UnclosedParenthesis},
                  {2, DeckFault::UnknownDataType},
                  {3, DeckFault::OrphanContinuation}}}),
    testsupport::RowName());

TEST(CompileDeckTest, ListsEquationsWithTheirContinuationsAndDescriptors)
{
    const CompiledDeck deck = compileDeck(deckOf(kGoodDeck));
    // The E and F texts join into one entry, with the data type letter dropped and the comment
    // between them left out.
    EXPECT_EQ(deck.equations, (std::vector<std::string>{"L0010 A*(B+ C)", "D0020 SQRT(A)"}));
    EXPECT_EQ(deck.descriptors,
              (std::vector<std::string>{"L0010 PIPE RUN                I-P    MIN=1    MAX=24",
                                        "D0020 BORE                    METRIC"}));
}

TEST(CompileDeckTest, ErrorLineNamesLineNumberReasonAndText)
{
    const LineList lines = deckOf({"* head", "L0010X A"});
    const CompiledDeck deck = compileDeck(lines);
    ASSERT_EQ(deck.errors.size(), 1u);
    EXPECT_EQ(formatDeckError(deck.errors.front(), lines.at(deck.errors.front().lineNumber - 1)),
              "Line 2: the data type in column 6 is not D, E or F: L0010X A");
}

} // namespace
