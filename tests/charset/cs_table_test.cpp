// The character-set name table: registration, validity and lookup.
#include <gtest/gtest.h>

#include <string>

#include <vantix/charset.h>
#include <vantix/settings.h>

#include "support/global_state.hpp"
#include "support/message_capture.hpp"

namespace {

// Registers names through reg(), which keeps the result, the index and the messages of one call.
// The expected indices and counts rely on each test starting with an empty table.
class CharsetTable : public vxtest::fresh_settings {
  protected:
    // Registers name into a fresh variable; returns {result, index, what it
    // said, of which kinds}.
    struct outcome {
        int result;
        int32_t index;
        std::string err;
        std::string kinds;
    };
    // The start value 77 is neither a table index nor CS_NONE, so finding it afterwards shows that
    // a refused name left the caller's variable alone.
    static outcome reg(const std::string &name, int32_t start = 77) {
        outcome o{0, start, "", ""};
        vxtest::message_capture messages;
        o.result = cs_register(name.c_str(), &o.index);
        o.err = messages.text();
        o.kinds = messages.kinds();
        return o;
    }
    static void fill_table() {
        // Repeating one name fills the table because registration does not look for an earlier
        // copy.
        for (int i = 0; i < CS_TABLE_SIZE; ++i)
            ASSERT_EQ(reg("UTF-8").result, 1);
    }
};

TEST_F(CharsetTable, UsableNamesTakeTheNextEntryInTheirOwnCase) {
    const auto first = reg("utf-8");
    const auto second = reg("utf-8"); // not searched: a repeat takes another entry
    EXPECT_EQ(first.result, 1);
    EXPECT_EQ(first.index, 0);
    EXPECT_EQ(second.index, 1);
    EXPECT_EQ(global_options.cs_count, 2u);
    // The name is judged in upper case but stored as it was given.
    EXPECT_STREQ(cs_name(0), "utf-8");
}

TEST_F(CharsetTable, UnknownInUpperCaseIsNoConversionAndTakesNoEntry) {
    const auto o = reg("UNKNOWN");
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(o.index, CS_NONE);
    EXPECT_EQ(global_options.cs_count, 0u);
}

TEST_F(CharsetTable, UnknownSucceedsEvenWhenTheTableIsFull) {
    fill_table();
    // "UNKNOWN" needs no entry, so it must be recognised before the check for a full table; the
    // other order would refuse it here.
    const auto o = reg("UNKNOWN");
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(o.index, CS_NONE);
    EXPECT_EQ(o.err, "");
}

TEST_F(CharsetTable, OtherSpellingsOfUnknownAreStoredAsNames) {
    for (const char *name : {"unknown", "Unknown"}) {
        const auto o = reg(name);
        EXPECT_EQ(o.result, 1) << name;
        // CS_NONE would mean the name had been taken for the special one; a real entry has an
        // index from 0 up.
        ASSERT_GE(o.index, 0);
        EXPECT_STREQ(cs_name(o.index), name);
    }
}

TEST_F(CharsetTable, LocaleStoresTheLocaleCodesetOnlyInUpperCase) {
    const auto o = reg("LOCALE");
    EXPECT_EQ(o.result, 1);
    EXPECT_STREQ(cs_name(o.index), locale_codeset());
    const auto lower = reg("locale");
    // In lower case the word is tried as a character set's name, and there is none, so the count
    // below stays at the one entry "LOCALE" took.
    EXPECT_EQ(lower.result, 0);
    EXPECT_EQ(lower.index, 77);
    EXPECT_EQ(global_options.cs_count, 1u);
}

TEST_F(CharsetTable, UnusableNameIsRefusedSilently) {
    const auto o = reg("no-such-charset");
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.index, 77);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(global_options.cs_count, 0u);
}

TEST_F(CharsetTable, SeventhNameIsRefusedWithTheFullTableMessage) {
    fill_table();
    const auto o = reg("LATIN1");
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.index, 77);
    EXPECT_EQ(o.err, "Fatal Error: Charset name table is full.\n");
    EXPECT_EQ(o.kinds, "error");
    EXPECT_EQ(global_options.cs_count, 6u);
    // The refused name did not overwrite the last entry.
    EXPECT_STREQ(cs_name(5), "UTF-8");
}

TEST_F(CharsetTable, FullTableMessageIsSilencedByQuiet) {
    fill_table();
    // The flag takes away the message, not the refusal.
    global_options.quiet = 1;
    const auto o = reg("LATIN1");
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.err, "");
}

// A name is judged and stored by its first 100 characters, so the 101-byte
// copies never overflow and the stored name is the one that was tested.
TEST_F(CharsetTable, LongNamesAreCutToOneHundredCharacters) {
    // Ten characters and 90 spaces make exactly 100, the longest name kept whole.
    const std::string exact = "ISO-8859-1" + std::string(90, ' ');
    const auto whole = reg(exact);
    ASSERT_EQ(whole.result, 1);
    EXPECT_EQ(cs_name(whole.index), exact);

    // Everything after the hundredth character is dropped before the test, so the added letters
    // can't spoil a usable name.
    const std::string longer = exact + std::string(10000, 'Z');
    EXPECT_EQ(cs_name_is_valid(longer.c_str()), 1);
    const auto cut = reg(longer);
    ASSERT_EQ(cut.result, 1);
    EXPECT_EQ(cs_name(cut.index), exact);

    // The usable name starts at character 101, past the cut, so a hundred Zs are what is judged.
    const std::string bad_prefix = std::string(100, 'Z') + "UTF-8";
    EXPECT_EQ(cs_name_is_valid(bad_prefix.c_str()), 0);
}

struct validity_case {
    std::string name;
    int valid;
};

TEST_F(CharsetTable, ValidityIsJudgedInUpperCase) {
    // "LOCALE" is not valid here although cs_register accepts it: the validity test does not put
    // the locale's codeset in its place. "unknown" is valid in all spellings because the case is
    // folded first.
    const validity_case cases[] = {{"UTF-8", 1},
                                   {"utf-8", 1},
                                   {"latin1", 1},
                                   {"UNKNOWN", 1},
                                   {"unknown", 1},
                                   {"uNkNoWn", 1},
                                   {"LOCALE", 0},
                                   {"nonsense", 0},
                                   {"\xC3\xA9Q", 0},
                                   {"Q\xFF", 0},
                                   {std::string(10000, 'x'), 0}};
    for (const auto &c : cases) {
        // The label is cut so that a failure on the 10000-character name stays readable.
        EXPECT_EQ(cs_name_is_valid(c.name.c_str()), c.valid) << c.name.substr(0, 20);
    }
    EXPECT_EQ(global_options.cs_count, 0u); // the test changes nothing
}

TEST_F(CharsetTable, NameOfAnIndexOutsideTheTableIsInvalidValue) {
    reg("UTF-8");
    EXPECT_STREQ(cs_name(0), "UTF-8");
    // With one name registered, 1 is the first free entry and 6 the first index past the table;
    // the negative values must be caught before they are used as an index.
    for (int32_t index : {int32_t{CS_NONE}, 1, 6, 1000, INT32_MIN}) {
        EXPECT_STREQ(cs_name(index), "Invalid Value") << index;
    }
}

} // namespace
