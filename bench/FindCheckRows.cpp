// Find's search for a text the deck does not hold, beside the C library's
// byte search.

#include "bench/Benchmark.h"
#include "bench/Measure.h"
#include "bench/PlainReferences.h"
#include "deck/LineList.h"
#include "deck/LineSearch.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

// Each repeat times three searches for the same text: LineSearch over the window's own lines, then
// plainSearch and std::search over the deck's bytes. The row sets the first against the second;
// the third goes only into a note.
void Benchmark::measureFind(EditorSession &session, const GeneratedDeck &deck, std::size_t lines)
{
    // A text no generated line holds: the search reads every byte of the
    // deck, as a user's search for something that is not there does.
    const std::string missing = "QZXJ";
    // A hit would end a search early, and its time would no longer stand for a read of the whole
    // deck.
    if (deck.bytes.find(missing) != std::string::npos) {
        m_notes.push_back("find: the generated deck holds the missing text");
        return;
    }
    const int repeats = repeatsFor(lines, 21, 11);
    const LineList &stored = session.model().lines();
    struct Variant
    {
        const char *name;
        bool matchCase;
    };
    for (const Variant variant : {Variant{"Find, a miss (Match case off)", false},
                                  Variant{"Find, a miss (Match case on)", true}}) {
        // Built outside the timed part, so setting up the search is not counted.
        const LineSearch search(missing, variant.matchCase);
        std::vector<double> figure;
        std::vector<double> reference;
        std::vector<double> standard;
        bool wrong = false;
        for (int i = 0; i < repeats; ++i) {
            std::optional<std::size_t> hit;
            figure.push_back(measure::timeOnce([&] {
                hit = search.find(stored, std::nullopt, LineSearch::Direction::Forward, true);
            }));
            bool plainHit = false;
            reference.push_back(
                measure::timeOnce([&] { plainHit = plainSearch(deck.bytes, missing); }));
            bool standardHit = false;
            standard.push_back(measure::timeOnce([&] {
                standardHit = std::search(deck.bytes.begin(), deck.bytes.end(), missing.begin(),
                                          missing.end()) != deck.bytes.end();
            }));
            // One wrong repeat is enough to mark the variant. hit is an optional, so a match at
            // index 0 counts as found too.
            wrong = wrong || hit || plainHit || standardHit;
        }
        if (wrong)
            m_notes.push_back("find: a search for the missing text found something");
        ResultRow row;
        row.measure = variant.name;
        row.lines = sizeText(lines);
        row.figure = measure::median(figure);
        row.reference = measure::median(reference);
        row.unit = "ms";
        row.goal = ResultRow::Goal::RatioAtMost;
        // A median of 6 ms against a reference of 4 ms is a ratio of 1.5 and within the limit; 10
        // ms against 4 ms is 2.5 and over it.
        row.limit = 2.0;
        m_table.add(row);
        char note[160];
        std::snprintf(note, sizeof note,
                      "%s, %s lines: std::search over the same buffer took %.2f ms", variant.name,
                      sizeText(lines).c_str(), measure::median(standard));
        m_notes.emplace_back(note);
    }
}
