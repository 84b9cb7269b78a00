/*
 * Joins the pieces writeTo hands out into one whole string.
 */
#include "deck/ContentSource.h"

std::string ContentSource::bytes() const
{
    std::string whole;
    writeTo([&whole](std::string_view piece) {
        whole += piece;
        return true;
    });
    return whole;
}
