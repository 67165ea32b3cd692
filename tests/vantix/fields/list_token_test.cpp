// The name=value tokenizer: every transition of its machine, the trailing-blank mark,
// escaped quotes removed in place, the cuts, and the warnings with their gates.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <vantix/fields.h>
#include <vantix/settings.h>

#include "support/global_state.hpp"
#include "support/message_capture.hpp"
#include "support/writable_text.hpp"
#include "list_message_kinds.hpp"

namespace {

using token = std::pair<int, std::string>;
using tokens = std::vector<token>;

// N and V keep the expected lists of the tables short; the kind is compared together with the
// text.
token N(const std::string &text) {
    return {LT_NAME, text};
}
token V(const std::string &text) {
    return {LT_VALUE, text};
}

// W1 is for a quote where a name could start, W2 for one inside a name, where it stays part of the
// name. They differ in the final full stop, and both names the machine's double quote only as
// spelled here; with another quote W1 shows that one.
const std::string W1 = "Unexpected quote character '\"' ignored\n";
const std::string W2 = "Unexpected quote character '\"' ignored.\n";
// The three messages about a misplaced '=' depend on the state: W3 after a comma or a blank that
// ended a name, W5 straight after another '=', W6 inside an unquoted value, which it ends.
const std::string W3 = "Unexpected '=' after ',' ignored\n";
const std::string W4 = "Unexpected ',' where value expected. Previous field name ignored\n";
const std::string W5 = "Unexpected duplicate '=' ignored\n";
const std::string W6 = "Unexpected '=' ignored\n";
const std::string W7 = "Unexpected '\"' ignored\n";
// W8 and W9 are the only warnings here; the others are errors, so the two groups answer to
// different flags.
const std::string W8 = "End of string reached after '='\n";
const std::string W9 = "End of string reached inside quoted string\n";

struct outcome {
    tokens read;
    std::string err;
    std::string text_after; // the caller's buffer, terminator included
};

// Reads a whole list after one reset, as a caller of next_list_token does. Checks on the
// way that no call leaves the machine inside a name or an unquoted value.
outcome read_list(const std::string &input, char quote = '"') {
    vxtest::writable_text text(input);
    outcome o;
    // One reset for the whole list: the state must carry over between calls, or the "1" of "a=1"
    // would come out as a name. The ';' passed here does not split anything in these lists; the
    // tokenizer divides at commas.
    reset_list_tokenizer(quote, ';');
    vxtest::message_capture messages;
    for (int calls = 0; calls < 1000; ++calls) {
        // The '#' filling makes text left over from an earlier token, or a missing terminator,
        // show up in the comparison.
        std::vector<char> buffer(FIELD_VALUE_MAX + 1, '#');
        const int kind = next_list_token(text.position(), text.end(), buffer.data());
        EXPECT_NE(list_state, LS_NAME) << input;
        EXPECT_NE(list_state, LS_VALUE) << input;
        // The state checks come before this, so they also cover the call that returns LT_END.
        if (kind == LT_END) break;
        o.read.emplace_back(kind, buffer.data());
    }
    o.err = messages.text();
    vxtest::expect_list_message_kinds(messages);
    o.text_after = text.bytes();
    return o;
}

// `what` is printed when a row fails, since many inputs differ by one character only.
struct token_case {
    const char *what;
    std::string input;
    char quote;
    tokens expected;
    std::string err;
};

class ListToken : public vxtest::fresh_settings {};

TEST_F(ListToken, TableOfLists) {
    const std::string name60(60, 'n');
    // The first rows show common lists, the later ones go through the machine state by state. Note
    // how the end of a value decides what '=' means next: in "a=1 =2" the '=' itself ends the
    // value with W6, so "2" is a name, while in "a=1\n=2" the newline has ended it and the '='
    // opens a new value without a message. When the quote is a comma, a blank or '=', the
    // character's ordinary meaning wins after an '=': "a=,b" with ',' as the quote gives W4, not a
    // quoted value.
    const std::vector<token_case> cases = {
        {"pairs", "a=1,b=2", '"', {N("a"), V("1"), N("b"), V("2")}, ""},
        {"blank before '=' ends the name", "a = 1", '"', {N("a"), N("1")}, W3},
        {"blanks around a value dropped", "a= 1 ,b", '"', {N("a"), V("1"), N("b")}, ""},
        {"blank inside a value kept", "a=1 2,b", '"', {N("a"), V("1 2"), N("b")}, ""},
        {"blanks after a run end", "a=1 2 ,b", '"', {N("a"), V("1 2"), N("b")}, ""},
        {"trailing blanks kept at the end", "a=x y  ", '"', {N("a"), V("x y  ")}, ""},
        {"second '=' ends the value", "a=b=c", '"', {N("a"), V("b"), N("c")}, W6},
        {"empty quoted value", "a=\"\"", '"', {N("a"), V(" ")}, ""},
        {"comma and blank inside quotes", "a=\"x, y\"", '"', {N("a"), V("x, y")}, ""},
        {"backslash before another character", "a=\"\\n\"", '"', {N("a"), V("\\n")}, ""},
        {"unterminated quote", "a=\"open", '"', {N("a")}, W9},
        {"nothing after '='", "a=", '"', {N("a")}, W8},
        {"'=' after a comma", "a,=b", '"', {N("a"), N("b")}, W3},
        {"name cut to 50", name60 + "=v", '"', {N(name60.substr(0, 50)), V("v")}, ""},
        // LS_START
        {"start: comma", ",a=1", '"', {N("a"), V("1")}, ""},
        {"start: '=' begins a value", "=x", '"', {V("x")}, ""},
        {"start: blanks and newlines", " \t\n a=1", '"', {N("a"), V("1")}, ""},
        {"start: quote", "\"a=1", '"', {N("a"), V("1")}, W1},
        // LS_NAME
        {"name: comma", "a,b", '"', {N("a"), N("b")}, ""},
        {"name: blank", "a\tb", '"', {N("a"), N("b")}, ""},
        {"name: newline", "a\nb=1", '"', {N("a"), N("b"), V("1")}, ""},
        {"name: quote stays", "a\"b=1", '"', {N("a\"b"), V("1")}, W2},
        // LS_AFTER_COMMA
        {"after comma: comma", "a,,b", '"', {N("a"), N("b")}, ""},
        {"after comma: blank and newline", "a, \n\tb", '"', {N("a"), N("b")}, ""},
        {"after comma: quote", "a,\"b", '"', {N("a"), N("b")}, W1},
        // LS_AFTER_EQUALS
        {"after '=': comma", "a=,b=c", '"', {N("a"), N("b"), V("c")}, W4},
        {"after '=': '='", "a==b", '"', {N("a"), V("b")}, W5},
        {"after '=': blank and newline", "a=\n 1", '"', {N("a"), V("1")}, ""},
        // LS_VALUE
        {"value: newline ends it at the mark", "a=1 \nb", '"', {N("a"), V("1"), N("b")}, ""},
        {"value: newline", "a=1\n=2", '"', {N("a"), V("1"), V("2")}, ""},
        {"value: '=' goes to the start", "a=1 =2", '"', {N("a"), V("1"), N("2")}, W6},
        {"value: quote stays", "a=x\"y,b", '"', {N("a"), V("x\"y"), N("b")}, W7},
        {"value: quote after blanks dropped with them",
         "a=x \",b",
         '"',
         {N("a"), V("x"), N("b")},
         W7},
        {"value: quote keeps the mark", "a=x \" y,b", '"', {N("a"), V("x \" y"), N("b")}, W7},
        {"value: carriage return is ordinary", "a=1\r", '"', {N("a"), V("1\r")}, ""},
        // LS_QUOTED
        {"quoted: backslash at the very end", "a=\"x\\", '"', {N("a")}, W9},
        {"quoted: closing quote then more",
         "a=\"x\"y=1",
         '"',
         {N("a"), V("x"), N("y"), V("1")},
         ""},
        {"quoted: newline inside", "a=\"x\ny\"", '"', {N("a"), V("x\ny")}, ""},
        // Quote characters with other meanings
        {"comma as the quote", "a=,b", ',', {N("a"), N("b")}, W4},
        {"blank as the quote", "a= x", ' ', {N("a"), V("x")}, ""},
        {"'=' as the quote", "a==b", '=', {N("a"), V("b")}, W5},
        {"apostrophe as the quote", "a='x, \"y'", '\'', {N("a"), V("x, \"y")}, ""},
        {"W7 names a double quote whatever the quote", "a=x'y", '\'', {N("a"), V("x'y")}, W7},
        {"W1 names the quote",
         "'a=1",
         '\'',
         {N("a"), V("1")},
         "Unexpected quote character ''' ignored\n"},
        // Bytes above 127 are ordinary, or the quote when chosen
        {"bytes above 127", "a\xe9=\xff\xfe", '"', {N("a\xe9"), V("\xff\xfe")}, ""},
        {"byte above 127 as the quote", "a=\xe9x,y\xe9", '\xe9', {N("a"), V("x,y")}, ""},
        {"every misplaced character in turn",
         "\"a\"=,==b==c\"=",
         '"',
         {N("a\""), N("b"), V("c\"")},
         W1 + W2 + W4 + W3 + W3 + W5 + W7 + W6},
        {"empty text", "", '"', {}, ""},
        {"only separators", " , ,\n", '"', {}, ""},
    };
    // The longest row, "\"a\"=,==b==c\"=", runs so: W1 for the first quote, W2 for the one kept in
    // the name, W4 for the comma after '=', W3 twice for the next two '=', W5 for the doubled '='
    // after "b", W7 for the quote kept in the value, and W6 for the last '=', which ends that
    // value.
    for (const token_case &c : cases) {
        const outcome o = read_list(c.input, c.quote);
        EXPECT_EQ(o.read, c.expected) << c.what;
        EXPECT_EQ(o.err, c.err) << c.what;
    }
}

TEST_F(ListToken, EscapedQuotesLeaveTheTextInPlaceWithTrailingSpaces) {
    // Two backslashes go, so two spaces appear at the end and the text stays 14 characters long.
    // They lie behind the closing quote, where blanks are skipped, so the value does not gain
    // them.
    const outcome o = read_list("a=\"say \\\"hi\\\"\"");
    EXPECT_EQ(o.read, (tokens{N("a"), V("say \"hi\"")}));
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.text_after, std::string("a=\"say \"hi\"\"  \0", 15));
}

TEST_F(ListToken, EscapedQuoteAsTheLastCharacter) {
    // The quote moves into the backslash's place; the space added before the end is
    // read as part of the still open value.
    const outcome o = read_list("a=\"x\\\"");
    EXPECT_EQ(o.read, (tokens{N("a")}));
    // The moved quote has already been taken as content and is not looked at again as a closing
    // one, so the value stays open and is lost.
    EXPECT_EQ(o.err, W9);
    EXPECT_EQ(o.text_after, std::string("a=\"x\" \0", 7));
}

TEST_F(ListToken, EscapedQuoteWithAnotherQuoteCharacter) {
    const outcome o = read_list("a='it\\'s',b", '\'');
    // The added space ends the last name and is not part of it, whereas an unquoted last value
    // would keep it.
    EXPECT_EQ(o.read, (tokens{N("a"), V("it's"), N("b")}));
    EXPECT_EQ(o.text_after, std::string("a='it's',b \0", 12));
}

TEST_F(ListToken, EscapedQuoteThenClosingQuote) {
    const outcome o = read_list("a=\"\\\"\"");
    // The first of the two adjacent quotes left in the text is content, the second closes the
    // value. Only the reading position tells them apart, so the text cannot be read a second time
    // with the same result.
    EXPECT_EQ(o.read, (tokens{N("a"), V("\"")}));
    EXPECT_EQ(o.text_after, std::string("a=\"\"\" \0", 7));
}

TEST_F(ListToken, TextWithoutEscapesIsUnchanged) {
    // A backslash outside quotes is an ordinary character, so "\\c" is neither shortened nor
    // followed by an added space.
    const std::string input = "a=\"x, y\",b=\\c";
    EXPECT_EQ(read_list(input).text_after, input + '\0');
}

TEST_F(ListToken, ValuesAreCutTo2000Characters) {
    const std::string long_value(2500, 'v');
    // The three calls reach the cut by different ways out of a value: a comma, a closing quote and
    // the end of the text. In the first, "b" must still be found after the 500 dropped characters.
    EXPECT_EQ(read_list("a=" + long_value + ",b").read,
              (tokens{N("a"), V(std::string(2000, 'v')), N("b")}));
    EXPECT_EQ(read_list("a=\"" + long_value + "\"").read,
              (tokens{N("a"), V(std::string(2000, 'v'))}));
    EXPECT_EQ(read_list("a=" + long_value).read, (tokens{N("a"), V(std::string(2000, 'v'))}));
}

TEST_F(ListToken, TenThousandCharacterNamesAndValues) {
    const std::string huge(10000, 'x');
    // The last name has no delimiter at all, so the cut to 50 must also hold when the end of the
    // text finishes a name.
    const outcome o = read_list(huge + "=" + huge + "," + huge);
    EXPECT_EQ(o.read, (tokens{N(std::string(50, 'x')), V(std::string(2000, 'x')),
                              N(std::string(50, 'x'))}));
    EXPECT_EQ(o.err, "");
}

TEST_F(ListToken, PositionStopsAfterTheDelimiter) {
    vxtest::writable_text text("a = 1 ,b");
    reset_list_tokenizer('"', ';');
    char token[FIELD_VALUE_MAX + 1];
    EXPECT_EQ(next_list_token(text.position(), text.end(), token), LT_NAME);
    // The blank that ended "a" is consumed, the '=' is not. The state is now the one after a
    // comma, which is why the next call drops '=' with W3 and returns "1" as a name.
    EXPECT_EQ(text.rest(), "= 1 ,b");
    EXPECT_EQ(list_state, LS_AFTER_COMMA);
    // The capture starts after the first call, so the W3 below can come only from the second.
    vxtest::message_capture messages;
    EXPECT_EQ(next_list_token(text.position(), text.end(), token), LT_NAME);
    EXPECT_EQ(messages.text(), W3);
    EXPECT_EQ(text.rest(), ",b");
}

TEST_F(ListToken, EndLeavesTheBufferUntouched) {
    vxtest::writable_text text(" ,");
    reset_list_tokenizer('"', ';');
    // Far smaller than the buffer a token may need; it is enough here because a call that finds no
    // token must not write to it.
    char token[] = "keep";
    EXPECT_EQ(next_list_token(text.position(), text.end(), token), LT_END);
    EXPECT_STREQ(token, "keep");
    // The separators are consumed although no token came of them.
    EXPECT_EQ(*text.position(), text.end());
}

TEST_F(ListToken, ResetBetweenTokensReadsAnEqualsAsTheStartOfAValue) {
    vxtest::writable_text text("a,=b");
    char token[FIELD_VALUE_MAX + 1];
    reset_list_tokenizer('"', ';');
    EXPECT_EQ(next_list_token(text.position(), text.end(), token), LT_NAME);
    // Without this reset the state would be the one after a comma, and the '=' would be dropped
    // with W3 and "b" returned as a name. From LS_START the same '=' opens a value, which is how
    // the pair reader comes to report "=c" in "a=b,=c" as a stray value.
    reset_list_tokenizer('"', ';');
    vxtest::message_capture messages;
    EXPECT_EQ(next_list_token(text.position(), text.end(), token), LT_VALUE);
    EXPECT_EQ(messages.text(), "");
    EXPECT_STREQ(token, "b");
}

TEST_F(ListToken, OpenQuoteStaysOpenAndWarnsOnEveryLaterCall) {
    vxtest::writable_text text("a=\"open");
    char token[FIELD_VALUE_MAX + 1];
    reset_list_tokenizer('"', ';');
    ASSERT_EQ(next_list_token(text.position(), text.end(), token), LT_NAME);
    for (int call = 0; call < 2; ++call) {
        // A new capture for each pass shows that each call gives the warning exactly once.
        vxtest::message_capture messages;
        EXPECT_EQ(next_list_token(text.position(), text.end(), token), LT_END);
        EXPECT_EQ(messages.text(), W9);
        // Reaching the end does not put the machine back; a caller that wants to read another text
        // has to reset it first.
        EXPECT_EQ(list_state, LS_QUOTED);
    }
}

TEST_F(ListToken, AfterEqualsStaysAndWarnsOnEveryLaterCall) {
    vxtest::writable_text text("a=");
    char token[FIELD_VALUE_MAX + 1];
    reset_list_tokenizer('"', ';');
    ASSERT_EQ(next_list_token(text.position(), text.end(), token), LT_NAME);
    vxtest::message_capture messages;
    EXPECT_EQ(next_list_token(text.position(), text.end(), token), LT_END);
    EXPECT_EQ(next_list_token(text.position(), text.end(), token), LT_END);
    // Nothing is consumed by these calls, yet W8 repeats, because it depends on the state left by
    // '=' and not on the text read.
    EXPECT_EQ(messages.text(), W8 + W8);
    EXPECT_EQ(list_state, LS_AFTER_EQUALS);
}

TEST_F(ListToken, QuietSilencesMisplacedCharactersButNotEndOfText) {
    global_options.quiet = 1;
    // W1, W2, W4, W3, W5, W7 and W6 in turn
    EXPECT_EQ(read_list("\"a\"=,==b==c\"=").err, "");
    // These two lists end too early, which is a warning, so quiet does not touch it.
    EXPECT_EQ(read_list("a=").err, W8);
    EXPECT_EQ(read_list("a=\"x").err, W9);
}

TEST_F(ListToken, NoWarningsSilencesEndOfTextOnly) {
    global_options.no_warnings = 1;
    EXPECT_EQ(read_list("a=").err, "");
    EXPECT_EQ(read_list("a=\"x").err, "");
    // Misplaced quotes are errors and still reported. In "a=x\"" the quote belongs to an unquoted
    // value, which the end of the text finishes normally, so W7 is the only message.
    EXPECT_EQ(read_list("\"a").err, W1);
    EXPECT_EQ(read_list("a=x\"").err, W7);
}

TEST_F(ListToken, AStateSetByHandInsideQuotesStartsTheValueWhereTheCallStarts) {
    vxtest::writable_text text("abc\" rest");
    char token[FIELD_VALUE_MAX + 1];
    reset_list_tokenizer('"', ';');
    // Set after the reset, which would overwrite it. No opening quote has been seen, so the value
    // has to begin at the position passed in and not at one remembered from an earlier call.
    list_state = LS_QUOTED;
    EXPECT_EQ(next_list_token(text.position(), text.end(), token), LT_VALUE);
    EXPECT_STREQ(token, "abc");
    // The closing quote is consumed and the blank after it is left for the next call.
    EXPECT_EQ(text.rest(), " rest");
}

// A state outside the machine: one message per character read, then the stop.
[[noreturn]] void read_in_state(int state) {
    vxtest::writable_text text("ab");
    char token[FIELD_VALUE_MAX + 1];
    reset_list_tokenizer('"', ';');
    // The order matters: the reset gives the machine a valid state, and this line then replaces
    // it.
    list_state = state;
    next_list_token(text.position(), text.end(), token);
    // Reached only if the tokenizer returns. Its exit code 0 then fails the tests below, which
    // expect 1.
    std::exit(0);
}

using ListTokenDeathTest = vxtest::fresh_settings;

TEST_F(ListTokenDeathTest, UnknownStateReportsEachCharacterAndStopsAtTheEnd) {
    // The call runs in a child process, so its exit does not end the test program. The text "ab"
    // has two characters, hence two messages ending in a full stop, and a third with the line
    // number from the stop at the end. The number is matched as digits only, so edits to the
    // library do not break the test.
    EXPECT_EXIT(read_in_state(0), testing::ExitedWithCode(1),
                "^Error: Unreachable 'default' statement reached.\n"
                "Error: Unreachable 'default' statement reached.\n"
                "Error: Unreachable 'default' statement reached: vantix, line [0-9]+\n$");
    // A second value outside the machine, this time above 0; only the end of the output is
    // matched.
    EXPECT_EXIT(read_in_state(7), testing::ExitedWithCode(1), "line [0-9]+\n$");
}

TEST_F(ListTokenDeathTest, UnknownStateStopsSilentlyUnderQuiet) {
    // Set before the child process runs the statement, so the flag holds there as well.
    global_options.quiet = 1;
    // The empty pattern requires that nothing is printed, while the exit code remains 1: quiet
    // hides the messages but does not prevent the stop.
    EXPECT_EXIT(read_in_state(42), testing::ExitedWithCode(1), "^$");
}

} // namespace
