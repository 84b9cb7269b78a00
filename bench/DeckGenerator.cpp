/*
 * Builds decks of an exact number of lines that look like real ones, and writes bytes to disk.
 * After a fixed header, items are added one after another, each a few comments, a descriptor,
 * equations and continuations, until the count is reached. Every choice is drawn from one seeded
 * generator passed down through the calls, so the same seed and size give the same deck. An added,
 * dropped or reordered draw changes everything generated after it, and figures taken before and
 * after would then be for different decks.
 */
#include "bench/DeckGenerator.h"

#include "editor/LineFields.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace {

// A small generator of our own, so the decks do not depend on how a
// standard library maps random numbers to ranges.
class Random
{
public:
    explicit Random(std::uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 1) {}

    std::uint64_t next()
    {
        // splitmix64
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // From `low` to `high`, both included.
    int between(int low, int high)
    {
        // The range must not be empty: high has to be at least low, or the remainder is taken by
        // zero or by a huge number. For 51 to 9999 the remainder runs from 0 to 9948.
        return low + static_cast<int>(next() % static_cast<std::uint64_t>(high - low + 1));
    }
    template <typename T, std::size_t N> const T &pick(const std::array<T, N> &items)
    {
        return items[next() % N];
    }

private:
    // The whole state is this one number. It moves on by an odd constant at each draw, so it takes
    // 2^64 draws to come round again.
    std::uint64_t m_state;
};

constexpr std::array<std::string_view, 14> kSymbols = {
    "FLOW", "MASSFLOW", "VELOC", "DENS",   "VISC",   "PRESS", "PRESSDRP",
    "TEMP", "MOLWT",    "DIAM",  "LENGTH", "ELBOWS", "TEES",  "VALVES"};
constexpr std::array<std::string_view, 5> kOperators = {"+", "-", "*", "/", "**"};
constexpr std::array<std::string_view, 8> kNumbers = {"12", "0.5",    "30",   "60",
                                                      "8",  "0.4085", "18.8", "1.5"};
constexpr std::array<std::string_view, 10> kNouns = {
    "PUMP SUCTION", "LIQUID",        "GAS",    "PUMP DISCHARGE", "STEAM",
    "CONDENSATE",   "COOLING WATER", "RELIEF", "DRAIN",          "FUEL GAS"};
constexpr std::array<std::string_view, 6> kCommentWords = {
    "STRAIGHT RUN PLUS FITTINGS AS EQUIVALENT LENGTH",
    "DIAMETER IN INCHES FROM FLOW AND VELOCITY",
    "SIZED FOR THE ALLOWABLE PRESSURE DROP",
    "L/D 30 FOR AN ELBOW, 60 FOR A TEE, 8 FOR A GATE VALVE",
    "CHECKED AGAINST THE 1987 PIPING STANDARD",
    "METRIC UNITS, MASS FLOW AT LINE DENSITY"};

// An expression of symbols, numbers and operators, at most `limit` long.
std::string expression(Random &random, std::size_t limit)
{
    // The length aimed at is drawn from 16 up to the limit, so the limit must be at least 16.
    const std::size_t target =
        static_cast<std::size_t>(random.between(16, static_cast<int>(limit)));
    std::string text;
    if (random.between(0, 3) == 0)
        text += '(';
    for (;;) {
        const std::string_view operand =
            random.between(0, 2) == 0 ? random.pick(kNumbers) : random.pick(kSymbols);
        // The 3 leaves room for an operator of up to two characters and at least one more. With a
        // target of 16, "(MASSFLOW" and "**" make 11 characters, and then a further FLOW would
        // need 18, so the loop ends.
        if (text.size() + operand.size() + 3 > target)
            break;
        text += operand;
        text += random.pick(kOperators);
    }
    // The text ends in an operator at this point, so a closing number is always added; it also
    // means the text is not empty when front() is read below.
    text += random.pick(kNumbers);
    if (text.front() == '(' && text.size() < limit)
        text += ')';
    // The closing number can run past the limit: 71 characters and "0.4085" make 77, which are cut
    // back to 72.
    return text.substr(0, limit);
}

std::string refNumber(std::size_t item)
{
    char digits[8];
    // Four digits and the end mark fit in the buffer. Item 7 gives "0070" and item 1000 gives
    // "0000", so the numbers repeat after 1000 items.
    std::snprintf(digits, sizeof digits, "%04u", static_cast<unsigned>((item * 10) % 10000));
    return digits;
}

LineFields itemHead(int cardType, const std::string &refNo, int dataType)
{
    LineFields fields;
    fields.cardType = cardType;
    fields.refNo = refNo;
    fields.dataType = dataType;
    return fields;
}

// One item and the comments before it, cut off at `room` lines.
void appendItem(std::vector<std::string> &lines, std::size_t room, std::size_t item, Random &random)
{
    std::vector<std::string> block;
    const int comments = random.between(0, 3);
    if (comments > 0)
        block.emplace_back("*");
    // Starts at 1 because the bare "*" counts as the first comment: a draw of 3 gives that line
    // and two with text.
    for (int i = 1; i < comments; ++i) {
        std::string text = "* ITEM " + std::to_string(item * 10) + ": ";
        text += random.pick(kCommentWords);
        block.push_back(std::move(text));
    }

    const int cardType = random.between(0, 1) == 0 ? LineFields::Length : LineFields::Diameter;
    const std::string refNo = refNumber(item + 1);

    LineFields descriptor = itemHead(cardType, refNo, LineFields::Descriptor);
    descriptor.description = std::string(random.pick(kNouns)) +
                             (cardType == LineFields::Length ? " LENGTH" : " DIAMETER");
    descriptor.units =
        random.between(0, 2) == 0 ? LineFields::MetricUnits : LineFields::ImperialUnits;
    descriptor.min = std::to_string(random.between(1, 50));
    // Drawn from above the range of the minimum, so the minimum is below the maximum in every
    // item.
    descriptor.max = std::to_string(random.between(51, 9999));
    block.push_back(composeLine(descriptor));

    const int equations = random.between(1, 4);
    for (int i = 0; i < equations; ++i) {
        LineFields equation = itemHead(cardType, refNo, LineFields::Equation);
        equation.equation = expression(random, 72);
        block.push_back(composeLine(equation));
    }
    const int continuations = random.between(0, 3);
    for (int i = 0; i < continuations; ++i) {
        LineFields continuation = itemHead(cardType, refNo, LineFields::Continuation);
        // A continuation opens with an operator, which joins it to the line before. Its expression
        // is limited to 70 so that with two characters for "**" it stays within the 72 an equation
        // may have.
        continuation.equation = random.pick(kOperators);
        continuation.equation += expression(random, 70);
        block.push_back(composeLine(continuation));
    }

    for (std::string &line : block) {
        // With room for 2 lines and a block of 5, two are added and the third turn returns. An
        // item can therefore end after its comments or descriptor.
        if (room-- == 0)
            return;
        lines.push_back(std::move(line));
    }
}

} // namespace

GeneratedDeck generateDeck(std::size_t lineCount, std::uint64_t seed)
{
    Random random(seed);
    GeneratedDeck deck;
    deck.lines.reserve(lineCount);
    const std::array<std::string, 3> header = {
        "* LINSZEQN.DAT  LINE-SIZE EQUATIONS",
        "* L ITEMS GIVE A LINE LENGTH, D ITEMS A LINE DIAMETER.",
        "* SYMBOLS ARE LISTED IN QZEQ_SYM.FIL IN THE SOURCE FOLDER."};
    for (const std::string &line : header) {
        // A deck shorter than the header gets just its first lines, so the count is exact even for
        // 1 or 2.
        if (deck.lines.size() < lineCount)
            deck.lines.push_back(line);
    }
    // Each item has at least a descriptor and an equation, so every turn adds a line and the loop
    // ends. A deck of 10 lines has 3 of header and 7 from items.
    for (std::size_t item = 0; deck.lines.size() < lineCount; ++item)
        appendItem(deck.lines, lineCount - deck.lines.size(), item, random);

    // Adds up the exact size first, one byte more per line for its line feed, so that a deck of a
    // million lines is joined without the string growing on the way.
    std::size_t size = 0;
    for (const std::string &line : deck.lines)
        size += line.size() + 1;
    deck.bytes.reserve(size);
    for (const std::string &line : deck.lines) {
        deck.bytes += line;
        deck.bytes += '\n';
    }
    return deck;
}

bool writeBytes(const std::string &path, const std::string &bytes)
{
    // Binary mode keeps the line feeds as they are on Windows too, so the file's size equals that
    // of the bytes given.
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed first in the test, so it is closed after a failed write too. Buffered
    // bytes may reach the disk only now, so a failed close counts as a failed write. Empty input
    // leaves an empty file and returns true.
    return std::fclose(file) == 0 && written;
}
