#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The fixed columns of one card of the equation deck. Columns are counted
// from 1 as the engineers who punch them count; every position used by the
// reader or the writer is named here and nowhere else.
namespace card {

struct Columns
{
    std::size_t first; // 1-based
    std::size_t width;
};

inline constexpr Columns kCardType{1, 1};
inline constexpr Columns kRefNo{2, 4};
inline constexpr Columns kDataType{6, 1};
inline constexpr Columns kDescription{8, 24};
inline constexpr Columns kUnits{33, 6};
inline constexpr Columns kMin{40, 8};
inline constexpr Columns kMax{49, 8};
inline constexpr Columns kEquation{8, 72};

inline constexpr std::size_t kItemLineLength = 95;      // every item line written
inline constexpr std::size_t kCommentMaxLength = 95;    // a written comment, unpadded
inline constexpr std::size_t kEquationWriteMax = 79;    // columns 8-86 may be written
inline constexpr std::size_t kDescriptionWriteMax = 31; // runs on over the units at most
inline constexpr std::size_t kLimitsSearchFrom = 40;    // MIN=/MAX= are looked for from here
inline constexpr std::size_t kFormLineMax = 255;        // what the form reads of a line

inline constexpr char kLength = 'L';
inline constexpr char kDiameter = 'D';
inline constexpr char kComment = '*';
inline constexpr char kDescriptor = 'D';
inline constexpr char kEquationLine = 'E';
inline constexpr char kContinuation = 'F';

inline constexpr std::string_view kMetric = "METRIC";
inline constexpr std::string_view kMinTag = "MIN=";
inline constexpr std::string_view kMaxTag = "MAX=";

// The characters of `columns` that the line holds: empty past its end,
// short where the end cuts the field.
std::string_view field(std::string_view line, Columns columns);

// The C library's reading of an integer (leading blanks, optional sign,
// digits up to the first other character, no digits give 0), clamped to
// the int range instead of overflowing.
int readInteger(std::string_view text);

} // namespace card
