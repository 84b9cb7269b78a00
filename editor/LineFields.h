#pragma once

#include "deck/CardLine.h"

#include <optional>
#include <string>
#include <string_view>

// What the line editor's form holds for one card: the selections of the three
// boxes as item indexes (-1: none selected) and the texts of the fields.
struct LineFields
{
    enum CardType { Comment = 0, Length = 1, Diameter = 2 };
    enum DataType { NoDataType = -1, Descriptor = 0, Equation = 1, Continuation = 2 };
    enum Units { NoUnits = -1, ImperialUnits = 0, MetricUnits = 1 };

    int cardType = Comment;
    std::string refNo;
    int dataType = NoDataType;
    std::string description;
    int units = NoUnits;
    std::string min;
    std::string max;
    std::string equation;

    bool operator==(const LineFields &) const = default;
};

// The item lists of the three boxes, in item order, and the label of the
// Units item that composition writes.
inline constexpr const char *kCardTypeLabels[] = {"* (Comment)", "L (Length)", "D (Diameter)"};
inline constexpr const char *kDataTypeLabels[] = {"D (Descriptor)", "E (Equation)",
                                                  "F (Continuation)"};
inline constexpr const char *kUnitsLabels[] = {"I-P", card::kMetric.data()};

// The data-type mirror the form keeps for the last item line shown:
// 0 descriptor, 1 equation, 2 continuation, 3 none.
inline constexpr int kMirrorNoDataType = 3;

struct Decomposition
{
    LineFields fields;
    // Item lines enable the item fields; comments only the equation field.
    bool itemFieldsEnabled = false;
    // Whether the Description (rather than the equation field) is the enabled
    // text field of an item line.
    bool descriptionEnabled = false;
    // The new data-type mirror; a comment leaves the mirror as it was.
    std::optional<int> dataTypeMirror;

    bool operator==(const Decomposition &) const = default;
};

// Reads a card line into the form's values (at most its first 255 bytes).
Decomposition decomposeLine(std::string_view line);

// Writes the form's values back into a card line.
std::string composeLine(const LineFields &fields);
