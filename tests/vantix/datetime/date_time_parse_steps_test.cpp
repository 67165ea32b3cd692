// The steps of date/time parsing called on their own: lookup, extraction, day-order settlement,
// range checks and the field swap, with their internal-error paths.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <vantix/errors.h>
#include <vantix/datetime.h>
#include <vantix/settings.h>

#include "support/global_state.hpp"
#include "support/message_capture.hpp"

namespace {

// Calls the parsing steps one at a time and checks the result code, the record left behind and any
// message. Lookup turns a shape and a requirement into a row number, extraction uses such a row to
// fill a record from a text, and day-order settlement and the range checks work on a filled
// record. The helpers build records directly, so these last steps can be given values that no text
// needs to produce. Messages are collected by message_capture, except where a step ends the
// process: there the exit tests match what the child process wrote to stderr.
class DateTimeSteps : public vxtest::fresh_settings {
  protected:
    // A record as a parse leaves it for a date without a time.
    static exif_date_time date(int32_t year, int32_t year2, int32_t month, int32_t day) {
        // This leaves the texts empty, but absent numbers must still be set to -1, because 0 is a
        // real hour, minute and second.
        exif_date_time r{};
        r.year = year;
        r.year2 = year2;
        r.month = month;
        r.day = day;
        r.hour = r.minute = r.second = -1;
        r.zone = DT_NO_ZONE;
        return r;
    }
    static exif_date_time nothing() { return date(-1, -1, -1, -1); }
};

// ---- lookup ------------------------------------------------------------------------------

TEST_F(DateTimeSteps, LookupTakesTheFirstRowThatMeetsTheRequirement) {
    // A date without a time is enough for DTR_DATE_TIME, so the date row comes first here as well;
    // only DTR_TIME passes over it to row 32.
    EXPECT_EQ(find_date_time_layout("99-99-99", DTR_DATE_TIME), 30);
    EXPECT_EQ(find_date_time_layout("99-99-99", DTR_DATE), 30);
    EXPECT_EQ(find_date_time_layout("99-99-99", DTR_TIME), 32);
    // A row holding both a date and a time also meets a requirement for the time alone.
    EXPECT_EQ(find_date_time_layout("9999-99-99 99-99-99", DTR_TIME), 9);
}

TEST_F(DateTimeSteps, LookupComparesWholeShapesCaseSensitively) {
    EXPECT_EQ(find_date_time_layout("9999-xxx-99", DTR_DATE), -1);
    EXPECT_EQ(find_date_time_layout("9999-99-99 ", DTR_DATE), -1);
    EXPECT_EQ(find_date_time_layout("9999-99-9", DTR_DATE), -1);
    EXPECT_EQ(find_date_time_layout("", DTR_DATE_TIME), -1);
}

TEST_F(DateTimeSteps, UnknownRequirementIsReportedAndFindsNothing) {
    vxtest::message_capture messages;
    EXPECT_EQ(find_date_time_layout("9999-99-99", 3), -1);
    EXPECT_EQ(messages.kinds(), "internal");
    // take() empties the capture, so the next kinds() lists only what the next call reports;
    // without it the list would grow to "internal internal".
    EXPECT_EQ(messages.take(), "Internal Error: Unknown date/time requirement 3\n");

    exif_date_time record;
    EXPECT_EQ(parse_date_time("2005-07-14", &record, -1), VX_ERR_DATE_FORMAT);
    EXPECT_EQ(messages.kinds(), "internal");
    EXPECT_EQ(messages.take(), "Internal Error: Unknown date/time requirement -1\n");

    // Also for a text that is no date: the requirement is looked at first.
    EXPECT_EQ(parse_date_time("no date\t", &record, 7), VX_ERR_DATE_FORMAT);
    EXPECT_EQ(messages.kinds(), "internal");
    EXPECT_EQ(messages.take(), "Internal Error: Unknown date/time requirement 7\n");
}

TEST_F(DateTimeSteps, QuietSilencesTheUnknownRequirementButNotItsResult) {
    global_options.quiet = 1;
    exif_date_time record;
    vxtest::message_capture messages;
    EXPECT_EQ(find_date_time_layout("9999-99-99", 3), -1);
    EXPECT_EQ(parse_date_time("2005-07-14", &record, 3), VX_ERR_DATE_FORMAT);
    EXPECT_EQ(messages.text(), "");
}

TEST_F(DateTimeSteps, OrdinaryFailuresPrintNothing) {
    exif_date_time record;
    vxtest::message_capture messages;
    EXPECT_EQ(parse_date_time("2005-13-01", &record, DTR_DATE), VX_ERR_DATE_FORMAT);
    // A time where a date is needed has an error code of its own, while the reverse case, a date
    // without a time, is accepted.
    EXPECT_EQ(parse_date_time("10:30", &record, DTR_DATE_TIME), VX_ERR_TIME_FOR_DATE);
    EXPECT_EQ(parse_date_time("2005-Foo-01", &record, DTR_DATE), VX_ERR_DATE_FORMAT);
    EXPECT_EQ(messages.text(), "");
}

// ---- extraction --------------------------------------------------------------------------

TEST_F(DateTimeSteps, UnknownMonthNameFailsButTheTimeIsStillRead) {
    exif_date_time r;
    // Row 3 splits the text into 2005, Foo, 14, 10 and 30. The failed month lookup sets the result
    // but does not stop the reading, so the fields after the name are filled, and the missing
    // second and zone get their default texts.
    EXPECT_EQ(extract_date_time_fields("2005-Foo-14 10:30", 3, &r), VX_ERR_DATE_FORMAT);
    EXPECT_EQ(r.month, -1);
    EXPECT_STREQ(r.month_text, "");
    EXPECT_STREQ(r.month_name_text, "Foo");
    EXPECT_EQ(r.day, 14);
    EXPECT_EQ(r.hour, 10);
    EXPECT_EQ(r.minute, 30);
    EXPECT_STREQ(r.second_text, "00");
    EXPECT_STREQ(r.zone_text, "+0000");
}

TEST_F(DateTimeSteps, ExtractionResetsTheRecordFirst) {
    exif_date_time r;
    // No field holds its reset value or a terminator after this, so the checks below pass only if
    // extraction sets the fields itself.
    std::memset(&r, 'z', sizeof r);
    ASSERT_EQ(extract_date_time_fields("10:30", 33, &r), VX_OK);
    EXPECT_EQ(r.year, -1);
    EXPECT_STREQ(r.year_text, "");
    EXPECT_EQ(r.year2, -1);
    EXPECT_STREQ(r.year2_text, "");
    EXPECT_EQ(r.month, -1);
    EXPECT_STREQ(r.month_text, "");
    EXPECT_EQ(r.day, -1);
    EXPECT_STREQ(r.day_text, "");
    EXPECT_STREQ(r.month_name_text, "");
    // The number of an absent second stays -1; the default "00" seen with row 3 above goes into
    // the text alone.
    EXPECT_EQ(r.second, -1);
    EXPECT_EQ(r.zone, DT_NO_ZONE);
}

TEST_F(DateTimeSteps, ExtractionNeverReadsPastAShortText) {
    // Exactly sized heap copies: a read past the terminator would be caught by the sanitizer.
    for (const std::string text : {"", "2005", "2005-Jul-14 10:30:00 +053"}) {
        std::vector<char> copy(text.size() + 1, '\0');
        std::copy(text.begin(), text.end(), copy.begin());
        exif_date_time r;
        // Row 0 needs 26 characters: its zone starts at 21 and takes five. The longest text here
        // has 25, one too few.
        EXPECT_EQ(extract_date_time_fields(copy.data(), 0, &r), VX_ERR_DATE_FORMAT) << text;
        // Nothing is filled in part: the year stays absent even where "2005" could have been read.
        EXPECT_EQ(r.year, -1);
    }
}

TEST_F(DateTimeSteps, ExtractionRefusesRowsOutsideTheTable) {
    exif_date_time r;
    EXPECT_EQ(extract_date_time_fields("2005-07-14", -1, &r), VX_ERR_DATE_FORMAT);
    // Row 43 is the last with a pattern; 44 is the null row that ends the table.
    EXPECT_EQ(extract_date_time_fields("2005-07-14", 44, &r), VX_ERR_DATE_FORMAT);
    // The record was never initialised, so this shows that it is reset even when the row is
    // refused.
    EXPECT_EQ(r.zone, DT_NO_ZONE);
}

// ---- day order ---------------------------------------------------------------------------

TEST_F(DateTimeSteps, UnknownAmbiguityKindEndsTheProcess) {
    exif_date_time r = date(-1, 5, 2, 30);
    // The statement runs in a child process, so the test itself survives the exit and can compare
    // the status and the message.
    EXPECT_EXIT(resolve_date_ambiguity(&r, 1), testing::ExitedWithCode(255),
                "^Internal Error: Unexpected ambiguity type 1 in date/time processing\n$");
    // AMB_NONE is refused too, so the function may be called only for layouts that are ambiguous.
    EXPECT_EXIT(resolve_date_ambiguity(&r, AMB_NONE), testing::ExitedWithCode(255),
                "^Internal Error: Unexpected ambiguity type 0 in date/time processing\n$");
}

TEST_F(DateTimeSteps, QuietSilencesTheAmbiguityStopButStillStops) {
    exif_date_time r = date(-1, 5, 2, 30);
    // The option is set inside the statement, and so changes only the child process.
    EXPECT_EXIT(
        {
            global_options.quiet = 1;
            resolve_date_ambiguity(&r, -3);
        },
        testing::ExitedWithCode(255), testing::IsEmpty());
}

TEST_F(DateTimeSteps, ShortYearLeavesMonthsOutsideTheTableAlone) {
    // Day 40 fits no month, yet day and short year keep their places: months -1 and 13 have no row
    // in month_table to give a number of days.
    exif_date_time r = date(-1, 5, -1, 40);
    resolve_date_ambiguity(&r, AMB_DAY_ORDER);
    EXPECT_EQ(r.day, 40);
    EXPECT_EQ(r.year2, 5);
    r = date(-1, 5, 13, 40);
    resolve_date_ambiguity(&r, AMB_DAY_ORDER);
    EXPECT_EQ(r.day, 40);
}

// ---- range checks ------------------------------------------------------------------------

TEST_F(DateTimeSteps, ChecksOnlyThePresentParts) {
    exif_date_time r = nothing();
    r.month = 99;  // ignored: no date
    r.minute = 99; // ignored: no time
    EXPECT_EQ(check_date_time(&r), VX_OK);

    r = nothing();
    r.hour = 10;
    r.minute = 30;
    EXPECT_EQ(check_date_time(&r), VX_OK); // absent second passes
    // A second that is present must be below 60, so a leap second does not pass.
    r.second = 60;
    EXPECT_EQ(check_date_time(&r), VX_ERR_DATE_FORMAT);
}

TEST_F(DateTimeSteps, HasNoLowerBoundsExceptForAMonthWithoutARow) {
    // Day -7, hour -5 and minute -5 all pass, so a caller cannot rely on this check to catch
    // negative parts.
    exif_date_time r = date(-1, 5, 3, -7);
    r.hour = -5;
    r.minute = -5;
    // The zone does have a lowest value: -1200 passes and -1201 fails.
    r.zone = -1200;
    EXPECT_EQ(check_date_time(&r), VX_OK);
    r.zone = -1201;
    EXPECT_EQ(check_date_time(&r), VX_ERR_DATE_FORMAT);

    // Year and day are present this time, so the month counts, unlike the 99 ignored in the test
    // above; -1 has no row to check the day against.
    r = date(-1, 5, -1, -7);
    EXPECT_EQ(check_date_time(&r), VX_ERR_DATE_FORMAT);
}

// ---- swap --------------------------------------------------------------------------------

TEST_F(DateTimeSteps, SwapExchangesNumbersAndTextsOfAnyLengthUpToFour) {
    int32_t a = 2005, b = 7;
    // Five bytes hold the longest text that is swapped whole, four characters and the NUL.
    char a_text[5] = "2005", b_text[5] = "7";
    swap_date_time_field(&a, a_text, &b, b_text);
    EXPECT_EQ(a, 7);
    EXPECT_STREQ(a_text, "7");
    EXPECT_EQ(b, 2005);
    EXPECT_STREQ(b_text, "2005");

    char empty[5] = "";
    // a_text holds "7" from the first swap; an empty text is exchanged like any other and leaves
    // it empty.
    swap_date_time_field(&a, a_text, &b, empty);
    EXPECT_STREQ(a_text, "");
    EXPECT_STREQ(empty, "7");
}

TEST_F(DateTimeSteps, SwapCutsLongerTextsToFourCharacters) {
    int32_t a = 1, b = 2;
    char a_text[8] = "123456", b_text[8] = "ab";
    // Of "123456" only "1234" reaches b_text and the "56" is lost, so the swap suits only fields
    // of up to four characters.
    swap_date_time_field(&a, a_text, &b, b_text);
    EXPECT_STREQ(a_text, "ab");
    EXPECT_STREQ(b_text, "1234");
}

} // namespace
