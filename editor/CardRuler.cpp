/*
 * Builds the ruler text shown over a card line and works out where a form field's caret stands on
 * the card.
 */
#include "editor/CardRuler.h"

std::string columnRuler(std::size_t length)
{
    std::string tens(length, ' ');
    std::string units(length, ' ');
    for (std::size_t column = 1; column <= length; ++column) {
        units[column - 1] = static_cast<char>('0' + column % 10);
        if (column % 10 != 0)
            continue;
        const std::string number = std::to_string(column / 10);
        // A number of n digits starts n places before its column's end: at column 100, "10" fills
        // indexes 98 and 99.
        tens.replace(column - number.size(), number.size(), number);
    }
    return tens + '\n' + units;
}

FieldPlace fieldPlace(card::Columns columns, std::size_t caret, std::size_t textLength,
                      std::size_t typingLimit)
{
    FieldPlace place;
    place.first = columns.first;
    place.last = columns.first + columns.width - 1;
    place.column = columns.first + caret;
    // The test keeps the unsigned subtraction from wrapping when the text is already longer than
    // the limit.
    place.left = textLength < typingLimit ? typingLimit - textLength : 0;
    return place;
}
