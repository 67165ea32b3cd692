// The conversions between the command-line character set and the others:
// bytes produced, results, warnings and the unconverted copies.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <vantix/charset.h>
#include <vantix/settings.h>

#include "charset/charset.hpp"
#include "support/global_state.hpp"
#include "support/guarded_buffer.hpp"
#include "support/message_capture.hpp"

namespace {

using conversion = uint32_t (*)(const char *, uint32_t, char *, uint32_t);

// What one call of a conversion gave back, gathered by run() so that a test can check bytes, count
// and messages together. For the members that terminate their output, the count includes the
// terminating zero, and so does out.
struct outcome {
    uint32_t result;
    std::string out;   // the output buffer up to the result's byte count
    std::string err;   // what it said
    std::string kinds; // the kinds of what it said
};

// The name the named conversion under test reads from (a conversion is a
// plain function pointer).
const char *current_name = "";

// The expected error wording comes from the platform's own strerror, so the tests fix which errno
// is reported and not how the C library words it.
std::string err_text(int error) {
    return std::strerror(error);
}

class CharsetConversion : public vxtest::fresh_settings {
  protected:
    // Puts the four character sets in force; "UNKNOWN" gives CS_NONE.
    static void use(const char *cmd, const char *files, const char *iptc, const char *exif) {
        // Registration order gives the indices: with four ordinary names in a fresh table they are
        // 0 to 3, which the test of out-of-table indices counts on. A repeated name takes an entry
        // of its own, and "UNKNOWN" takes none. A failed ASSERT returns from use() alone; the test
        // body still goes on.
        ASSERT_EQ(cs_register(cmd, &global_options.cs_cmd), 1);
        ASSERT_EQ(cs_register(files, &global_options.cs_cmd_files), 1);
        ASSERT_EQ(cs_register(iptc, &global_options.cs_iptc), 1);
        ASSERT_EQ(cs_register(exif, &global_options.cs_exif), 1);
    }

    // Runs a conversion into a buffer of out_size bytes followed by guard
    // bytes, which must come back untouched.
    static outcome run(conversion convert, const std::string &in, uint32_t out_size) {
        vxtest::guarded_buffer buffer(out_size);
        vxtest::message_capture messages;
        // The input goes in by pointer and length, so zero bytes inside it are data and not its
        // end. The capture is already in place, so what the call reports ends up in the outcome.
        const uint32_t result =
            convert(in.data(), static_cast<uint32_t>(in.size()), buffer.data(), out_size);
        outcome o{result, {}, messages.text(), messages.kinds()};
        EXPECT_TRUE(buffer.guards_intact());
        EXPECT_LE(result, out_size);
        // The copy is capped at the buffer's size, so a result that is too large fails the check
        // above without reading past the buffer here.
        o.out.assign(buffer.data(), std::min<std::size_t>(result, out_size));
        return o;
    }
};

TEST_F(CharsetConversion, Latin1IptcTextBecomesUtf8AndIsTerminated) {
    use("UTF-8", "UTF-8", "ISO-8859-1", "ISO-8859-1");
    const auto o = run(cs_iptc_to_cmd, "caf\xE9", 20);
    // Three ASCII bytes, two for the e acute and the terminator make 6.
    EXPECT_EQ(o.result, 6u);
    EXPECT_EQ(o.out, std::string("caf\xC3\xA9\0", 6));
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(run(cs_exif_to_cmd, "\xFC", 20).out, std::string("\xC3\xBC\0", 3));
}

TEST_F(CharsetConversion, Utf8CommandTextBecomesLatin1WithoutTerminator) {
    use("UTF-8", "UTF-8", "ISO-8859-1", "LATIN1");
    // Five UTF-8 bytes become four Latin-1 bytes, and the count has no terminator in it.
    const auto iptc = run(cs_cmd_to_iptc, "caf\xC3\xA9", 20);
    EXPECT_EQ(iptc.result, 4u);
    EXPECT_EQ(iptc.out, "caf\xE9");
    // Three input bytes become exactly two, filling the buffer; a byte held back for a terminator
    // would have lost the exclamation mark.
    const auto exif = run(cs_cmd_to_exif, "\xC3\xBC!", 2);
    EXPECT_EQ(exif.result, 2u); // the whole output size is usable
    EXPECT_EQ(exif.out, "\xFC!");
    EXPECT_EQ(exif.err, "");
}

TEST_F(CharsetConversion, Utf16leConvertsBothWays) {
    use("UTF-8", "UTF-8", "UNKNOWN", "UNKNOWN");
    // The explicit length is needed because the text holds zero bytes. Units are stored low byte
    // first, so AC 20 is U+20AC.
    const std::string utf16{"h\0\xE9\0\xAC\x20", 6}; // h, e acute, euro sign
    const auto to_cmd = run(cs_utf16le_to_cmd, utf16, 20);
    // One, two and three UTF-8 bytes for the three characters, plus the terminator, make 7; the
    // way back gives three two-byte units and no terminator.
    EXPECT_EQ(to_cmd.result, 7u);
    EXPECT_EQ(to_cmd.out, std::string("h\xC3\xA9\xE2\x82\xAC\0", 7));
    const auto back = run(cs_cmd_to_utf16le, "h\xC3\xA9\xE2\x82\xAC", 20);
    EXPECT_EQ(back.result, 6u);
    EXPECT_EQ(back.out, utf16);
}

// A character set the data names itself (big-endian UTF-16, JIS, UTF-8) into
// the command-line set, stopping with the plain warning at a bad byte.
TEST_F(CharsetConversion, NamedCharacterSetsConvertIntoTheCommandLineSet) {
    struct row {
        const char *from;
        std::string in, out, err;
    };
    // The length 4 in the first row keeps the text from ending at its leading zero. In the second,
    // the escape sequences at both ends switch character sets and produce no output; the four
    // bytes between them are two characters of three UTF-8 bytes each. The third has a byte that
    // can't occur in UTF-8, so what precedes it is kept.
    const row rows[] = {
        {"UTF-16BE", {"\0h\0\xE9", 4}, "h\xC3\xA9", ""},
        {"ISO-2022-JP", "\x1B$B$K$s\x1B(B", "\xE3\x81\xAB\xE3\x82\x93", ""},
        {"UTF-8", "ab\xFF", "ab",
         "Warning: Error converting character string: " + err_text(EILSEQ) + "\n"},
    };
    use("UTF-8", "UTF-8", "UNKNOWN", "UNKNOWN");
    for (const row &r : rows) {
        SCOPED_TRACE(r.from);
        // Set before run(), as the lambda captures nothing and reads the name when it is called.
        current_name = r.from;
        const auto o =
            run([](const char *in, uint32_t n, char *out,
                   uint32_t size) { return vx::cs_named_to_cmd(current_name, in, n, out, size); },
                r.in, 20);
        // The terminator is expected in the failing row too: a conversion that stops early still
        // ends its output.
        EXPECT_EQ(o.out, r.out + std::string(1, '\0'));
        EXPECT_EQ(o.err, r.err);
    }
}

TEST_F(CharsetConversion, EmptyInputGivesTheEmptyResult) {
    use("UTF-8", "UTF-8", "LATIN1", "LATIN1");
    // Without a terminator to write, empty input counts 0; in the other direction the terminator
    // alone counts 1.
    EXPECT_EQ(run(cs_cmd_to_utf16le, "", 10).result, 0u);
    const auto o = run(cs_utf16le_to_cmd, "", 10);
    EXPECT_EQ(o.result, 1u);
    EXPECT_EQ(o.out, std::string(1, '\0'));
    EXPECT_EQ(o.err, "");
}

TEST_F(CharsetConversion, OutputThatDoesNotFitKeepsWholeCharactersAndTheTerminator) {
    use("UTF-8", "UTF-8", "ISO-8859-1", "ISO-8859-1");
    // Room for 3 bytes: the first e acute (2 bytes) fits, the second does not.
    const auto o = run(cs_iptc_to_cmd, "\xE9\xE9", 4);
    // One of the 4 bytes is kept for the terminator. The first character takes two of the other
    // three, and the one left is not filled with half a character, so the result is 2 + 1 = 3.
    EXPECT_EQ(o.result, 3u);
    EXPECT_EQ(o.out, std::string("\xC3\xA9\0", 3));
    EXPECT_EQ(o.err, "Warning: Error converting IPTC character string: " + err_text(E2BIG) + "\n");
    EXPECT_EQ(o.kinds, "warning");
}

TEST_F(CharsetConversion, InvalidInputStopsAtTheBadByte) {
    use("UTF-8", "UTF-8", "ISO-8859-1", "ISO-8859-1");
    // The literal is split because a hex escape takes in all the hex digits that follow, and b is
    // one.
    const auto o = run(cs_cmd_to_iptc,
                       "a\xFF"
                       "b",
                       10);
    EXPECT_EQ(o.result, 1u);
    EXPECT_EQ(o.out, "a");
    EXPECT_EQ(o.err, "Warning: Error converting IPTC character string: " + err_text(EILSEQ) + "\n");
}

TEST_F(CharsetConversion, InputCutInsideACharacterStopsBeforeIt) {
    use("UTF-8", "UTF-8", "ISO-8859-1", "ISO-8859-1");
    // C3 opens a two-byte character that never comes. An incomplete end is reported as EINVAL,
    // unlike the EILSEQ of a byte that is wrong wherever the text ends.
    const auto exif = run(cs_cmd_to_exif, "a\xC3", 10);
    EXPECT_EQ(exif.result, 1u);
    EXPECT_EQ(exif.out, "a");
    EXPECT_EQ(exif.err,
              "Warning: Error converting EXIF character string: " + err_text(EINVAL) + "\n");
    // Three bytes are one whole UTF-16 unit and half of the next: the h is converted, and with the
    // terminator the result is 2.
    const auto utf16 = run(cs_utf16le_to_cmd, std::string("h\0\xE9", 3), 10);
    EXPECT_EQ(utf16.result, 2u);
    EXPECT_EQ(utf16.out, std::string("h\0", 2));
    EXPECT_EQ(utf16.err, "Warning: Error converting character string: " + err_text(EINVAL) + "\n");
}

TEST_F(CharsetConversion, OneByteOutputHoldsOnlyTheTerminator) {
    use("UTF-8", "UTF-8", "ISO-8859-1", "ISO-8859-1");
    // The single byte goes to the terminator, so no room is left for text and a warning follows.
    const auto term = run(cs_iptc_to_cmd, "abc", 1);
    EXPECT_EQ(term.result, 1u);
    EXPECT_EQ(term.out, std::string(1, '\0'));
    EXPECT_NE(term.err, "");
    const auto bare = run(cs_cmd_to_utf16le, "abc", 1); // one UTF-16 unit needs two
    EXPECT_EQ(bare.result, 0u);
}

// With no room even the terminator is dropped, and the result is 0 rather than 1. IPTC takes the
// converting path here and EXIF, set to "UNKNOWN", the copying one; run() checks the guard bytes
// for both.
TEST_F(CharsetConversion, ZeroSizeOutputIsNeverWritten) {
    use("UTF-8", "UTF-8", "ISO-8859-1", "UNKNOWN");
    EXPECT_EQ(run(cs_iptc_to_cmd, "abc", 0).result, 0u);
    EXPECT_EQ(run(cs_exif_to_cmd, "abc", 0).result, 0u);
    EXPECT_EQ(run(cs_cmd_to_exif, "abc", 0).result, 0u);
}

TEST_F(CharsetConversion, NoConversionSideCopiesTheBytesCutToTheRoom) {
    use("UTF-8", "UTF-8", "UNKNOWN", "UNKNOWN");
    // These bytes are not valid UTF-8 and include a zero, so a conversion would stop at them and a
    // copy made as a C string would end early.
    const std::string bytes{"\xE9\xFF\0z", 4};
    for (conversion to_cmd : {cs_iptc_to_cmd, cs_exif_to_cmd}) {
        const auto whole = run(to_cmd, bytes, 10);
        EXPECT_EQ(whole.result, 5u);
        EXPECT_EQ(whole.out, bytes + std::string(1, '\0'));
        // Towards the command line the 3 bytes are two of text and the terminator. Cutting a plain
        // copy gives no warning, unlike a conversion that runs out of room.
        const auto cut = run(to_cmd, bytes, 3);
        EXPECT_EQ(cut.result, 3u);
        EXPECT_EQ(cut.out, std::string("\xE9\xFF\0", 3));
        EXPECT_EQ(cut.err, "");
    }
    for (conversion from_cmd : {cs_cmd_to_iptc, cs_cmd_to_exif}) {
        EXPECT_EQ(run(from_cmd, bytes, 10).out, bytes);
        // Here all 3 bytes are data: the zero at the end is the third input byte, not a
        // terminator.
        const auto cut = run(from_cmd, bytes, 3);
        EXPECT_EQ(cut.result, 3u);
        EXPECT_EQ(cut.out, bytes.substr(0, 3));
    }
}

// The command-line side alone being "UNKNOWN" is enough to turn conversion off, although IPTC and
// EXIF name real sets. UTF-16 text then keeps its zero bytes: four bytes come out as five with the
// terminator.
TEST_F(CharsetConversion, CommandLineWithoutConversionCopiesForEveryMember) {
    use("UNKNOWN", "UNKNOWN", "ISO-8859-1", "ISO-8859-1");
    const std::string bytes{"h\0\xE9\0", 4};
    const auto to_cmd = run(cs_utf16le_to_cmd, bytes, 10);
    EXPECT_EQ(to_cmd.result, 5u);
    EXPECT_EQ(to_cmd.out, bytes + std::string(1, '\0'));
    EXPECT_EQ(run(cs_cmd_to_utf16le, bytes, 3).out, bytes.substr(0, 3));
    EXPECT_EQ(run(cs_iptc_to_cmd, "\xE9", 10).out, std::string("\xE9\0", 2));
    EXPECT_EQ(run(cs_cmd_to_exif, "\xE9", 10).out, "\xE9");
    // File names are terminated although they come from the command-line set: three bytes and the
    // zero make 4.
    const auto files = run(cs_cmd_to_files, "a/\xE9", 10);
    EXPECT_EQ(files.result, 4u);
    EXPECT_EQ(files.err, "");
}

TEST_F(CharsetConversion, FileNamesConvertFromTheCommandLineSet) {
    use("ISO-8859-1", "UTF-8", "ISO-8859-1", "ISO-8859-1");
    const auto o = run(cs_cmd_to_files, "d/\xE9.jpg", 20);
    // Seven Latin-1 bytes grow to eight, as the e acute takes two, and the terminator makes 9.
    EXPECT_EQ(o.result, 9u);
    EXPECT_EQ(o.out, std::string("d/\xC3\xA9.jpg\0", 9));
}

// A table index past the entries in use names no character set.
TEST_F(CharsetConversion, IndexOutsideTheTableFailsLikeAnUnknownName) {
    use("UTF-8", "UTF-8", "ISO-8859-1", "ISO-8859-1");
    // use() has filled entries 0 to 3. So 4 and 5 are free entries inside the six-entry table, 6
    // is the first index past it, and -2 is negative without standing for no conversion.
    for (int32_t index : {4, 5, 6, 1000, -2}) {
        global_options.cs_iptc = index;
        const auto o = run(cs_iptc_to_cmd, "abc", 10);
        // The one byte counted is the terminator; none of the text is copied when the set can't be
        // opened.
        EXPECT_EQ(o.result, 1u) << index;
        EXPECT_NE(o.err.find("iconv_open error: "), std::string::npos) << index;
    }
}

// Each member with a character set that the platform does not know on its
// other side: every warning text of the member, in order, with its error.
struct member_warnings {
    // Also becomes the last part of the test's name, so it must be unique and hold only letters,
    // digits and underscores.
    const char *label;
    conversion convert;
    // The setting that the test points at the unusable name. For the two UTF-16 members this is
    // the command-line set, as their other side is not a setting.
    int32_t global_options_t::*other;
    // Whether the member ends its output with a zero, and so returns 1 rather than 0 when nothing
    // was converted.
    bool terminates;
    const char *conversion_warning;
    const char *close_warning;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// member_warnings; without it a failure would show the parameter as raw bytes.
void PrintTo(const member_warnings &m, std::ostream *out) {
    *out << m.label;
}

class MemberWarnings : public CharsetConversion,
                       public testing::WithParamInterface<member_warnings> {};

TEST_P(MemberWarnings, UnopenableDescriptorPrintsAllThreeWarningsAndProducesNothing) {
    const member_warnings &m = GetParam();
    use("UTF-8", "UTF-8", "ISO-8859-1", "ISO-8859-1");
    // The lower-case spelling is stored as an ordinary name, whereas "UNKNOWN" would give CS_NONE
    // and a silent copy. The conversion is therefore tried, and iconv_open refuses it.
    ASSERT_EQ(cs_register("unknown", &(global_options.*m.other)), 1); // kept, but not iconv's
    const auto o = run(m.convert, "abc", 10);
    // The failed open does not end the call: converting and closing go on with the invalid
    // descriptor, and both report EBADF after the EINVAL of the open.
    const std::string bad = err_text(EBADF);
    EXPECT_EQ(o.err, "iconv_open error: " + err_text(EINVAL) + "\n" + m.conversion_warning + bad +
                         "\n" + m.close_warning + bad + "\n");
    EXPECT_EQ(o.kinds, "warning warning warning");
    EXPECT_EQ(o.result, m.terminates ? 1u : 0u);
    if (m.terminates) {
        EXPECT_EQ(o.out, std::string(1, '\0'));
    }

    // The settings stay as they were but for this flag, so equal results show that it silences
    // messages without changing the outcome.
    global_options.no_warnings = 1;
    const auto quiet = run(m.convert, "abc", 10);
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(quiet.result, o.result);
}

// These prefixes end just before the strerror text, which the tests append together with the
// newline.
constexpr const char *plain = "Warning: Error converting character string: ";
constexpr const char *iptc = "Warning: Error converting IPTC character string: ";
constexpr const char *exif = "Warning: Error converting EXIF character string: ";
constexpr const char *close_plain = "Warning: Error closing character conversion descriptor: ";

// Messages are compared byte for byte. The two UTF-16 members have closing texts of their own
// instead of close_plain, and cmd_to_files reports its conversion trouble with the EXIF text.
INSTANTIATE_TEST_SUITE_P(
    EveryMember, MemberWarnings,
    testing::Values(member_warnings{"utf16le_to_cmd", cs_utf16le_to_cmd, &global_options_t::cs_cmd,
                                    true, plain,
                                    "Warning: Error closing character convsersion descriptor: "},
                    member_warnings{"cmd_to_utf16le", cs_cmd_to_utf16le, &global_options_t::cs_cmd,
                                    false, plain,
                                    "Warning: Error clsoing character convsersion descriptor: "},
                    member_warnings{"iptc_to_cmd", cs_iptc_to_cmd, &global_options_t::cs_iptc, true,
                                    iptc, close_plain},
                    member_warnings{"cmd_to_iptc", cs_cmd_to_iptc, &global_options_t::cs_iptc,
                                    false, iptc, close_plain},
                    member_warnings{"exif_to_cmd", cs_exif_to_cmd, &global_options_t::cs_exif, true,
                                    exif, close_plain},
                    member_warnings{"cmd_to_exif", cs_cmd_to_exif, &global_options_t::cs_exif,
                                    false, exif, close_plain},
                    member_warnings{"cmd_to_files", cs_cmd_to_files,
                                    &global_options_t::cs_cmd_files, true, exif, close_plain}),
    [](const testing::TestParamInfo<member_warnings> &info) { return info.param.label; });

TEST_F(CharsetConversion, NoWarningsSilencesConversionTroubleWithTheSameResult) {
    use("UTF-8", "UTF-8", "ISO-8859-1", "ISO-8859-1");
    // Two characters of two bytes each don't fit in 4 bytes with a terminator, so this input is
    // sure to cause the warning that the second run must not show.
    const auto loud = run(cs_iptc_to_cmd, "\xE9\xE9", 4);
    global_options.no_warnings = 1;
    const auto silent = run(cs_iptc_to_cmd, "\xE9\xE9", 4);
    EXPECT_NE(loud.err, "");
    EXPECT_EQ(silent.err, "");
    EXPECT_EQ(silent.result, loud.result);
    EXPECT_EQ(silent.out, loud.out);
}

} // namespace
