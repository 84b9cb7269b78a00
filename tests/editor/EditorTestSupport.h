#pragma once

// What the editor tests share: the card line builders of tests/support under
// their short names, and form values printed readably when a check fails.

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "editor/LineFields.h"
#include "tests/support/CardText.h"

using testsupport::cardText;
using testsupport::padded;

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
