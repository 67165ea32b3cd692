// In-place case conversion under the default locale.
#include <gtest/gtest.h>

#include <string>

#include <vantix/charset.h>

namespace {

struct case_case {
    std::string text, upper, lower;
};

TEST(CaseConversion, ConvertsLettersAndLeavesTheRest) {
    const case_case cases[] = {
        {"", "", ""},
        {"utf-8", "UTF-8", "utf-8"},
        {"MiXeD 123 _-/", "MIXED 123 _-/", "mixed 123 _-/"},
        {"\xC3\xA9\xFF\x80z", "\xC3\xA9\xFF\x80Z", "\xC3\xA9\xFF\x80z"}, // bytes above 127 stay
    };
    for (const auto &c : cases) {
        // Separate copies, because each conversion overwrites the text it is given and the
        // upper-cased result must not feed the lower-casing.
        std::string upper = c.text, lower = c.text;
        str_to_upper(upper.data());
        str_to_lower(lower.data());
        // Comparing whole std::strings also checks that the length is unchanged.
        EXPECT_EQ(upper, c.upper);
        EXPECT_EQ(lower, c.lower);
    }
}

} // namespace
