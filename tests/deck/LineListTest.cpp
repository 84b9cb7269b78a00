#include "LineList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

TEST(LineList, InsertsBeforeTheIndexAndAppendsAtTheEnd)
{
    LineList list;
    list.assign({"a", "c"});
    list.insert(1, "b");
    list.insert(0, "start");
    list.insert(list.count(), "end");
    EXPECT_EQ(list.lines(), (Lines{"start", "a", "b", "c", "end"}));
}

TEST(LineList, RemovesTheLineAtTheIndexAndNothingPastTheEnd)
{
    LineList list;
    list.assign({"a", "b", "c"});
    list.remove(1);
    EXPECT_EQ(list.lines(), (Lines{"a", "c"}));
    list.remove(2);
    EXPECT_EQ(list.lines(), (Lines{"a", "c"}));
    list.remove(0);
    list.remove(0);
    EXPECT_TRUE(list.isEmpty());
    list.remove(0);
    EXPECT_TRUE(list.isEmpty());
}

} // namespace
