// File-name strings: the builders with their cut rules, extensions, directory
// parts and separators.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <ostream>
#include <string>

#include <vantix/file_names.h>

#include "support/guarded_buffer.hpp"

namespace {

// Builds a name of exact length, so the tables can show how 99 characters are shared out between
// stem, number and extension.
std::string a(std::size_t n) {
    return std::string(n, 'a');
}

// Long names print as their first characters and their length.
std::string shown(const std::string &text) {
    // Text of up to 16 characters prints whole. A longer one, such as a(94) + ".jpg", prints as
    // "aaaaaaaa..."(98), which keeps failure output short.
    if (text.size() <= 16) return '"' + text + '"';
    return '"' + text.substr(0, 8) + "...\"(" + std::to_string(text.size()) + ")";
}

// One row for numbered_name. The number has 16 bits, so 65535 in the table is the largest that can
// be passed.
struct numbered_case {
    std::string name;
    uint16_t n;
    std::string expected;
};

// GoogleTest finds this overload through the argument's type and uses it to print the row instead
// of its raw bytes.
void PrintTo(const numbered_case &c, std::ostream *out) {
    *out << shown(c.name) << ", " << c.n;
}

class NumberedName : public testing::TestWithParam<numbered_case> {};

TEST_P(NumberedName, BuildsTheNumberedForm) {
    const auto &c = GetParam();
    // 100 bytes hold the longest result: 99 characters and the terminator.
    vxtest::guarded_buffer out(100);
    numbered_name(c.name.c_str(), c.n, out.data());
    EXPECT_EQ(out.text(), c.expected);
    EXPECT_LE(out.text().size(), 99u);
    EXPECT_TRUE(out.guards_intact());
}

// The number goes before the last dot, and values above 99 become 99: 150 gives "a.b(99).jpg". A
// dot in first place doesn't start an extension here, so ".profile" gets its number at the end.
// Slashes play no part in the search, hence "dir(1).d/file". The cut rows all end at 99
// characters: 94 + "(12)" + "." is 94 + 4 + 1, while 97 leaves room for only "(1".
INSTANTIATE_TEST_SUITE_P(
    Table, NumberedName,
    testing::Values(
        numbered_case{"photo.jpg", 3, "photo(3).jpg"}, numbered_case{"photo", 3, "photo(3)"},
        numbered_case{".profile", 2, ".profile(2)"}, numbered_case{"a.b.jpg", 150, "a.b(99).jpg"},
        numbered_case{"x.jpg", 65535, "x(99).jpg"}, numbered_case{"x.jpg", 0, "x(0).jpg"},
        numbered_case{"dir.d/file", 1, "dir(1).d/file"},
        // extension cut to its dot, then cut away, then the number cut
        numbered_case{a(94) + ".jpg", 12, a(94) + "(12)."},
        numbered_case{a(95) + ".jpg", 5, a(95) + "(5)."},
        numbered_case{a(96) + ".jpg", 5, a(96) + "(5)"},
        numbered_case{a(97) + ".j", 12, a(97) + "(1"},
        // no extension: the same cut
        numbered_case{a(96), 7, a(96) + "(7)"}, numbered_case{a(97), 7, a(97) + "(7"},
        numbered_case{a(99), 1, a(99)},
        // longer than the contract
        numbered_case{a(150) + ".jpg", 1, a(99)}, numbered_case{a(300), 1, a(99)},
        // only dots, only slashes, empty
        numbered_case{".", 1, ".(1)"}, numbered_case{"..", 1, ".(1)."},
        numbered_case{"...", 4, "..(4)."}, numbered_case{"///", 1, "///(1)"},
        numbered_case{"", 1, "(1)"}));

// Shared by the two suites below: the argument is a suffix for insert_name_suffix and a new
// extension for replace_extension.
struct build_case {
    std::string name;
    std::string argument;
    std::string expected;
};

void PrintTo(const build_case &c, std::ostream *out) {
    *out << shown(c.name) << ", " << shown(c.argument);
}

class InsertNameSuffix : public testing::TestWithParam<build_case> {};

// Checks both the text and the guards, so a builder that cuts the result correctly but writes
// outside the 100 bytes still fails.
TEST_P(InsertNameSuffix, PutsTheSuffixBeforeTheExtension) {
    const auto &c = GetParam();
    vxtest::guarded_buffer out(100);
    insert_name_suffix(c.name.c_str(), c.argument.c_str(), out.data());
    EXPECT_EQ(out.text(), c.expected);
    EXPECT_TRUE(out.guards_intact());
}

// Unlike the numbered form, a leading dot counts as the start of the extension, so ".profile" with
// "_x" becomes "_x.profile". The result is filled from the left up to 99 characters: 90 + 7 for
// "_backup" leaves 2, enough for ".j"; 92 + 7 leaves none. A suffix of 120 characters after
// "photo" keeps 94 and pushes the extension out.
INSTANTIATE_TEST_SUITE_P(Table, InsertNameSuffix,
                         testing::Values(build_case{"photo.jpg", "_bak", "photo_bak.jpg"},
                                         build_case{".profile", "_x", "_x.profile"},
                                         build_case{"photo", "_bak", "photo_bak"},
                                         build_case{"a.tar.gz", "_1", "a.tar_1.gz"},
                                         build_case{a(90) + ".jpg", "_backup", a(90) + "_backup.j"},
                                         build_case{a(92) + ".jpg", "_backup", a(92) + "_backup"},
                                         build_case{a(98) + ".x", "_s", a(98) + "_"},
                                         build_case{a(99), "_s", a(99)},
                                         build_case{a(200), "_s", a(99)},
                                         build_case{"photo.jpg", a(120), "photo" + a(94)},
                                         build_case{".", "_x", "_x."}, build_case{"", "_x", "_x"},
                                         build_case{"//", "_x", "//_x"}));

class ReplaceExtension : public testing::TestWithParam<build_case> {};

// The argument is given without a dot; the builder supplies it, as the expected names show.
TEST_P(ReplaceExtension, PutsTheNewExtensionInPlaceOfTheOld) {
    const auto &c = GetParam();
    vxtest::guarded_buffer out(100);
    replace_extension(c.name.c_str(), c.argument.c_str(), out.data());
    EXPECT_EQ(out.text(), c.expected);
    EXPECT_TRUE(out.guards_intact());
}

// Everything from the last dot on is replaced, and a name without a dot gets one added. The limit
// is 99 characters here too: 95 + ".jpe" fills it, 98 leaves room for the dot alone, and 99 leaves
// the name as it was. In the long-extension row, 40 + 1 + 58 makes 99. A leading dot again starts
// the extension, so ".profile" turns into ".jpg".
INSTANTIATE_TEST_SUITE_P(
    Table, ReplaceExtension,
    testing::Values(build_case{"photo.jpg", "exi", "photo.exi"},
                    build_case{"photo", "exi", "photo.exi"}, build_case{".profile", "jpg", ".jpg"},
                    build_case{"a.b.c", "d", "a.b.d"},
                    build_case{a(95) + ".jpg", "jpeg", a(95) + ".jpe"},
                    build_case{a(98), "jpg", a(98) + "."}, build_case{a(99), "jpg", a(99)},
                    build_case{a(40) + ".jpg", a(150), a(40) + "." + a(58)},
                    build_case{"..", "x", "..x"}, build_case{"", "jpg", ".jpg"},
                    build_case{"/", "jpg", "/.jpg"}));

// Each call reads and writes the same array, and its result is the next call's input. A builder
// that wrote the output before it had finished with the name would spoil the text, most easily the
// extension that has to move right.
TEST(FileNameBuilders, OutputMayBeTheNameItself) {
    std::array<char, 100> name{};
    std::strcpy(name.data(), "photo.jpg");
    numbered_name(name.data(), 2, name.data());
    EXPECT_STREQ(name.data(), "photo(2).jpg");
    insert_name_suffix(name.data(), "_bak", name.data());
    EXPECT_STREQ(name.data(), "photo(2)_bak.jpg");
    replace_extension(name.data(), "exi", name.data());
    EXPECT_STREQ(name.data(), "photo(2)_bak.exi");
}

// One name with the two parts expected from it: the text after the last dot and the text before
// it.
struct split_case {
    const char *name;
    const char *extension;
    const char *stripped;
};

// The dot itself belongs to neither part: "archive.tar.gz" gives "gz" and "archive.tar". Without a
// dot the extension is empty and the stripped name is the whole name. Slashes don't limit the
// search, so "dir.d/file" splits into "dir" and "d/file".
TEST(NameExtension, TakesTheTextAroundTheLastDot) {
    for (const auto &c :
         {split_case{"archive.tar.gz", "gz", "archive.tar"}, split_case{"noext", "", "noext"},
          split_case{".profile", "profile", ""}, split_case{"photo.jpg", "jpg", "photo"},
          split_case{"dir.d/file", "d/file", "dir"}, split_case{".", "", ""},
          split_case{"...", "", ".."}, split_case{"a.", "", "a"}, split_case{"", "", ""},
          split_case{"//", "", "//"}}) {
        // New zeroed arrays for each row, so text from an earlier row can't make a later one pass.
        std::array<char, 32> extension{}, stripped{};
        name_extension(c.name, extension.data());
        strip_extension(c.name, stripped.data());
        EXPECT_STREQ(extension.data(), c.extension) << c.name;
        EXPECT_STREQ(stripped.data(), c.stripped) << c.name;
    }
}

TEST(SplitDir, SplitsAtTheLastSlash) {
    // rest_at is the offset in the path where the remainder must begin, just after the last slash,
    // or 0 when there is none.
    struct split {
        const char *path;
        const char *dir;
        std::size_t rest_at;
    };
    // The last slash is dropped from the directory unless it is the path's first character:
    // "/a.jpg" keeps "/", so a file in the root isn't taken for one without a directory. Only that
    // one slash goes: "a//b" gives "a/" with the rest at offset 3.
    for (const auto &c : {split{"/tmp/a.jpg", "/tmp", 5}, split{"a.jpg", "", 0},
                          split{"/a.jpg", "/", 1}, split{"a//b", "a/", 3}, split{"a/", "a", 2},
                          split{"/", "/", 1}, split{"///", "//", 3}, split{"", "", 0}}) {
        std::array<char, 32> dir{};
        const char *rest = nullptr;
        split_dir(c.path, dir.data(), &rest);
        EXPECT_STREQ(dir.data(), c.dir) << c.path;
        EXPECT_EQ(rest, c.path + c.rest_at) << c.path; // points into the path, not a copy
    }
}

TEST(ReplaceSeparators, ReplacesSlashesAndOnRequestSpaces) {
    // Both strings are changed in place through data(); each separator is replaced by one
    // character, so the lengths stay the same.
    std::string with_spaces = "a/b c", without = "a/b c";
    replace_separators(with_spaces.data(), '_', 1);
    replace_separators(without.data(), '_', 0);
    EXPECT_EQ(with_spaces, "a_b_c");
    EXPECT_EQ(without, "a_b c");
}

} // namespace
