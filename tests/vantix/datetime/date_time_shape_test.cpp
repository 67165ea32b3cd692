// The shape of a date/time text, written into a buffer exactly as long as the text needs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <vantix/datetime.h>

namespace {

// Runs date_time_shape into a heap buffer of exactly strlen(text) + 1 bytes and returns the
// whole buffer, NULs included.
std::string shape_buffer(const std::string &text) {
    std::vector<char> shape(text.size() + 1, '?');
    date_time_shape(text.c_str(), shape.data());
    return {shape.begin(), shape.end()};
}

std::string with_nuls(const std::string &text, std::size_t nuls) {
    return text + std::string(nuls, '\0');
}

TEST(DateTimeShape, ReducesDigitsLettersSeparatorsAndSpaces) {
    EXPECT_EQ(shape_buffer("2005:07:14 10:30:00"), with_nuls("9999-99-99 99-99-99", 1));
    EXPECT_EQ(shape_buffer("a.B/c+D-e:Z 0"), with_nuls("X-X-X-X-X-X 9", 1));
}

TEST(DateTimeShape, TrimsTrailingSeparatorsAndSpacesWithNulsInPlace) {
    EXPECT_EQ(shape_buffer("2005-07-14 10:30:"), with_nuls("9999-99-99 99-99", 2));
    EXPECT_EQ(shape_buffer("10 : / "), with_nuls("99", 6));
}

TEST(DateTimeShape, TrimmingStopsAtTheStart) {
    EXPECT_EQ(shape_buffer(" -:./+"), with_nuls("", 7));
    EXPECT_EQ(shape_buffer(""), with_nuls("", 1));
}

TEST(DateTimeShape, KeepsTheRestAsTypedFromAnUnclassifiedCharacter) {
    EXPECT_EQ(shape_buffer("12\t34"), with_nuls("99\t34", 1));
    EXPECT_EQ(shape_buffer("12,3 -"), with_nuls("99,3", 3));
    EXPECT_EQ(shape_buffer("7\xe9:"), with_nuls("9\xe9:", 1));
    EXPECT_EQ(shape_buffer("T\x01"), with_nuls("X\x01", 1));
}

TEST(DateTimeShape, TextsLongerThanEveryPatternKeepTheirLength) {
    const std::string text(10000, '1');
    EXPECT_EQ(shape_buffer(text), with_nuls(std::string(10000, '9'), 1));
}

} // namespace
