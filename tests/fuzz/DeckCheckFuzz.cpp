// Find's search and the deck check on arbitrary lines.
//
// Properties:
// - LineSearch::matches agrees with a plain search of the line for the text,
//   both folded to lower case when case is not matched;
// - applyChanges is empty exactly when the line and its read-and-write-back
//   agree but for blanks at their ends, and empty for a comment;
// - every change it reports names columns inside the longer of the two;
// - checkDeck reports lines of the deck, in order, and leaves the deck as it
//   was;
// - its refusals are exactly the stand-in compiler's errors (compileDeck as
//   linsze runs it, which leaves an error file exactly when there are any),
//   on the same lines and for the same faults; every other row is Apply's or
//   a note.

#include "tests/fuzz/FuzzCheck.h"

#include "deck/CompilerRules.h"
#include "deck/LineList.h"
#include "deck/LineSearch.h"
#include "editor/DeckCheck.h"
#include "editor/LineFields.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string folded(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(LineSearch::fold(static_cast<unsigned char>(c)));
    return text;
}

std::string_view trimRight(std::string_view text)
{
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

bool isItemLine(std::string_view line)
{
    return !line.empty() && (line[0] == 'L' || line[0] == 'D');
}

void checkSearch(const std::string &text, const std::string &line, bool matchCase)
{
    const bool expected =
        !text.empty() &&
        (matchCase ? line.find(text) : folded(line).find(folded(text))) != std::string::npos;
    FUZZ_CHECK(LineSearch(text, matchCase).matches(line) == expected);
}

void checkChanges(const std::string &line)
{
    const std::vector<ApplyChange> changes = applyChanges(line);
    if (!isItemLine(line)) {
        FUZZ_CHECK(changes.empty());
        return;
    }
    const std::string written = composeLine(decomposeLine(line).fields);
    FUZZ_CHECK(changes.empty() == (trimRight(line) == trimRight(written)));
    const std::size_t width = std::max(line.size(), written.size());
    for (const ApplyChange &change : changes) {
        FUZZ_CHECK(change.first <= change.last || change.kind != ApplyChange::Kind::Dropped);
        FUZZ_CHECK(change.last <= width);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const bool matchCase = input.ConsumeBool();
    const std::string text = input.ConsumeRandomLengthString(8);
    std::vector<std::string> lines;
    while (input.remaining_bytes() > 0 && lines.size() < 64)
        lines.push_back(input.ConsumeRandomLengthString(300));

    LineList deck;
    deck.assign(lines);
    for (const std::string &line : lines) {
        checkSearch(text, line, matchCase);
        checkChanges(line);
    }
    const std::vector<DeckProblem> problems = checkDeck(deck);
    std::vector<DeckError> refusals;
    for (std::size_t i = 0; i < problems.size(); ++i) {
        const DeckProblem &problem = problems[i];
        FUZZ_CHECK(problem.line < lines.size());
        FUZZ_CHECK(i == 0 || problems[i - 1].line <= problem.line);
        if (problem.rule == DeckProblem::Rule::CompilerRefuses)
            refusals.push_back({problem.line + 1, problem.fault});
        else
            FUZZ_CHECK(problem.rule == DeckProblem::Rule::ApplyWouldChange || isNote(problem.rule));
    }
    FUZZ_CHECK(refusals == compileDeck(deck).errors);
    FUZZ_CHECK(deck.lines() == lines);
    return 0;
}
