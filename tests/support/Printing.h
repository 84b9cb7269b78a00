#pragma once

#include <concepts>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace testsupport {

// A row of a case table: anything with a `name`.
template <class Row>
concept NamedRow = requires(const Row &row)
{
    {
        row.name
        } -> std::convertible_to<std::string>;
};

// A failing row is shown by its name rather than by its bytes. A test file
// brings this in with `using testsupport::PrintTo;` in the namespace of its
// rows, where GoogleTest looks for it by argument-dependent lookup.
template <NamedRow Row> void PrintTo(const Row &row, std::ostream *out)
{
    *out << row.name;
}

// Names the rows of a parameter table after their `name` member.
struct RowName
{
    template <class Row> std::string operator()(const testing::TestParamInfo<Row> &row) const
    {
        return row.param.name;
    }
};

} // namespace testsupport
