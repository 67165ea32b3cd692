// The datasets of a bare IIM stream: every dataset read back with its value,
// malformed streams one row each, the lookups and names, and allocation
// failures in turn, each leaving no block behind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <vantix/alloc.h>
#include <vantix/errors.h>
#include <vantix/vx_iptc.h>

#include "iptc_builder.hpp"
#include "support/allocation_sweep.hpp"
#include "support/global_state.hpp"
#include "support/message_capture.hpp"

namespace {

using vxtest::bytes;
using vxtest::dataset;
using vxtest::dataset_list;
using vxtest::join;

// A parsed stream, freed at the end of the test.
struct parsed {
    // The order of these two members matters: iptc is set to null first, then the initializer of
    // result parses into it. With result declared first, the null would be written after the
    // parse, losing the record and leaking its block.
    vx_iptc *iptc = nullptr;
    int result = -1;
    explicit parsed(const bytes &stream)
        : result(vx_iptc_parse(stream.data(), stream.size(), &iptc)) {}
    // Runs on every way out of a test, a failed ASSERT included, and before the fixture's TearDown
    // counts blocks. After a failed parse iptc is null, which vx_iptc_free accepts.
    ~parsed() { vx_iptc_free(iptc); }
    // A copy would free the same record a second time.
    parsed(const parsed &) = delete;
    parsed &operator=(const parsed &) = delete;
};

class IptcParse : public vxtest::fresh_settings {
  protected:
    // Taken when the fixture is constructed, which happens anew for each test, so TearDown
    // compares against the count just before that test.
    std::uint32_t blocks_before = exif_alloc_count();
    void TearDown() override {
        EXPECT_EQ(exif_alloc_count(), blocks_before) << "blocks left behind";
        vxtest::fresh_settings::TearDown();
    }
};

TEST_F(IptcParse, DatasetsInStoredOrderWithRepeats) {
    // Covers a binary value, a keyword stored twice with another dataset between, an empty value
    // and a record number without known names; none of them may be merged, sorted or dropped.
    bytes stream = join({dataset(1, 90, {0x1B, 0x25, 0x47}), dataset(2, 0, bytes{0x00, 0x04}),
                         dataset(2, 25, "one"), dataset(2, 80, "Some Body"), dataset(2, 25, "two"),
                         dataset(2, 5, ""), dataset(9, 250, "raw")});
    parsed p(stream);
    ASSERT_EQ(p.result, VX_OK);
    // The 2:0 value starts with a zero byte, so its two bytes need an explicit length; a plain
    // literal would end before them.
    EXPECT_EQ(dataset_list(p.iptc), std::string("1:90=\x1B%G 2:0=") + std::string("\0\4", 2) +
                                        " 2:25=one 2:80=Some Body 2:25=two 2:5= 9:250=raw");
    // The values point into the record's own copy, not the caller's bytes.
    const vx_iptc_dataset *keyword = vx_iptc_dataset_at(p.iptc, 2);
    std::memset(stream.data(), 0, stream.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(keyword->value), keyword->size), "one");
    // The stream has seven datasets, at 0 to 6, so 7 is the first index past the end.
    EXPECT_EQ(vx_iptc_dataset_at(p.iptc, 7), nullptr);
    // Comparing pointers shows that the first 2:25, at index 2, is found and not the repeat at
    // index 4.
    EXPECT_EQ(vx_iptc_find(p.iptc, 2, 25), keyword);
    EXPECT_EQ(vx_iptc_find(p.iptc, 2, 26), nullptr);
}

TEST_F(IptcParse, ExtendedLengthsOfOneToFourBytes) {
    // 40000 is 0x9C40: above 32767, the most a standard length can hold, and too big for one
    // length byte. So n = 1 uses 200 bytes, n = 2 stores 9C 40 and n = 4 stores 00 00 9C 40.
    const bytes big = vxtest::pattern(40000);
    for (unsigned n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        const bytes value = n == 1 ? vxtest::pattern(200) : big;
        // The dataset after the long value is read only if the parser steps over exactly the
        // length bytes and the value.
        parsed p(join({vxtest::extended_dataset(2, 202, value, n), dataset(2, 25, "after")}));
        ASSERT_EQ(p.result, VX_OK);
        ASSERT_EQ(vx_iptc_count(p.iptc), 2u);
        const vx_iptc_dataset *d = vx_iptc_dataset_at(p.iptc, 0);
        EXPECT_EQ(d->size, value.size());
        EXPECT_EQ(std::memcmp(d->value, value.data(), value.size()), 0);
        // The pattern may contain any byte, so only the end of the list is compared: "2:25=after"
        // is 10 characters.
        EXPECT_EQ(dataset_list(p.iptc).substr(dataset_list(p.iptc).size() - 10), "2:25=after");
    }
}

TEST_F(IptcParse, EmptyStreamsHoldNoDatasets) {
    // No bytes at all and nothing but zero padding both succeed with an empty record, unlike a
    // stream of other stray bytes, which is a format error.
    for (const bytes &stream : {bytes{}, bytes(7, 0)}) {
        vxtest::message_capture messages;
        parsed p(stream);
        EXPECT_EQ(p.result, VX_OK);
        EXPECT_NE(p.iptc, nullptr);
        EXPECT_EQ(vx_iptc_count(p.iptc), 0u);
        EXPECT_EQ(messages.text(), "");
    }
}

// Each row: a stream, what the parse gives, the datasets kept and what it says.
TEST_F(IptcParse, MalformedStreams) {
    // Five header bytes and three of value make 8, the offset that the warning below names for the
    // broken dataset after it.
    const bytes one = dataset(2, 25, "one");
    const std::string cut_warning =
        "Warning: The IPTC dataset at offset 8 runs past the end of the data or has a bad "
        "length; the 1 datasets before it are kept\n";
    // Expected when no dataset came before the damage: the parse then fails, whereas one good
    // dataset is enough for VX_OK and a warning.
    const std::string nothing = "Error: Format of IPTC data invalid: no dataset can be read\n";
    struct row {
        const char *name;
        bytes stream;
        int result;
        const char *kept;
        std::string said;
    };
    // In the 4 GiB - 1 row the value starts at offset 17, and 17 + 0xFFFFFFFF wraps to 16 in 32
    // bits, so a wrapped sum would pass for a position inside the data. In the row with 'x', 0,
    // 'y' the warning counts 2 bytes, because zeros are taken as padding.
    const row rows[] = {
        {"value one byte past the end", join({one, {0x1C, 2, 120, 0x00, 0x04, 'a', 'b', 'c'}}),
         VX_OK, "2:25=one", cut_warning},
        {"cut in the length", join({one, {0x1C, 2, 120, 0x00}}), VX_OK, "2:25=one", cut_warning},
        {"cut after the tag", join({one, {0x1C}}), VX_OK, "2:25=one", cut_warning},
        {"extended length of 0 bytes", join({one, {0x1C, 2, 120, 0x80, 0x00, 'a'}}), VX_OK,
         "2:25=one", cut_warning},
        {"extended length of 5 bytes", join({one, {0x1C, 2, 120, 0x80, 0x05, 0, 0, 0, 0, 1, 'a'}}),
         VX_OK, "2:25=one", cut_warning},
        {"extended length bytes cut", join({one, {0x1C, 2, 120, 0x80, 0x04, 0, 0}}), VX_OK,
         "2:25=one", cut_warning},
        {"extended length of 4 GiB - 1",
         join({one, {0x1C, 2, 120, 0x80, 0x04, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}}), VX_OK, "2:25=one",
         cut_warning},
        {"standard length 32767 with 3 bytes", join({one, {0x1C, 2, 120, 0x7F, 0xFF, 'a', 'b'}}),
         VX_OK, "2:25=one", cut_warning},
        {"stray bytes between datasets", join({one, {'x', 0, 'y'}, dataset(2, 80, "b")}), VX_OK,
         "2:25=one 2:80=b", "Warning: 2 bytes outside any IPTC dataset skipped\n"},
        {"stray bytes before the first", join({{'?'}, one}), VX_OK, "2:25=one",
         "Warning: 1 bytes outside any IPTC dataset skipped\n"},
        {"zero padding after the last", join({one, bytes(5, 0)}), VX_OK, "2:25=one", ""},
        {"nothing but stray bytes", {'h', 'e', 'l', 'l', 'o'}, VX_ERR_IPTC_FORMAT, "", nothing},
        {"the first dataset cut", {0x1C, 2, 25, 0x00, 0x09, 'a'}, VX_ERR_IPTC_FORMAT, "", nothing},
        {"a lone tag", {0x1C}, VX_ERR_IPTC_FORMAT, "", nothing},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        // Has to exist before the record, since the parse runs in the constructor of parsed.
        vxtest::message_capture messages;
        parsed p(r.stream);
        EXPECT_EQ(p.result, r.result);
        EXPECT_EQ(p.iptc == nullptr, r.result != VX_OK);
        // Works for failed rows too: the count of a null record is 0, so the list is empty.
        EXPECT_EQ(dataset_list(p.iptc), r.kept);
        EXPECT_EQ(messages.text(), r.said);
    }
}

TEST_F(IptcParse, BadArguments) {
    // Starts as a non-null pointer that is no record. The vx_iptc_free below is valid only because
    // the successful parse of zero bytes replaces it.
    vx_iptc *iptc = reinterpret_cast<vx_iptc *>(this);
    EXPECT_EQ(vx_iptc_parse(nullptr, 3, &iptc), VX_ERR_INVALID_VALUE);
    EXPECT_EQ(vx_iptc_parse("x", 1, nullptr), VX_ERR_INVALID_VALUE);
    EXPECT_EQ(vx_iptc_parse(nullptr, 0, &iptc), VX_OK);
    vx_iptc_free(iptc);
    EXPECT_EQ(vx_iptc_count(nullptr), 0u);
    EXPECT_EQ(vx_iptc_dataset_at(nullptr, 0), nullptr);
    EXPECT_EQ(vx_iptc_find(nullptr, 2, 25), nullptr);
    vx_iptc_free(nullptr);
}

TEST_F(IptcParse, AllocationFailuresLeaveNothing) {
    const bytes stream = join({dataset(2, 25, "a"), dataset(2, 25, "b")});
    const auto runs = vxtest::sweep_allocation_failures([&] {
        vx_iptc *iptc = nullptr;
        const int result = vx_iptc_parse(stream.data(), stream.size(), &iptc);
        // ADD_FAILURE is used because a fatal ASSERT returns without a value, which a lambda
        // returning int does not allow.
        if (result == VX_OK && vx_iptc_count(iptc) != 2) ADD_FAILURE();
        if (result != VX_OK && iptc != nullptr) ADD_FAILURE();
        vx_iptc_free(iptc);
        return result;
    });
    // One run with a failed allocation and one that completes: the parse is expected to need a
    // single block for the record, its datasets and their values.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].result, VX_ERR_NO_MEMORY);
}

TEST(IptcDatasetName, NamesOfTheEnvelopeAndApplicationRecords) {
    struct row {
        std::uint8_t record, number;
        const char *name;
    };
    // The null rows probe gaps inside the two records, numbers past the last name (2:203, 2:255)
    // and other records. 0:25 would be named if the lookup went by number alone.
    const row rows[] = {
        {1, 0, "EnvelopeRecordVersion"},
        {1, 90, "CodedCharacterSet"},
        {1, 122, "ARMVersion"},
        {2, 0, "ApplicationRecordVersion"},
        {2, 5, "ObjectName"},
        {2, 25, "Keywords"},
        {2, 55, "DateCreated"},
        {2, 60, "TimeCreated"},
        {2, 80, "By-line"},
        {2, 85, "By-lineTitle"},
        {2, 92, "Sub-location"},
        {2, 95, "Province-State"},
        {2, 101, "Country-PrimaryLocationName"},
        {2, 116, "CopyrightNotice"},
        {2, 120, "Caption-Abstract"},
        {2, 122, "Writer-Editor"},
        {2, 202, "ObjectPreviewData"},
        {1, 1, nullptr},
        {2, 1, nullptr},
        {2, 203, nullptr},
        {2, 255, nullptr},
        {3, 0, nullptr},
        {0, 25, nullptr},
    };
    for (const row &r : rows) {
        // Converted to text because a uint8_t sent to a stream prints as a character, not a
        // number.
        SCOPED_TRACE(std::to_string(r.record) + ":" + std::to_string(r.number));
        const char *name = vx_iptc_dataset_name(r.record, r.number);
        if (r.name == nullptr)
            EXPECT_EQ(name, nullptr);
        else
            EXPECT_STREQ(name, r.name);
    }
}

} // namespace
