// Recognition of well-formed EXIF date-times.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <vantix/datetime.h>

namespace {

// Through an exactly sized heap copy, so reading past the terminator would be caught.
int check(const std::string &text) {
    // The vector is one element longer than the text and filled with zeros, so the copy below
    // leaves a NUL in the last byte.
    std::vector<char> copy(text.size() + 1, '\0');
    std::copy(text.begin(), text.end(), copy.begin());
    return is_exif_date_time(copy.data());
}

TEST(ExifDateTimeCheck, AcceptsWellFormedTexts) {
    EXPECT_EQ(check("2005:07:14 10:30:00"), 1);
    EXPECT_EQ(check("0000:00:00 00:00:00"), 1);
    EXPECT_EQ(check("9999:12:31 23:59:59"), 1);
    EXPECT_EQ(check("2005:02:31 10:30:00"), 1); // the day is checked against 31 only
}

// Each text has one field a single step above the highest value accepted in the test before: month
// 13, day 32, hour 24, minute 60, second 60.
TEST(ExifDateTimeCheck, RefusesFieldsOutOfRange) {
    EXPECT_EQ(check("2005:13:14 10:30:00"), 0);
    EXPECT_EQ(check("2005:07:32 10:30:00"), 0);
    EXPECT_EQ(check("2005:07:14 24:00:00"), 0);
    EXPECT_EQ(check("2005:07:14 10:60:00"), 0);
    EXPECT_EQ(check("2005:07:14 10:30:60"), 0);
}

// The blank in " 7" and the sign in "+0" would pass a conversion like strtol, which skips blanks
// and takes signs, so these two require a digit in each digit place.
TEST(ExifDateTimeCheck, RefusesOtherSeparatorsAndNonDigits) {
    EXPECT_EQ(check("2005-07-14 10:30:00"), 0);
    EXPECT_EQ(check("2005:07:14T10:30:00"), 0);
    EXPECT_EQ(check("2005:07:14 10.30:00"), 0);
    EXPECT_EQ(check("2005:07:14 10:30:0a"), 0);
    EXPECT_EQ(check("20a5:07:14 10:30:00"), 0);
    EXPECT_EQ(check("2005: 7:14 10:30:00"), 0);
    EXPECT_EQ(check("2005:07:14 10:30:+0"), 0);
}

// A well-formed text has exactly 19 characters; 18 and 20 are refused here even when the first 19
// would pass alone.
TEST(ExifDateTimeCheck, RefusesOtherLengths) {
    EXPECT_EQ(check(""), 0);
    EXPECT_EQ(check("2005:07:14 10:30:0"), 0);
    EXPECT_EQ(check("2005:07:14 10:30:00 "), 0);
    EXPECT_EQ(check("2005:07:14 10:30:00Z"), 0);
    EXPECT_EQ(check("2005:07:14 10:30:00" + std::string(10000, '0')), 0);
}

} // namespace
