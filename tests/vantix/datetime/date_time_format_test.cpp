// The EXIF and IPTC text forms of a record, byte for byte, into exactly sized buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <vantix/errors.h>
#include <vantix/datetime.h>

#include "support/global_state.hpp"

namespace {

// Parses texts, or fills records by hand, and checks the EXIF and IPTC forms written from them.
// Each form goes through run(), which gives the formatter a heap buffer of exactly the size it
// needs, and then expect(), which also wants the returned length to equal that of the text. The
// later tests show that the output comes from the record's text fields and not from its numbers.
exif_date_time parsed(const char *text, int requirement) {
    vxtest::clear_global_options();
    exif_date_time record;
    EXPECT_EQ(parse_date_time(text, &record, requirement), VX_OK) << text;
    return record;
}

struct formatted {
    int length;
    std::string text;
};

// Runs a formatter into a heap buffer of exactly `size` bytes.
template <typename Formatter>
formatted run(Formatter format, const exif_date_time &record, std::size_t size) {
    // The filling contains no NUL, so the terminator has to come from the formatter.
    std::vector<char> out(size, '?');
    const int length = format(&record, out.data());
    return {length, std::string(out.data())};
}

formatted exif_form(const exif_date_time &r) {
    // 19 characters and the NUL; likewise 8 + 1 for the IPTC date and 11 + 1 for the IPTC time.
    return run(format_exif_date_time, r, 20);
}
formatted iptc_date(const exif_date_time &r) {
    return run(format_iptc_date, r, 9);
}
formatted iptc_time(const exif_date_time &r) {
    return run(format_iptc_time, r, 12);
}

void expect(const formatted &f, const std::string &text) {
    EXPECT_EQ(f.text, text);
    EXPECT_EQ(f.length, static_cast<int>(text.size()));
}

TEST(DateTimeFormat, FullRecordGivesTheThreeForms) {
    const exif_date_time r = parsed("2005-07-14 10:30:00 +0530", DTR_DATE_TIME);
    expect(exif_form(r), "2005:07:14 10:30:00");
    expect(iptc_date(r), "20050714");
    expect(iptc_time(r), "103000+0530");
}

TEST(DateTimeFormat, DateFilledWithMidnight) {
    const exif_date_time r = parsed("14-Jul-05", DTR_DATE_TIME);
    // The first number is taken as the short year and the last as the day: 14, Jul, 05.
    expect(exif_form(r), "2014:07:05 00:00:00");
    expect(iptc_time(r), "000000+0000");
}

TEST(DateTimeFormat, DateOnlyRecordPadsTheMissingTime) {
    const exif_date_time r = parsed("2005-07-14", DTR_DATE);
    expect(exif_form(r), "2005:07:14   :  :00");
    expect(iptc_date(r), "20050714");
    // The empty hour adds nothing, the empty minute two blanks, then come "00" and "+0000": nine
    // characters instead of eleven.
    expect(iptc_time(r), "  00+0000"); // the hour has no width
}

TEST(DateTimeFormat, TimeOnlyRecords) {
    expect(iptc_time(parsed("103000 +0530", DTR_TIME)), "103000+0530");
    expect(iptc_time(parsed("10:30", DTR_TIME)), "103000+0000");
    const exif_date_time r = parsed("10:30", DTR_TIME);
    expect(exif_form(r), "    :  :   10:30:00");
    expect(iptc_date(r), "        ");
}

TEST(DateTimeFormat, ShortTextsArePaddedOnTheLeft) {
    exif_date_time r{};
    std::strcpy(r.year_text, "5");
    std::strcpy(r.month_text, "7");
    std::strcpy(r.day_text, "4");
    std::strcpy(r.hour_text, "1");
    std::strcpy(r.minute_text, "2");
    std::strcpy(r.second_text, "3");
    std::strcpy(r.zone_text, "+1");
    expect(exif_form(r), "   5: 7: 4  1: 2: 3");
    expect(iptc_date(r), "   5 7 4");
    // "1" stays bare, minute and second are padded to two, and "+1" to five.
    expect(iptc_time(r), "1 2 3   +1");
}

TEST(DateTimeFormat, FormsReadNoFieldPastItsArray) {
    exif_date_time r;
    // Only a width limit for each field can stop the copying here; the IPTC time takes 2 + 2 + 2 +
    // 5 = 11 characters.
    std::memset(&r, '7', sizeof r); // no text field is terminated
    expect(exif_form(r), "7777:77:77 77:77:77");
    expect(iptc_date(r), "77777777");
    expect(iptc_time(r), "77777777777");
}

TEST(DateTimeFormat, FormsIgnoreTheNumbers) {
    exif_date_time r = parsed("2005:07:14 10:30:00", DTR_DATE_TIME);
    r.year = r.month = r.day = r.hour = r.minute = r.second = r.zone = 1;
    expect(exif_form(r), "2005:07:14 10:30:00");
}

} // namespace
