#include "editor/LineFields.h"

#include "deck/CardLine.h"

#include <cstdio>

namespace {

// What the form shows in the text field an item line does not use.
constexpr std::size_t kUnusedFieldBlanks = 128;

std::string formatted(const char *format, int value)
{
    char text[16];
    const int length = std::snprintf(text, sizeof text, format, value);
    return std::string(text, length > 0 ? static_cast<std::size_t>(length) : 0);
}

// A one-column field's character; an absent column reads as no character.
char firstChar(std::string_view field)
{
    return field.empty() ? '\0' : field.front();
}

// The stretch of the line from a 1-based column to its end.
std::string_view fromColumn(std::string_view line, std::size_t column)
{
    return column - 1 < line.size() ? line.substr(column - 1) : std::string_view{};
}

// The value after the first `tag` in `stretch`, or empty when there is none.
std::string limitAfter(std::string_view stretch, std::string_view tag)
{
    const std::size_t at = stretch.find(tag);
    if (at == std::string_view::npos)
        return {};
    return formatted("%d", card::readInteger(stretch.substr(at + tag.size())));
}

} // namespace

Decomposition decomposeLine(std::string_view line)
{
    const std::string_view copy = line.substr(0, card::kFormLineMax);
    Decomposition result;
    LineFields &fields = result.fields;

    const char kind = firstChar(card::field(copy, card::kCardType));
    if (kind == card::kLength) {
        fields.cardType = LineFields::Length;
    } else if (kind == card::kDiameter) {
        fields.cardType = LineFields::Diameter;
    } else {
        // Anything else is a comment, shown with a star in column 1.
        fields.cardType = LineFields::Comment;
        fields.equation = copy.empty() ? std::string(1, card::kComment) : std::string(copy);
        fields.equation[card::kCardType.first - 1] = card::kComment;
        return result;
    }
    result.itemFieldsEnabled = true;

    int refNo = card::readInteger(card::field(copy, card::kRefNo));
    if (refNo == 0)
        refNo = 1;
    fields.refNo = formatted("%4.4d", refNo);

    const char type = firstChar(card::field(copy, card::kDataType));
    if (type == card::kDescriptor)
        fields.dataType = LineFields::Descriptor;
    else if (type == card::kEquationLine)
        fields.dataType = LineFields::Equation;
    else if (type == card::kContinuation)
        fields.dataType = LineFields::Continuation;
    result.dataTypeMirror =
        fields.dataType == LineFields::NoDataType ? kMirrorNoDataType : fields.dataType;

    if (fields.dataType == LineFields::Equation || fields.dataType == LineFields::Continuation) {
        fields.equation = std::string(card::field(copy, card::kEquation));
        fields.description = std::string(kUnusedFieldBlanks, ' ');
        result.descriptionEnabled = false;
    } else {
        fields.description = std::string(card::field(copy, card::kDescription));
        fields.equation = std::string(kUnusedFieldBlanks, ' ');
        result.descriptionEnabled = true;
    }

    if (fields.dataType != LineFields::Descriptor)
        return result;

    fields.units = card::field(copy, card::kUnits) == card::kMetric ? LineFields::MetricUnits
                                                                    : LineFields::ImperialUnits;
    // The limits may stand anywhere from their first column on, in either order.
    const std::string_view limits = fromColumn(copy, card::kLimitsSearchFrom);
    fields.min = limitAfter(limits, card::kMinTag);
    fields.max = limitAfter(limits, card::kMaxTag);
    return result;
}
