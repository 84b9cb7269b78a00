#include "deck/CompilerRules.h"

#include "deck/CardLine.h"

#include <algorithm>
#include <optional>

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

// An equation line and its continuations, checked and listed as one text.
struct OpenEquation
{
    std::string item; // card type and reference number
    std::size_t firstIndex = 0;
    std::string text; // only when the outputs are listed
    int depth = 0;
    bool failed = false;
};

class Compiler
{
public:
    explicit Compiler(CompilerOutput output) : m_listOutputs(output == CompilerOutput::Everything)
    {
    }

    CompiledDeck run(const LineList &lines)
    {
        std::size_t index = 0;
        for (const std::string_view line : lines) {
            if (isItemLine(line))
                readItemLine(index, line);
            ++index;
        }
        closeEquation();
        std::stable_sort(
            m_deck.errors.begin(), m_deck.errors.end(),
            [](const DeckError &a, const DeckError &b) { return a.lineNumber < b.lineNumber; });
        return std::move(m_deck);
    }

private:
    void fail(std::size_t index, DeckFault fault) { m_deck.errors.push_back({index + 1, fault}); }

    void readItemLine(std::size_t index, std::string_view line)
    {
        const std::string_view item = line.substr(0, card::kRefNo.first + card::kRefNo.width - 1);
        const std::string_view dataType = card::field(line, card::kDataType);
        const char type = dataType.empty() ? ' ' : dataType[0];
        const bool continuesEquation = m_equation && m_equation->item == item;
        if (type != card::kContinuation)
            closeEquation();

        if (!isFourDigits(card::field(line, card::kRefNo))) {
            closeEquation();
            fail(index, DeckFault::RefNoNotFourDigits);
            return;
        }
        if (type != card::kDescriptor && type != card::kEquationLine &&
            type != card::kContinuation) {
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
        if (type == card::kEquationLine)
            m_equation = OpenEquation{std::string(item), index, {}, 0, false};
        readEquationText(index, card::field(line, kCompiledEquation));
    }

    void listDescriptor(std::string_view item, std::string_view line)
    {
        const std::string_view rest = line.size() > card::kDescription.first - 1
                                          ? line.substr(card::kDescription.first - 1)
                                          : std::string_view();
        m_deck.descriptors.push_back(std::string(item) + ' ' + std::string(trimRight(rest)));
    }

    void readEquationText(std::size_t index, std::string_view text)
    {
        OpenEquation &equation = *m_equation;
        if (m_listOutputs) {
            if (!equation.text.empty())
                equation.text += ' ';
            equation.text += trimRight(text);
        }
        for (char c : text) {
            if (equation.failed)
                break;
            if (c == '(') {
                ++equation.depth;
            } else if (c == ')' && --equation.depth < 0) {
                equation.failed = true;
                fail(index, DeckFault::UnopenedParenthesis);
            }
        }
    }

    void closeEquation()
    {
        if (!m_equation)
            return;
        if (!m_equation->failed && m_equation->depth > 0)
            fail(m_equation->firstIndex, DeckFault::UnclosedParenthesis);
        else if (!m_equation->failed && m_listOutputs)
            m_deck.equations.push_back(m_equation->item + ' ' + m_equation->text);
        m_equation.reset();
    }

    const bool m_listOutputs;
    std::optional<OpenEquation> m_equation;
    CompiledDeck m_deck;
};

} // namespace

CompiledDeck compileDeck(const LineList &lines, CompilerOutput output)
{
    return Compiler(output).run(lines);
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
