// Month numbers from names and names from numbers.
#include <gtest/gtest.h>

#include <vantix/datetime.h>

namespace {

TEST(MonthNames, NameGivesItsNumberInAnyCase) {
    EXPECT_EQ(month_from_name("Jan"), 1);
    EXPECT_EQ(month_from_name("DEC"), 12);
    EXPECT_EQ(month_from_name("sEp"), 9);
    EXPECT_EQ(month_from_name("jul"), 7);
    EXPECT_EQ(month_from_name("aug"), 8); // 'a' and 'A', the first letter, fold too
    EXPECT_EQ(month_from_name("AUG"), 8);
}

TEST(MonthNames, OnlyWholeNamesMatch) {
    EXPECT_EQ(month_from_name("dec "), -1);
    EXPECT_EQ(month_from_name("Sept"), -1);
    EXPECT_EQ(month_from_name("J"), -1);
    EXPECT_EQ(month_from_name(""), -1);
    EXPECT_EQ(month_from_name("NeVeR MaTcH"), -1); // row 0 is never looked at
    EXPECT_EQ(month_from_name("D\xc9"
                              "C"),
              -1);
}

TEST(MonthNames, NumberGivesItsName) {
    EXPECT_STREQ(month_name(1), "Jan");
    EXPECT_STREQ(month_name(2), "Feb");
    EXPECT_STREQ(month_name(12), "Dec");
}

TEST(MonthNames, NumbersOutsideTheYearGiveXxx) {
    EXPECT_STREQ(month_name(0), "xxx");
    EXPECT_STREQ(month_name(13), "xxx");
    EXPECT_STREQ(month_name(-1), "xxx");
    EXPECT_STREQ(month_name(INT32_MIN), "xxx");
}

} // namespace
