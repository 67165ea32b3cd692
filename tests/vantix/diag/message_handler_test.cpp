// The message handler: every message reaches it with its kind, silenced ones
// never do, the stops still end the process after it ran, and without one
// (or after NULL) each message goes to its stream as it always did.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include <vantix/vantix.h>

#include "support/global_state.hpp"
#include "support/memory_file.hpp"
#include "support/message_capture.hpp"
#include "vantix/diag/alloc_testing.hpp"
#include "vantix/diag/diag.hpp"

namespace {

using testing::StartsWith;

// Follows each message from the report functions, or from library calls that print, to the
// installed handler or, without one, to its default stream. Most tests install a message_capture,
// which records kind and text, while others set a handler of their own with
// vx_set_message_handler. The handler, the flags in global_options and the allocation trigger are
// process-wide, so TearDown clears the handler and the trigger before the base fixture finishes.
// The parameterised death tests at the end run each stop in a child process and match both its
// exit status and everything it wrote.
class MessageHandler : public vxtest::fresh_settings {
  protected:
    void TearDown() override {
        vx_set_message_handler(nullptr, nullptr);
        vx::alloc_testing::fail_nth_allocation(0);
        vxtest::fresh_settings::TearDown();
    }
};

// Which report, under which flags, reaches the handler as which kind ("" when
// the flag silences it).
TEST_F(MessageHandler, EachReportArrivesWithItsKindUnlessItsFlagSilencesIt) {
    struct row {
        const char *report;
        void (*say)();
        uint8_t quiet, no_warnings, trace;
        const char *kinds;
    };
    // These lambdas capture nothing, so each converts to the plain function pointer held in
    // row::say.
    auto error = [] { vx::report_error("Error: e %d\n", 1); };
    auto internal = [] { vx::report_internal("Internal Error: i %d\n", 2); };
    auto warning = [] { vx::report_warning("Warning: w %d\n", 3); };
    auto trace = [] { vx::report_trace("t %d\n\n", 4); };
    // The rows show that quiet silences error and internal but not warning, that no_warnings
    // silences warning alone, and that trace is off unless its own flag is set, whatever the other
    // two say.
    const std::vector<row> rows = {
        {"error", error, 0, 0, 0, "error"},       {"error", error, 1, 0, 0, ""},
        {"error", error, 0, 1, 0, "error"},       {"internal", internal, 0, 0, 0, "internal"},
        {"internal", internal, 1, 0, 0, ""},      {"internal", internal, 0, 1, 0, "internal"},
        {"warning", warning, 0, 0, 0, "warning"}, {"warning", warning, 0, 1, 0, ""},
        {"warning", warning, 1, 0, 0, "warning"}, {"trace", trace, 0, 0, 0, ""},
        {"trace", trace, 0, 0, 1, "trace"},       {"trace", trace, 1, 1, 1, "trace"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.report) + " quiet " + std::to_string(r.quiet) + " no_warnings " +
                     std::to_string(r.no_warnings) + " trace " + std::to_string(r.trace));
        global_options.quiet = r.quiet;
        global_options.no_warnings = r.no_warnings;
        global_options.trace = r.trace;
        // A new capture for each row keeps the messages of earlier rows out of kinds().
        vxtest::message_capture messages;
        r.say();
        EXPECT_EQ(messages.kinds(), r.kinds);
    }
}

TEST_F(MessageHandler, TheLineIsTheWholeTextWithItsNewlines) {
    global_options.trace = 1;
    vxtest::message_capture messages;
    vx::report_error("Error: %s at %d\n", "here", 7);
    vx::report_trace("%sImage file type %d\n\n", "", 2);
    ASSERT_EQ(messages.messages().size(), 2u);
    EXPECT_EQ(messages.messages()[0].line, "Error: here at 7\n");
    // Both newlines stay in the one line handed over; the text is neither split nor trimmed.
    EXPECT_EQ(messages.messages()[1].line, "Image file type 2\n\n");
}

// Calls of the library that print, each with the kind of what it prints.
TEST_F(MessageHandler, LibraryCallsReportTheirKinds) {
    struct row {
        const char *call;
        std::function<void()> run;
        const char *kinds;
    };
    const std::vector<row> rows = {
        {"mfseek past the end",
         [] {
             // The file holds 3 bytes, so offset 10 lies past its end.
             vxtest::memory_file file({1, 2, 3});
             (void)mfseek(file, 10, SEEK_SET);
         },
         "internal"},
        {"exif_malloc of 0 bytes", [] { EXPECT_EQ(exif_malloc(0, "FH", 1), nullptr); }, "error"},
        {"next_list_item, a stray quote",
         [] {
             // The quote stands in the middle of an unquoted item. The end pointer, text + 3,
             // leaves out the literal's NUL.
             char text[] = "a\"b";
             char *position = text;
             char item[FIELD_VALUE_MAX + 1];
             EXPECT_EQ(next_list_item(&position, text + 3, item, '"', ';'), 1);
         },
         "error"},
        {"next_list_token, end of text after '='",
         [] {
             char text[] = "a=";
             char *position = text;
             char token[FIELD_VALUE_MAX + 1];
             // The tokenizer keeps its state between calls in a global, so it must be reset before
             // a new text. The first call then yields the name, and the second finds nothing after
             // '=' and warns.
             reset_list_tokenizer('"', ',');
             EXPECT_EQ(next_list_token(&position, text + 2, token), LT_NAME);
             EXPECT_EQ(next_list_token(&position, text + 2, token), LT_END);
         },
         "warning"},
        {"parse_date_time, an unknown requirement",
         [] {
             exif_date_time record;
             EXPECT_NE(parse_date_time("2005:07:14", &record, 3), 0);
         },
         "internal"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.call);
        vxtest::message_capture messages;
        r.run();
        EXPECT_EQ(messages.kinds(), r.kinds) << messages.text();
    }
}

TEST_F(MessageHandler, WithoutAHandlerEachKindGoesToItsStreamByteForByte) {
    global_options.trace = 1;
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    vx::report_error("Error: e %d\n", 1);
    vx::report_warning("Warning: w\n");
    vx::report_trace("%sImage file type %d (%s)\n\n", "", 2, "JPEG");
    vx::report_internal("Internal Error: i\n");
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    // Error, warning and internal share stderr in the order of the calls; only trace goes to
    // stdout.
    EXPECT_EQ(err, "Error: e 1\nWarning: w\nInternal Error: i\n");
    EXPECT_EQ(out, "Image file type 2 (JPEG)\n\n");
}

TEST_F(MessageHandler, NullRestoresTheDefault) {
    int calls = 0;
    // The lambda captures nothing, as a C callback requires, and reaches the counter through the
    // context pointer given at installation.
    vx_set_message_handler([](int, const char *, void *context) { ++*static_cast<int *>(context); },
                           &calls);
    vx::report_error("Error: to the handler\n");
    vx_set_message_handler(nullptr, nullptr);
    testing::internal::CaptureStderr();
    vx::report_error("Error: to stderr\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: to stderr\n");
    // Still 1 after two reports: the second one went to stderr without touching the old handler.
    EXPECT_EQ(calls, 1);
}

TEST_F(MessageHandler, ACaptureGivesBackTheHandlerItFound) {
    vxtest::message_capture outer;
    {
        // The inner capture replaces the outer one as handler. When its block ends the outer one
        // must be back in place, or the next report would miss it.
        vxtest::message_capture inner;
        vx::report_error("inner\n");
        EXPECT_EQ(inner.text(), "inner\n");
    }
    vx::report_error("outer\n");
    EXPECT_EQ(outer.text(), "outer\n");
}

TEST_F(MessageHandler, AnExceptionFromTheHandlerStopsThere) {
    vx_set_message_handler(
        [](int, const char *, void *) { throw std::runtime_error("from the handler"); }, nullptr);
    // The exception must not leave report_error, so callers need not expect one from a handler
    // they did not install.
    EXPECT_NO_THROW(vx::report_error("Error: thrown at\n"));
}

// A message longer than the line buffer arrives whole; without memory for
// it, its first 4094 bytes and a newline.
TEST_F(MessageHandler, ALongMessageArrivesWholeOrCut) {
    // The name makes the message 18 + 5000 + 21 = 5039 bytes long, well over the length at which
    // it is cut when memory fails.
    const std::string name(5000, 'n');
    const std::string whole = "Error: File name '" + name + "' too long - exiting\n";
    const uint32_t blocks = exif_alloc_count();
    {
        vxtest::message_capture messages;
        vx::report_error("Error: File name '%s' too long - exiting\n", name.c_str());
        EXPECT_EQ(messages.text(), whole);
    }
    // A message this long needs a block from the tagged allocator; the equal count shows that it
    // was released.
    EXPECT_EQ(exif_alloc_count(), blocks);

    vxtest::message_capture messages;
    // The next allocation is the one for the long message itself. Its failure is reported first,
    // as a message of its own, and the shortened text follows, which makes two messages of kind
    // error.
    vx::alloc_testing::fail_nth_allocation(1);
    vx::report_error("Error: File name '%s' too long - exiting\n", name.c_str());
    ASSERT_EQ(messages.messages().size(), 2u);
    EXPECT_THAT(messages.messages()[0].line, StartsWith("Can't allocate memory: Type=ML, Line="));
    // The first 4094 bytes are the 18 bytes of introduction and 4076 of the n's. The added newline
    // replaces the one lost with the tail.
    EXPECT_EQ(messages.messages()[1].line, whole.substr(0, 4094) + "\n");
    EXPECT_EQ(messages.kinds(), "error error");
    EXPECT_EQ(exif_alloc_count(), blocks);
}

// The stops: the handler receives the message (here it writes it to stderr
// with its kind, for the death test to see), then the process ends with the
// stop's status; nothing reaches the default streams.
void write_to_stderr_with_kind(int kind, const char *line, void *) {
    std::fprintf(stderr, "[%s] %s", vxtest::message_kind_name(kind), line);
}

void stop_with_assertion() {
    vxtest::memory_file file({1, 2, 3});
    // A length of 101 is what makes match_bytes_here fail its assertion.
    std::vector<unsigned char> bytes(101);
    (void)match_bytes_here(file, bytes.data(), 101);
}

void stop_with_wrong_tag() {
    exif_mfree(exif_malloc(8, "CF", 1), "FH");
}

void stop_in_seek_to_first_mark() {
    // The bytes begin like a JPEG, but the type passed is IFT_TIFF, which the function does not
    // accept and reports as 3.
    vxtest::memory_file file({0xFF, 0xD8, 0xFF});
    if (seek_to_first_mark(file, IFT_TIFF) == 0) return;
}

void stop_in_resolve_date_ambiguity() {
    exif_date_time record{};
    resolve_date_ambiguity(&record, AMB_NONE);
}

void stop_with_long_file_name() {
    file_list *list = file_list_new(1);
    (void)file_list_add(list, std::string(FILE_LIST_NAME_MAX + 1, 'x').c_str());
}

void stop_with_full_file_list() {
    file_list *list = file_list_new(1);
    // Setting the count directly reaches the full state without adding FILE_LIST_CAPACITY names
    // first.
    list->count = FILE_LIST_CAPACITY;
    (void)file_list_add(list, "one more");
}

void stop_in_tokenizer() {
    char text[] = "";
    char *position = text;
    char token[FIELD_VALUE_MAX + 1];
    // 99 is a state the tokenizer does not handle, so its switch falls to the default branch.
    list_state = 99;
    (void)next_list_token(&position, text, token);
}

struct stop_case {
    const char *name;
    void (*stop)();
    int status;
    const char *seen; // what the handler wrote: a regular expression
};

// Status 1 belongs to the assertion and to the stops of kind error, 255 to those of kind internal.
// Line numbers are matched as [0-9]+ so that edits to the sources do not break the patterns, and ^
// and $ reject any additional output.
const stop_case stop_cases[] = {
    {"assertion", stop_with_assertion, 1, "^\\[assert\\] ASSERT failed at [0-9]+ in vantix\n$"},
    {"wrong_tag", stop_with_wrong_tag, 255,
     "^\\[internal\\] Interal Error: exif_mfree buffer type incorrect \\('EXCF' != "
     "'EXFH'\\)\n$"},
    {"seek_to_first_mark", stop_in_seek_to_first_mark, 255,
     "^\\[internal\\] Internal Error: Unexpected file type 3 in seek_to_first_mark\n$"},
    {"resolve_date_ambiguity", stop_in_resolve_date_ambiguity, 255,
     "^\\[internal\\] Internal Error: Unexpected ambiguity type 0 in date/time processing\n$"},
    {"long_file_name", stop_with_long_file_name, 1,
     "^\\[error\\] Error: File name 'x+' too long - exiting\n$"},
    {"full_file_list", stop_with_full_file_list, 1,
     "^\\[error\\] Error: Max number of temp files created \\(1000\\) - exiting\n$"},
    {"tokenizer", stop_in_tokenizer, 1,
     "^\\[error\\] Error: Unreachable 'default' statement reached: vantix, line [0-9]+\n$"},
};

class MessageHandlerStopDeathTest : public MessageHandler,
                                    public testing::WithParamInterface<stop_case> {};

// Standard output goes to standard error in the child, so that anything the
// default route wrote there would spoil the match.
void run_with_stdout_on_stderr(void (*stop)()) {
    // Text still buffered for the old stdout must go out before the descriptor changes, or it
    // would end up on stderr and spoil the match.
    std::fflush(stdout);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    stop();
    // 42 differs from both expected statuses, so a stop that returned would fail the test. _Exit
    // also skips the exit handlers and the flushing of streams.
    std::_Exit(42); // not reached: every case stops
}

TEST_P(MessageHandlerStopDeathTest, TheHandlerSeesTheLineThenTheProcessEnds) {
    // Installed in the parent before the death test starts, so that the child has it too.
    vx_set_message_handler(write_to_stderr_with_kind, nullptr);
    EXPECT_EXIT(run_with_stdout_on_stderr(GetParam().stop),
                testing::ExitedWithCode(GetParam().status), GetParam().seen);
}

// quiet keeps an internal error from the handler, but not the stop.
TEST_P(MessageHandlerStopDeathTest, QuietSilencesTheHandlerButNotTheStop) {
    vx_set_message_handler(write_to_stderr_with_kind, nullptr);
    global_options.quiet = 1;
    // The assertion is the one case that quiet leaves audible. All the others, those of kind error
    // included, must write nothing yet end with the same status.
    const bool assertion = GetParam().stop == stop_with_assertion;
    EXPECT_EXIT(run_with_stdout_on_stderr(GetParam().stop),
                testing::ExitedWithCode(GetParam().status),
                assertion ? "^\\[assert\\] ASSERT failed" : "^$");
}

INSTANTIATE_TEST_SUITE_P(Stops, MessageHandlerStopDeathTest, testing::ValuesIn(stop_cases),
                         [](const testing::TestParamInfo<stop_case> &info) {
                             // The names become part of the test names, where GoogleTest accepts
                             // only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

} // namespace
