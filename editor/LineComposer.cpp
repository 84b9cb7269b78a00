#include "editor/LineFields.h"

#include "deck/CardLine.h"

#include <algorithm>
#include <iterator>

namespace {

// The form's texts are read into a buffer the size of an item line.
constexpr std::size_t kFormTextMax = card::kItemLineLength;

std::string_view firstChars(std::string_view text, std::size_t count)
{
    return text.substr(0, count);
}

// Copies `text` into the line from a 1-based column, without a terminator;
// nothing goes past the line's end.
void put(std::string &line, std::size_t column, std::string_view text)
{
    const std::size_t start = column - 1;
    if (start >= line.size())
        return;
    const std::size_t count = std::min(text.size(), line.size() - start);
    line.replace(start, count, text.substr(0, count));
}

void putChar(std::string &line, card::Columns columns, char c)
{
    put(line, columns.first, std::string_view(&c, 1));
}

// "MIN=" or "MAX=" and the text as typed, only when the text reads as a
// number other than zero; cut to the field's columns.
void putLimit(std::string &line, card::Columns columns, std::string_view tag, std::string_view text)
{
    const std::string_view value = firstChars(text, kFormTextMax);
    if (card::readInteger(value) == 0)
        return;
    std::string limit(tag);
    limit += value;
    put(line, columns.first, firstChars(limit, columns.width));
}

std::string_view unitsLabel(int units)
{
    if (units < 0 || static_cast<std::size_t>(units) >= std::size(kUnitsLabels))
        return {};
    return kUnitsLabels[units];
}

} // namespace

std::string composeLine(const LineFields &fields)
{
    // A comment is the equation text alone, unpadded.
    if (fields.cardType == LineFields::Comment)
        return std::string(firstChars(fields.equation, card::kCommentMaxLength));

    std::string line(card::kItemLineLength, ' ');
    if (fields.cardType == LineFields::Length)
        putChar(line, card::kCardType, card::kLength);
    else if (fields.cardType == LineFields::Diameter)
        putChar(line, card::kCardType, card::kDiameter);

    put(line, card::kRefNo.first, firstChars(fields.refNo, card::kRefNo.width));

    switch (fields.dataType) {
    case LineFields::Descriptor: {
        putChar(line, card::kDataType, card::kDescriptor);
        // A long description runs on over the units, which are written after it.
        put(line, card::kDescription.first,
            firstChars(fields.description, card::kDescriptionWriteMax));
        std::string units(firstChars(unitsLabel(fields.units), kFormTextMax));
        if (units.size() < card::kUnits.width)
            units.resize(card::kUnits.width, ' ');
        put(line, card::kUnits.first, firstChars(units, card::kUnits.width));
        putLimit(line, card::kMin, card::kMinTag, fields.min);
        putLimit(line, card::kMax, card::kMaxTag, fields.max);
        break;
    }
    case LineFields::Equation:
    case LineFields::Continuation:
        putChar(line, card::kDataType,
                fields.dataType == LineFields::Equation ? card::kEquationLine
                                                        : card::kContinuation);
        put(line, card::kEquation.first, firstChars(fields.equation, card::kEquationWriteMax));
        break;
    default:
        break; // no data type: only the head is written
    }
    return line;
}
