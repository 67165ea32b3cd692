// The name=value and name-list readers: pairs and names out of well-formed and malformed
// lists, with their messages in input order among the tokenizer's.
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

using pair = std::pair<std::string, std::string>;
using pairs = std::vector<pair>;

// The expected texts are spelled out in full, newline included, because the tests compare the
// whole captured text with one string built by joining them.
const std::string W3 = "Unexpected '=' after ',' ignored\n";
const std::string W4 = "Unexpected ',' where value expected. Previous field name ignored\n";
const std::string W8 = "End of string reached after '='\n";

// Expected when a second name arrives where the value of `name` was due. In "a,b=c" the reader
// gives up "a" and goes on with "b" as the name, so b=c is still read.
std::string no_value(const std::string &name) {
    return "No value following field '" + name + "', field ignored\n";
}
// Expected for a value with no name before it, as "c" in "=c,a=b"; the pair after it is still
// read.
std::string stray_value(const std::string &value) {
    return "Unexpected value '" + value + "', field ignored\n";
}
// Expected when the text runs out after a name, with or without its '=': both "a" and "a=" give
// it, the second after the tokenizer's own W8.
std::string list_ends(const std::string &name) {
    return "Unexpected end of list where value expected. Field '" + name + "' ignored\n";
}

// All messages of a run go into one string, so a comparison checks their order as well as their
// wording.
struct outcome {
    pairs read;
    std::string err;
};

// Calls next_field_value until the name comes back null, then once more.
outcome read_pairs(const std::string &input, char quote = '"') {
    vxtest::writable_text text(input);
    outcome o;
    vxtest::message_capture messages;
    // The bound turns a reader that stops advancing into a failed comparison instead of a test
    // that hangs.
    for (int calls = 0; calls < 1000; ++calls) {
        // Both pointers start non-null, so a null seen after the call was put there by the call.
        char *name = text.data();
        char *value = text.data();
        next_field_value(text.position(), text.end(), &name, &value, quote);
        if (name == nullptr) {
            EXPECT_EQ(value, nullptr);
            // Messages of this extra call land in `err` too. For "a=" W8 is still expected once
            // only, since the call starts from a fresh state and finds nothing left to read.
            next_field_value(text.position(), text.end(), &name, &value, quote);
            EXPECT_EQ(name, nullptr);
            EXPECT_EQ(value, nullptr);
            break;
        }
        // The results point into shared buffers that the next call overwrites, so the pair is
        // copied into strings before the loop goes on.
        EXPECT_EQ(name, field_name_buffer);
        EXPECT_EQ(value, field_value_buffer);
        o.read.emplace_back(name, value);
    }
    o.err = messages.text();
    vxtest::expect_list_message_kinds(messages);
    return o;
}

struct pair_case {
    std::string input;
    pairs expected;
    std::string err;
};

class FieldValue : public vxtest::fresh_settings {};

TEST_F(FieldValue, TableOfLists) {
    // In "a = b" the blank already ends the name "a", so '=' is dropped with W3 and "b" counts as
    // a second name: "a" has no value and "b" meets the end of the list. In the row with the
    // escaped quote, removing the backslash adds a space at the end of the text, which the last
    // value takes in: "c ". An empty quoted value comes back as one space.
    const std::vector<pair_case> cases = {
        {"CMD=UTF-8,EXIF=ISO-8859-1", {{"CMD", "UTF-8"}, {"EXIF", "ISO-8859-1"}}, ""},
        {"", {}, ""},
        {"a=b,", {{"a", "b"}}, ""},
        {"a", {}, list_ends("a")},
        {"a=", {}, W8 + list_ends("a")},
        {"a,b=c", {{"b", "c"}}, no_value("a")},
        {"=c,a=b", {{"a", "b"}}, stray_value("c")},
        {"a=b,=c", {{"a", "b"}}, stray_value("c")},
        {"a = b", {}, W3 + no_value("a") + list_ends("b")},
        {"a=\"x, y\"", {{"a", "x, y"}}, ""},
        {"a=\"\"", {{"a", " "}}, ""},
        {"a=,b=c", {{"b", "c"}}, W4 + no_value("a")},
        {"a=\"x\\\"y\",b=c", {{"a", "x\"y"}, {"b", "c "}}, ""},
        {"a=b=c,d=e", {{"a", "b"}, {"d", "e"}}, "Unexpected '=' ignored\n" + no_value("c")},
        {" a=1 , b = 2 ", {{"a", "1"}}, W3 + no_value("b") + list_ends("2")},
    };
    for (const pair_case &c : cases) {
        const outcome o = read_pairs(c.input);
        EXPECT_EQ(o.read, c.expected) << c.input;
        EXPECT_EQ(o.err, c.err) << c.input;
    }
}

TEST_F(FieldValue, EachCallStartsAfresh) {
    // "=c" after a complete pair starts in LS_START: a value with no name.
    vxtest::writable_text text("a=b,=c");
    char *name = nullptr;
    char *value = nullptr;
    next_field_value(text.position(), text.end(), &name, &value, '"');
    EXPECT_STREQ(value, "b");
    // Leftovers of an unfinished quoted value. Had the call kept them, "=c" would be read as
    // quoted text without an end, and no stray value would be reported.
    list_state = LS_QUOTED;
    list_quote = '\'';
    vxtest::message_capture messages;
    next_field_value(text.position(), text.end(), &name, &value, '"');
    EXPECT_EQ(messages.text(), stray_value("c"));
    // The reader sets the separator and the quote itself on each call; ',' is not an argument of
    // it.
    EXPECT_EQ(list_separator, ',');
    EXPECT_EQ(list_quote, '"');
}

// Characters beyond the cut are read and dropped without ending the token, so the '=' after a
// 60-character name is still found and its value still belongs to it.
TEST_F(FieldValue, NamesAndValuesAreCut) {
    const std::string name(60, 'n');
    const std::string value(2500, 'v');
    EXPECT_EQ(read_pairs(name + "=" + value).read,
              (pairs{{name.substr(0, 50), value.substr(0, 2000)}}));
    const std::string huge(10000, 'x');
    // The first value is quoted and the second is not; both must be cut to the same 2000
    // characters, hence two equal pairs.
    EXPECT_EQ(read_pairs(huge + "=\"" + huge + "\"," + huge + "=" + huge).read,
              (pairs(2, {std::string(50, 'x'), std::string(2000, 'x')})));
}

TEST_F(FieldValue, WarningsShowTheWholeTokenUpToItsCut) {
    const std::string value(2500, 'v');
    EXPECT_EQ(read_pairs("=" + value).err, stray_value(value.substr(0, 2000)));
}

TEST_F(FieldValue, OtherQuoteCharacter) {
    // With the apostrophe as the quote, a double quote is an ordinary character: it stays inside
    // the first value and on both sides of the second.
    EXPECT_EQ(read_pairs("a='x,\"y',b=\"z\"", '\'').read, (pairs{{"a", "x,\"y"}, {"b", "\"z\""}}));
}

TEST_F(FieldValue, CallerMayChangeTheBuffersInPlace) {
    vxtest::writable_text text("a=b,c=d");
    char *name = nullptr;
    char *value = nullptr;
    next_field_value(text.position(), text.end(), &name, &value, '"');
    // `name` points at the buffer itself, so the write shows through field_name_buffer, and the
    // next call must replace it completely.
    name[0] = 'A';
    EXPECT_STREQ(field_name_buffer, "A");
    next_field_value(text.position(), text.end(), &name, &value, '"');
    EXPECT_STREQ(name, "c");
    EXPECT_STREQ(value, "d");
}

TEST_F(FieldValue, QuietSilencesTheReaderAndTheMisplacedCharacters) {
    global_options.quiet = 1;
    // Four names are given up on the way: "a", "c", "b" and "d", then "e" too when "f" arrives.
    // Only f=g is complete, and none of the dropped parts may leave a message.
    const outcome o = read_pairs("a,=c,b=,d = e,f=g");
    EXPECT_EQ(o.read, (pairs{{"f", "g"}}));
    EXPECT_EQ(o.err, "");
    // End of text after '=' is a warning, under its own flag.
    EXPECT_EQ(read_pairs("a=").err, W8);
}

using names = std::vector<std::string>;

// The names go to `out`; the `read` member of the result stays empty, as it holds pairs.
outcome read_names(const std::string &input, names &out) {
    vxtest::writable_text text(input);
    outcome o;
    vxtest::message_capture messages;
    for (int calls = 0; calls < 1000; ++calls) {
        const char *name = next_field_name(text.position(), text.end(), '"');
        EXPECT_EQ(name, field_name_buffer);
        // The end is an empty text in the shared buffer, not a null pointer as with
        // next_field_value, so the pointer check above holds for the last call too.
        if (name[0] == '\0') break;
        out.emplace_back(name);
    }
    o.err = messages.text();
    vxtest::expect_list_message_kinds(messages);
    return o;
}

class FieldName : public vxtest::fresh_settings {};

TEST_F(FieldName, TableOfLists) {
    // In "=x,=y" one call handles both parts: it reports and skips the value "x", then, now behind
    // a comma, drops the second '=' with W3 and returns "y" as a name.
    const std::vector<std::pair<std::string, std::pair<names, std::string>>> cases = {
        {"a,b,,c", {{"a", "b", "c"}, ""}},
        {"=x,a", {{"a"}, "Unexpected value 'x' ignored\n"}},
        // Each call starts afresh: the value after a name's '=' is the next name.
        {"a=b,c", {{"a", "b", "c"}, ""}},
        {"a=1,b=2", {{"a", "1", "b", "2"}, ""}},
        {"=\"x y\",b", {{"b"}, "Unexpected value 'x y' ignored\n"}},
        {"", {{}, ""}},
        {"=x,=y", {{"y"}, "Unexpected value 'x' ignored\n" + W3}},
        {std::string(60, 'n'), {{std::string(50, 'n')}, ""}},
    };
    for (const auto &[input, expected] : cases) {
        names read;
        const outcome o = read_names(input, read);
        EXPECT_EQ(read, expected.first) << input;
        EXPECT_EQ(o.err, expected.second) << input;
    }
}

TEST_F(FieldName, EndKeepsGivingTheEmptyText) {
    vxtest::writable_text text("a");
    // Each result is compared at once, since the calls share one buffer.
    EXPECT_STREQ(next_field_name(text.position(), text.end(), '"'), "a");
    EXPECT_STREQ(next_field_name(text.position(), text.end(), '"'), "");
    EXPECT_STREQ(next_field_name(text.position(), text.end(), '"'), "");
}

TEST_F(FieldName, QuietSilencesStrayValues) {
    global_options.quiet = 1;
    names read;
    // Quiet removes the message only; the stray value "x" is still skipped and "a" is the first
    // name.
    EXPECT_EQ(read_names("=x,a", read).err, "");
    EXPECT_EQ(read, (names{"a"}));
}

} // namespace
