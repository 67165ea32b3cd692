// Start-up of the settings record from its defaults and the environment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <vantix/charset.h>
#include <vantix/settings.h>

#include "support/global_state.hpp"
#include "support/message_capture.hpp"
#include "support/scoped_env.hpp"

namespace {

using env = std::map<std::string, std::optional<std::string>>;

// Every variable the start-up reads, unset unless a case sets it.
env with_only(const env &set) {
    // The list must name each variable that start-up reads: one left out here would keep whatever
    // value the developer's shell gives it, and the results would then depend on the machine.
    env all{{"VANTIX_UNICODE_COMMENT", std::nullopt},
            {"VANTIX_CS_CMD", std::nullopt},
            {"VANTIX_CS_EXIF", std::nullopt},
            {"VANTIX_CS_IPTC", std::nullopt}};
    // Assignment through the index replaces the unset entry of a listed name, and a name outside
    // the list is simply added.
    for (const auto &[name, value] : set)
        all[name] = value;
    return all;
}

// Runs start-up on a fresh record under the given environment; returns what
// it said, every line an error.
std::string start_up(const env &set, uint8_t debug = 0) {
    // Clearing first keeps the outcome of an earlier start-up from showing up in this one. The
    // scope and the capture must both exist before init_global_options runs, because it reads the
    // variables and reports bad values during the call.
    vxtest::clear_global_options();
    vxtest::scoped_env scope(with_only(set));
    vxtest::message_capture messages;
    init_global_options(debug);
    // The text of the errors alone equals the whole text only if nothing of another kind was said,
    // so a stray warning fails the test that called this.
    EXPECT_EQ(messages.text(VX_MSG_ERROR), messages.text());
    return messages.text();
}

// Reads the record as the latest start-up left it, so call it after start_up and before the next
// one. The position of a name in the result is the index that the cs_ fields hold.
std::vector<std::string> table() {
    std::vector<std::string> names;
    for (uint32_t i = 0; i < global_options.cs_count; ++i)
        names.push_back(cs_name(i));
    return names;
}

TEST(InitGlobalOptions, FixedDefaults) {
    EXPECT_EQ(start_up({}, 1), "");
    const global_options_t &o = global_options;
    EXPECT_EQ(o.debug, 1);
    // One sum covers five flags; a failure shows the total, not which flag was set.
    EXPECT_EQ(o.trace + o.no_warnings + o.quiet + o.tool_flag_1 + o.tool_flag_2, 0);
    EXPECT_EQ(o.quote_char, '"');
    EXPECT_EQ(o.separator_char, ';');
    EXPECT_STREQ(o.thumbnail_template, "[file-base]-th.jpg");
    // Lengths leave out the terminating NUL: "[file-base]" is 11 characters and "-th.jpg" 7, which
    // makes 18.
    EXPECT_EQ(o.thumbnail_template_len, 18);
    EXPECT_STREQ(o.audio_template, "[file-base].wav");
    EXPECT_EQ(o.audio_template_len, 15);
    EXPECT_STREQ(o.exif_template, "[file-base].exi");
    EXPECT_EQ(o.exif_template_len, 15);
}

// Calls init_global_options directly, since start_up would wipe the record first and the flags set
// here would never reach it.
TEST(InitGlobalOptions, ClearsFlagsSetBeforeStartUp) {
    vxtest::clear_global_options();
    global_options.quiet = 1;
    global_options.trace = 1;
    global_options.tool_flag_2 = 1;
    vxtest::scoped_env scope(with_only({}));
    init_global_options(0);
    EXPECT_EQ(global_options.quiet + global_options.trace + global_options.tool_flag_2, 0);
}

struct unicode_case {
    std::optional<std::string> value;
    uint8_t expected;
};

TEST(InitGlobalOptions, UnicodeCommentOnlyForValuesStartingWithY) {
    // Only the first byte decides: a leading space or a byte above 127 before the y gives 0, and a
    // value of 10,000 characters is still accepted. Unset and empty are separate cases with the
    // same result.
    const std::vector<unicode_case> cases = {
        {std::nullopt, 0}, {"", 0},  {"y", 1},  {"Yes", 1},   {"yellow", 1},
        {"n", 0},          {"1", 0}, {" y", 0}, {"\xFFy", 0}, {std::string(10000, 'y'), 1}};
    for (const auto &c : cases) {
        start_up({{"VANTIX_UNICODE_COMMENT", c.value}});
        EXPECT_EQ(global_options.unicode_comment, c.expected) << c.value.value_or("(unset)");
    }
}

// The name also becomes the suffix of the generated test's name, so it must be unique and hold
// only letters and digits.
struct charset_case {
    const char *name;
    env set;
    // Expected indexes into names, or CS_NONE where the variable is set to UNKNOWN.
    int32_t cmd_files, cmd, exif, iptc;
    std::vector<std::string> names;
    std::string err;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// charset_case. Without it, a failure would print the parameter as raw bytes.
void PrintTo(const charset_case &c, std::ostream *os) {
    *os << c.name;
}

class CharsetVariables : public testing::TestWithParam<charset_case> {};

TEST_P(CharsetVariables, FillTheTableInOrder) {
    const charset_case &c = GetParam();
    // Must come first, as the checks below read the record this call fills.
    EXPECT_EQ(start_up(c.set), c.err);
    EXPECT_EQ(global_options.cs_cmd_files, c.cmd_files);
    EXPECT_EQ(global_options.cs_cmd, c.cmd);
    EXPECT_EQ(global_options.cs_exif, c.exif);
    EXPECT_EQ(global_options.cs_iptc, c.iptc);
    EXPECT_EQ(table(), c.names);
}

const std::string bad_cmd = "Error: Invalid environment variable value VANTIX_CS_CMD=nonsense, "
                            "defaulting to 'ISO-8859-1'.\n";

// The first two entries are present in every case, and a usable VANTIX_CS_CMD is appended at index
// 2. With "utf-8" both command fields become 2, and EXIF and IPTC move from 2 and 3 to 3 and 4. An
// unusable value adds no entry of its own and keeps the default. UNKNOWN for EXIF drops its entry,
// so IPTC moves down to 2. When several values are bad, the messages come in the order CMD, EXIF,
// IPTC.
INSTANTIATE_TEST_SUITE_P(
    Cases, CharsetVariables,
    testing::Values(
        charset_case{"None", {}, 0, 1, 2, 3, {"ISO-8859-1", "ISO-8859-1", "LATIN1", "LATIN1"}, ""},
        charset_case{"UsableCmd",
                     {{"VANTIX_CS_CMD", "utf-8"}},
                     2,
                     2,
                     3,
                     4,
                     {"ISO-8859-1", "ISO-8859-1", "utf-8", "LATIN1", "LATIN1"},
                     ""},
        charset_case{"UnusableCmd",
                     {{"VANTIX_CS_CMD", "nonsense"}},
                     0,
                     1,
                     2,
                     3,
                     {"ISO-8859-1", "ISO-8859-1", "LATIN1", "LATIN1"},
                     bad_cmd},
        charset_case{"UnknownCmd",
                     {{"VANTIX_CS_CMD", "UNKNOWN"}},
                     CS_NONE,
                     CS_NONE,
                     2,
                     3,
                     {"ISO-8859-1", "ISO-8859-1", "LATIN1", "LATIN1"},
                     ""},
        charset_case{"UnknownExif",
                     {{"VANTIX_CS_EXIF", "UNKNOWN"}},
                     0,
                     1,
                     CS_NONE,
                     2,
                     {"ISO-8859-1", "ISO-8859-1", "LATIN1"},
                     ""},
        charset_case{"LocaleExif",
                     {{"VANTIX_CS_EXIF", "LOCALE"}},
                     0,
                     1,
                     2,
                     3,
                     {"ISO-8859-1", "ISO-8859-1", locale_codeset(), "LATIN1"},
                     ""},
        charset_case{"UnusableIptc",
                     {{"VANTIX_CS_IPTC", "latin-none"}},
                     0,
                     1,
                     2,
                     3,
                     {"ISO-8859-1", "ISO-8859-1", "LATIN1", "LATIN1"},
                     "Error: Invalid environment variable value VANTIX_CS_IPTC=latin-none, "
                     "defaulting to 'LATIN1'.\n"},
        charset_case{"AllSet",
                     {{"VANTIX_CS_CMD", "UTF-8"},
                      {"VANTIX_CS_EXIF", "UTF-16"},
                      {"VANTIX_CS_IPTC", "CP1252"}},
                     2,
                     2,
                     3,
                     4,
                     {"ISO-8859-1", "ISO-8859-1", "UTF-8", "UTF-16", "CP1252"},
                     ""},
        charset_case{"AllUnusable",
                     {{"VANTIX_CS_CMD", "nonsense"},
                      {"VANTIX_CS_EXIF", "nonsense"},
                      {"VANTIX_CS_IPTC", "nonsense"}},
                     0,
                     1,
                     2,
                     3,
                     {"ISO-8859-1", "ISO-8859-1", "LATIN1", "LATIN1"},
                     bad_cmd + "Error: Invalid environment variable value VANTIX_CS_EXIF=nonsense, "
                               "defaulting to 'LATIN1'.\n"
                               "Error: Invalid environment variable value VANTIX_CS_IPTC=nonsense, "
                               "defaulting to 'LATIN1'.\n"}),
    [](const testing::TestParamInfo<charset_case> &info) { return info.param.name; });

// The record goes in with quiet set, so the call is made directly rather than through start_up,
// which would clear the flag beforehand.
TEST(InitGlobalOptions, MessagesAreAlwaysPrintedAtStartUp) {
    vxtest::clear_global_options();
    global_options.quiet = 1; // start-up clears it before the variables are read
    vxtest::scoped_env scope(with_only({{"VANTIX_CS_CMD", "nonsense"}}));
    vxtest::message_capture messages;
    init_global_options(0);
    EXPECT_EQ(messages.text(), bad_cmd);
}

} // namespace
