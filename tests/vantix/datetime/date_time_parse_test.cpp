// Parsing of date/time texts: every layout, the requirements, the settlement of ambiguous day
// orders, the range checks, year expansion, and texts that are no date at all.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <vantix/datetime.h>
#include <vantix/settings.h>

#include "support/global_state.hpp"

namespace {

constexpr int DT = DTR_DATE_TIME;
constexpr int DATE = DTR_DATE;
constexpr int TIME = DTR_TIME;

// Every field of a record: number'text' pairs in record order, the month name in between.
std::string dump(const exif_date_time &r) {
    char text[256];
    std::snprintf(text, sizeof text, "%d'%s' %d'%s' %d'%s' %d'%s' '%s' %d'%s' %d'%s' %d'%s' %d'%s'",
                  r.year, r.year_text, r.year2, r.year2_text, r.month, r.month_text, r.day,
                  r.day_text, r.month_name_text, r.hour, r.hour_text, r.minute, r.minute_text,
                  r.second, r.second_text, r.zone, r.zone_text);
    return text;
}

// The row that the full shape of text selects, as a caller of the parts would find it.
int row_of(const std::string &text, int requirement) {
    std::vector<char> shape(text.size() + 1);
    date_time_shape(text.c_str(), shape.data());
    return find_date_time_layout(shape.data(), requirement);
}

struct parse_case {
    std::string text;
    int requirement;
    int row;            // index in date_time_layouts, -1 for none
    int result;         // of parse_date_time
    const char *fields; // dump() of the record when result is 0
};

// The time that DTR_DATE_TIME gives a date without one.
#define MIDNIGHT " 0'00' 0'00' 0'00' 0'+0000'"
// The time fields of a record from a layout without a time.
#define NO_TIME " -1'' -1'' -1'00' 99999'+0000'"

const std::vector<parse_case> cases = {
    // Every layout, in table order.
    {"2005-Jul-14 10:30:00 +0530", DT, 0, 0,
     "2005'2005' 5'05' 7'07' 14'14' 'Jul' 10'10' 30'30' 0'00' 530'+0530'"},
    {"2005-jul-14 10:30:15", DT, 1, 0,
     "2005'2005' 5'05' 7'07' 14'14' 'jul' 10'10' 30'30' 15'15' 99999'+0000'"},
    {"2005/JUL/14 10.30 -0800", DT, 2, 0,
     "2005'2005' 5'05' 7'07' 14'14' 'JUL' 10'10' 30'30' -1'00' -800'-0800'"},
    {"2005-Dec-14 10:30", DT, 3, 0,
     "2005'2005' 5'05' 12'12' 14'14' 'Dec' 10'10' 30'30' -1'00' 99999'+0000'"},
    {"10:30:15 2005-Jul-14", DT, 4, 0,
     "2005'2005' 5'05' 7'07' 14'14' 'Jul' 10'10' 30'30' 15'15' 99999'+0000'"},
    {"10:30 2005-Jan-02", DT, 5, 0,
     "2005'2005' 5'05' 1'01' 2'02' 'Jan' 10'10' 30'30' -1'00' 99999'+0000'"},
    {"14-Jul-05 10:30:15", DT, 6, 0,
     "2014'2014' 14'14' 7'07' 5'05' 'Jul' 10'10' 30'30' 15'15' 99999'+0000'"},
    {"05-Feb-30 10:30", DT, 7, 0,
     "1930'1930' 30'30' 2'02' 5'05' 'Feb' 10'10' 30'30' -1'00' 99999'+0000'"},
    {"10:30 14-Jul-05", DT, 8, 0,
     "2014'2014' 14'14' 7'07' 5'05' 'Jul' 10'10' 30'30' -1'00' 99999'+0000'"},
    {"2005:07:14 10:30:00", DT, 9, 0,
     "2005'2005' 5'05' 7'07' 14'14' '' 10'10' 30'30' 0'00' 99999'+0000'"},
    {"2005-07-14 103000+0530", DT, 10, 0,
     "2005'2005' 5'05' 7'07' 14'14' '' 10'10' 30'30' 0'00' 530'+0530'"},
    {"2005-07-14103000-0800", DT, 11, 0,
     "2005'2005' 5'05' 7'07' 14'14' '' 10'10' 30'30' 0'00' -800'-0800'"},
    {"2005-07-14 10:30:00 +0100", DT, 12, 0,
     "2005'2005' 5'05' 7'07' 14'14' '' 10'10' 30'30' 0'00' 100'+0100'"},
    {"2005-07-14 10:30", DT, 13, 0,
     "2005'2005' 5'05' 7'07' 14'14' '' 10'10' 30'30' -1'00' 99999'+0000'"},
    {"2005-07-14 10:30 +1200", DT, 14, 0,
     "2005'2005' 5'05' 7'07' 14'14' '' 10'10' 30'30' -1'00' 1200'+1200'"},
    {"10:30:00 2005-07-14", DT, 15, 0,
     "2005'2005' 5'05' 7'07' 14'14' '' 10'10' 30'30' 0'00' 99999'+0000'"},
    {"10:30 2005/07/14", DT, 16, 0,
     "2005'2005' 5'05' 7'07' 14'14' '' 10'10' 30'30' -1'00' 99999'+0000'"},
    {"10:30:00 14.07.2005", DT, 17, 0,
     "2005'2005' 5'05' 7'07' 14'14' '' 10'10' 30'30' 0'00' 99999'+0000'"},
    {"10:30 14-07-05", DT, 18, 0,
     "2005'2005' 5'05' 7'07' 14'14' '' 10'10' 30'30' -1'00' 99999'+0000'"},
    {"05-07-14 10:30", DT, 19, 0,
     "2005'2005' 5'05' 7'07' 14'14' '' 10'10' 30'30' -1'00' 99999'+0000'"},
    {"20050714 103000 +0530", DT, 20, 0,
     "2005'2005' 5'05' 7'07' 14'14' '' 10'10' 30'30' 0'00' 530'+0530'"},
    {"20050714 103000", DT, 21, 0,
     "2005'2005' 5'05' 7'07' 14'14' '' 10'10' 30'30' 0'00' 99999'+0000'"},
    {"20050714 1030", DT, 22, 0,
     "2005'2005' 5'05' 7'07' 14'14' '' 10'10' 30'30' -1'00' 99999'+0000'"},
    {"20050714 1030 -1200", DT, 23, 0,
     "2005'2005' 5'05' 7'07' 14'14' '' 10'10' 30'30' -1'00' -1200'-1200'"},
    {"2005-07-14", DT, 24, 0, "2005'2005' 5'05' 7'07' 14'14' ''" MIDNIGHT},
    {"2005-jul-14", DT, 25, 0, "2005'2005' 5'05' 7'07' 14'14' 'jul'" MIDNIGHT},
    {"14-Jul-2005", DT, 26, 0, "2005'2005' 5'05' 7'07' 14'14' 'Jul'" MIDNIGHT},
    {"14-Jul-05", DT, 27, 0, "2014'2014' 14'14' 7'07' 5'05' 'Jul'" MIDNIGHT},
    {"14/07/2005", DT, 28, 0, "2005'2005' 5'05' 7'07' 14'14' ''" MIDNIGHT},
    {"20050714", DT, 29, 0, "2005'2005' 5'05' 7'07' 14'14' ''" MIDNIGHT},
    {"05-07-14", DT, 30, 0, "2005'2005' 5'05' 7'07' 14'14' ''" MIDNIGHT},
    {"050714", DT, 31, 0, "2005'2005' 5'05' 7'07' 14'14' ''" MIDNIGHT},
    {"12:00:00", TIME, 32, 0, "-1'' -1'' -1'' -1'' '' 12'12' 0'00' 0'00' 99999'+0000'"},
    {"10:30", TIME, 33, 0, "-1'' -1'' -1'' -1'' '' 10'10' 30'30' -1'00' 99999'+0000'"},
    {"103000", TIME, 34, 0, "-1'' -1'' -1'' -1'' '' 10'10' 30'30' 0'00' 99999'+0000'"},
    {"1030", TIME, 35, 0, "-1'' -1'' -1'' -1'' '' 10'10' 30'30' -1'00' 99999'+0000'"},
    {"103000 +0530", TIME, 36, 0, "-1'' -1'' -1'' -1'' '' 10'10' 30'30' 0'00' 530'+0530'"},
    {"1030 -1200", TIME, 37, 0, "-1'' -1'' -1'' -1'' '' 10'10' 30'30' -1'00' -1200'-1200'"},
    {"23:59:59 +0100", TIME, 38, 0, "-1'' -1'' -1'' -1'' '' 23'23' 59'59' 59'59' 100'+0100'"},
    {"10:30 -0500", TIME, 39, 0, "-1'' -1'' -1'' -1'' '' 10'10' 30'30' -1'00' -500'-0500'"},
    {"103000+0530", TIME, 40, 0, "-1'' -1'' -1'' -1'' '' 10'10' 30'30' 0'00' 530'+0530'"},
    {"1030-0800", TIME, 41, 0, "-1'' -1'' -1'' -1'' '' 10'10' 30'30' -1'00' -800'-0800'"},
    {"10:30:00+0530", TIME, 42, 0, "-1'' -1'' -1'' -1'' '' 10'10' 30'30' 0'00' 530'+0530'"},
    {"10:30+0530", TIME, 43, 0, "-1'' -1'' -1'' -1'' '' 10'10' 30'30' -1'00' 530'+0530'"},

    // The three shapes that stand twice, under each requirement: the date reading first.
    {"12:00:00", DT, 30, 0, "2012'2012' 12'12' 0'00' 0'00' ''" MIDNIGHT},
    {"12:00:00", DATE, 30, 0, "2012'2012' 12'12' 0'00' 0'00' ''" NO_TIME},
    {"103000", DT, 31, 18, nullptr}, // yyMMDD: month 30
    {"050714", DATE, 31, 0, "2005'2005' 5'05' 7'07' 14'14' ''" NO_TIME},
    {"050714", TIME, 34, 0, "-1'' -1'' -1'' -1'' '' 5'05' 7'07' 14'14' 99999'+0000'"},
    {"10:30+0530", DT, 28, 18, nullptr}, // DD-MM-YYYY: month 30
    {"10:30+0530", DATE, 28, 18, nullptr},
    {"14/07/2005", DATE, 28, 0, "2005'2005' 5'05' 7'07' 14'14' ''" NO_TIME},
    {"14-07-2005", TIME, 43, 18, nullptr}, // hh-mmZzzzz: zone -2005
    {"14/07/2005", TIME, 43, 0, "-1'' -1'' -1'' -1'' '' 14'14' 7'07' -1'00' 0'/2005'"},

    // Requirements: a time alone, a date alone, and what each requirement refuses.
    {"10:30", DT, 33, 51, nullptr},
    {"1030", DT, 35, 51, nullptr},
    {"10:30", DATE, -1, 18, nullptr},
    {"2005-07-14", TIME, -1, 18, nullptr},
    {"2005-07-14", DATE, 24, 0, "2005'2005' 5'05' 7'07' 14'14' ''" NO_TIME},
    {"2005-07-14 10:30:00", TIME, 9, 0,
     "2005'2005' 5'05' 7'07' 14'14' '' 10'10' 30'30' 0'00' 99999'+0000'"},
    {"25:00", DT, 33, 18, nullptr}, // the range check comes before the refusal

    // Day order without a four-digit year: a day too large for the month trades with the year.
    {"05-02-30", DT, 30, 0, "1930'1930' 30'30' 2'02' 5'05' ''" MIDNIGHT},
    {"05-02-29", DT, 30, 0, "2005'2005' 5'05' 2'02' 29'29' ''" MIDNIGHT},
    {"05-Feb-30", DT, 27, 0, "1930'1930' 30'30' 2'02' 5'05' 'Feb'" MIDNIGHT},
    {"10:30 30-02-05", DT, 18, 0,
     "1930'1930' 30'30' 2'02' 5'05' '' 10'10' 30'30' -1'00' 99999'+0000'"},
    {"00-00-07", DT, 30, 0, "2007'2007' 7'07' 0'00' 0'00' ''" MIDNIGHT}, // month 0 has 0 days
    {"30-00-05", DT, 30, 18, nullptr}, // traded to day 30 of month 0
    {"05-13-31", DT, 30, 18, nullptr}, // month 13: no trade, then the month check
    {"05-04-32", DT, 30, 0, "1932'1932' 32'32' 4'04' 5'05' ''" MIDNIGHT},
    {"45-04-32", DT, 30, 18, nullptr}, // traded to day 45, still too large

    // Day order with a four-digit year: DDMMYYYY where the month place holds 19 or 20.
    {"31122005", DT, 29, 0, "2005'2005' 5'05' 12'12' 31'31' ''" MIDNIGHT},
    {"14072005 103000", DT, 21, 0,
     "2005'2005' 5'05' 7'07' 14'14' '' 10'10' 30'30' 0'00' 99999'+0000'"},
    {"01011999", DT, 29, 0, "1999'1999' 99'99' 1'01' 1'01' ''" MIDNIGHT},
    {"19991231", DT, 29, 0, "1999'1999' 99'99' 12'12' 31'31' ''" MIDNIGHT},
    {"21050714", DT, 29, 0, "2105'2105' 5'05' 7'07' 14'14' ''" MIDNIGHT}, // month 07: stands
    {"20122005", DT, 29, 18, nullptr}, // begins with 20: stays year-first, month 20
    {"12312005", DT, 29, 18, nullptr}, // reread: month 31

    // Two-digit years: 00-19 are 2000-2019, 20-99 are 1920-1999.
    {"00-01-01", DATE, 30, 0, "2000'2000' 0'00' 1'01' 1'01' ''" NO_TIME},
    {"19-07-14", DATE, 30, 0, "2019'2019' 19'19' 7'07' 14'14' ''" NO_TIME},
    {"20-07-14", DATE, 30, 0, "1920'1920' 20'20' 7'07' 14'14' ''" NO_TIME},
    {"99-12-31", DATE, 30, 0, "1999'1999' 99'99' 12'12' 31'31' ''" NO_TIME},

    // Range checks at their boundaries; no lower bounds.
    {"2005-07-00", DATE, 24, 0, "2005'2005' 5'05' 7'07' 0'00' ''" NO_TIME},
    {"2005-00-00", DATE, 24, 0, "2005'2005' 5'05' 0'00' 0'00' ''" NO_TIME},
    {"2005-00-01", DATE, 24, 18, nullptr},
    {"2005-12-31", DATE, 24, 0, "2005'2005' 5'05' 12'12' 31'31' ''" NO_TIME},
    {"2005-13-01", DATE, 24, 18, nullptr},
    {"2005-04-30", DATE, 24, 0, "2005'2005' 5'05' 4'04' 30'30' ''" NO_TIME},
    {"2005-04-31", DATE, 24, 18, nullptr},
    {"20050229", DATE, 29, 0, "2005'2005' 5'05' 2'02' 29'29' ''" NO_TIME},
    {"20050230", DATE, 29, 18, nullptr},
    {"23:59:59", TIME, 32, 0, "-1'' -1'' -1'' -1'' '' 23'23' 59'59' 59'59' 99999'+0000'"},
    {"00:00:00", TIME, 32, 0, "-1'' -1'' -1'' -1'' '' 0'00' 0'00' 0'00' 99999'+0000'"},
    {"24:00:00", TIME, 32, 18, nullptr},
    {"10:60:00", TIME, 32, 18, nullptr},
    {"10:30:60", TIME, 32, 18, nullptr},
    {"1030 +1200", TIME, 37, 0, "-1'' -1'' -1'' -1'' '' 10'10' 30'30' -1'00' 1200'+1200'"},
    {"1030 +1201", TIME, 37, 18, nullptr},
    {"1030 -1201", TIME, 37, 18, nullptr},
    {"1030 +1300", TIME, 37, 18, nullptr},
    {"2005-07-14 10:30:00 +1201", DT, 12, 18, nullptr},

    // A zone that begins with another separator reads as 0 and is kept as typed.
    {"103000 :0530", TIME, 36, 0, "-1'' -1'' -1'' -1'' '' 10'10' 30'30' 0'00' 0':0530'"},
    {"1030/0800", TIME, 41, 0, "-1'' -1'' -1'' -1'' '' 10'10' 30'30' -1'00' 0'/0800'"},

    // Month names: any case, and an unknown one fails.
    {"2005-SEP-01", DATE, 25, 0, "2005'2005' 5'05' 9'09' 1'01' 'SEP'" NO_TIME},
    {"14-APR-2005", DT, 26, 0, "2005'2005' 5'05' 4'04' 14'14' 'APR'" MIDNIGHT}, // 'A': a letter
    {"14-apr-2005", DT, 26, 0, "2005'2005' 5'05' 4'04' 14'14' 'apr'" MIDNIGHT},
    {"2005-Foo-14 10:30", DT, 3, 18, nullptr},
    {"14-Sep-2005", TIME, -1, 18, nullptr},

    // Trailing separators and spaces are no part of the shape.
    {"2005-07-14 10:30:00 ", DT, 9, 0,
     "2005'2005' 5'05' 7'07' 14'14' '' 10'10' 30'30' 0'00' 99999'+0000'"},
    {"2005-07-14 10:30:", DT, 13, 0,
     "2005'2005' 5'05' 7'07' 14'14' '' 10'10' 30'30' -1'00' 99999'+0000'"},
    {"2005-07-14" + std::string(10000, ' '), DATE, 24, 0,
     "2005'2005' 5'05' 7'07' 14'14' ''" NO_TIME},
    {"10:30 - : /", TIME, 33, 0, "-1'' -1'' -1'' -1'' '' 10'10' 30'30' -1'00' 99999'+0000'"},

    // No date at all.
    {"", DT, -1, 18, nullptr},
    {"", TIME, -1, 18, nullptr},
    {" -:", DT, -1, 18, nullptr},
    {"2005-07-14T10:30:00", DT, -1, 18, nullptr},
    {"2005-07-14\t10:30:00", DT, -1, 18, nullptr},
    {"2005-07-14\t", DT, -1, 18, nullptr},
    {"2005,07,14", DATE, -1, 18, nullptr},
    {"10:30\xc2\xa0", TIME, -1, 18, nullptr},
    {"\xff"
     "2005-07-14",
     DATE, -1, 18, nullptr},
    {std::string(10000, '9'), DT, -1, 18, nullptr},
    {std::string(10000, 'x'), TIME, -1, 18, nullptr},
    {"2005-07-14 10:30:00 +0530 1", DT, -1, 18, nullptr},
    {"2005-07-14 " + std::string(9990, '\t'), DATE, -1, 18, nullptr},
};

void PrintTo(const parse_case &c, std::ostream *os) {
    *os << '"' << (c.text.size() > 40 ? c.text.substr(0, 40) + "..." : c.text)
        << "\" under requirement " << c.requirement;
}

class DateTimeParse : public vxtest::fresh_settings,
                      public testing::WithParamInterface<parse_case> {};

TEST_P(DateTimeParse, GivesTheExpectedRowResultAndFields) {
    const parse_case &c = GetParam();
    EXPECT_EQ(row_of(c.text, c.requirement), c.row);

    // An exactly sized copy, so a read past the terminator is caught by the sanitizer.
    std::vector<char> text(c.text.size() + 1, '\0');
    std::copy(c.text.begin(), c.text.end(), text.begin());
    exif_date_time record;
    ASSERT_EQ(parse_date_time(text.data(), &record, c.requirement), c.result);
    if (c.result == 0) {
        EXPECT_EQ(dump(record), c.fields);
    }
}

std::string case_name(const testing::TestParamInfo<parse_case> &info) {
    return "case" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Texts, DateTimeParse, testing::ValuesIn(cases), case_name);

TEST(DateTimeParseCases, ExerciseEveryLayoutRow) {
    std::set<int> rows;
    for (const parse_case &c : cases)
        if (c.result == 0) rows.insert(c.row);
    for (int i = 0; date_time_layouts[i].pattern != nullptr; ++i) {
        EXPECT_TRUE(rows.count(i)) << "row " << i << " \"" << date_time_layouts[i].pattern << '"';
    }
}

} // namespace
