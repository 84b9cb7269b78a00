/*
 * Reads card lines one at a time and gathers errors, plus equation and descriptor listings when
 * they are asked for. compileDeck feeds every line to a CompilerReading, whose readItemLine checks
 * the columns and passes equation text on to a parenthesis count. The one state that affects later
 * lines is the open equation, begun by an E line and extended by F lines, so lines have to arrive
 * in deck order. finish has to come last, since it ends that equation and puts the errors in line
 * order.
 */
#include "deck/CompilerRules.h"

#include "deck/CardLine.h"

#include <algorithm>
#include <utility>

namespace {

// The compiler takes the equation text as far as the editor may write it.
constexpr card::Columns kCompiledEquation{card::kEquation.first, card::kEquationWriteMax};

bool isItemLine(std::string_view line)
{
    return !line.empty() && (line[0] == card::kLength || line[0] == card::kDiameter);
}

bool isFourDigits(std::string_view text)
{
    return text.size() == card::kRefNo.width &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string_view trimRight(std::string_view text)
{
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

char dataTypeOf(std::string_view line)
{
    const std::string_view dataType = card::field(line, card::kDataType);
    return dataType.empty() ? ' ' : dataType[0];
}

} // namespace

void CompilerReading::read(std::size_t index, std::string_view line)
{
    // A comment between an E line and its F line leaves the equation open, because it never
    // reaches readItemLine.
    if (isItemLine(line))
        readItemLine(index, line);
}

std::vector<DeckError> CompilerReading::takeErrors()
{
    // The open equation stays, so reading can go on and no error is handed out twice.
    return std::exchange(m_deck.errors, {});
}

CompiledDeck CompilerReading::finish()
{
    // The last equation has no following line to end it, so its missing parenthesis would go
    // unreported without this.
    closeEquation();
    std::stable_sort(
        m_deck.errors.begin(), m_deck.errors.end(),
        [](const DeckError &a, const DeckError &b) { return a.lineNumber < b.lineNumber; });
    return std::move(m_deck);
}

void CompilerReading::readItemLine(std::size_t index, std::string_view line)
{
    // Columns 1 to 5, as in "L0010": 2 + 4 - 1 = 5 characters. The card type counts too, so an F
    // line of D0010 does not continue L0010.
    const std::string_view item = line.substr(0, card::kRefNo.first + card::kRefNo.width - 1);
    const char type = dataTypeOf(line);
    const bool continuesEquation = m_equation && m_equation->item == item;
    if (type != card::kContinuation)
        closeEquation();

    // Checked before the data type, so a line with both faults gets this error alone.
    if (!isFourDigits(card::field(line, card::kRefNo))) {
        closeEquation();
        fail(index, DeckFault::RefNoNotFourDigits);
        return;
    }
    if (type != card::kDescriptor && type != card::kEquationLine && type != card::kContinuation) {
        fail(index, DeckFault::UnknownDataType);
        return;
    }
    if (type == card::kDescriptor) {
        if (m_listOutputs)
            listDescriptor(item, line);
        return;
    }
    if (type == card::kContinuation && !continuesEquation) {
        closeEquation();
        fail(index, DeckFault::OrphanContinuation);
        return;
    }
    // The equation before was closed above, so two E lines of one item make two equations.
    if (type == card::kEquationLine)
        m_equation = OpenEquation{std::string(item), index, {}, 0, false};
    readEquationText(index, card::field(line, kCompiledEquation));
}

void CompilerReading::listDescriptor(std::string_view item, std::string_view line)
{
    // A card that ends before column 8 lists an empty text; substr would throw on one shorter than
    // 7 characters.
    const std::string_view rest = line.size() > card::kDescription.first - 1
                                      ? line.substr(card::kDescription.first - 1)
                                      : std::string_view();
    m_deck.descriptors.push_back(std::string(item) + ' ' + std::string(trimRight(rest)));
}

void CompilerReading::readEquationText(std::size_t index, std::string_view text)
{
    OpenEquation &equation = *m_equation;
    if (m_listOutputs) {
        if (!equation.text.empty())
            equation.text += ' ';
        equation.text += trimRight(text);
    }
    for (char c : text) {
        // After an unopened parenthesis the rest of the equation, continuations included, is not
        // counted, so an equation gives at most one parenthesis fault.
        if (equation.failed)
            break;
        if (c == '(') {
            // The depth carries over to the next F line, so a parenthesis may close there. Order
            // matters as well as number: ")(" falls to -1 at once and fails.
            ++equation.depth;
        } else if (c == ')' && --equation.depth < 0) {
            equation.failed = true;
            fail(index, DeckFault::UnopenedParenthesis);
        }
    }
}

void CompilerReading::closeEquation()
{
    if (!m_equation)
        return;
    if (!m_equation->failed && m_equation->depth > 0)
        fail(m_equation->firstIndex, DeckFault::UnclosedParenthesis);
    else if (!m_equation->failed && m_listOutputs)
        m_deck.equations.push_back(m_equation->item + ' ' + m_equation->text);
    m_equation.reset();
}

bool readsAsItem(std::string_view line)
{
    return isItemLine(line);
}

bool startsAfresh(std::string_view line)
{
    // A continuation of the open equation is the one line whose reading
    // depends on it; any other item line closes it first.
    return isItemLine(line) && (dataTypeOf(line) != card::kContinuation ||
                                !isFourDigits(card::field(line, card::kRefNo)));
}

CompiledDeck compileDeck(const LineList &lines, CompilerOutput output)
{
    CompilerReading reading(output);
    std::size_t index = 0;
    // Comments take an index too, which keeps the error's line number that of the deck.
    for (const std::string_view line : lines)
        reading.read(index++, line);
    return reading.finish();
}

std::string deckFaultText(DeckFault fault)
{
    switch (fault) {
    case DeckFault::RefNoNotFourDigits:
        return "the reference number in columns 2-5 is not four digits";
    case DeckFault::UnknownDataType:
        return "the data type in column 6 is not D, E or F";
    case DeckFault::OrphanContinuation:
        return "the continuation line does not follow an equation line of the same item";
    case DeckFault::UnclosedParenthesis:
        return "an opening parenthesis of the equation is not closed";
    case DeckFault::UnopenedParenthesis:
        return "a closing parenthesis has no opening one";
    }
    return {};
}

std::string formatDeckError(const DeckError &error, std::string_view line)
{
    return "Line " + std::to_string(error.lineNumber) + ": " + deckFaultText(error.fault) + ": " +
           std::string(line);
}
