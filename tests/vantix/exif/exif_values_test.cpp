// Typed values: text as users expect it, the getters' refusals, the user
// comment in each of its character codes, and the IFD1 thumbnail.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <vantix/alloc.h>
#include <vantix/charset.h>
#include <vantix/errors.h>
#include <vantix/settings.h>
#include <vantix/vx_exif.h>

#include "support/allocation_sweep.hpp"
#include "support/global_state.hpp"
#include "support/image_builder.hpp"
#include "support/message_capture.hpp"
#include "tiff_builder.hpp"

namespace {

using vxtest::bytes;
using vxtest::tiff;

class ExifValues : public vxtest::fresh_settings {
  protected:
    std::uint32_t blocks_before = exif_alloc_count();
    vx_exif *exif = nullptr;
    void TearDown() override {
        vx_exif_free(exif);
        EXPECT_EQ(exif_alloc_count(), blocks_before) << "blocks left behind";
        vxtest::fresh_settings::TearDown();
    }
    // Parses the block of `t`; the record is freed at the end of the test.
    void parse(tiff &t) {
        const bytes block = t.block();
        ASSERT_EQ(vx_exif_parse(block.data(), block.size(), &exif), VX_OK);
    }
    const vx_exif_entry *at(unsigned ifd, uint16_t tag) const {
        return vx_exif_find(exif, ifd, tag);
    }
};

// ---- text ---------------------------------------------------------------------

struct text_case {
    const char *name;
    vxtest::tiff_value value;
    std::size_t room;
    int result;
    std::string text;
};

void PrintTo(const text_case &c, std::ostream *os) {
    *os << c.name;
}

class ExifTexts : public ExifValues, public testing::WithParamInterface<text_case> {};

TEST_P(ExifTexts, EndAtTheFirstNulWithoutTrailingBlanks) {
    const text_case &c = GetParam();
    tiff t(false);
    t.add(VX_IFD_0, 0x010E, c.value);
    parse(t);
    std::vector<char> out(c.room + 1, 'x');
    EXPECT_EQ(vx_exif_text(at(VX_IFD_0, 0x010E), out.data(), c.room), c.result);
    if (c.result == VX_ERR_INVALID_VALUE) {
        EXPECT_EQ(out[0], 'x'); // nothing written
    } else if (c.room > 0) {
        EXPECT_EQ(std::string(out.data()), c.text);
    }
    EXPECT_EQ(out[c.room], 'x'); // nothing written past the room given
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ExifTexts,
    testing::Values(
        text_case{"Plain", vxtest::ascii("A camera"), 32, VX_OK, "A camera"},
        text_case{"Unterminated", vxtest::ascii("No end", false), 32, VX_OK, "No end"},
        text_case{"TrailingBlanks", vxtest::ascii("Padded     "), 32, VX_OK, "Padded"},
        text_case{"LeadingBlanksKept", vxtest::ascii("  lead"), 32, VX_OK, "  lead"},
        text_case{
            "EmbeddedNul",
            vxtest::raw_bytes(VX_TYPE_ASCII, vxtest::as_bytes(std::string_view("one\0two", 7))), 32,
            VX_OK, "one"},
        text_case{
            "BlanksBeforeTheNul",
            vxtest::raw_bytes(VX_TYPE_ASCII, vxtest::as_bytes(std::string_view("one  \0two", 9))),
            32, VX_OK, "one"},
        text_case{"OnlyNuls", vxtest::raw_bytes(VX_TYPE_ASCII, bytes(8, 0)), 32, VX_OK, ""},
        text_case{"Empty", vxtest::raw_bytes(VX_TYPE_ASCII, {}), 32, VX_OK, ""},
        text_case{"Utf8", vxtest::raw_bytes(VX_TYPE_UTF8, vxtest::as_bytes("\xC3\xA9t\xC3\xA9")),
                  32, VX_OK, "\xC3\xA9t\xC3\xA9"},
        text_case{"ExactFit", vxtest::ascii("12345"), 6, VX_OK, "12345"},
        text_case{"CutToTheRoom", vxtest::ascii("123456"), 6, VX_ERR_TEXT_TOO_LONG, "12345"},
        text_case{"NoRoomAtAll", vxtest::ascii("1"), 0, VX_ERR_TEXT_TOO_LONG, ""},
        text_case{"NotText", vxtest::shorts({1}), 32, VX_ERR_INVALID_VALUE,
                  "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"}),
    [](const testing::TestParamInfo<text_case> &info) { return info.param.name; });

// ---- the getters' refusals ----------------------------------------------------------

TEST_F(ExifValues, GettersRefuseOtherTypesIndicesBeyondTheCountAndMissingArguments) {
    tiff t(true);
    t.add(VX_IFD_0, 0x0112, vxtest::shorts({3, 4}))
        .add(VX_IFD_0, 0x011A, vxtest::rationals(VX_TYPE_RATIONAL, {{72, 0}}))
        .add(VX_IFD_0, 0x010F, vxtest::ascii("text"))
        .add(VX_IFD_0, 0x0200, vxtest::longs({0x80000000u}));
    parse(t);
    const vx_exif_entry *shorts = at(VX_IFD_0, 0x0112);
    const vx_exif_entry *fraction = at(VX_IFD_0, 0x011A);
    const vx_exif_entry *text = at(VX_IFD_0, 0x010F);
    const vx_exif_entry *big = at(VX_IFD_0, 0x0200);
    uint32_t u = 99;
    int32_t i = 99;
    vx_rational r{};
    double d = 0;

    EXPECT_EQ(vx_exif_uint(exif, shorts, 1, &u), VX_OK);
    EXPECT_EQ(u, 4u);
    EXPECT_EQ(vx_exif_uint(exif, shorts, 2, &u), VX_ERR_FIELD_ABSENT);
    EXPECT_EQ(vx_exif_uint(exif, shorts, UINT32_MAX, &u), VX_ERR_FIELD_ABSENT);
    EXPECT_EQ(u, 4u); // untouched by a refusal
    EXPECT_EQ(vx_exif_uint(exif, text, 0, &u), VX_ERR_INVALID_VALUE);
    EXPECT_EQ(vx_exif_uint(exif, fraction, 0, &u), VX_ERR_INVALID_VALUE);
    EXPECT_EQ(vx_exif_uint(nullptr, shorts, 0, &u), VX_ERR_INVALID_VALUE);
    EXPECT_EQ(vx_exif_uint(exif, nullptr, 0, &u), VX_ERR_INVALID_VALUE);
    EXPECT_EQ(vx_exif_uint(exif, shorts, 0, nullptr), VX_ERR_INVALID_VALUE);

    EXPECT_EQ(vx_exif_int(exif, big, 0, &i), VX_ERR_INVALID_VALUE); // above INT32_MAX
    EXPECT_EQ(vx_exif_uint(exif, big, 0, &u), VX_OK);
    EXPECT_EQ(u, 0x80000000u);
    EXPECT_EQ(vx_exif_int(exif, text, 0, &i), VX_ERR_INVALID_VALUE);

    EXPECT_EQ(vx_exif_rational(exif, shorts, 0, &r), VX_ERR_INVALID_VALUE);
    EXPECT_EQ(vx_exif_rational(exif, fraction, 1, &r), VX_ERR_FIELD_ABSENT);
    // A zero denominator is given as stored, never divided by.
    EXPECT_EQ(vx_exif_rational(exif, fraction, 0, &r), VX_OK);
    EXPECT_EQ(r.numerator, 72);
    EXPECT_EQ(r.denominator, 0);
    EXPECT_EQ(vx_exif_double(exif, fraction, 0, &d), VX_ERR_INVALID_VALUE);
    EXPECT_EQ(vx_exif_double(exif, text, 0, &d), VX_ERR_INVALID_VALUE);
    EXPECT_EQ(vx_exif_double(exif, shorts, 1, &d), VX_OK);
    EXPECT_DOUBLE_EQ(d, 4.0);
}

// ---- the user comment ------------------------------------------------------------------

struct comment_case {
    const char *name;
    bool mm;
    bytes value; // the whole UserComment value, character code included
    int result;
    std::string text;
};

void PrintTo(const comment_case &c, std::ostream *os) {
    *os << c.name;
}

bytes coded(std::string_view code, const bytes &text) {
    bytes out(code.begin(), code.end());
    out.resize(8, 0);
    vxtest::append(out, text);
    return out;
}

bytes utf16(std::u16string_view text, bool big_endian) {
    bytes out;
    for (const char16_t c : text) {
        const auto high = static_cast<unsigned char>(c >> 8), low = static_cast<unsigned char>(c);
        out.push_back(big_endian ? high : low);
        out.push_back(big_endian ? low : high);
    }
    return out;
}

class ExifUserComments : public ExifValues, public testing::WithParamInterface<comment_case> {};

// Into UTF-8 from the EXIF character set Latin-1.
TEST_P(ExifUserComments, AreConvertedToTheCommandLineCharacterSet) {
    vxtest::message_capture messages;
    ASSERT_EQ(cs_register("UTF-8", &global_options.cs_cmd), 1);
    ASSERT_EQ(cs_register("ISO-8859-1", &global_options.cs_exif), 1);
    const comment_case &c = GetParam();
    tiff t(c.mm);
    t.add(VX_IFD_EXIF, 0x9286, vxtest::raw_bytes(VX_TYPE_UNDEFINED, c.value));
    parse(t);
    char out[64];
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(vx_exif_user_comment(exif, out, sizeof out), c.result);
    if (c.result == VX_OK || c.result == VX_ERR_TEXT_TOO_LONG) {
        EXPECT_EQ(std::string(out), c.text);
    }
    EXPECT_EQ(messages.take(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ExifUserComments,
    testing::Values(
        comment_case{"Ascii", false, coded("ASCII", vxtest::as_bytes("Holiday   ")), VX_OK,
                     "Holiday"},
        comment_case{"AsciiLatin1", true, coded("ASCII", vxtest::as_bytes("caf\xE9")), VX_OK,
                     "caf\xC3\xA9"},
        comment_case{"UnicodeLittleEndian", false,
                     coded("UNICODE", utf16(u"\u00E9t\u00E9  ", false)), VX_OK,
                     "\xC3\xA9t\xC3\xA9"},
        comment_case{"UnicodeBigEndian", true, coded("UNICODE", utf16(u"\u65E5\u672C", true)),
                     VX_OK, "\xE6\x97\xA5\xE6\x9C\xAC"},
        comment_case{"UnicodeUpToANulCodeUnit", true,
                     coded("UNICODE", vxtest::join({utf16(u"ab", true), bytes{0, 0, 0, 'c'}})),
                     VX_OK, "ab"},
        comment_case{
            "Jis", false,
            coded("JIS", bytes{0x1B, 0x24, 0x42, 0x46, 0x7C, 0x4B, 0x5C, 0x1B, 0x28, 0x42}), VX_OK,
            "\xE6\x97\xA5\xE6\x9C\xAC"},
        comment_case{"Undefined", false, coded("", vxtest::as_bytes("plain")), VX_OK, "plain"},
        comment_case{"BlanksOnly", false, coded("ASCII", bytes(20, ' ')), VX_OK, ""},
        comment_case{"NulsOnly", false, coded("", bytes(20, 0)), VX_OK, ""},
        comment_case{"CodeOnly", false, coded("UNICODE", {}), VX_OK, ""},
        comment_case{"UnknownCode", false, coded("EBCDIC", vxtest::as_bytes("x")),
                     VX_ERR_INVALID_VALUE, ""},
        comment_case{"ShorterThanItsCode", false, vxtest::as_bytes("ASCII"), VX_ERR_INVALID_VALUE,
                     ""},
        comment_case{"CutToTheRoom", false, coded("ASCII", bytes(100, 'a')), VX_ERR_TEXT_TOO_LONG,
                     std::string(63, 'a')}),
    [](const testing::TestParamInfo<comment_case> &info) { return info.param.name; });

TEST_F(ExifValues, AMissingUserCommentIsAbsent) {
    tiff t(false);
    t.add(VX_IFD_0, 0x9286, vxtest::raw_bytes(VX_TYPE_UNDEFINED, coded("ASCII", {'x'})));
    parse(t);
    char out[8];
    EXPECT_EQ(vx_exif_user_comment(exif, out, sizeof out), VX_ERR_FIELD_ABSENT); // not in IFD0
    EXPECT_EQ(vx_exif_user_comment(nullptr, out, sizeof out), VX_ERR_INVALID_VALUE);
}

TEST_F(ExifValues, AUserCommentsConversionBufferFailingLeavesNoBlock) {
    tiff t(false);
    t.add(VX_IFD_EXIF, 0x9286, vxtest::raw_bytes(VX_TYPE_UNDEFINED, coded("ASCII", {'x', 'y'})));
    parse(t);
    const auto runs = vxtest::sweep_allocation_failures([&] {
        char out[8];
        return vx_exif_user_comment(exif, out, sizeof out);
    });
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].result, VX_ERR_NO_MEMORY);
    EXPECT_NE(runs[0].err.find("Type=EU"), std::string::npos);
}

// ---- the thumbnail -----------------------------------------------------------------

// IFD1 naming `length` bytes at the end of the structure, `offset_shift`
// bytes further than they are.
bytes with_thumbnail(tiff &t, std::uint32_t length, std::uint32_t offset_shift,
                     const bytes &thumbnail) {
    t.add(VX_IFD_0, 0x0112, vxtest::shorts({1}))
        .add(VX_IFD_1, 0x0201, vxtest::longs({0}))
        .add(VX_IFD_1, 0x0202, vxtest::longs({length}));
    bytes s = t.structure();
    t.patch32(s, t.where().entry[VX_IFD_1][0] + 8,
              static_cast<std::uint32_t>(s.size()) + offset_shift);
    vxtest::append(s, thumbnail);
    return s;
}

TEST_F(ExifValues, TheThumbnailIsASpanOfTheBlock) {
    const bytes jpeg = vxtest::jpeg().sos().bytes;
    for (const bool mm : {false, true}) {
        tiff t(mm);
        const bytes s = with_thumbnail(t, static_cast<std::uint32_t>(jpeg.size()), 0, jpeg);
        vx_exif *record = nullptr;
        ASSERT_EQ(vx_exif_parse(s.data(), s.size(), &record), VX_OK);
        const unsigned char *data = nullptr;
        uint32_t length = 0;
        EXPECT_EQ(vx_exif_thumbnail(record, &data, &length), VX_OK);
        EXPECT_EQ(bytes(data, data + length), jpeg);
        vx_exif_free(record);
    }
}

TEST_F(ExifValues, AThumbnailOutsideTheBlockIsNone) {
    struct row {
        const char *name;
        std::uint32_t length, shift;
    };
    for (const row &r : {row{"PastTheEnd", 40, 0}, row{"StartsPastTheEnd", 1, 100},
                         row{"Empty", 0, 0}, row{"LengthWraps", 0xFFFFFFFFu, 0}}) {
        SCOPED_TRACE(r.name);
        tiff t(true);
        const bytes s = with_thumbnail(t, r.length, r.shift, bytes(20, 0xD8));
        vx_exif *record = nullptr;
        ASSERT_EQ(vx_exif_parse(s.data(), s.size(), &record), VX_OK);
        const unsigned char *data = nullptr;
        uint32_t length = 0;
        EXPECT_EQ(vx_exif_thumbnail(record, &data, &length), VX_ERR_NO_THUMBNAIL);
        EXPECT_EQ(data, nullptr);
        vx_exif_free(record);
    }
    tiff none(false);
    none.add(VX_IFD_0, 0x0112, vxtest::shorts({1}));
    parse(none);
    const unsigned char *data = nullptr;
    uint32_t length = 0;
    EXPECT_EQ(vx_exif_thumbnail(exif, &data, &length), VX_ERR_NO_THUMBNAIL);
    EXPECT_EQ(vx_exif_thumbnail(nullptr, &data, &length), VX_ERR_INVALID_VALUE);
}

} // namespace
