#pragma once

#include "deck/CardLine.h"

#include <cstddef>
#include <string>

// A column ruler for reading a card line column by column: a row of tens
// (each number ending at its column: 1 at 10, 2 at 20, 10 at 100) over a
// row of units (1234567890...), `length` columns wide, rows joined by '\n'.
std::string columnRuler(std::size_t length);

// Where the caret of a form field stands on the card, and the room left
// for typing.
struct FieldPlace
{
    std::size_t column = 0; // the card column at the caret
    std::size_t first = 0;  // the field's columns
    std::size_t last = 0;
    std::size_t left = 0; // characters that may still be typed
};

// The field shows the card's `columns` from their first one and takes at
// most `typingLimit` characters by typing. A caret past the columns' end (in
// a longer text the program set) gives a column past their last.
FieldPlace fieldPlace(card::Columns columns, std::size_t caret, std::size_t textLength,
                      std::size_t typingLimit);
