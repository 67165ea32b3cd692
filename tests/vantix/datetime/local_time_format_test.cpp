// Calendar times in the EXIF form through the platform's time-zone rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include <vantix/datetime.h>

#include "support/scoped_env.hpp"

namespace {

// Checks format_local_time by setting TZ, converting a fixed time_t and comparing all 20 bytes,
// the closing NUL included. The C library reads TZ when tzset runs, so use_zone and TearDown both
// call it after changing the zone. Times that have no calendar form, or whose year lies outside 0
// to 9999, must give the all-zero text.
class LocalTimeFormat : public testing::Test {
  protected:
    void SetUp() override { tzset(); }
    void TearDown() override {
        zone_.reset();
        tzset();
    }
    void use_zone(const char *tz) {
        zone_.emplace(std::map<std::string, std::optional<std::string>>{{"TZ", tz}});
        tzset();
    }

    // All 20 bytes of an exactly sized buffer.
    static std::string format(time_t t) {
        // The '?' fill makes a byte that was never written show up in the comparison.
        std::vector<char> out(20, '?');
        format_local_time(&t, out.data());
        return {out.begin(), out.end()};
    }

  private:
    std::optional<vxtest::scoped_env> zone_;
};

// The explicit length keeps the final NUL, which construction from a plain literal would drop.
const std::string zero_time("0000:00:00 00:00:00\0", 20);

TEST_F(LocalTimeFormat, WritesTheLocalTime) {
    use_zone("UTC0");
    EXPECT_EQ(format(1121337000), std::string("2005:07:14 10:30:00\0", 20));
    EXPECT_EQ(format(0), std::string("1970:01:01 00:00:00\0", 20));
    use_zone("EST5");
    EXPECT_EQ(format(1121337000), std::string("2005:07:14 05:30:00\0", 20));
}

TEST_F(LocalTimeFormat, FourDigitYearsAtTheirLimits) {
    use_zone("UTC0");
    EXPECT_EQ(format(253402300799), std::string("9999:12:31 23:59:59\0", 20));
    EXPECT_EQ(format(-62167219200), std::string("0000:01:01 00:00:00\0", 20));
}

TEST_F(LocalTimeFormat, UnconvertibleTimesGiveTheZeroText) {
    use_zone("UTC0");
    // With a 64-bit time_t this year overflows the int tm_year, so the conversion itself fails.
    EXPECT_EQ(format(std::numeric_limits<time_t>::max()), zero_time);
    EXPECT_EQ(format(std::numeric_limits<time_t>::min()), zero_time);
}

TEST_F(LocalTimeFormat, YearsBeyondFourDigitsGiveTheZeroText) {
    use_zone("UTC0");
    EXPECT_EQ(format(253402300800), zero_time); // 10000-01-01
    EXPECT_EQ(format(-62167219201), zero_time); // the year before year 0
}

} // namespace
