// A card line read into the form's values and composed back.
//
// Properties, with f(x) = composeLine(decomposeLine(x).fields):
// - the form reads at most the first 255 bytes of a line, and no form text
//   is longer than that;
// - a composed item line is exactly 95 columns and keeps the card type;
// - a composed comment is at most 95 columns, starts with "*", and is the
//   first 95 bytes of the equation text the form showed;
// - a composed line reads back to itself: f(f(x)) == f(x), except columns 2-5
//   when they hold a negative reference number. The reader shows -99 as
//   "-0099" and the writer keeps four characters, "-009", so such a number
//   loses a digit each round; it still settles on a fixed point within four
//   rounds ("-0001" -> "-000" -> 0 -> "0001").
// - any form values compose to a line of the right length, with the card
//   type in column 1 (blank when none is chosen), the data type in column 6
//   and nothing written past the columns of its kind.

#include "tests/fuzz/FuzzCheck.h"

#include "deck/CardLine.h"
#include "editor/LineFields.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

std::string readAndWrite(std::string_view line)
{
    return composeLine(decomposeLine(line).fields);
}

bool isBlank(std::string_view text)
{
    return text.find_first_not_of(' ') == std::string_view::npos;
}

bool isItemLine(std::string_view line)
{
    return !line.empty() && (line[0] == card::kLength || line[0] == card::kDiameter);
}

// Equal but for the reference columns.
bool equalOutsideRefNo(std::string_view a, std::string_view b)
{
    const std::size_t from = card::kRefNo.first - 1;
    const std::size_t to = from + card::kRefNo.width;
    return a.size() == b.size() && a.size() >= to && a.substr(0, from) == b.substr(0, from) &&
           a.substr(to) == b.substr(to);
}

void checkReadsBackToItself(const std::string &written)
{
    const std::string again = readAndWrite(written);
    const bool negativeRefNo = isItemLine(written) && written.size() > 1 && written[1] == '-';
    if (!negativeRefNo) {
        FUZZ_CHECK(again == written);
        return;
    }
    FUZZ_CHECK(equalOutsideRefNo(again, written));
    std::string settled = again;
    for (int round = 0; round < 4 && readAndWrite(settled) != settled; ++round)
        settled = readAndWrite(settled);
    FUZZ_CHECK(readAndWrite(settled) == settled);
}

void checkLine(std::string_view line)
{
    const Decomposition form = decomposeLine(line);
    FUZZ_CHECK(form == decomposeLine(line.substr(0, card::kFormLineMax)));
    const LineFields &fields = form.fields;
    for (const std::string *text :
         {&fields.refNo, &fields.description, &fields.min, &fields.max, &fields.equation})
        FUZZ_CHECK(text->size() <= card::kFormLineMax);

    const std::string written = composeLine(fields);
    if (fields.cardType == LineFields::Comment) {
        FUZZ_CHECK(written.size() <= card::kCommentMaxLength);
        FUZZ_CHECK(!written.empty() && written[0] == card::kComment);
        FUZZ_CHECK(written == std::string_view(fields.equation).substr(0, card::kCommentMaxLength));
    } else {
        FUZZ_CHECK(written.size() == card::kItemLineLength);
        FUZZ_CHECK(written[0] == line[0]);
    }
    checkReadsBackToItself(written);
}

std::string_view columnsOf(std::string_view line, std::size_t first, std::size_t last)
{
    return line.substr(first - 1, last - first + 1);
}

// The limit columns hold the tag exactly when the typed text reads as a
// number other than zero. Apply reads no more of a field than an item line
// holds.
void checkLimit(std::string_view line, card::Columns columns, std::string_view tag,
                const std::string &typed)
{
    const std::string_view written = card::field(line, columns);
    if (card::readInteger(std::string_view(typed).substr(0, card::kItemLineLength)) == 0)
        FUZZ_CHECK(isBlank(written));
    else
        FUZZ_CHECK(written.substr(0, tag.size()) == tag);
}

void checkComposedForm(FuzzedDataProvider &provider)
{
    LineFields fields;
    fields.cardType = provider.ConsumeIntegralInRange(-1, 2);
    fields.dataType = provider.ConsumeIntegralInRange(-1, 2);
    fields.units = provider.ConsumeIntegralInRange(-1, 1);
    for (std::string *text : {&fields.refNo, &fields.description, &fields.min, &fields.max})
        *text = provider.ConsumeRandomLengthString(120);
    fields.equation = provider.ConsumeRandomLengthString(300);

    const std::string line = composeLine(fields);
    if (fields.cardType == LineFields::Comment) {
        FUZZ_CHECK(line == std::string_view(fields.equation).substr(0, card::kCommentMaxLength));
        checkLine(line);
        return;
    }
    FUZZ_CHECK(line.size() == card::kItemLineLength);
    const char column1 = fields.cardType == LineFields::Length     ? card::kLength
                         : fields.cardType == LineFields::Diameter ? card::kDiameter
                                                                   : ' ';
    FUZZ_CHECK(line[0] == column1);
    const char column6 = card::field(line, card::kDataType)[0];
    switch (fields.dataType) {
    case LineFields::Descriptor:
        FUZZ_CHECK(column6 == card::kDescriptor);
        checkLimit(line, card::kMin, card::kMinTag, fields.min);
        checkLimit(line, card::kMax, card::kMaxTag, fields.max);
        FUZZ_CHECK(
            isBlank(columnsOf(line, card::kMax.first + card::kMax.width, card::kItemLineLength)));
        break;
    case LineFields::Equation:
    case LineFields::Continuation:
        FUZZ_CHECK(column6 == (fields.dataType == LineFields::Equation ? card::kEquationLine
                                                                       : card::kContinuation));
        FUZZ_CHECK(isBlank(columnsOf(line, card::kEquation.first + card::kEquationWriteMax,
                                     card::kItemLineLength)));
        break;
    default:
        FUZZ_CHECK(isBlank(columnsOf(line, card::kDataType.first, card::kItemLineLength)));
        break;
    }
    checkLine(line);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    checkLine(std::string_view(reinterpret_cast<const char *>(data), size));
    FuzzedDataProvider provider(data, size);
    checkComposedForm(provider);
    return 0;
}
