// The plain-list reader: its two unquoted states with their orders of testing, quoted
// items, the mark, the cut, and its warnings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <vantix/fields.h>
#include <vantix/settings.h>

#include "support/global_state.hpp"
#include "support/message_capture.hpp"
#include "support/writable_text.hpp"
#include "list_message_kinds.hpp"

namespace {

using items = std::vector<std::string>;

// W9 is a warning, silenced by no_warnings, while W10 is an error, silenced by quiet. W10 is
// spelled for the double quote; the reader puts the current quote character there.
const std::string W9 = "End of string reached inside quoted string\n";
const std::string W10 = "Unexpected '\"' ignored\n";

// `text_after` holds the caller's text as the reader left it, terminator included, because escaped
// quotes are removed in that text itself.
struct outcome {
    items read;
    std::string err;
    std::string text_after;
};

outcome read_items(const std::string &input, char quote = '"', char separator = ';') {
    vxtest::writable_text text(input);
    outcome o;
    vxtest::message_capture messages;
    for (int calls = 0; calls < 1000; ++calls) {
        // A new buffer filled with '#' for each call keeps an earlier item from passing for the
        // current one. The extra character is room for the terminator.
        std::vector<char> buffer(FIELD_VALUE_MAX + 1, '#');
        const int found =
            next_list_item(text.position(), text.end(), buffer.data(), quote, separator);
        // Checked before the loop can stop, so that the call that finds the end is covered as
        // well.
        EXPECT_NE(list_state, LS_VALUE) << input;
        if (found == 0) break;
        EXPECT_EQ(found, 1);
        o.read.emplace_back(buffer.data());
    }
    o.err = messages.text();
    vxtest::expect_list_message_kinds(messages);
    o.text_after = text.bytes();
    return o;
}

// Quote and separator are set per row, because several rows depend on what happens when they
// coincide with each other or with a blank or newline.
struct item_case {
    const char *what;
    std::string input;
    char quote;
    char separator;
    items expected;
    std::string err;
};

class ListItem : public vxtest::fresh_settings {};

TEST_F(ListItem, TableOfLists) {
    // Blanks are held back by a mark after the last character that counts. In "a \";b" neither the
    // blank nor the quote moves it, so the separator cuts the item to "a"; in "a\"b" the "b" moves
    // it past the quote, which stays. At the end of the text no such cut is made, so "x y  " keeps
    // its blanks. A separator equal to the quote opens a quoted item at the start but ends an
    // unquoted one. An item whose quote is never closed is dropped with W9.
    const std::vector<item_case> cases = {
        {"quoted separator, empty items",
         "one; \"two;three\" ;;four",
         '"',
         ';',
         {"one", "two;three", "four"},
         ""},
        {"stray quote stays", "a\"b;c", '"', ';', {"a\"b", "c"}, W10},
        {"stray quote after blanks dropped", "a \";b", '"', ';', {"a", "b"}, W10},
        {"W10 names the quote", "a'b", '\'', ';', {"a'b"}, "Unexpected ''' ignored\n"},
        {"blanks before a separator dropped", "x \t;y", '"', ';', {"x", "y"}, ""},
        {"blanks inside kept", "x y;z", '"', ';', {"x y", "z"}, ""},
        {"trailing blanks kept at the end", "x y  ", '"', ';', {"x y  "}, ""},
        {"newline ends an item", "a \nb", '"', ';', {"a", "b"}, ""},
        {"leading blanks, newlines and separators skipped", " \n;\t;a", '"', ';', {"a"}, ""},
        {"'=' and ',' are ordinary", "a=b,c;d", '"', ';', {"a=b,c", "d"}, ""},
        {"comma as the separator", "a;b,c", '"', ',', {"a;b", "c"}, ""},
        {"blank separator never separates", "a b; c", '"', ' ', {"a b; c"}, ""},
        {"newline separator is a newline", "a\nb", '"', '\n', {"a", "b"}, ""},
        {"separator equal to the quote: quote first at the start",
         "\"a b\"",
         '"',
         '"',
         {"a b"},
         ""},
        {"separator equal to the quote: separator first in an item",
         "a\"b",
         '"',
         '"',
         {"a", "b"},
         ""},
        {"empty quoted item", "\"\";x", '"', ';', {" ", "x"}, ""},
        {"unterminated quote", "x;\"abc", '"', ';', {"x"}, W9},
        {"backslash at the very end", "\"a\\", '"', ';', {}, W9},
        {"backslash before another character", "\"a\\;b\"", '"', ';', {"a\\;b"}, ""},
        {"bytes above 127", "\xe9;\xff\xfe", '"', ';', {"\xe9", "\xff\xfe"}, ""},
        {"separator above 127",
         "a\xa7"
         "b",
         '"',
         '\xa7',
         {"a", "b"},
         ""},
        {"empty text", "", '"', ';', {}, ""},
    };
    for (const item_case &c : cases) {
        const outcome o = read_items(c.input, c.quote, c.separator);
        EXPECT_EQ(o.read, c.expected) << c.what;
        EXPECT_EQ(o.err, c.err) << c.what;
    }
}

// The space added at the end of the text is read like any typed character: the last
// item, which runs to the end of the text with its trailing blanks, gains it.
TEST_F(ListItem, EscapedQuoteIsRemovedInPlaceAndTheLastItemGainsTheSpace) {
    const outcome o = read_items("\"a\\\"b\";c");
    EXPECT_EQ(o.read, (items{"a\"b", "c "}));
    // Dropping the backslash moves the rest one place left and a space fills the gap, so the 8
    // characters remain 8. The length 9 is given because the terminator is part of the comparison.
    EXPECT_EQ(o.text_after, std::string("\"a\"b\";c \0", 9));
}

TEST_F(ListItem, ItemsAreCutTo2000Characters) {
    const std::string huge(10000, 'i');
    // The three items end in different ways, at a separator, at a closing quote and at the end of
    // the text, and each must be cut alike.
    EXPECT_EQ(read_items(huge + ";\"" + huge + "\";" + huge).read,
              (items(3, std::string(2000, 'i'))));
}

TEST_F(ListItem, SetsTheSharedStateFirst) {
    vxtest::writable_text text("a|b");
    char item[FIELD_VALUE_MAX + 1];
    // A leftover state that the call must replace; otherwise "a|b" would be read as the inside of
    // a quoted item.
    list_state = LS_QUOTED;
    ASSERT_EQ(next_list_item(text.position(), text.end(), item, '\'', '|'), 1);
    EXPECT_STREQ(item, "a");
    EXPECT_EQ(list_quote, '\'');
    EXPECT_EQ(list_separator, '|');
    EXPECT_EQ(list_state, LS_AFTER_COMMA); // a separator ended the item
    // The separator itself has been consumed, so the next call begins at "b".
    EXPECT_EQ(text.rest(), "b");
    ASSERT_EQ(next_list_item(text.position(), text.end(), item, '\'', '|'), 1);
    // The end of the text ended this item, not a separator, so the state differs from the one
    // after the first item.
    EXPECT_EQ(list_state, LS_START);
}

TEST_F(ListItem, WarningsFollowTheirOwnFlags) {
    // The two flags are tried one at a time, so each half shows both what its flag silences and
    // what it leaves alone.
    global_options.quiet = 1;
    EXPECT_EQ(read_items("a\"b").err, "");
    EXPECT_EQ(read_items("\"a").err, W9);
    global_options.quiet = 0;
    global_options.no_warnings = 1;
    EXPECT_EQ(read_items("a\"b").err, W10);
    EXPECT_EQ(read_items("\"a").err, "");
}

} // namespace
