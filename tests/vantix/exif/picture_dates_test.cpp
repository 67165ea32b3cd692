// The picture's dates from small EXIF blocks built here: each kind with its sub-seconds and
// zone offset, the record as the library's parse fills it, unset clocks, malformed values
// and companions, the IFD each tag is looked for in.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <vantix/alloc.h>
#include <vantix/datetime.h>
#include <vantix/errors.h>
#include <vantix/vx_datetime.h>
#include <vantix/vx_exif.h>

#include "support/global_state.hpp"
#include "support/message_capture.hpp"
#include "tiff_builder.hpp"

namespace {

using vxtest::bytes;
using vxtest::tiff;
using vxtest::tiff_value;

// Builds small EXIF blocks with the tiff builder, parses them, asks vx_exif_date for one kind of
// date and compares its result code, ISO 8601 text and sub-seconds with literals. A block travels
// through parsed and read_date, and expect_read does the comparing; read_block joins the first two
// where one read is enough. The fixture compares the library's block count before and after a
// test, so a parse handle must be gone before TearDown, which holds while parsed objects are
// locals. A test that checks warnings must have its message_capture alive before the date is read,
// because that is when companions are judged.
constexpr uint16_t date_time = 0x0132, original = 0x9003, digitized = 0x9004;
constexpr uint16_t offset_time = 0x9010, offset_original = 0x9011, offset_digitized = 0x9012;
constexpr uint16_t subsec_time = 0x9290, subsec_original = 0x9291, subsec_digitized = 0x9292;

// A parsed block, freed at the end of the test.
struct parsed {
    // Null until the parse sets it, so that the destructor does not pass on an indeterminate
    // pointer after a parse that failed without writing it.
    vx_exif *exif = nullptr;
    // The encoded bytes are a local that dies when the constructor returns, before a date is read.
    // The tests therefore lean on the handle not needing its input after the parse.
    explicit parsed(tiff &t) {
        const bytes block = t.block();
        // EXPECT rather than ASSERT, whose return statement does not compile in a constructor. A
        // failed parse is recorded and the test goes on.
        EXPECT_EQ(vx_exif_parse(block.data(), block.size(), &exif), VX_OK);
    }
    ~parsed() { vx_exif_free(exif); }
    // A copy would hold the same handle, and the two destructors would free it twice.
    parsed(const parsed &) = delete;
    parsed &operator=(const parsed &) = delete;
};

// What vx_exif_date gave: its result, then the date in ISO 8601 and the sub-seconds.
struct date_read {
    int result;
    // Empty when the result is not VX_OK.
    std::string iso;
    // Empty after a failure and also for a date without a fraction; result tells the two apart.
    std::string subsec;
};

// Returns early on failure, because date and subsec are uninitialised here and a failing
// vx_exif_date leaves them so. The 16 bytes of subsec hold 15 digits and the NUL, which is where
// the fifteen sevens in SubSecondsAreTakenOrLeftOut come from.
date_read read_date(const vx_exif *exif, unsigned kind) {
    exif_date_time date;
    char subsec[16];
    const int result = vx_exif_date(exif, kind, &date, subsec, sizeof subsec);
    if (result != VX_OK) return {result, "", ""};
    // Room for 19 characters of date and time, a point and 15 digits, 35 in all, with the NUL. A
    // zone offset beside so long a fraction would bring it to 42 bytes, so a case with both needs
    // a larger buffer.
    char iso[40];
    // The fraction goes in beside the record, which has no field for it.
    EXPECT_EQ(vx_format_iso8601(&date, subsec, iso, sizeof iso), VX_OK);
    return {result, iso, subsec};
}

// The handle is freed on return; the result stays valid because date_read owns its strings.
date_read read_block(tiff &t, unsigned kind = VX_DATE_ORIGINAL) {
    const parsed p(t);
    return read_date(p.exif, kind);
}

// Leaving subsec out does not skip that check: it demands that no fraction was given. A failed
// comparison does not stop the others, so one run shows whatever differs.
void expect_read(const date_read &got, int result, const std::string &iso,
                 const std::string &subsec = "") {
    EXPECT_EQ(got.result, result);
    EXPECT_EQ(got.iso, iso);
    EXPECT_EQ(got.subsec, subsec);
}

// Every field of a record: number'text' pairs in record order, the month name in between.
std::string dump(const exif_date_time &r) {
    // Two records are compared through this text rather than by memcmp, which would also see
    // padding and whatever lies behind the NUL of a text field. The quotes keep an empty text
    // visible. A record that outgrew the buffer would be cut, and differences past the cut would
    // be lost.
    char text[256];
    std::snprintf(text, sizeof text, "%d'%s' %d'%s' %d'%s' %d'%s' '%s' %d'%s' %d'%s' %d'%s' %d'%s'",
                  r.year, r.year_text, r.year2, r.year2_text, r.month, r.month_text, r.day,
                  r.day_text, r.month_name_text, r.hour, r.hour_text, r.minute, r.minute_text,
                  r.second, r.second_text, r.zone, r.zone_text);
    return text;
}

class ExifPictureDates : public vxtest::fresh_settings {
  protected:
    // Taken while the fixture is constructed, which googletest does anew for each test, before the
    // body runs.
    std::uint32_t blocks_before = exif_alloc_count();
    // The count is compared before the base class tears down, so that nothing done there can shift
    // it.
    void TearDown() override {
        EXPECT_EQ(exif_alloc_count(), blocks_before) << "blocks left behind";
        vxtest::fresh_settings::TearDown();
    }
};

// The parameter is the byte order handed to tiff: true writes big-endian blocks, false
// little-endian ones.
class ExifPictureDatesByteOrder : public ExifPictureDates,
                                  public testing::WithParamInterface<bool> {};

// The three dates differ in time, fraction and offset, so a companion taken from the wrong kind
// shows in the text. The fractions also show that digits are kept as written: 120 does not shrink
// to 12, and 000 still prints as .000.
TEST_P(ExifPictureDatesByteOrder, EachKindWithItsOwnCompanions) {
    // Stands before the parse, so the empty text expected at the end covers parsing as well as the
    // three reads.
    vxtest::message_capture messages;
    tiff t(GetParam());
    // The modification date stands in IFD0 but its sub-seconds and offset in the EXIF IFD, so
    // reading that kind has to join values from both.
    t.add(VX_IFD_0, date_time, vxtest::ascii("2024:03:04 05:06:07"))
        .add(VX_IFD_EXIF, original, vxtest::ascii("2005:07:14 10:30:45"))
        .add(VX_IFD_EXIF, digitized, vxtest::ascii("2005:07:14 10:31:00"))
        .add(VX_IFD_EXIF, offset_time, vxtest::ascii("-08:00"))
        .add(VX_IFD_EXIF, offset_original, vxtest::ascii("+02:00"))
        .add(VX_IFD_EXIF, offset_digitized, vxtest::ascii("+05:30"))
        .add(VX_IFD_EXIF, subsec_time, vxtest::ascii("5"))
        .add(VX_IFD_EXIF, subsec_original, vxtest::ascii("120"))
        .add(VX_IFD_EXIF, subsec_digitized, vxtest::ascii("000"));
    const parsed p(t);
    expect_read(read_date(p.exif, VX_DATE_ORIGINAL), VX_OK, "2005-07-14T10:30:45.120+02:00", "120");
    expect_read(read_date(p.exif, VX_DATE_DIGITIZED), VX_OK, "2005-07-14T10:31:00.000+05:30",
                "000");
    expect_read(read_date(p.exif, VX_DATE_MODIFIED), VX_OK, "2024-03-04T05:06:07.5-08:00", "5");
    EXPECT_EQ(messages.text(), "");
}

INSTANTIATE_TEST_SUITE_P(BothOrders, ExifPictureDatesByteOrder, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) {
                             // The two letters that open a TIFF block in that order, used as the
                             // suffix of the test's name.
                             return std::string(info.param ? "MM" : "II");
                         });

// The expected record comes from parse_date_time, given the same text with the offset appended and
// its colon dropped: -03:30 becomes " -0330". The zone number is hours and minutes written as
// decimal digits, so it is -330 and not the -210 that minutes would give.
TEST_F(ExifPictureDates, RecordIsTheLibraryParseOfTheTextWithTheZone) {
    tiff t(false);
    t.add(VX_IFD_EXIF, original, vxtest::ascii("2005:07:14 10:30:45"))
        .add(VX_IFD_EXIF, offset_original, vxtest::ascii("-03:30"));
    const parsed p(t);
    exif_date_time date, expected;
    // ASSERT, because date has no defined content to dump if the call fails. Null and 0 say that
    // the sub-seconds are not wanted.
    ASSERT_EQ(vx_exif_date(p.exif, VX_DATE_ORIGINAL, &date, nullptr, 0), VX_OK);
    ASSERT_EQ(parse_date_time("2005:07:14 10:30:45 -0330", &expected, DTR_DATE), VX_OK);
    EXPECT_EQ(dump(date), dump(expected));
    EXPECT_EQ(date.zone, -330);
    EXPECT_STREQ(date.zone_text, "-0330");

    // Without an offset the zone is absent, as the parse leaves it.
    tiff bare(false);
    bare.add(VX_IFD_EXIF, original, vxtest::ascii("2005:07:14 10:30:45"));
    const parsed q(bare);
    ASSERT_EQ(vx_exif_date(q.exif, VX_DATE_ORIGINAL, &date, nullptr, 0), VX_OK);
    ASSERT_EQ(parse_date_time("2005:07:14 10:30:45", &expected, DTR_DATE), VX_OK);
    EXPECT_EQ(dump(date), dump(expected));
    // Absence has a value of its own because 0 is taken: an offset of +00:00 is a known zone and
    // is printed.
    EXPECT_EQ(date.zone, DT_NO_ZONE);
}

// For a row that fails, iso is "" and is compared all the same, since read_date returns empty text
// then.
struct value_case {
    const char *what;
    tiff_value value;
    int result;
    const char *iso;
};

// Copies by length, so NULs inside the text survive and no terminator is added; the value holds
// exactly these bytes.
bytes text_bytes(const std::string &text) {
    return bytes(text.begin(), text.end());
}

// The rows separate three refusals: VX_ERR_NO_METADATA for a clock that was not set,
// VX_ERR_DATE_FORMAT for text that is not a date in the EXIF form, and VX_ERR_INVALID_VALUE for a
// tag whose type is not text, even when its bytes spell a good date.
TEST_F(ExifPictureDates, DateValuesAsCamerasWriteThem) {
    // The row with bytes after its NUL gives std::string a length of 23: 19 characters, the NUL
    // and three more. Without the length the string would end at the NUL and the row would repeat
    // the first one.
    const value_case cases[] = {
        {"the EXIF form", vxtest::ascii("2005:07:14 10:30:45"), VX_OK,
         "2005-07-14T10:30:45.25+02:00"},
        {"without its NUL", vxtest::ascii("2005:07:14 10:30:45", false), VX_OK,
         "2005-07-14T10:30:45.25+02:00"},
        {"trailing blanks", vxtest::ascii("2005:07:14 10:30:45    "), VX_OK,
         "2005-07-14T10:30:45.25+02:00"},
        {"bytes after its NUL",
         vxtest::raw_bytes(VX_TYPE_ASCII, text_bytes(std::string("2005:07:14 10:30:45\0xyz", 23))),
         VX_OK, "2005-07-14T10:30:45.25+02:00"},
        {"UTF-8", vxtest::raw_bytes(VX_TYPE_UTF8, text_bytes("2005:07:14 10:30:45")), VX_OK,
         "2005-07-14T10:30:45.25+02:00"},
        // The offset tag says more than a zone in the text.
        {"a zone in the text", vxtest::ascii("2005:07:14 10:30:45 +0100"), VX_OK,
         "2005-07-14T10:30:45.25+02:00"},
        // The companions come with a time, and the fraction with its seconds.
        {"a date alone", vxtest::ascii("2005:07:14"), VX_OK, "2005-07-14"},
        {"no seconds", vxtest::ascii("2005:07:14 10:30"), VX_OK, "2005-07-14T10:30+02:00"},
        // an unset clock
        {"empty", vxtest::ascii(""), VX_ERR_NO_METADATA, ""},
        {"no bytes at all", vxtest::raw_bytes(VX_TYPE_ASCII, {}), VX_ERR_NO_METADATA, ""},
        {"zeros", vxtest::ascii("0000:00:00 00:00:00"), VX_ERR_NO_METADATA, ""},
        {"blanks", vxtest::ascii("                   "), VX_ERR_NO_METADATA, ""},
        {"blanks and colons", vxtest::ascii("    :  :     :  :  "), VX_ERR_NO_METADATA, ""},
        {"only NULs", vxtest::raw_bytes(VX_TYPE_ASCII, bytes(20, 0)), VX_ERR_NO_METADATA, ""},
        {"a time, date zero", vxtest::ascii("0000:00:00 10:30:00"), VX_ERR_NO_METADATA, ""},
        // no date
        {"month 13", vxtest::ascii("2005:13:14 10:30:45"), VX_ERR_DATE_FORMAT, ""},
        {"hour 24", vxtest::ascii("2005:07:14 24:00:00"), VX_ERR_DATE_FORMAT, ""},
        {"words", vxtest::ascii("yesterday"), VX_ERR_DATE_FORMAT, ""},
        {"the ISO form", vxtest::ascii("2005-07-14T10:30:45"), VX_ERR_DATE_FORMAT, ""},
        {"cut", vxtest::ascii("2005:07:14 10:3"), VX_ERR_DATE_FORMAT, ""},
        {"too long", vxtest::ascii("2005:07:14 10:30:45" + std::string(100, 'x')),
         VX_ERR_DATE_FORMAT, ""},
        {"SHORT", vxtest::shorts({2005, 7, 14}), VX_ERR_INVALID_VALUE, ""},
        {"UNDEFINED", vxtest::raw_bytes(VX_TYPE_UNDEFINED, text_bytes("2005:07:14 10:30:45")),
         VX_ERR_INVALID_VALUE, ""},
    };
    for (const value_case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both byte orders, since the entries around the text, and the SHORT values themselves,
        // are stored differently in each.
        for (const bool mm : {false, true}) {
            tiff t(mm);
            // The companions are the same for all rows, so the expected text tells which were
            // used: a full time gets .25+02:00, a time without seconds just +02:00, a date alone
            // neither.
            t.add(VX_IFD_EXIF, original, c.value)
                .add(VX_IFD_EXIF, subsec_original, vxtest::ascii("25"))
                .add(VX_IFD_EXIF, offset_original, vxtest::ascii("+02:00"));
            const date_read got = read_block(t);
            EXPECT_EQ(got.result, c.result);
            EXPECT_EQ(got.iso, c.iso);
        }
    }
}

// Kinds do not stand in for one another: DateTime is present, yet the original date is absent. Nor
// do companions cross over, as the modification date comes out without the .120 and +02:00 meant
// for the original.
TEST_F(ExifPictureDates, AMissingDateIsAbsentWhateverElseIsThere) {
    tiff t(false);
    t.add(VX_IFD_0, date_time, vxtest::ascii("2024:03:04 05:06:07"))
        .add(VX_IFD_EXIF, subsec_original, vxtest::ascii("120"))
        .add(VX_IFD_EXIF, offset_original, vxtest::ascii("+02:00"));
    const parsed p(t);
    expect_read(read_date(p.exif, VX_DATE_ORIGINAL), VX_ERR_FIELD_ABSENT, "");
    expect_read(read_date(p.exif, VX_DATE_DIGITIZED), VX_ERR_FIELD_ABSENT, "");
    expect_read(read_date(p.exif, VX_DATE_MODIFIED), VX_OK, "2024-03-04T05:06:07");

    tiff empty(true);
    // An unrelated tag, so that the block has an IFD0 to search but no date in it.
    empty.add(VX_IFD_0, 0x010F, vxtest::ascii("Maker"));
    const parsed q(empty);
    for (const unsigned kind : {VX_DATE_ORIGINAL, VX_DATE_DIGITIZED, VX_DATE_MODIFIED})
        expect_read(read_date(q.exif, kind), VX_ERR_FIELD_ABSENT, "");
}

// One offset value beside a good date. The read itself succeeds in each row; what varies is
// whether the zone appears in iso and whether a warning is given.
struct companion_case {
    const char *what;
    tiff_value value;
    const char *iso;
    const char *warning; // "" for none
};

// Three outcomes: a valid offset is used, a blank or empty one counts as unknown and is dropped
// silently, and another malformed one is dropped with a warning. Blanks are accepted behind the
// offset but not before it.
TEST_F(ExifPictureDates, OffsetsAreTakenOrLeftOut) {
    // Compared with the whole captured text, so the prefix, the newline and the absence of a
    // second message are checked too.
    const char *const left_out = "Warning: OffsetTimeOriginal is not a zone offset from -12:00 "
                                 "to +12:00; the date is read without it\n";
    const companion_case cases[] = {
        {"east", vxtest::ascii("+02:00"), "2005-07-14T10:30:45+02:00", ""},
        {"west", vxtest::ascii("-08:00"), "2005-07-14T10:30:45-08:00", ""},
        {"half hours", vxtest::ascii("+05:30"), "2005-07-14T10:30:45+05:30", ""},
        {"UTC", vxtest::ascii("+00:00"), "2005-07-14T10:30:45+00:00", ""},
        {"the limit", vxtest::ascii("-12:00"), "2005-07-14T10:30:45-12:00", ""},
        {"without its NUL", vxtest::ascii("+02:00", false), "2005-07-14T10:30:45+02:00", ""},
        {"trailing blanks", vxtest::ascii("+02:00  "), "2005-07-14T10:30:45+02:00", ""},
        {"unknown: blanks", vxtest::ascii("   :  "), "2005-07-14T10:30:45", ""},
        {"unknown: empty", vxtest::ascii(""), "2005-07-14T10:30:45", ""},
        {"no colon", vxtest::ascii("+0200"), "2005-07-14T10:30:45", left_out},
        {"no sign", vxtest::ascii("02:00"), "2005-07-14T10:30:45", left_out},
        {"Z", vxtest::ascii("Z"), "2005-07-14T10:30:45", left_out},
        {"minute 60", vxtest::ascii("+02:60"), "2005-07-14T10:30:45", left_out},
        {"beyond +12:00", vxtest::ascii("+14:00"), "2005-07-14T10:30:45", left_out},
        {"leading blank", vxtest::ascii(" +02:00"), "2005-07-14T10:30:45", left_out},
        {"too long", vxtest::ascii("+02:00" + std::string(40, '0')), "2005-07-14T10:30:45",
         left_out},
        {"SSHORT", vxtest::numbers(VX_TYPE_SSHORT, {2}), "2005-07-14T10:30:45", left_out},
    };
    for (const companion_case &c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew in each round, so a warning from an earlier row cannot count for this one.
        vxtest::message_capture messages;
        tiff t(false);
        t.add(VX_IFD_EXIF, original, vxtest::ascii("2005:07:14 10:30:45"))
            .add(VX_IFD_EXIF, offset_original, c.value);
        expect_read(read_block(t), VX_OK, c.iso);
        EXPECT_EQ(messages.text(), c.warning);
    }
}

// As with offsets, blank means unknown and stays silent, while text with something other than
// digits in front of its trailing blanks gives a warning. The date is read either way.
TEST_F(ExifPictureDates, SubSecondsAreTakenOrLeftOut) {
    const char *const left_out =
        "Warning: SubSecTimeOriginal is not a fraction of a second; the date is read without it\n";
    struct subsec_case {
        const char *what;
        tiff_value value;
        const char *subsec;
        const char *warning;
    };
    // The 200 digits are a valid fraction, so cutting them to the 15 that fit read_date's buffer
    // gives no warning.
    const subsec_case cases[] = {
        {"digits", vxtest::ascii("120"), "120", ""},
        {"one digit", vxtest::ascii("5"), "5", ""},
        {"zeros", vxtest::ascii("000"), "000", ""},
        {"without its NUL", vxtest::ascii("12", false), "12", ""},
        {"trailing blanks", vxtest::ascii("12  "), "12", ""},
        {"unknown: blanks", vxtest::ascii("   "), "", ""},
        {"unknown: empty", vxtest::ascii(""), "", ""},
        {"cut to the buffer", vxtest::ascii(std::string(200, '7')), "777777777777777", ""},
        {"leading blank", vxtest::ascii(" 12"), "", left_out},
        {"a sign", vxtest::ascii("-5"), "", left_out},
        {"a point", vxtest::ascii(".5"), "", left_out},
        {"a letter", vxtest::ascii("12a"), "", left_out},
        {"SHORT", vxtest::shorts({120}), "", left_out},
    };
    for (const subsec_case &c : cases) {
        SCOPED_TRACE(c.what);
        vxtest::message_capture messages;
        tiff t(true);
        t.add(VX_IFD_EXIF, original, vxtest::ascii("2005:07:14 10:30:45"))
            .add(VX_IFD_EXIF, subsec_original, c.value);
        const date_read got = read_block(t);
        EXPECT_EQ(got.result, VX_OK);
        EXPECT_EQ(got.subsec, c.subsec);
        EXPECT_EQ(messages.text(), c.warning);
    }
}

// The size counts the NUL: 7 holds all six digits, 4 gives "123", 2 gives "1" and 1 an empty
// string. Cutting is not an error.
TEST_F(ExifPictureDates, SubSecondsAreCutToTheCallersBufferOrNotWanted) {
    tiff t(false);
    t.add(VX_IFD_EXIF, original, vxtest::ascii("2005:07:14 10:30:45"))
        .add(VX_IFD_EXIF, subsec_original, vxtest::ascii("123456"));
    const parsed p(t);
    exif_date_time date;
    for (const std::size_t size : {7, 4, 2, 1}) {
        char subsec[8];
        // Fills the buffer with a character that the call would not write, so a byte touched
        // behind the given size can be seen.
        std::memset(subsec, '?', sizeof subsec);
        ASSERT_EQ(vx_exif_date(p.exif, VX_DATE_ORIGINAL, &date, subsec, size), VX_OK);
        EXPECT_EQ(std::string(subsec), std::string("123456").substr(0, size - 1));
        // Holds for the sizes listed; it keeps the index inside the array should a size of 8 be
        // added.
        if (size < sizeof subsec) {
            EXPECT_EQ(subsec[size], '?') << size;
        }
    }
    // With size 0 there is no room even for the NUL, so the byte must stay as it is, and the date
    // is still read.
    char untouched = '?';
    EXPECT_EQ(vx_exif_date(p.exif, VX_DATE_ORIGINAL, &date, &untouched, 0), VX_OK);
    EXPECT_EQ(untouched, '?');
    // A null buffer means the same whatever size comes with it.
    EXPECT_EQ(vx_exif_date(p.exif, VX_DATE_ORIGINAL, &date, nullptr, 16), VX_OK);
}

// The malformed companions are there to give themselves away: had they been judged, a warning
// would be captured. The digitized date has good ones, to show that a time without seconds takes
// the offset and leaves the fraction.
TEST_F(ExifPictureDates, ADateAloneTakesNoCompanions) {
    vxtest::message_capture messages;
    tiff t(false);
    t.add(VX_IFD_EXIF, original, vxtest::ascii("2005:07:14"))
        .add(VX_IFD_EXIF, subsec_original, vxtest::ascii("bad"))
        .add(VX_IFD_EXIF, offset_original, vxtest::ascii("bad"))
        .add(VX_IFD_EXIF, digitized, vxtest::ascii("2005:07:14 10:30"))
        .add(VX_IFD_EXIF, subsec_digitized, vxtest::ascii("5"))
        .add(VX_IFD_EXIF, offset_digitized, vxtest::ascii("+01:00"));
    const parsed p(t);
    expect_read(read_date(p.exif, VX_DATE_ORIGINAL), VX_OK, "2005-07-14");
    // Without seconds: the zone, but no fraction.
    expect_read(read_date(p.exif, VX_DATE_DIGITIZED), VX_OK, "2005-07-14T10:30+01:00");
    EXPECT_EQ(messages.text(), "");
}

TEST_F(ExifPictureDates, TagsAreFoundInTheOtherOfIfd0AndTheExifIfd) {
    // TIFF/EP keeps EXIF's tags in IFD0.
    tiff ep(true);
    // Both dates are in the IFD where they do not belong, and the companions of the original are
    // misplaced with it, so the fallback has to work for them as well.
    ep.add(VX_IFD_0, original, vxtest::ascii("2005:07:14 10:30:45"))
        .add(VX_IFD_0, subsec_original, vxtest::ascii("12"))
        .add(VX_IFD_0, offset_original, vxtest::ascii("+09:00"))
        .add(VX_IFD_EXIF, date_time, vxtest::ascii("2006:01:02 03:04:05"));
    const parsed p(ep);
    expect_read(read_date(p.exif, VX_DATE_ORIGINAL), VX_OK, "2005-07-14T10:30:45.12+09:00", "12");
    expect_read(read_date(p.exif, VX_DATE_MODIFIED), VX_OK, "2006-01-02T03:04:05");

    // Where both hold a tag, the standard's place wins.
    tiff both(false);
    // The 1999 dates are the ones that must lose. They stand in IFD0 for one kind and in the EXIF
    // IFD for the other, so a fixed search order for both kinds would fail one of the checks.
    both.add(VX_IFD_0, original, vxtest::ascii("1999:01:01 00:00:00"))
        .add(VX_IFD_EXIF, original, vxtest::ascii("2005:07:14 10:30:45"))
        .add(VX_IFD_0, date_time, vxtest::ascii("2024:03:04 05:06:07"))
        .add(VX_IFD_EXIF, date_time, vxtest::ascii("1999:01:01 00:00:00"));
    const parsed q(both);
    expect_read(read_date(q.exif, VX_DATE_ORIGINAL), VX_OK, "2005-07-14T10:30:45");
    expect_read(read_date(q.exif, VX_DATE_MODIFIED), VX_OK, "2024-03-04T05:06:07");

    // GPS and interoperability tags of the same numbers are not these.
    tiff elsewhere(false);
    // IFD1 is left out of the search too: it describes the thumbnail, and a date there is not
    // taken for the picture's.
    elsewhere.add(VX_IFD_GPS, original, vxtest::ascii("2005:07:14 10:30:45"))
        .add(VX_IFD_INTEROP, original, vxtest::ascii("2005:07:14 10:30:45"))
        .add(VX_IFD_1, original, vxtest::ascii("2005:07:14 10:30:45"));
    const parsed r(elsewhere);
    expect_read(read_date(r.exif, VX_DATE_ORIGINAL), VX_ERR_FIELD_ABSENT, "");
}

TEST_F(ExifPictureDates, FailuresWriteNothing) {
    tiff t(false);
    // Both failing dates have valid sub-seconds, so a fraction written before the date was judged
    // would overwrite the caller's buffer and be noticed.
    t.add(VX_IFD_EXIF, original, vxtest::ascii("0000:00:00 00:00:00"))
        .add(VX_IFD_EXIF, digitized, vxtest::ascii("garbage"))
        .add(VX_IFD_EXIF, subsec_original, vxtest::ascii("12"))
        .add(VX_IFD_EXIF, subsec_digitized, vxtest::ascii("12"));
    const parsed p(t);
    struct failure {
        const vx_exif *exif;
        unsigned kind;
        int result;
    };
    // The kinds 3 and ~0u are outside the known range and are refused as invalid arguments, not
    // reported as absent dates.
    const failure cases[] = {
        {p.exif, VX_DATE_ORIGINAL, VX_ERR_NO_METADATA},
        {p.exif, VX_DATE_DIGITIZED, VX_ERR_DATE_FORMAT},
        {p.exif, VX_DATE_MODIFIED, VX_ERR_FIELD_ABSENT},
        {p.exif, 3, VX_ERR_INVALID_VALUE},
        {p.exif, ~0u, VX_ERR_INVALID_VALUE},
        {nullptr, VX_DATE_ORIGINAL, VX_ERR_INVALID_VALUE},
    };
    exif_date_time marked;
    // A recognisable pattern instead of zeros, since a record that had been cleared would pass for
    // an untouched one if it started out as zeros.
    std::memset(&marked, 0x5a, sizeof marked);
    for (const failure &c : cases) {
        exif_date_time date = marked;
        char subsec[8] = "keep";
        EXPECT_EQ(vx_exif_date(c.exif, c.kind, &date, subsec, sizeof subsec), c.result) << c.kind;
        EXPECT_EQ(std::memcmp(&date, &marked, sizeof date), 0) << c.kind;
        EXPECT_STREQ(subsec, "keep") << c.kind;
    }
    // This date by itself gives VX_ERR_NO_METADATA, so the different result shows that the missing
    // record is refused before the value is judged.
    EXPECT_EQ(vx_exif_date(p.exif, VX_DATE_ORIGINAL, nullptr, nullptr, 0), VX_ERR_INVALID_VALUE);
}

TEST_F(ExifPictureDates, ReadingADateAllocatesNothing) {
    tiff t(false);
    t.add(VX_IFD_EXIF, original, vxtest::ascii("2005:07:14 10:30:45"))
        .add(VX_IFD_EXIF, subsec_original, vxtest::ascii("12"))
        .add(VX_IFD_EXIF, offset_original, vxtest::ascii("+02:00"));
    const parsed p(t);
    // Counted after the parse, whose blocks are still held, so the comparison is about the read
    // alone. read_date also formats the date, which puts vx_format_iso8601 under the same check.
    const std::uint32_t blocks = exif_alloc_count();
    expect_read(read_date(p.exif, VX_DATE_ORIGINAL), VX_OK, "2005-07-14T10:30:45.12+02:00", "12");
    EXPECT_EQ(exif_alloc_count(), blocks);
}

} // namespace
