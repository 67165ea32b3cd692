// The layout and month tables as callers see them through the C interface.
#include <gtest/gtest.h>

#include <string>

#include <vantix/datetime.h>

namespace {

// Reads the two exported tables directly and fixes what other code relies on: the number of layout
// rows and the null row that ends them, the order of rows sharing a pattern, two rows in full, and
// the months. Row numbers matter because lookup returns them and extraction takes them.
TEST(DateTimeLayouts, FortyFourRowsThenTheNullRow) {
    int rows = 0;
    while (date_time_layouts[rows].pattern != nullptr)
        ++rows;
    EXPECT_EQ(rows, 44);
}

TEST(DateTimeLayouts, DuplicatedShapesListTheDateLayoutFirst) {
    // Lookup takes the first row that suits, so "99-99-99" gives row 30 when a date will do and
    // row 32 only when a time is required.
    for (const auto &[date_row, time_row] : {std::pair{30, 32}, {31, 34}, {28, 43}}) {
        const date_time_layout &date = date_time_layouts[date_row];
        const date_time_layout &time = date_time_layouts[time_row];
        EXPECT_STREQ(date.pattern, time.pattern);
        EXPECT_EQ(date.has_date, 1);
        EXPECT_EQ(date.has_time, 0);
        EXPECT_EQ(time.has_date, 0);
        EXPECT_EQ(time.has_time, 1);
    }
}

TEST(DateTimeLayouts, FirstAndLastRowsInFull) {
    const date_time_layout &first = date_time_layouts[0];
    EXPECT_STREQ(first.pattern, "9999-XXX-99 99-99-99 -9999");
    EXPECT_EQ(first.year4_pos, 0);
    // The short year is the tail of the long one: in "2005" at 0, the "05" at 2.
    EXPECT_EQ(first.year2_pos, 2);
    EXPECT_EQ(first.month_pos, -1);
    EXPECT_EQ(first.day_pos, 9);
    EXPECT_EQ(first.month_name_pos, 5);
    EXPECT_EQ(first.hour_pos, 12);
    EXPECT_EQ(first.minute_pos, 15);
    EXPECT_EQ(first.second_pos, 18);
    EXPECT_EQ(first.zone_pos, 21);
    EXPECT_EQ(first.ambiguity, AMB_NONE);

    const date_time_layout &last = date_time_layouts[43];
    EXPECT_STREQ(last.pattern, "99-99-9999");
    EXPECT_EQ(last.hour_pos, 0);
    EXPECT_EQ(last.minute_pos, 3);
    EXPECT_EQ(last.second_pos, -1);
    // The zone begins at its sign: "10-30-0500" splits into hour 10, minute 30 and zone "-0500".
    EXPECT_EQ(last.zone_pos, 5);
}

// Row 0 is a placeholder that lets month n sit at index n; February has 29 days, its leap-year
// length.
TEST(MonthTable, RowsAreIndexedByMonthNumber) {
    EXPECT_EQ(month_table[0].number, 0);
    EXPECT_STREQ(month_table[0].digits, "00");
    EXPECT_STREQ(month_table[0].abbrev, "NeVeR MaTcH");
    EXPECT_EQ(month_table[0].days, 0);
    const int days[13] = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const char *names[13] = {"",    "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int n = 1; n <= 12; ++n) {
        EXPECT_EQ(month_table[n].number, n);
        EXPECT_EQ(month_table[n].days, days[n]);
        EXPECT_STREQ(month_table[n].abbrev, names[n]);
        EXPECT_EQ(std::string(month_table[n].digits), (n < 10 ? "0" : "") + std::to_string(n));
    }
}

} // namespace
