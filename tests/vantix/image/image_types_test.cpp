// The image type table, the signature table and the indentation texts.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <vantix/image_types.h>

namespace {

// The type code is the index into the table, so the row order is part of the contract: code 5 has
// to yield "Canon .CRW", because the CRW rows of the signature table give type 5. Moving a row
// would rename the types after it.
TEST(ImageTypeTable, RowsInCodeOrder) {
    struct row {
        const char *name;
        uint32_t value_1, value_2;
        uint8_t flag_1, flag_2, flag_3, flag_4;
    };
    // Values follow the order of the fields in row: the Minolta row 0, 4, 0, 1, 0, 0 means value_2
    // is 4 and flag_2 is 1, with the rest 0.
    const row expected[9] = {
        {"Fujifilm .RAF", 86, 0, 0, 0, 0, 0}, {"Minolta .MRW", 0, 4, 0, 1, 0, 0},
        {"JPEG", 0, 0, 1, 1, 1, 0},           {"TIFF", 0, 0, 1, 0, 0, 0},
        {"Wave Audio", 0, 0, 0, 0, 0, 0},     {"Canon .CRW", 0, 0, 0, 0, 0, 0},
        {"EPSF-3.0", 0, 0, 0, 0, 0, 1},       {"EPS DOS", 0, 0, 0, 0, 0, 1},
        {"Unknown", 0, 0, 0, 0, 0, 0},
    };
    for (int code = 0; code < 9; ++code) {
        SCOPED_TRACE(code);
        const image_type_info &got = image_type_table[code];
        EXPECT_STREQ(got.name, expected[code].name);
        EXPECT_EQ(got.type_value_1, expected[code].value_1);
        EXPECT_EQ(got.type_value_2, expected[code].value_2);
        EXPECT_EQ(got.type_flag_1, expected[code].flag_1);
        EXPECT_EQ(got.type_flag_2, expected[code].flag_2);
        EXPECT_EQ(got.type_flag_3, expected[code].flag_3);
        EXPECT_EQ(got.type_flag_4, expected[code].flag_4);
    }
}

TEST(ImageSignatureTable, NineRowsInMatchingOrder) {
    struct row {
        const char *label;
        std::vector<unsigned char> signature;
        uint16_t type;
        uint8_t mm;
    };
    // Building the vectors from string iterators leaves out the terminating null, so these two
    // signatures count 15 and 23 bytes.
    const std::string raf = "FUJIFILMCCD-RAW", eps = "%!PS-Adobe-3.0 EPSF-3.0";
    const row expected[9] = {
        {"JPEG", {0xFF, 0xD8}, 2, 1},
        {"TIFF-MM", {0x4D, 0x4D, 0x00, 0x2A}, 3, 1},
        {"TIFF-II", {0x49, 0x49, 0x2A, 0x00}, 3, 0},
        {"Fujifilm .RAF", {raf.begin(), raf.end()}, 0, 1},
        {"Minolta .MRW", {0x00, 0x4D, 0x52, 0x4D}, 1, 1},
        {"CRW-MM",
         {0x4D, 0x4D, 0x00, 0x10, 0x00, 0x00, 0x48, 0x45, 0x41, 0x50, 0x43, 0x43, 0x44, 0x52},
         5,
         1},
        {"CRW-II",
         {0x49, 0x49, 0x1A, 0x00, 0x00, 0x00, 0x48, 0x45, 0x41, 0x50, 0x43, 0x43, 0x44, 0x52},
         5,
         0},
        {"EPSF-3.0", {eps.begin(), eps.end()}, 6, 0},
        {"EPS DOS", {0xC5, 0xD0, 0xD3, 0xC6}, 7, 0},
    };
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const image_signature &got = image_signature_table[i];
        EXPECT_STREQ(got.label, expected[i].label);
        // This has to stop the test on a mismatch, since the next check reads id_len bytes from
        // the table's signature.
        ASSERT_EQ(got.id_len, expected[i].signature.size());
        EXPECT_EQ(std::vector<unsigned char>(got.signature, got.signature + got.id_len),
                  expected[i].signature);
        EXPECT_EQ(got.type, expected[i].type);
        EXPECT_EQ(got.byte_order_mm, expected[i].mm);
    }
}

// If two signatures matched the start of one file, the shorter would be a prefix of the longer.
// Ruling that out means a file can match one row at most, whatever the row order. The closest
// pair, TIFF-MM and CRW-MM, shares 4D 4D 00 and parts at the fourth byte.
TEST(ImageSignatureTable, NoSignatureIsAPrefixOfAnotherOrGivesWaveOrUnknown) {
    for (const image_signature &a : image_signature_table) {
        EXPECT_NE(a.type, IFT_WAVE);
        EXPECT_NE(a.type, IFT_UNKNOWN);
        EXPECT_LE(a.id_len, 23u);
        for (const image_signature &b : image_signature_table) {
            // Skipping the longer a also keeps std::equal in bounds, because it reads a.id_len
            // bytes from b without knowing b's length.
            if (&a == &b || a.id_len > b.id_len) continue;
            EXPECT_FALSE(std::equal(a.signature, a.signature + a.id_len, b.signature))
                << a.label << " is a prefix of " << b.label;
        }
    }
}

TEST(IndentLevels, LevelNIsThreeNSpaces) {
    for (int level = 0; level < 8; ++level)
        EXPECT_EQ(std::string(indent_levels[level]), std::string(3 * level, ' '));
}

} // namespace
