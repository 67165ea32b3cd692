// The character-set option: items applied to the settings in upper case, repeats,
// refusals, the special names and a full table, over a start-up with no variables set
// (entries 0-3 in use: cs_cmd_files 0, cs_cmd 1, cs_exif 2, cs_iptc 3).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <vantix/charset.h>
#include <vantix/fields.h>
#include <vantix/settings.h>

#include "support/allocation_sweep.hpp"
#include "support/global_state.hpp"
#include "support/message_capture.hpp"
#include "support/scoped_env.hpp"
#include "support/writable_text.hpp"

namespace {

class CsParseOption : public vxtest::fresh_settings {
  protected:
    void SetUp() override {
        fresh_settings::SetUp();
        // The variables are unset only while this scope lives, so the settings must be initialised
        // before SetUp returns.
        vxtest::scoped_env scope({{"VANTIX_CS_CMD", std::nullopt},
                                  {"VANTIX_CS_EXIF", std::nullopt},
                                  {"VANTIX_CS_IPTC", std::nullopt}});
        init_global_options(0);
        // The tests below expect new names at entries 4 and 5, which holds only if start-up filled
        // exactly four. A failure here keeps the test body from running.
        ASSERT_EQ(global_options.cs_count, 4u);
    }

    struct outcome {
        int result;
        std::string err;   // what the option said
        std::string kinds; // the kinds of what it said
        // The argument's bytes after the call, terminating NUL included, since the parser may edit
        // the text in place.
        std::string text_after;
    };
    // The option gets a writable copy of the text, and the capture starts before the call so that
    // it catches each message. Settings carry over from one call to the next within a test.
    static outcome apply(const std::string &option) {
        vxtest::writable_text text(option);
        vxtest::message_capture messages;
        const int result = cs_parse_option(text.data());
        return {result, messages.text(), messages.kinds(), text.bytes()};
    }

    // A snapshot compared as a whole, so a test also notices a change to an index it did not mean
    // to touch. After start-up it is {0, 1, 2, 3, 4}.
    struct indices {
        int32_t cmd_files, cmd, exif, iptc;
        uint32_t count;
        bool operator==(const indices &) const = default;
    };
    static indices now() {
        const global_options_t &o = global_options;
        return {o.cs_cmd_files, o.cs_cmd, o.cs_exif, o.cs_iptc, o.cs_count};
    }
};

std::string repeat(const char *type) {
    return std::string("Warning: Attempt to set ") + type +
           " character set mutlple times on -p option, only first value used.\n";
}
// The name is expected as the option prints it, after upper-casing: "bogus" is reported as
// 'BOGUS'.
std::string unrecognised(const char *type, const char *name) {
    return std::string("Error: Unrecognised ") + type + " character set name '" + name +
           "' on /p option.\n";
}

TEST_F(CsParseOption, CmdSetsBothCommandLineIndicesToANewUpperCaseEntry) {
    const outcome o = apply("cmd=utf-8");
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(now(), (indices{4, 4, 2, 3, 5}));
    EXPECT_STREQ(cs_name(4), "UTF-8");
    // Upper-cased in the reader's own buffers.
    EXPECT_STREQ(field_name_buffer, "CMD");
    EXPECT_STREQ(field_value_buffer, "UTF-8");
    // The length 10 is given because a plain C string would stop at the NUL: nine characters and
    // the terminator, all unchanged.
    EXPECT_EQ(o.text_after, std::string("cmd=utf-8\0", 10));
}

TEST_F(CsParseOption, ExifAndIptcSetOnlyTheirIndex) {
    EXPECT_EQ(apply("EXIF=UTF-8,iptc=Latin1").result, 0);
    EXPECT_EQ(now(), (indices{0, 1, 4, 5, 6}));
    EXPECT_STREQ(cs_name(5), "LATIN1");
}

// Both special items succeed without using the table, so the count stays 4 and the IPTC index
// stays 3.
TEST_F(CsParseOption, UnknownInAnyCaseIsNoConversionWithoutAnEntry) {
    EXPECT_EQ(apply("exif=unknown,Cmd=Unknown").result, 0);
    EXPECT_EQ(now(), (indices{CS_NONE, CS_NONE, CS_NONE, 3, 4}));
}

TEST_F(CsParseOption, LocaleInAnyCaseStoresTheLocaleCodeset) {
    EXPECT_EQ(apply("IPTC=locale").result, 0);
    EXPECT_EQ(global_options.cs_iptc, 4);
    EXPECT_STREQ(cs_name(4), locale_codeset());
}

// The type's repeat is noticed before its name is looked at: "cmd=bogus" after "CMD=unknown" gives
// the repeat warning, not an unrecognised name. Repeats are warnings only, so the result stays 0,
// and just UTF-8 takes an entry.
TEST_F(CsParseOption, OnlyTheFirstSuccessfulItemOfATypeCounts) {
    const outcome o = apply("EXIF=UTF-8,EXIF=LATIN1,CMD=unknown,cmd=bogus,IPTC=unknown,Iptc=x");
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.err, repeat("EXIF") + repeat("CMD") + repeat("IPTC"));
    EXPECT_EQ(o.kinds, "warning warning warning");
    EXPECT_EQ(now(), (indices{CS_NONE, CS_NONE, 4, CS_NONE, 5}));
}

// A refused name does not count as the type's first value, so the next item is applied without a
// warning. The result stays 1 all the same, and the refused name takes no entry: UTF-8 gets 4.
TEST_F(CsParseOption, ARefusedItemLeavesItsTypeOpen) {
    const outcome o = apply("EXIF=nonsense,EXIF=UTF-8");
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(o.err, unrecognised("EXIF", "NONSENSE"));
    EXPECT_EQ(now(), (indices{0, 1, 4, 3, 5}));
}

TEST_F(CsParseOption, RefusedNamesLeaveTheirFieldsAlone) {
    const outcome o = apply("CMD=bogus,IPTC=bogus");
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(o.err, unrecognised("CMD", "BOGUS") + unrecognised("IPTC", "BOGUS"));
    EXPECT_EQ(o.kinds, "error error");
    EXPECT_EQ(now(), (indices{0, 1, 2, 3, 4}));
}

TEST_F(CsParseOption, UnknownTypeIsRefusedAndTheRestApplied) {
    const outcome o = apply("foo=UTF-8,EXIF=UTF-8");
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(o.err, "Error: Invalid character set type 'FOO' on -p option.\n");
    EXPECT_EQ(now(), (indices{0, 1, 4, 3, 5}));
}

// The table holds six names. Equal names are not shared: UTF-8 takes entry 4 for CMD and entry 5
// for EXIF, leaving no room for IPTC, which keeps index 3. The fatal message does not end the
// program; the item is then refused like an unrecognised name.
TEST_F(CsParseOption, FullTableRefusesTheThirdName) {
    const outcome o = apply("CMD=UTF-8,EXIF=UTF-8,IPTC=UTF-8");
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(o.err, "Fatal Error: Charset name table is full.\n" + unrecognised("IPTC", "UTF-8"));
    EXPECT_EQ(now(), (indices{4, 4, 5, 3, 6}));
}

TEST_F(CsParseOption, UnknownStillWorksWithAFullTable) {
    apply("CMD=UTF-8,EXIF=UTF-8");
    const outcome o = apply("IPTC=unknown");
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(global_options.cs_iptc, CS_NONE);
}

// The option takes no memory of the library's allocator: with the first
// allocation armed to fail it still applies every item, and the failure
// stays armed for whatever comes next.
TEST_F(CsParseOption, NeedsNoAllocation) {
    const auto runs = vxtest::sweep_allocation_failures([] {
        // The text is made inside the lambda so that each run starts from an unedited argument.
        vxtest::writable_text text("cmd=utf-8,exif=iso-8859-1,iptc=unknown");
        return cs_parse_option(text.data());
    });
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_FALSE(runs[0].failed);
    EXPECT_EQ(runs[0].err, "");
}

TEST_F(CsParseOption, EmptyListChangesNothing) {
    const indices before = now();
    const outcome o = apply("");
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(now(), before);
}

TEST_F(CsParseOption, QuietAndNoWarningsPrintNothingAndChangeNoResult) {
    global_options.quiet = 1;
    global_options.no_warnings = 1;
    // EXIF takes entry 4 and CMD entry 5, so IPTC meets a full table and keeps 3. The refusals
    // still make the result 1, though nothing is printed.
    const outcome o = apply("EXIF=nonsense,EXIF=UTF-8,EXIF=LATIN1,foo=x,CMD=UTF-8,IPTC=UTF-8,a=,b");
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(now(), (indices{5, 5, 4, 3, 6}));
}

// In each half the same three kinds of item follow: a refused name, a good one and a repeat. With
// quiet set only the repeat's warning is left, with no_warnings only the refusal's error.
TEST_F(CsParseOption, WarningsAndErrorsFollowTheirOwnFlags) {
    global_options.quiet = 1;
    EXPECT_EQ(apply("EXIF=x,EXIF=UTF-8,EXIF=UTF-8").err, repeat("EXIF"));
    global_options.quiet = 0;
    global_options.no_warnings = 1;
    EXPECT_EQ(apply("IPTC=x,IPTC=UTF-8,IPTC=UTF-8").err, unrecognised("IPTC", "X"));
}

// Malformed items do not make the result 1, unlike refused names. The last item, "IPTC=", accounts
// for two messages, a warning and then an error, and CMD and IPTC keep their start-up indices.
TEST_F(CsParseOption, MalformedItemsAreReportedByTheReaderAndSkipped) {
    const outcome o = apply("CMD,EXIF=UTF-8,=x,IPTC=");
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.err, "No value following field 'CMD', field ignored\n"
                     "Unexpected value 'x', field ignored\n"
                     "End of string reached after '='\n"
                     "Unexpected end of list where value expected. Field 'IPTC' ignored\n");
    EXPECT_EQ(o.kinds, "error error warning error");
    EXPECT_EQ(now(), (indices{0, 1, 4, 3, 5}));
}

TEST_F(CsParseOption, NamesMayBeQuotedWithTheSettingsQuoteCharacter) {
    EXPECT_EQ(apply("EXIF=\"utf-8\"").result, 0);
    EXPECT_STREQ(cs_name(global_options.cs_exif), "UTF-8");
    // The quote character is changed between the calls, so the second one must take it from the
    // settings as they are then.
    global_options.quote_char = '\'';
    EXPECT_EQ(apply("IPTC='latin1'").result, 0);
    EXPECT_STREQ(cs_name(global_options.cs_iptc), "LATIN1");
}

TEST_F(CsParseOption, EscapedQuoteIsRemovedFromTheArgument) {
    const outcome o = apply("EXIF=\"a\\\"b\"");
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(o.err, unrecognised("EXIF", "A\"B"));
    // Dropping the backslash moves the rest of the text one place left, and a space fills the
    // place freed before the NUL. The length thus stays at 12 bytes.
    EXPECT_EQ(o.text_after, std::string("EXIF=\"a\"b\" \0", 12));
}

} // namespace
