// A dataset's value as text in the command-line character set (UTF-8 here),
// from the IPTC character set or from UTF-8 as 1:90 says; and the creation
// date from DateCreated and TimeCreated.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include <vantix/alloc.h>
#include <vantix/charset.h>
#include <vantix/datetime.h>
#include <vantix/errors.h>
#include <vantix/settings.h>
#include <vantix/vx_iptc.h>

#include "iptc_builder.hpp"
#include "support/allocation_sweep.hpp"
#include "support/global_state.hpp"
#include "support/message_capture.hpp"

namespace {

using vxtest::bytes;
using vxtest::dataset;
using vxtest::join;

// ESC % G, the escape sequence that announces UTF-8.
const bytes utf8_set = dataset(1, 90, {0x1B, 0x25, 0x47});

struct parsed {
    // Null until the parse succeeds, so the destructor has a valid argument even when the check in
    // the constructor fails.
    vx_iptc *iptc = nullptr;
    explicit parsed(const bytes &stream) {
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a constructor.
        EXPECT_EQ(vx_iptc_parse(stream.data(), stream.size(), &iptc), VX_OK);
    }
    ~parsed() { vx_iptc_free(iptc); }
    parsed(const parsed &) = delete;
    parsed &operator=(const parsed &) = delete;
    const vx_iptc_dataset *find(std::uint8_t record, std::uint8_t number) const {
        return vx_iptc_find(iptc, record, number);
    }
};

// The command line in UTF-8, IPTC text in Latin-1.
class IptcText : public vxtest::fresh_settings {
  protected:
    // Taken before SetUp, so a block kept by the two registrations would also show in TearDown.
    std::uint32_t blocks_before = exif_alloc_count();
    void SetUp() override {
        // The base goes first so that nothing it sets can replace the two character sets chosen
        // below. If a registration fails, ASSERT keeps the test body from running with the wrong
        // sets.
        vxtest::fresh_settings::SetUp();
        ASSERT_EQ(cs_register("UTF-8", &global_options.cs_cmd), 1);
        ASSERT_EQ(cs_register("ISO-8859-1", &global_options.cs_iptc), 1);
    }
    void TearDown() override {
        EXPECT_EQ(exif_alloc_count(), blocks_before) << "blocks left behind";
        vxtest::fresh_settings::TearDown();
    }
};

std::string text_of(const parsed &p, const vx_iptc_dataset *d, std::size_t size, int &result) {
    // The '#' filling exposes a missing terminator: the returned text would then run on into the
    // filling. Reading through c_str() cuts the result at the first zero byte, and with size 0
    // there is no text to read, so the empty string is returned.
    std::string out(size, '#');
    result = vx_iptc_text(p.iptc, d, out.data(), size);
    return size == 0 ? out : std::string(out.c_str());
}

TEST_F(IptcText, FromTheIptcSetOrFromUtf8AsTheCodedCharacterSetSays) {
    // The same name in both encodings: 0xF6 in Latin-1 is C3 B6 in UTF-8.
    const bytes latin1 = dataset(2, 80, {'J', 0xF6, 'r', 'g'});
    const bytes utf8 = dataset(2, 80, {'J', 0xC3, 0xB6, 'r', 'g'});
    struct row {
        const char *name;
        bytes stream;
    };
    // All three rows must give the same UTF-8 text. If 1:90 were ignored, C3 B6 would be converted
    // as two Latin-1 characters and come out as C3 83 C2 B6. A 1:90 other than ESC % G leaves the
    // choice to cs_iptc.
    const row rows[] = {
        {"Latin-1, no 1:90", latin1},
        {"UTF-8 after 1:90 ESC % G", join({utf8_set, utf8})},
        {"Latin-1 after a 1:90 naming another set",
         join({dataset(1, 90, {0x1B, 0x2D, 0x41}), latin1})},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        vxtest::message_capture messages;
        parsed p(r.stream);
        int result = -1;
        EXPECT_EQ(text_of(p, p.find(2, 80), 64, result), "J\xC3\xB6rg");
        EXPECT_EQ(result, VX_OK);
        EXPECT_EQ(messages.text(), "");
    }
}

TEST_F(IptcText, UnconvertedWhenTheIptcSetIsUnknown) {
    // Replaces the Latin-1 that SetUp chose. With no source set the byte 0xF6 is copied as it is,
    // though alone it is not valid UTF-8, and the result is still VX_OK.
    global_options.cs_iptc = CS_NONE;
    parsed p(dataset(2, 80, {'J', 0xF6}));
    int result = -1;
    EXPECT_EQ(text_of(p, p.find(2, 80), 8, result), "J\xF6");
    EXPECT_EQ(result, VX_OK);
}

TEST_F(IptcText, TheTextEndsAtItsFirstZeroByte) {
    // The dataset's size is 4, but the text is "ab": the 'c' after the zero is dropped without an
    // error.
    parsed p(dataset(2, 5, {'a', 'b', 0, 'c'}));
    int result = -1;
    EXPECT_EQ(text_of(p, p.find(2, 5), 8, result), "ab");
    EXPECT_EQ(result, VX_OK);
}

// "Jörg" is 5 bytes in UTF-8: it needs a buffer of 6.
TEST_F(IptcText, BuffersTooShortAndJustLongEnough) {
    parsed p(dataset(2, 80, {'J', 0xF6, 'r', 'g'}));
    struct row {
        std::size_t size;
        int result;
        const char *text;
        bool warned;
    };
    // Too small a buffer still gets as much as fits, with its terminator. Size 5 holds the 4 bytes
    // of "Jör"; size 3 has one byte left after "J", too little for the two of "ö"; size 1 has room
    // for the terminator only.
    const row rows[] = {
        {6, VX_OK, "J\xC3\xB6rg", false},
        {7, VX_OK, "J\xC3\xB6rg", false},
        {5, VX_ERR_TEXT_TOO_LONG, "J\xC3\xB6r", true},
        {3, VX_ERR_TEXT_TOO_LONG, "J", true}, // never half a character
        {1, VX_ERR_TEXT_TOO_LONG, "", true},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.size);
        vxtest::message_capture messages;
        int result = -1;
        EXPECT_EQ(text_of(p, p.find(2, 80), r.size, result), r.text);
        EXPECT_EQ(result, r.result);
        EXPECT_EQ(!messages.text().empty(), r.warned) << messages.text();
    }
    int result = -1;
    // With size 0 not even a terminator fits, so the call can only report the error.
    EXPECT_EQ(text_of(p, p.find(2, 80), 0, result), "");
    EXPECT_EQ(result, VX_ERR_TEXT_TOO_LONG);
}

// A long text that fills the buffer exactly is measured in a block of its own.
TEST_F(IptcText, ALongTextThatFillsTheBufferExactly) {
    // ASCII keeps its length in the conversion, so 3000 characters and the terminator take exactly
    // 3001 bytes. A full buffer looks the same whether the text just fits or was cut, hence the
    // extra measuring.
    const std::string long_text(3000, 'k');
    parsed p(dataset(2, 120, long_text));
    int result = -1;
    EXPECT_EQ(text_of(p, p.find(2, 120), long_text.size() + 1, result), long_text);
    EXPECT_EQ(result, VX_OK);
    const auto runs = vxtest::sweep_allocation_failures([&] {
        std::string out(long_text.size() + 1, '#');
        return vx_iptc_text(p.iptc, p.find(2, 120), out.data(), out.size());
    });
    // One failing run and one that completes, so the measuring block is the only allocation. Its
    // failure is reported as VX_ERR_NO_MEMORY, not as a text that is too long.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].result, VX_ERR_NO_MEMORY);
}

TEST_F(IptcText, BadArguments) {
    parsed p(dataset(2, 5, "x"));
    // Has the same record and number as the dataset in p, so it can be refused only because it
    // belongs to another record. The pairing matters since the record's 1:90 decides how the value
    // is converted.
    parsed other(dataset(2, 5, "y"));
    std::array<char, 8> out{};
    EXPECT_EQ(vx_iptc_text(nullptr, p.find(2, 5), out.data(), out.size()), VX_ERR_INVALID_VALUE);
    EXPECT_EQ(vx_iptc_text(p.iptc, nullptr, out.data(), out.size()), VX_ERR_INVALID_VALUE);
    EXPECT_EQ(vx_iptc_text(p.iptc, p.find(2, 5), nullptr, 4), VX_ERR_INVALID_VALUE);
    EXPECT_EQ(vx_iptc_text(p.iptc, other.find(2, 5), out.data(), out.size()), VX_ERR_INVALID_VALUE);
}

class IptcDate : public vxtest::fresh_settings {};

std::string fields(const exif_date_time &d) {
    char out[96];
    // Shows numbers and texts side by side, because they can differ: an absent zone is 99999 as a
    // number but "+0000" as text.
    std::snprintf(out, sizeof out, "%d-%d-%d %d:%d:%d z%d [%s %s %s %s %s %s %s]", d.year, d.month,
                  d.day, d.hour, d.minute, d.second, d.zone, d.year_text, d.month_text, d.day_text,
                  d.hour_text, d.minute_text, d.second_text, d.zone_text);
    return out;
}

TEST_F(IptcDate, DateCreatedAndTimeCreated) {
    struct row {
        const char *name;
        bytes stream;
        int result;
        const char *date;
    };
    // The zone number is hours and minutes as written: +0530 is 530, not 330 minutes. A date alone
    // gives -1 for hour, minute and second, with empty hour and minute texts but "00" for the
    // seconds. Month and day 00 are accepted as unknown. "31122024" is read as year 3112, month
    // 20, and so refused.
    const row rows[] = {
        {"date and time with zone",
         join({dataset(2, 55, "20240229"), dataset(2, 60, "134502+0530")}), VX_OK,
         "2024-2-29 13:45:2 z530 [2024 02 29 13 45 02 +0530]"},
        {"negative zone", join({dataset(2, 60, "000000-0800"), dataset(2, 55, "19991231")}), VX_OK,
         "1999-12-31 0:0:0 z-800 [1999 12 31 00 00 00 -0800]"},
        {"time without zone", join({dataset(2, 55, "20240102"), dataset(2, 60, "030405")}), VX_OK,
         "2024-1-2 3:4:5 z99999 [2024 01 02 03 04 05 +0000]"},
        {"date alone", dataset(2, 55, "20240102"), VX_OK,
         "2024-1-2 -1:-1:-1 z99999 [2024 01 02   00 +0000]"},
        {"unknown month and day", dataset(2, 55, "20240000"), VX_OK,
         "2024-0-0 -1:-1:-1 z99999 [2024 00 00   00 +0000]"},
        {"no DateCreated", dataset(2, 60, "030405+0000"), VX_ERR_FIELD_ABSENT, ""},
        {"date with separators", dataset(2, 55, "2024-01-02"), VX_ERR_DATE_FORMAT, ""},
        {"date too short", dataset(2, 55, "2024010"), VX_ERR_DATE_FORMAT, ""},
        {"date with a letter", dataset(2, 55, "2024O102"), VX_ERR_DATE_FORMAT, ""},
        {"month 13", dataset(2, 55, "20241301"), VX_ERR_DATE_FORMAT, ""},
        {"30 February", dataset(2, 55, "20240230"), VX_ERR_DATE_FORMAT, ""},
        {"day first is not guessed", dataset(2, 55, "31122024"), VX_ERR_DATE_FORMAT, ""},
        {"date with a zero byte", dataset(2, 55, bytes{'2', '0', '2', '4', 0, '1', '0', '2'}),
         VX_ERR_DATE_FORMAT, ""},
        {"long date", dataset(2, 55, std::string(40, '1')), VX_ERR_DATE_FORMAT, ""},
        {"hour 24", join({dataset(2, 55, "20240102"), dataset(2, 60, "240000+0000")}),
         VX_ERR_DATE_FORMAT, ""},
        {"zone with a colon", join({dataset(2, 55, "20240102"), dataset(2, 60, "030405:0100")}),
         VX_ERR_DATE_FORMAT, ""},
        {"zone beyond 12 hours", join({dataset(2, 55, "20240102"), dataset(2, 60, "030405+1300")}),
         VX_ERR_DATE_FORMAT, ""},
        {"time with separators", join({dataset(2, 55, "20240102"), dataset(2, 60, "03:04:05")}),
         VX_ERR_DATE_FORMAT, ""},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        vxtest::message_capture messages;
        parsed p(r.stream);
        exif_date_time date{};
        // A marker that no row produces. It must survive a failing call, even one where the date
        // was good and only the time was bad.
        date.year = 7777;
        EXPECT_EQ(vx_iptc_date(p.iptc, &date), r.result);
        if (r.result == VX_OK)
            EXPECT_EQ(fields(date), r.date);
        else
            EXPECT_EQ(date.year, 7777);
        // Errors are reported by the result alone, so malformed dates must not produce a message
        // either.
        EXPECT_EQ(messages.text(), "");
    }
    exif_date_time date{};
    EXPECT_EQ(vx_iptc_date(nullptr, &date), VX_ERR_INVALID_VALUE);
    parsed p(dataset(2, 55, "20240102"));
    EXPECT_EQ(vx_iptc_date(p.iptc, nullptr), VX_ERR_INVALID_VALUE);
}

} // namespace
