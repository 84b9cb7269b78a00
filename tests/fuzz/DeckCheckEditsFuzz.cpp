// The deck check kept up through edits.
//
// Property: after any sequence of the editor's changes to a deck (a line
// inserted, removed, replaced, copied elsewhere, and changes taken back in
// reverse as Undo does), DeckCheckState's rows equal checkDeck's on the deck
// as it now is, row for row, and its counts agree with them.
//
// Lines are built from card pieces that meet the rules that look across
// cards (equations with their parentheses and continuations, descriptors of
// the same item, references the compiler refuses) far more often than random
// bytes would; a line may also be random bytes.

#include "tests/fuzz/FuzzCheck.h"

#include "deck/LineList.h"
#include "editor/DeckCheck.h"
#include "editor/DeckCheckState.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string generatedLine(FuzzedDataProvider &input)
{
    static const char *const kTypes[] = {"L", "D", "l", "*", " ", ""};
    static const char *const kRefNos[] = {"0010", "0020", "0010", "-005", "00 1", "0"};
    static const char *const kDataTypes[] = {"D", "E", "F", "F", "X", " ", ""};
    static const char *const kTexts[] = {
        " A + B",          " (A + B",         " C)", " ((", " ))", " )(", "",
        " MIN=5    MAX=3", " MIN=1    MAX=9", " X"};
    if (input.ConsumeIntegralInRange(0, 7) == 0)
        return input.ConsumeRandomLengthString(100);
    std::string line = kTypes[input.ConsumeIntegralInRange<std::size_t>(0, std::size(kTypes) - 1)];
    line += kRefNos[input.ConsumeIntegralInRange<std::size_t>(0, std::size(kRefNos) - 1)];
    line += kDataTypes[input.ConsumeIntegralInRange<std::size_t>(0, std::size(kDataTypes) - 1)];
    line += kTexts[input.ConsumeIntegralInRange<std::size_t>(0, std::size(kTexts) - 1)];
    return line;
}

struct Edit
{
    enum class Kind { Insert, Remove, Replace } kind;
    std::size_t index;
    std::string before;
    std::string after;
};

void checkAgrees(const DeckCheckState &state, const LineList &deck)
{
    const std::vector<DeckProblem> expected = checkDeck(deck);
    const std::vector<DeckProblem> rows = state.rows();
    if (rows != expected) {
        // What a crash file's reader needs: the deck and the two lists.
        for (std::size_t i = 0; i < deck.count(); ++i)
            std::fprintf(stderr, "%zu: %.*s\n", i, int(deck.at(i).size()), deck.at(i).data());
        for (const auto *list : {&rows, &expected}) {
            std::fprintf(stderr, list == &rows ? "kept:\n" : "full check:\n");
            for (const DeckProblem &p : *list)
                std::fprintf(stderr, "  line %zu rule %d fault %d other %zu\n", p.line, int(p.rule),
                             int(p.fault), p.otherLine);
        }
    }
    FUZZ_CHECK(rows == expected);
    FUZZ_CHECK(state.rowCount() == expected.size());
    FUZZ_CHECK(state.lineCount() == deck.count());
    const auto refusals = std::count_if(expected.begin(), expected.end(), [](const DeckProblem &p) {
        return p.rule == DeckProblem::Rule::CompilerRefuses;
    });
    FUZZ_CHECK(state.refusalCount() == static_cast<std::size_t>(refusals));
    for (std::size_t row = 0; row < expected.size(); ++row) {
        FUZZ_CHECK(state.row(row) == expected[row]);
        FUZZ_CHECK(state.rowsBefore(expected[row].line) <= row);
    }
}

// Makes a change to both the deck and the check, as the line model reports
// it; the inverse goes on `done` for a later Undo.
void apply(const Edit &edit, LineList &deck, DeckCheckState &state)
{
    switch (edit.kind) {
    case Edit::Kind::Insert:
        deck.insert(edit.index, edit.after);
        state.lineInserted(deck, edit.index);
        break;
    case Edit::Kind::Remove:
        deck.remove(edit.index);
        state.lineRemoved(deck, edit.index);
        break;
    case Edit::Kind::Replace:
        deck.replace(edit.index, edit.after);
        state.lineReplaced(deck, edit.index);
        break;
    }
}

Edit inverse(const Edit &edit)
{
    switch (edit.kind) {
    case Edit::Kind::Insert:
        return {Edit::Kind::Remove, edit.index, edit.after, {}};
    case Edit::Kind::Remove:
        return {Edit::Kind::Insert, edit.index, {}, edit.before};
    case Edit::Kind::Replace:
        break;
    }
    return {Edit::Kind::Replace, edit.index, edit.after, edit.before};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    // Blocks of a few lines, so that a small deck, which every step can
    // compare with a full check, is cut and merged as a large one is.
    const std::size_t blockLines = input.ConsumeIntegralInRange<std::size_t>(4, 12);
    const std::size_t start = input.ConsumeIntegralInRange<std::size_t>(0, 40);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < start; ++i)
        lines.push_back(generatedLine(input));
    LineList deck;
    deck.assign(lines);
    DeckCheckState state(deck, {}, 65536, blockLines);
    checkAgrees(state, deck);

    std::vector<Edit> done;
    while (input.remaining_bytes() > 0 && done.size() < 200) {
        const std::size_t count = deck.count();
        Edit edit{};
        switch (input.ConsumeIntegralInRange(0, 5)) {
        case 0: // Insert or Add a new line
            edit = {Edit::Kind::Insert,
                    input.ConsumeIntegralInRange<std::size_t>(0, count),
                    {},
                    generatedLine(input)};
            break;
        case 1: // Copy: a line again, elsewhere
            if (count == 0)
                continue;
            edit = {Edit::Kind::Insert,
                    input.ConsumeIntegralInRange<std::size_t>(0, count),
                    {},
                    std::string(deck.at(input.ConsumeIntegralInRange<std::size_t>(0, count - 1)))};
            break;
        case 2: // Delete
            if (count == 0)
                continue;
            edit.kind = Edit::Kind::Remove;
            edit.index = input.ConsumeIntegralInRange<std::size_t>(0, count - 1);
            edit.before = std::string(deck.at(edit.index));
            break;
        case 3: // Apply
            if (count == 0)
                continue;
            edit.kind = Edit::Kind::Replace;
            edit.index = input.ConsumeIntegralInRange<std::size_t>(0, count - 1);
            edit.before = std::string(deck.at(edit.index));
            edit.after = generatedLine(input);
            break;
        default: { // Undo: the last changes taken back, latest first
            const std::size_t steps =
                std::min<std::size_t>(done.size(), input.ConsumeIntegralInRange<std::size_t>(1, 3));
            for (std::size_t i = 0; i < steps; ++i) {
                apply(inverse(done.back()), deck, state);
                done.pop_back();
            }
            checkAgrees(state, deck);
            continue;
        }
        }
        apply(edit, deck, state);
        done.push_back(edit);
        checkAgrees(state, deck);
    }
    return 0;
}
