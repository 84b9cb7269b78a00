/*
 * Builds fixed-column card lines for the tests and prints LineFields and Decomposition values in
 * failure messages, where GoogleTest finds the PrintTo overloads by argument type.
 */
#pragma once

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "editor/LineFields.h"

// A line of `length` blanks with each text placed from its column, counted
// from 1, so expected lines read like the card layout.
inline std::string cardText(std::size_t length,
                            std::initializer_list<std::pair<std::size_t, std::string_view>> texts)
{
    // Each text overwrites as many characters as it has, so the columns after it stay put and a
    // later text wins an overlap. One that runs past the end lengthens the line; a column of 0, or
    // more than one past the end, makes replace throw.
    std::string line(length, ' ');
    for (const auto &[column, text] : texts)
        line.replace(column - 1, text.size(), text);
    return line;
}

inline std::string padded(std::string text, std::size_t width)
{
    // Cuts a longer text down to the width as well as filling up a shorter one.
    text.resize(width, ' ');
    return text;
}

inline void PrintTo(const LineFields &fields, std::ostream *out)
{
    *out << "{cardType " << fields.cardType << ", refNo \"" << fields.refNo << "\", dataType "
         << fields.dataType << ", description \"" << fields.description << "\", units "
         << fields.units << ", min \"" << fields.min << "\", max \"" << fields.max
         << "\", equation \"" << fields.equation << "\"}";
}

inline void PrintTo(const Decomposition &decomposition, std::ostream *out)
{
    PrintTo(decomposition.fields, out);
    *out << " items " << decomposition.itemFieldsEnabled << " description "
         << decomposition.descriptionEnabled << " mirror ";
    if (decomposition.dataTypeMirror)
        *out << *decomposition.dataTypeMirror;
    else
        *out << "unchanged";
}
