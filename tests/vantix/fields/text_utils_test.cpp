// Text and number utilities: byte values, digit and printable tests, hexadecimal digits,
// character replacement and case-insensitive search, in the "C" locale's classes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <vantix/text_utils.h>

namespace {

// Pins the results of the text helpers, mostly by direct calls with the expected value beside
// them. Each row of this type feeds one text to parse_byte_value: result 0 goes with a byte
// holding the parsed number modulo 256, result 1 with a byte left at its starting 77. The other
// tests concentrate on borders: empty text, the terminator, and bytes above 127, which belong to
// no digit or printable class.
struct byte_case {
    const char *text;
    int result;
    int byte; // what the byte holds afterwards; it starts at 77
};

TEST(ParseByteValue, OctalDecimalAndRefusals) {
    // A leading 0 selects octal: 0377 is 3*64 + 7*8 + 7 = 255, and 0777 is 511, which leaves 255
    // modulo 256. Parsing stops at the first character that doesn't fit, so "0x10" and "09" both
    // give the 0 before it.
    const std::vector<byte_case> cases = {
        {"0377", 0, 255},
        {"255", 0, 255},
        {"256", 0, 0},
        {"-1", 0, 255},
        {"-257", 0, 255},
        {"+5", 0, 5},
        {"0x10", 0, 0},
        {"09", 0, 0},
        {"0", 0, 0},
        {"0777", 0, 255},
        {" 7", 0, 7},
        {"\t\n\v\f\r12abc", 0, 12},
        {"99999999999999999999", 0, 255}, // 10^20 - 1: taken modulo 256 exactly
        {"-99999999999999999999", 0, 1},
        {"", 1, 77},
        {"x", 1, 77},
        {"-", 1, 77},
        {"+-1", 1, 77},
        {" ", 1, 77},
        {"\xb2", 1, 77}, // a superscript two in Latin-1 is no digit
    };
    for (const byte_case &c : cases) {
        // Set anew for each row, so a value stored by the row before can't pass for an untouched
        // byte.
        unsigned char byte = 77;
        EXPECT_EQ(parse_byte_value(c.text, &byte), c.result) << c.text;
        EXPECT_EQ(byte, c.byte) << c.text;
    }
}

TEST(IsAllDigits, OnlyAsciiDigits) {
    EXPECT_EQ(is_all_digits(""), 1);
    EXPECT_EQ(is_all_digits("2005"), 1);
    EXPECT_EQ(is_all_digits("12a"), 0);
    EXPECT_EQ(is_all_digits("-1"), 0);
    EXPECT_EQ(is_all_digits("1 "), 0);
    EXPECT_EQ(is_all_digits("1\xb9"), 0);
}

TEST(HexDigitValue, EveryClass) {
    const std::string digits = "0123456789ABCDEFabcdef";
    const std::vector<int> values = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                     11, 12, 13, 14, 15, 10, 11, 12, 13, 14, 15};
    for (std::size_t i = 0; i < digits.size(); ++i)
        EXPECT_EQ(hex_digit_value(digits[i]), values[i]) << digits[i];
    // 0xE9 and -23 are the same byte seen as unsigned and as signed char. The low byte of 0x146 is
    // 0x46, 'F', so cutting the argument down to a byte would wrongly give 15.
    for (const int other : std::vector<int>{'G', 'g', '/', ':', '@', '`', ' ', 0, 0xE9, -23, 0x146})
        EXPECT_EQ(hex_digit_value(other), -1) << other;
}

TEST(ReplaceChars, ReplacesEveryMemberOfTheSet) {
    std::string text = "a/b:c";
    replace_chars(text.data(), "/:", '_');
    EXPECT_EQ(text, "a_b_c");
}

TEST(ReplaceChars, EmptySetAndBytesAbove127) {
    std::string text = "a\xe9z";
    replace_chars(text.data(), "", '_');
    EXPECT_EQ(text, "a\xe9z");
    replace_chars(text.data(), "\xe9", '?');
    EXPECT_EQ(text, "a?z");
    std::vector<char> exact = {'x', 'y', '\0', 'x'}; // nothing after the terminator changes
    replace_chars(exact.data(), "x", '-');
    EXPECT_EQ(std::string(exact.begin(), exact.end()), std::string("-y\0x", 4));
}

TEST(IsPrintableN, StopsAtTheTerminatorWhichIsNotPrintable) {
    EXPECT_EQ(is_printable_n("abc", 3), 1);
    EXPECT_EQ(is_printable_n("abc", 4), 0);
    EXPECT_EQ(is_printable_n("", 0), 1);
    EXPECT_EQ(is_printable_n("a\tb", 3), 0);
    EXPECT_EQ(is_printable_n("a\tb", 1), 1);
    EXPECT_EQ(is_printable_n(" ~", 2), 1);
    EXPECT_EQ(is_printable_n("\x7f", 1), 0);
    EXPECT_EQ(is_printable_n("\xe9", 1), 0);
    // A huge count on a short text reads no further than the terminator.
    const std::vector<char> exact = {'a', 'b', '\0'};
    EXPECT_EQ(is_printable_n(exact.data(), 4000000000u), 0);
}

TEST(FindSubstringNocase, FirstPositionOrMinusOne) {
    EXPECT_EQ(find_substring_nocase("Hello World", "WORLD"), 6);
    EXPECT_EQ(find_substring_nocase("Hello World", ""), 0);
    EXPECT_EQ(find_substring_nocase("", ""), 0);
    EXPECT_EQ(find_substring_nocase("ab", "abc"), -1);
    // The attempt at 0 fails only on its third character; the search must resume at 1, not after
    // the part that matched.
    EXPECT_EQ(find_substring_nocase("aaab", "AAB"), 1);
    EXPECT_EQ(find_substring_nocase("abcabc", "CA"), 2);
    EXPECT_EQ(find_substring_nocase("abc", "abd"), -1);
    EXPECT_EQ(find_substring_nocase("xyz", "xyz"), 0);
    // Each pair differs by 0x20, just as upper and lower case letters do, so folding by that bit
    // alone would match here.
    EXPECT_EQ(find_substring_nocase("[@", "{`"), -1); // only letters fold
}

TEST(FindSubstringNocase, BytesAbove127MatchOnlyThemselves) {
    EXPECT_EQ(find_substring_nocase("caf\xc9", "\xe9"), -1);
    EXPECT_EQ(find_substring_nocase("caf\xe9", "F\xe9"), 2);
}

} // namespace
