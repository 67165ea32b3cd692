// ISO 8601 out of and into the library's records: every accepted form read to the record that
// parse_date_time gives for the same fields, written back, and the texts and records refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <vantix/alloc.h>
#include <vantix/datetime.h>
#include <vantix/errors.h>
#include <vantix/vx_datetime.h>

#include "support/global_state.hpp"

namespace {

// Every field of a record: number'text' pairs in record order, the month name in between.
std::string dump(const exif_date_time &r) {
    // The text fields are printed with %s, so a record must have them all terminated before it is
    // passed here.
    char text[256];
    std::snprintf(text, sizeof text, "%d'%s' %d'%s' %d'%s' %d'%s' '%s' %d'%s' %d'%s' %d'%s' %d'%s'",
                  r.year, r.year_text, r.year2, r.year2_text, r.month, r.month_text, r.day,
                  r.day_text, r.month_name_text, r.hour, r.hour_text, r.minute, r.minute_text,
                  r.second, r.second_text, r.zone, r.zone_text);
    return text;
}

// The default DTR_DATE leaves a date without a time as it is, hour -1 and no zone, whereas
// DTR_DATE_TIME would fill in midnight. The check is EXPECT_EQ because gtest's fatal assertions
// can't be used in a function that returns a value.
exif_date_time library_parse(const char *text, int requirement = DTR_DATE) {
    exif_date_time record;
    EXPECT_EQ(parse_date_time(text, &record, requirement), VX_OK) << text;
    return record;
}

// A record whose every byte is 0x5a, to show what a call left untouched.
exif_date_time marked_record() {
    // Filling with memset sets any padding bytes too, so two marked records are equal under
    // memcmp.
    exif_date_time r;
    std::memset(&r, 0x5a, sizeof r);
    return r;
}

// One row drives three checks: iso is parsed, its record is compared with the library's reading of
// same_fields, and the record with subsec is formatted and compared with written.
struct accepted_case {
    const char *iso;
    const char *same_fields; // the same date/time in a form parse_date_time reads
    const char *subsec;
    const char *written; // vx_format_iso8601 of the record and subsec
};

// What is written can differ from what was read: Z and -00:00 both give zone 0 and come back as
// +00:00, a decimal comma becomes a point, and a space between date and time becomes T. Seconds
// and zone are written only where the text had them.
const std::vector<accepted_case> accepted = {
    {"2005-07-14T10:30:45.120+02:00", "2005-07-14 10:30:45 +0200", "120",
     "2005-07-14T10:30:45.120+02:00"},
    {"2005-07-14T10:30:45", "2005:07:14 10:30:45", "", "2005-07-14T10:30:45"},
    {"2005-07-14T10:30:45Z", "2005-07-14 10:30:45 +0000", "", "2005-07-14T10:30:45+00:00"},
    {"2005-07-14T10:30:45-00:00", "2005-07-14 10:30:45 +0000", "", "2005-07-14T10:30:45+00:00"},
    {"2005-07-14 10:30:45-08:00", "2005-07-14 10:30:45 -0800", "", "2005-07-14T10:30:45-08:00"},
    {"2005-07-14T10:30:45,5", "2005:07:14 10:30:45", "5", "2005-07-14T10:30:45.5"},
    {"2005-07-14T10:30:45.000Z", "2005-07-14 10:30:45 +0000", "000",
     "2005-07-14T10:30:45.000+00:00"},
    {"2005-07-14T10:30", "2005-07-14 10:30", "", "2005-07-14T10:30"},
    {"2005-07-14T10:30+05:30", "2005-07-14 10:30 +0530", "", "2005-07-14T10:30+05:30"},
    {"2005-07-14", "2005-07-14", "", "2005-07-14"},
    {"2005-02-29", "2005-02-29", "", "2005-02-29"},
    {"0000-01-01T00:00:00+12:00", "0000-01-01 00:00:00 +1200", "", "0000-01-01T00:00:00+12:00"},
    {"9999-12-31T23:59:59.999999999-12:00", "9999-12-31 23:59:59 -1200", "999999999",
     "9999-12-31T23:59:59.999999999-12:00"},
    {"2019-07-14T10:30:45-03:30", "2019-07-14 10:30:45 -0330", "", "2019-07-14T10:30:45-03:30"},
};

class Iso8601 : public vxtest::fresh_settings {};

TEST_F(Iso8601, ReadsEachFormAsTheLibraryParseReadsTheSameFields) {
    // Taken before the loop and compared after it, so neither the parses nor the formats may leave
    // the count changed.
    const uint32_t blocks = exif_alloc_count();
    for (const accepted_case &c : accepted) {
        SCOPED_TRACE(c.iso);
        // A field the parser forgot to set would keep the 0x5a pattern and show up in the dump
        // comparison.
        exif_date_time record = marked_record();
        char subsec[16];
        // Rows without a fraction expect "", so the parser has to write a terminator even then;
        // the filler would otherwise remain.
        std::memset(subsec, '?', sizeof subsec);
        ASSERT_EQ(vx_parse_iso8601(c.iso, &record, subsec, sizeof subsec), VX_OK);
        // The dumps are compared rather than the raw bytes, since bytes behind a text's terminator
        // may differ between the two records without meaning anything.
        EXPECT_EQ(dump(record), dump(library_parse(c.same_fields)));
        EXPECT_STREQ(subsec, c.subsec);
        EXPECT_EQ(check_date_time(&record), VX_OK);

        // The longest text in the table, with nine fraction digits and a zone, has 35 characters,
        // so 40 bytes hold each row with its terminator.
        char out[40];
        ASSERT_EQ(vx_format_iso8601(&record, subsec, out, sizeof out), VX_OK);
        EXPECT_STREQ(out, c.written);

        // What is written reads back to the same record.
        exif_date_time again = marked_record();
        char subsec_again[16];
        ASSERT_EQ(vx_parse_iso8601(out, &again, subsec_again, sizeof subsec_again), VX_OK);
        EXPECT_EQ(dump(again), dump(record));
        EXPECT_STREQ(subsec_again, subsec);
    }
    EXPECT_EQ(exif_alloc_count(), blocks);
}

// Refusal must leave both outputs alone, so a text that goes wrong only at its end, such as a bad
// zone after a good date and time, may not have stored the earlier fields.
TEST_F(Iso8601, RefusesEveryOtherTextAndWritesNothing) {
    const char *const refused[] = {
        "",
        "2005",
        "2005-07",
        "20050714",
        "20050714T103045",
        "2005-7-14",
        "+2005-07-14",
        "2005:07:14 10:30:45",  // the EXIF form
        "2005-07-14T",          // a T without a time
        "2005-07-14T10",        // an hour alone
        "2005-07-14t10:30:45",  // the T in lower case
        "2005-07-14T10:30:45z", // the Z in lower case
        "2005-07-14_10:30:45",  // another separator
        " 2005-07-14",          // blanks before
        "2005-07-14 ",          // or after
        "2005-07-14T10:30:45 ", //
        "2005-07-14T10:30:45+0200",
        "2005-07-14T10:30:45+02",
        "2005-07-14T10:30:45+2:00",
        "2005-07-14T10:30:45Z+02:00",
        "2005-07-14T10:30:45+02:00Z",
        "2005-07-14+02:00",     // a zone without a time
        "2005-07-14Z",          //
        "2005-07-14T10:30:45.", // a decimal sign without digits
        "2005-07-14T10:30.5",   // a fraction of a minute
        "2005-07-14T10:30:45.12a",
        "2005-07-14T10:30:4",
        "2005-07-14T24:00:00", // range: check_date_time's bounds
        "2005-07-14T10:60",
        "2005-07-14T10:30:60",
        "2005-13-01",
        "2005-04-31",
        "2005-02-30",
        "2005-00-10", // and no month or day 0
        "2005-07-00",
        "2005-07-14T10:30:45+12:01",
        "2005-07-14T10:30:45+13:00",
        "2005-07-14T10:30:45-14:00",
        "2005-07-14T10:30:45+02:60",
        "\xef\xbc\x92\xef\xbc\x90\xef\xbc\x90\xef\xbc\x95-07-14", // full-width digits
    };
    const exif_date_time untouched = marked_record();
    for (const char *text : refused) {
        SCOPED_TRACE(text);
        exif_date_time record = marked_record();
        // The old content would be lost if the parser cleared the buffer before it had accepted
        // the whole text.
        char subsec[8] = "keep";
        EXPECT_EQ(vx_parse_iso8601(text, &record, subsec, sizeof subsec), VX_ERR_DATE_FORMAT);
        EXPECT_EQ(std::memcmp(&record, &untouched, sizeof record), 0);
        EXPECT_STREQ(subsec, "keep");
    }
    exif_date_time record;
    // A null text and a null record are reported as a format error too; the fraction buffer is
    // optional and is null in both calls.
    EXPECT_EQ(vx_parse_iso8601(nullptr, &record, nullptr, 0), VX_ERR_DATE_FORMAT);
    EXPECT_EQ(vx_parse_iso8601("2005-07-14", nullptr, nullptr, 0), VX_ERR_DATE_FORMAT);
}

// The size includes the terminator: size 7 keeps the six digits "123456", and size 1 keeps none
// and leaves an empty string. Digits are dropped, not rounded, and the parse still succeeds.
TEST_F(Iso8601, FractionIsCutToTheBufferOrNotWanted) {
    struct cut_case {
        std::size_t size;
        const char *kept;
    };
    for (const cut_case &c : {cut_case{10, "123456789"}, cut_case{7, "123456"}, cut_case{4, "123"},
                              cut_case{2, "1"}, cut_case{1, ""}}) {
        exif_date_time record;
        char subsec[12];
        std::memset(subsec, '?', sizeof subsec);
        ASSERT_EQ(vx_parse_iso8601("2005-07-14T10:30:45.123456789", &record, subsec, c.size),
                  VX_OK);
        EXPECT_STREQ(subsec, c.kept) << c.size;
        // The buffer has 12 bytes and the largest size passed is 10, so this index stays inside
        // it.
        EXPECT_EQ(subsec[c.size], '?') << c.size; // nothing beyond the size given
    }
    exif_date_time record;
    char unused = '?';
    // A null buffer with a nonzero size and a real buffer with size 0 both mean that the fraction
    // is not wanted. With size 0 not even a terminator may be written.
    EXPECT_EQ(vx_parse_iso8601("2005-07-14T10:30:45.5", &record, nullptr, 8), VX_OK);
    EXPECT_EQ(vx_parse_iso8601("2005-07-14T10:30:45.5", &record, &unused, 0), VX_OK);
    EXPECT_EQ(unused, '?');
    EXPECT_EQ(record.second, 45);
}

// The zone stands behind 100000 digits, so reading 200 from "+02:00" shows that the parser goes on
// through the digits it doesn't store.
TEST_F(Iso8601, ReadsFractionsOfAnyLengthWithoutLimit) {
    std::string text = "2005-07-14T10:30:45." + std::string(100000, '7') + "+02:00";
    exif_date_time record;
    char subsec[4];
    ASSERT_EQ(vx_parse_iso8601(text.c_str(), &record, subsec, sizeof subsec), VX_OK);
    EXPECT_STREQ(subsec, "777");
    EXPECT_EQ(record.zone, 200);
}

TEST_F(Iso8601, WritesRecordsOfTheLibraryParse) {
    struct written_case {
        const char *text;
        int requirement;
        const char *iso;
    };
    // The second row is read year first, as 2014, July, day 5. The third has no seconds, so none
    // are written, not even as :00.
    const written_case cases[] = {
        {"2005:07:14 10:30:45", DTR_DATE, "2005-07-14T10:30:45"},
        {"14-Jul-05 10:30:15", DTR_DATE, "2014-07-05T10:30:15"},
        {"20050714 1030 -1200", DTR_DATE, "2005-07-14T10:30-12:00"},
        {"2005-07-14", DTR_DATE, "2005-07-14"},
        // A date alone under DTR_DATE_TIME is given midnight and zone +0000.
        {"2005-07-14", DTR_DATE_TIME, "2005-07-14T00:00:00+00:00"},
    };
    for (const written_case &c : cases) {
        const exif_date_time record = library_parse(c.text, c.requirement);
        char out[30];
        // A null fraction and an empty one must give the same text, without a decimal point.
        EXPECT_EQ(vx_format_iso8601(&record, nullptr, out, sizeof out), VX_OK) << c.text;
        EXPECT_STREQ(out, c.iso);
        EXPECT_EQ(vx_format_iso8601(&record, "", out, sizeof out), VX_OK) << c.text;
        EXPECT_STREQ(out, c.iso);
    }
}

// The texts are spoiled and the numbers changed, so the output can be right only if it comes from
// the numbers. The zone is hours times 100 plus minutes with a sign: -930 is written as -09:30.
TEST_F(Iso8601, WritesTheNumbersNotTheTexts) {
    exif_date_time record = library_parse("2005-07-14 10:30:45 +0530");
    std::memset(record.year_text, 'x', sizeof record.year_text); // unterminated
    std::memset(record.zone_text, 'x', sizeof record.zone_text);
    record.year = 1987;
    record.zone = -930;
    char out[40];
    ASSERT_EQ(vx_format_iso8601(&record, "25", out, sizeof out), VX_OK);
    EXPECT_STREQ(out, "1987-07-14T10:30:45.25-09:30");
}

// Each row starts from the same writable record, with zone 200, and changes one thing, so the
// result can be put down to that change.
TEST_F(Iso8601, RefusesRecordsItCannotWrite) {
    struct refused_case {
        const char *why;
        // The lambdas in the table capture nothing, which lets them convert to this plain function
        // pointer.
        void (*change)(exif_date_time &);
        const char *subsec;
        int result;
    };
    // A year2 of -1 marks a missing date and an hour of -1 a missing time. A time without a date
    // has its own error code; with both missing it is a format error. Only -1 means absent, so
    // hour -2 and second -3 are refused as values. Zone 560 fails on its 60 minutes.
    const refused_case cases[] = {
        {"no date", [](exif_date_time &r) { r.year2 = -1; }, nullptr, VX_ERR_TIME_FOR_DATE},
        {"nothing", [](exif_date_time &r) { r.year2 = r.hour = -1; }, nullptr, VX_ERR_DATE_FORMAT},
        {"year -5", [](exif_date_time &r) { r.year = -5; }, nullptr, VX_ERR_DATE_FORMAT},
        {"year 10000", [](exif_date_time &r) { r.year = 10000; }, nullptr, VX_ERR_DATE_FORMAT},
        {"month 0", [](exif_date_time &r) { r.month = 0; }, nullptr, VX_ERR_DATE_FORMAT},
        {"month 13", [](exif_date_time &r) { r.month = 13; }, nullptr, VX_ERR_DATE_FORMAT},
        {"day 0", [](exif_date_time &r) { r.day = 0; }, nullptr, VX_ERR_DATE_FORMAT},
        {"day 32", [](exif_date_time &r) { r.day = 32; }, nullptr, VX_ERR_DATE_FORMAT},
        {"hour 24", [](exif_date_time &r) { r.hour = 24; }, nullptr, VX_ERR_DATE_FORMAT},
        {"hour -2", [](exif_date_time &r) { r.hour = -2; }, nullptr, VX_ERR_DATE_FORMAT},
        {"minute -1", [](exif_date_time &r) { r.minute = -1; }, nullptr, VX_ERR_DATE_FORMAT},
        {"second 60", [](exif_date_time &r) { r.second = 60; }, nullptr, VX_ERR_DATE_FORMAT},
        {"second -3", [](exif_date_time &r) { r.second = -3; }, nullptr, VX_ERR_DATE_FORMAT},
        {"zone 1300", [](exif_date_time &r) { r.zone = 1300; }, nullptr, VX_ERR_DATE_FORMAT},
        {"zone 0560", [](exif_date_time &r) { r.zone = 560; }, nullptr, VX_ERR_DATE_FORMAT},
        {"subsec 1a", [](exif_date_time &) {}, "1a", VX_ERR_DATE_FORMAT},
        {"subsec -5", [](exif_date_time &) {}, "-5", VX_ERR_DATE_FORMAT},
        {"subsec, no second", [](exif_date_time &r) { r.second = -1; }, "5", VX_ERR_DATE_FORMAT},
        {"subsec, no time",
         [](exif_date_time &r) {
             // The zone has to go together with the hour: a zone without a time is refused by
             // itself, as the next row shows, and would hide the effect of the fraction.
             r.hour = -1;
             r.zone = DT_NO_ZONE;
         },
         "5", VX_ERR_DATE_FORMAT},
        {"zone, no time", [](exif_date_time &r) { r.hour = -1; }, nullptr, VX_ERR_DATE_FORMAT},
    };
    for (const refused_case &c : cases) {
        exif_date_time record = library_parse("2005-07-14 10:30:45 +0200");
        c.change(record);
        // The buffer starts with text so that the check below can tell an emptied buffer from an
        // untouched one. Unlike the parser, the formatter does change its output on failure.
        char out[40] = "keep";
        EXPECT_EQ(vx_format_iso8601(&record, c.subsec, out, sizeof out), c.result) << c.why;
        EXPECT_STREQ(out, "") << c.why;
    }
    char out[8] = "keep";
    EXPECT_EQ(vx_format_iso8601(nullptr, nullptr, out, sizeof out), VX_ERR_DATE_FORMAT);
    EXPECT_STREQ(out, "");
}

// The full text has 29 characters, so of the sizes 0 to 30 only 30 succeeds; 29 would hold the
// characters but not the terminator.
TEST_F(Iso8601, WritesOnlyIntoABufferLargeEnough) {
    const exif_date_time record = library_parse("2005-07-14 10:30:45 +0200");
    const std::string full = "2005-07-14T10:30:45.120+02:00";
    for (std::size_t size = 0; size <= full.size() + 1; ++size) {
        std::vector<char> out(size + 1, '?'); // one byte beyond the size given
        const int result = vx_format_iso8601(&record, "120", out.data(), size);
        if (size > full.size()) {
            EXPECT_EQ(result, VX_OK);
            EXPECT_EQ(std::string(out.data()), full);
        } else {
            EXPECT_EQ(result, VX_ERR_TEXT_TOO_LONG) << size;
            // At size 0 there is no room even for the empty string, and the guard check after the
            // branches then requires byte 0 to be untouched.
            if (size > 0) {
                EXPECT_EQ(out[0], '\0') << size;
            }
        }
        EXPECT_EQ(out[size], '?') << size;
    }
    // A null buffer counts as too small whatever size is claimed; 30 bytes would have been enough
    // for this record without a fraction.
    EXPECT_EQ(vx_format_iso8601(&record, nullptr, nullptr, 30), VX_ERR_TEXT_TOO_LONG);
}

} // namespace
