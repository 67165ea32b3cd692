// quorbin as a user runs it: exact output and exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/subprocess.hpp"

namespace {

using vxtest::run_process;

// Compared with the whole of standard output, so a change to the version, a date, a blank line or
// the build reference in the program must be repeated here.
const std::string banner =
    "\nquorbin V2.7.4 - 29-November-2006\n\n"
    "For usage information enter 'quorbin -h'\n\n"
    "Copyright (C) 2006-2026 the vantix developers. Free software: use, study, share and "
    "improve it.\n\n"
    "Web  : https://vantix.example.org/\n"
    "Email: support@vantix.example.org\n\n"
    "Build Ref : M1.28 $B0.000 $U1.143 $L1.20 $\n";

const std::string usage = "\nNAME\n\n"
                          "   quorbin - show the version and usage of the vantix metadata library\n"
                          "\nSYNOPSIS\n\n"
                          "   quorbin [-h|v]\n"
                          "\nOPTIONS\n"
                          "   -h       Display usage information.\n"
                          "   -v       Display program version information\n"
                          "\n";

struct command_case {
    // Becomes the last part of the test's name through the lambda below, so it must be unique in
    // its suite and hold only letters, digits and underscores.
    const char *name;
    std::vector<std::string> arguments; // after argv[0]
    std::string out;
    std::string err;
    int status;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// command_case. Without it a failure would show the parameter as raw bytes.
void PrintTo(const command_case &c, std::ostream *os) {
    *os << c.name;
}

class QuorbinCommandLine : public testing::TestWithParam<command_case> {};

TEST_P(QuorbinCommandLine, PrintsExactlyAndExits) {
    const command_case &c = GetParam();
    // argv[0] is given apart from the path that is run: getopt starts its messages with it, and a
    // first letter 'd' would turn debug on. A fixed "quorbin" keeps the expected text free of the
    // build folder.
    std::vector<std::string> argv{"quorbin"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const auto result = run_process(QUORBIN_PATH, argv);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, c.status);
}

const std::string long_word(10000, 'w');

// The cases fix three rules. Help wins over version in either order. The status is 0 when help or
// version was requested, even beside unknown letters, and 1 when arguments were given but neither
// was. Plain words are skipped, so "photo.jpg -v" prints the banner, while after "--" the -v is a
// plain word and requests nothing. In "--version" the letter v is accepted and the other seven
// characters, from '-' to 'n', each give one message in the order they stand.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuorbinCommandLine,
    testing::Values(
        command_case{"NoArguments", {}, banner, "", 0},
        command_case{"Version", {"-v"}, banner, "", 0}, command_case{"Help", {"-h"}, usage, "", 0},
        command_case{"HelpThenVersion", {"-h", "-v"}, usage, "", 0},
        command_case{"VersionThenHelp", {"-v", "-h"}, usage, "", 0},
        command_case{"GroupedVersionHelp", {"-vh"}, usage, "", 0},
        command_case{"GroupedWithDebug", {"-dv"}, banner, "", 0},
        command_case{
            "UnknownWithVersion", {"-x", "-v"}, banner, "quorbin: invalid option -- 'x'\n", 0},
        command_case{
            "UnknownGroupedWithHelp", {"-hz"}, usage, "quorbin: invalid option -- 'z'\n", 0},
        command_case{"UnknownAlone", {"-q"}, "", "quorbin: invalid option -- 'q'\n", 1},
        // Plain getopt reads "--help" as a group of letters, 'h' among them.
        command_case{"LongHelpIsALetterGroup",
                     {"--help"},
                     usage,
                     "quorbin: invalid option -- '-'\nquorbin: invalid option -- 'e'\n"
                     "quorbin: invalid option -- 'l'\nquorbin: invalid option -- 'p'\n",
                     0},
        command_case{"LongVersionIsALetterGroup",
                     {"--version"},
                     banner,
                     "quorbin: invalid option -- '-'\nquorbin: invalid option -- 'e'\n"
                     "quorbin: invalid option -- 'r'\nquorbin: invalid option -- 's'\n"
                     "quorbin: invalid option -- 'i'\nquorbin: invalid option -- 'o'\n"
                     "quorbin: invalid option -- 'n'\n",
                     0},
        command_case{"DebugAlone", {"-d"}, "", "", 1},
        command_case{"OnlyWords", {"photo.jpg", "more"}, "", "", 1},
        command_case{"WordsAndVersion", {"photo.jpg", "-v"}, banner, "", 0},
        command_case{"DashAlone", {"-"}, "", "", 1},
        command_case{"DoubleDashEndsOptions", {"--", "-v"}, "", "", 1},
        command_case{"EmptyArgument", {""}, "", "", 1},
        command_case{"VeryLongWord", {long_word}, "", "", 1},
        command_case{"VeryLongWordAndHelp", {long_word, "-h"}, usage, "", 0}),
    [](const testing::TestParamInfo<command_case> &info) { return info.param.name; });

// Repeated letters are not merged: "-kkk" gives three equal messages, and with no request made the
// status is 1.
TEST(Quorbin, VeryLongUnknownOptionGroupIsReportedPerLetter) {
    const std::string group = "-" + std::string(3, 'k');
    const auto result = run_process(QUORBIN_PATH, {"quorbin", group});
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "quorbin: invalid option -- 'k'\nquorbin: invalid option -- 'k'\n"
                          "quorbin: invalid option -- 'k'\n");
    EXPECT_EQ(result.status, 1);
}

// Asking for the version 10000 times in one word sets the same request again, so the banner is
// printed once.
TEST(Quorbin, TenThousandLetterOptionGroupDoesNotCrash) {
    const auto result = run_process(QUORBIN_PATH, {"quorbin", "-" + std::string(10000, 'v')});
    EXPECT_EQ(result.out, banner);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
}

// Output and status have no field here because they are the same for each case; only the error
// text varies.
struct environment_case {
    const char *name;
    vxtest::environment_changes environment;
    std::string err;
};

void PrintTo(const environment_case &c, std::ostream *os) {
    *os << c.name;
}

// A fixture class has one parameter type, so the environment cases need their own beside
// QuorbinCommandLine.
class QuorbinEnvironment : public testing::TestWithParam<environment_case> {};

// Bad settings are reported before anything else and never change the status.
TEST_P(QuorbinEnvironment, ReportsBadValuesAndStillPrintsTheBanner) {
    const environment_case &c = GetParam();
    // Running with no arguments takes the path that prints the banner, so whatever appears on
    // standard error comes from reading the settings.
    const auto result = run_process(QUORBIN_PATH, {"quorbin"}, c.environment);
    EXPECT_EQ(result.out, banner);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, 0);
}

// The message must repeat all 10000 characters, which would show up a cut or a fixed-size buffer.
const std::string long_value(10000, 'Q');
// Five bytes that are not valid UTF-8 as a whole and must come back unchanged in the message. The
// Q also ends the escape before it; a hex digit in its place would be read as part of \xA9.
const std::string high_bytes = "\xC3\xA9Q\xFF\x80";

// Messages come in the order CMD, EXIF, IPTC, and the default named is ISO-8859-1 for the first
// but LATIN1 for the other two. An empty value gives no message, nor does VANTIX_UNICODE_COMMENT
// with the same bytes that the other three report. Lower-case "utf-8" is accepted like "UTF-8".
INSTANTIATE_TEST_SUITE_P(
    Cases, QuorbinEnvironment,
    testing::Values(
        environment_case{"Usable", {{"VANTIX_CS_CMD", "UTF-8"}, {"VANTIX_CS_EXIF", "utf-8"}}, ""},
        environment_case{"BadCmd",
                         {{"VANTIX_CS_CMD", "nonsense"}},
                         "Error: Invalid environment variable value VANTIX_CS_CMD=nonsense, "
                         "defaulting to 'ISO-8859-1'.\n"},
        environment_case{"EmptyIptc", {{"VANTIX_CS_IPTC", ""}}, ""},
        environment_case{"LongExif",
                         {{"VANTIX_CS_EXIF", long_value}},
                         "Error: Invalid environment variable value VANTIX_CS_EXIF=" + long_value +
                             ", defaulting to 'LATIN1'.\n"},
        environment_case{"HighBytesInAll",
                         {{"VANTIX_CS_CMD", high_bytes},
                          {"VANTIX_CS_EXIF", high_bytes},
                          {"VANTIX_CS_IPTC", high_bytes},
                          {"VANTIX_UNICODE_COMMENT", high_bytes}},
                         "Error: Invalid environment variable value VANTIX_CS_CMD=" + high_bytes +
                             ", defaulting to 'ISO-8859-1'.\n"
                             "Error: Invalid environment variable value VANTIX_CS_EXIF=" +
                             high_bytes +
                             ", defaulting to 'LATIN1'.\n"
                             "Error: Invalid environment variable value VANTIX_CS_IPTC=" +
                             high_bytes + ", defaulting to 'LATIN1'.\n"}),
    [](const testing::TestParamInfo<environment_case> &info) { return info.param.name; });

} // namespace
