// The entries of an EXIF block: vx_exif_parse on blocks built here in both
// byte orders, every entry and its value read back; hostile blocks, one row
// each; and allocation failures in turn, each leaving no block behind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <vantix/alloc.h>
#include <vantix/errors.h>
#include <vantix/vx_exif.h>

#include "support/allocation_sweep.hpp"
#include "support/global_state.hpp"
#include "support/image_builder.hpp"
#include "support/message_capture.hpp"
#include "tiff_builder.hpp"

namespace {

using vxtest::bytes;
using vxtest::tiff;

// A parsed block, freed at the end of the test.
struct parsed {
    // This must stay declared before `result`: members are initialised in that order, and the
    // parse that initialises `result` writes through &exif. The other way round, the null here
    // would overwrite the parsed pointer and the block would leak.
    vx_exif *exif = nullptr;
    int result = -1;
    explicit parsed(const bytes &block)
        : result(vx_exif_parse(block.data(), block.size(), &exif)) {}
    // Runs after a failed parse too, when the pointer is null, which vx_exif_free takes.
    ~parsed() { vx_exif_free(exif); }
    // A copy would hold the same pointer and free the block a second time.
    parsed(const parsed &) = delete;
    parsed &operator=(const parsed &) = delete;
};

// "ifd:tag" of every entry, in order: what the walk gave out.
std::string entry_list(const vx_exif *exif) {
    std::string out;
    for (std::size_t i = 0; i < vx_exif_count(exif); ++i) {
        const vx_exif_entry *e = vx_exif_entry_at(exif, i);
        char item[16];
        // The separator goes in front of every item but the first. With a one-digit IFD an item
        // takes at most 7 characters and the terminator, so 16 bytes are enough.
        std::snprintf(item, sizeof item, "%s%u:%04X", out.empty() ? "" : " ", e->ifd, e->tag);
        out += item;
    }
    return out;
}

// Fixture that counts the live EXIF blocks around each test, so that a test which forgets a free,
// or a parser that keeps a block after an error, fails even when its own checks pass.
class ExifEntries : public vxtest::fresh_settings {
  protected:
    // Read when the fixture is constructed, before the test body can parse anything; the
    // comparison is with this number and not with zero.
    std::uint32_t blocks_before = exif_alloc_count();
    void TearDown() override {
        // The locals of the test body are gone by now, so a block held by a `parsed` has already
        // been freed.
        EXPECT_EQ(exif_alloc_count(), blocks_before) << "blocks left behind";
        vxtest::fresh_settings::TearDown();
    }
};

// ---- a round trip in each byte order -----------------------------------------

// A block with a value of every kind a camera writes.
tiff camera_block(bool mm) {
    tiff t(mm);
    // The signed values are given as their bit patterns: 0xFFFFFFF6 is -10, 0xFFFFFFFE is -2,
    // 0x8000 is -32768 and 0xFF is -1. Some values fit the four-byte field of their entry, such as
    // one SHORT, and others don't, such as three SHORTs with 6 bytes, so both ways of storing a
    // value are read. The pointers to the Exif, GPS and Interop IFDs aren't added here; the
    // builder supplies them.
    t.add(VX_IFD_0, 0x010F, vxtest::ascii("Maker   "))
        .add(VX_IFD_0, 0x0112, vxtest::shorts({6}))
        .add(VX_IFD_0, 0x011A, vxtest::rationals(VX_TYPE_RATIONAL, {{72, 1}}))
        .add(VX_IFD_0, 0x0132, vxtest::ascii("2024:01:02 03:04:05"))
        .add(VX_IFD_EXIF, 0x829A, vxtest::rationals(VX_TYPE_RATIONAL, {{1, 250}}))
        .add(VX_IFD_EXIF, 0x9201, vxtest::rationals(VX_TYPE_SRATIONAL, {{0xFFFFFFF6u, 3}}))
        .add(VX_IFD_EXIF, 0x8827, vxtest::shorts({100, 200, 65535}))
        .add(VX_IFD_EXIF, 0xA002, vxtest::longs({4000}))
        .add(VX_IFD_EXIF, 0x9204, vxtest::numbers(VX_TYPE_SLONG, {0xFFFFFFFEu}))
        .add(VX_IFD_EXIF, 0x9999, vxtest::numbers(VX_TYPE_SSHORT, {0x8000, 7}))
        .add(VX_IFD_EXIF, 0x9998, vxtest::numbers(VX_TYPE_SBYTE, {0xFF}))
        .add(VX_IFD_EXIF, 0x9997, vxtest::numbers(VX_TYPE_FLOAT, {0x3FC00000}))          // 1.5
        .add(VX_IFD_EXIF, 0x9996, vxtest::numbers(VX_TYPE_DOUBLE, {0x400921FB54442D18})) // pi
        .add(VX_IFD_EXIF, 0x927C, vxtest::raw_bytes(VX_TYPE_UNDEFINED, vxtest::pattern(40)))
        .add(VX_IFD_GPS, 0x0000, vxtest::raw_bytes(VX_TYPE_BYTE, {2, 3, 0, 0}))
        .add(VX_IFD_GPS, 0x0002,
             vxtest::rationals(VX_TYPE_RATIONAL, {{51, 1}, {30, 1}, {1234, 100}}))
        .add(VX_IFD_INTEROP, 0x0001, vxtest::ascii("R98"))
        .add(VX_IFD_1, 0x0103, vxtest::shorts({6}));
    return t;
}

// The parameter is the byte order: true for "MM", false for "II".
class ExifRoundTrip : public ExifEntries, public testing::WithParamInterface<bool> {};

// Parses the camera block and reads it back through each getter. The expected values are the same
// for both byte orders, so a getter that forgets to swap fails in one of the two runs.
TEST_P(ExifRoundTrip, GivesEveryEntryInOrderWithItsValue) {
    vxtest::message_capture messages;
    const bool mm = GetParam();
    tiff t = camera_block(mm);
    const parsed p(t.block());
    ASSERT_EQ(p.result, VX_OK);
    EXPECT_EQ(messages.take(), "");
    EXPECT_EQ(vx_exif_big_endian(p.exif), mm ? 1 : 0);
    // The pointer entries 8769, 8825 and A005 are given out like other entries, after the ones
    // added to their IFD. The IFDs come in the order of the walk and not of their numbers: IFD0,
    // Exif, GPS, Interop, and IFD1 last.
    EXPECT_EQ(entry_list(p.exif), "0:010F 0:0112 0:011A 0:0132 0:8769 0:8825 "
                                  "2:829A 2:9201 2:8827 2:A002 2:9204 2:9999 2:9998 2:9997 "
                                  "2:9996 2:927C 2:A005 3:0000 3:0002 4:0001 1:0103");

    // Every entry's span is its count times its type's size.
    for (std::size_t i = 0; i < vx_exif_count(p.exif); ++i) {
        // For example, the GPS entry 0x0002 has three RATIONALs of 8 bytes, so its size is 24.
        const vx_exif_entry *e = vx_exif_entry_at(p.exif, i);
        EXPECT_EQ(e->size, e->count * vx_exif_type_size(e->type)) << e->tag;
        EXPECT_NE(e->value, nullptr);
    }
    // The count itself is the first index out of range and gives null rather than a stray entry.
    EXPECT_EQ(vx_exif_entry_at(p.exif, vx_exif_count(p.exif)), nullptr);

    char text[64];
    // The block stores "Maker" with three spaces after it; the text getter cuts them off.
    EXPECT_EQ(vx_exif_text(vx_exif_find(p.exif, VX_IFD_0, 0x010F), text, sizeof text), VX_OK);
    EXPECT_STREQ(text, "Maker");
    EXPECT_EQ(vx_exif_text(vx_exif_find(p.exif, VX_IFD_INTEROP, 0x0001), text, sizeof text), VX_OK);
    EXPECT_STREQ(text, "R98");

    uint32_t u = 0;
    EXPECT_EQ(vx_exif_uint(p.exif, vx_exif_find(p.exif, VX_IFD_0, 0x0112), 0, &u), VX_OK);
    EXPECT_EQ(u, 6u);
    // The third value, 65535, must come back unsigned and from the right index: it lies 4 bytes
    // into a value that is stored outside the entry.
    const vx_exif_entry *iso = vx_exif_find(p.exif, VX_IFD_EXIF, 0x8827);
    EXPECT_EQ(vx_exif_uint(p.exif, iso, 2, &u), VX_OK);
    EXPECT_EQ(u, 65535u);
    EXPECT_EQ(vx_exif_uint(p.exif, vx_exif_find(p.exif, VX_IFD_EXIF, 0xA002), 0, &u), VX_OK);
    EXPECT_EQ(u, 4000u);
    EXPECT_EQ(vx_exif_uint(p.exif, vx_exif_find(p.exif, VX_IFD_GPS, 0x0000), 1, &u), VX_OK);
    EXPECT_EQ(u, 3u);

    int32_t s = 0;
    // The signed getter has to extend the sign from the width of the stored type: 0xFFFFFFFE in
    // four bytes is -2, 0x8000 in two is -32768 and 0xFF in one is -1.
    EXPECT_EQ(vx_exif_int(p.exif, vx_exif_find(p.exif, VX_IFD_EXIF, 0x9204), 0, &s), VX_OK);
    EXPECT_EQ(s, -2);
    EXPECT_EQ(vx_exif_int(p.exif, vx_exif_find(p.exif, VX_IFD_EXIF, 0x9999), 0, &s), VX_OK);
    EXPECT_EQ(s, -32768);
    EXPECT_EQ(vx_exif_int(p.exif, vx_exif_find(p.exif, VX_IFD_EXIF, 0x9999), 1, &s), VX_OK);
    EXPECT_EQ(s, 7);
    EXPECT_EQ(vx_exif_int(p.exif, vx_exif_find(p.exif, VX_IFD_EXIF, 0x9998), 0, &s), VX_OK);
    EXPECT_EQ(s, -1);
    // Unsigned types are accepted by the signed getter as well; this is the SHORT 200.
    EXPECT_EQ(vx_exif_int(p.exif, iso, 1, &s), VX_OK);
    EXPECT_EQ(s, 200);

    vx_rational r{};
    EXPECT_EQ(vx_exif_rational(p.exif, vx_exif_find(p.exif, VX_IFD_EXIF, 0x829A), 0, &r), VX_OK);
    EXPECT_EQ(r.numerator, 1);
    EXPECT_EQ(r.denominator, 250);
    // An SRATIONAL is read as signed, so the stored 0xFFFFFFF6 is -10 and not 4294967286.
    EXPECT_EQ(vx_exif_rational(p.exif, vx_exif_find(p.exif, VX_IFD_EXIF, 0x9201), 0, &r), VX_OK);
    EXPECT_EQ(r.numerator, -10);
    EXPECT_EQ(r.denominator, 3);
    // Index 2 is the third pair, 16 bytes into the value.
    const vx_exif_entry *latitude = vx_exif_find(p.exif, VX_IFD_GPS, 0x0002);
    EXPECT_EQ(vx_exif_rational(p.exif, latitude, 2, &r), VX_OK);
    EXPECT_EQ(r.numerator, 1234);
    EXPECT_EQ(r.denominator, 100);

    double d = 0;
    // A rational is divided out, 1234 / 100. The same getter also takes FLOAT, DOUBLE and, further
    // down, an SLONG.
    EXPECT_EQ(vx_exif_double(p.exif, latitude, 2, &d), VX_OK);
    EXPECT_DOUBLE_EQ(d, 12.34);
    EXPECT_EQ(vx_exif_double(p.exif, vx_exif_find(p.exif, VX_IFD_EXIF, 0x9997), 0, &d), VX_OK);
    EXPECT_DOUBLE_EQ(d, 1.5);
    EXPECT_EQ(vx_exif_double(p.exif, vx_exif_find(p.exif, VX_IFD_EXIF, 0x9996), 0, &d), VX_OK);
    EXPECT_DOUBLE_EQ(d, 3.141592653589793);
    EXPECT_EQ(vx_exif_double(p.exif, vx_exif_find(p.exif, VX_IFD_EXIF, 0x9204), 0, &d), VX_OK);
    EXPECT_DOUBLE_EQ(d, -2.0);

    // The maker note stays one UNDEFINED entry, its bytes as stored.
    const vx_exif_entry *note = vx_exif_find(p.exif, VX_IFD_EXIF, 0x927C);
    // Must stop the test on null, as the lines below read through the pointer.
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->type, VX_TYPE_UNDEFINED);
    EXPECT_EQ(bytes(note->value, note->value + note->size), vxtest::pattern(40));
}

// A block without the identifier, as a TIFF file holds it, reads the same.
TEST_P(ExifRoundTrip, ABareTiffStructureReadsAsTheBlock) {
    tiff t = camera_block(GetParam());
    // Both blocks come from the same builder and differ just in the six identifier bytes, so
    // offsets have to be counted from the TIFF header and not from the start of what the caller
    // passed.
    const parsed with(t.block());
    const parsed bare(t.structure());
    ASSERT_EQ(bare.result, VX_OK);
    EXPECT_EQ(entry_list(bare.exif), entry_list(with.exif));
}

// The values point into the record's own copy: the caller's block may go.
TEST_P(ExifRoundTrip, ValuesOutliveTheCallersBlock) {
    tiff t = camera_block(GetParam());
    bytes block = t.block();
    const parsed p(block);
    ASSERT_EQ(p.result, VX_OK);
    // Overwritten before it is released, so that a value still pointing into the caller's memory
    // would show as wrong text instead of passing on leftover bytes.
    std::fill(block.begin(), block.end(), 0xEE);
    block.clear();
    // clear() alone keeps the capacity; this asks the vector to give the memory back.
    block.shrink_to_fit();
    char text[32];
    // The date takes 20 bytes with its terminator, too many for the entry's own field, so the
    // value is one reached through an offset.
    EXPECT_EQ(vx_exif_text(vx_exif_find(p.exif, VX_IFD_0, 0x0132), text, sizeof text), VX_OK);
    EXPECT_STREQ(text, "2024:01:02 03:04:05");
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, ExifRoundTrip, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool> &info) {
                             // The name becomes part of the test's name, so a failure shows which
                             // byte order broke.
                             return info.param ? "MM" : "II";
                         });

// Duplicates of a tag are kept in the record, and a lookup returns the earliest one of the IFD
// asked for. The same tag in IFD1 has to stay separate.
TEST_F(ExifEntries, FindTakesTheFirstOfATagInTheIfdAskedFor) {
    tiff t(false);
    t.add(VX_IFD_0, 0x0112, vxtest::shorts({1}))
        .add(VX_IFD_0, 0x0112, vxtest::shorts({2}))
        .add(VX_IFD_1, 0x0112, vxtest::shorts({3}));
    const parsed p(t.block());
    ASSERT_EQ(p.result, VX_OK);
    uint32_t v = 0;
    EXPECT_EQ(vx_exif_uint(p.exif, vx_exif_find(p.exif, VX_IFD_0, 0x0112), 0, &v), VX_OK);
    EXPECT_EQ(v, 1u);
    EXPECT_EQ(vx_exif_uint(p.exif, vx_exif_find(p.exif, VX_IFD_1, 0x0112), 0, &v), VX_OK);
    EXPECT_EQ(v, 3u);
    EXPECT_EQ(vx_exif_find(p.exif, VX_IFD_GPS, 0x0112), nullptr);
    // The IFD numbers run from 0 to 4, so 5 is one past the last and finds nothing.
    EXPECT_EQ(vx_exif_find(p.exif, 5, 0x0112), nullptr);
    // A null record behaves like an empty one in the lookups, so a caller may ask without testing
    // the result of the parse first.
    EXPECT_EQ(vx_exif_find(nullptr, VX_IFD_0, 0x0112), nullptr);
    EXPECT_EQ(vx_exif_count(nullptr), 0u);
    EXPECT_EQ(vx_exif_entry_at(nullptr, 0), nullptr);
}

TEST_F(ExifEntries, TypeSizes) {
    // Size 0 means the type is unknown, as for 0, 14 and 0xFFFF. The known types aren't one
    // unbroken range: 129 has a size although 14 has none.
    const std::vector<std::pair<uint16_t, uint32_t>> sizes = {
        {0, 0}, {1, 1},  {2, 1},  {3, 2},  {4, 4},  {5, 8},  {6, 1},   {7, 1},     {8, 2},
        {9, 4}, {10, 8}, {11, 4}, {12, 8}, {13, 4}, {14, 0}, {129, 1}, {0xFFFF, 0}};
    for (const auto &[type, size] : sizes)
        EXPECT_EQ(vx_exif_type_size(type), size) << type;
}

// ---- hostile blocks -------------------------------------------------------------

struct hostile {
    const char *name;
    bytes block;
    // What vx_exif_parse must return. With an error the record pointer has to be null and
    // `entries` isn't looked at.
    int result;
    const char *entries; // entry_list() after success
    const char *said;    // a piece of what was said; "" for silence
};

// Keeps GoogleTest from printing the raw bytes of the block when a case fails.
void PrintTo(const hostile &c, std::ostream *os) {
    *os << c.name;
}

// A small block to break: IFD0 with two entries and the Exif IFD, GPS,
// Interop and IFD1 with one each.
tiff small_block(bool mm = false) {
    tiff t(mm);
    // The cases below address entries by index, so the order matters. In IFD0, 0 is 0x0112, 1 is
    // 0x010F, 2 the Exif pointer and 3 the GPS pointer; in the Exif IFD, 0 is 0x829A and 1 the
    // Interop pointer. An entry added in between would make the patches hit other entries.
    t.add(VX_IFD_0, 0x0112, vxtest::shorts({1}))
        .add(VX_IFD_0, 0x010F, vxtest::ascii("Some maker"))
        .add(VX_IFD_EXIF, 0x829A, vxtest::rationals(VX_TYPE_RATIONAL, {{1, 60}}))
        .add(VX_IFD_GPS, 0x0000, vxtest::raw_bytes(VX_TYPE_BYTE, {2, 3, 0, 0}))
        .add(VX_IFD_INTEROP, 0x0001, vxtest::ascii("R98"))
        .add(VX_IFD_1, 0x0103, vxtest::shorts({6}));
    return t;
}

// What the small block gives when no entry is lost. The other cases spell out their list, with the
// entries that the damage costs left out.
constexpr const char *all_entries = "0:0112 0:010F 0:8769 0:8825 2:829A 2:A005 3:0000 4:0001 "
                                    "1:0103";

// The small block with `change` made to its TIFF structure (after the
// identifier), given the builder's layout.
template <class Change>
bytes broken(Change change, bool mm = false) {
    // The change gets the builder as well as the bytes: the builder knows where each IFD and entry
    // went and patches numbers in the block's byte order.
    tiff t = small_block(mm);
    bytes s = t.structure();
    change(t, s);
    // The length 6 is given because the literal contains NUL bytes; without it the view would end
    // after "Exif".
    return vxtest::join({vxtest::as_bytes(std::string_view("Exif\0\0", 6)), s});
}

// The offset of the value field of entry `i` of IFD `kind`.
std::size_t field_of(const tiff &t, unsigned kind, std::size_t i) {
    // A TIFF entry is 12 bytes: tag at 0, type at 2, count at 4 and value or offset at 8. The
    // patches that add 2 or 4 to an entry's place reach its type and its count.
    return t.where().entry[kind].at(i) + 8;
}

// The table falls into two groups. Damage to the header or to the place of IFD0 ends the parse
// with an error. Once IFD0 can be read the result is VX_OK, and damage costs at most the entry or
// the IFD it concerns, while the rest is still given out.
std::vector<hostile> hostile_blocks() {
    const auto id = [](const bytes &tail) {
        return vxtest::join({vxtest::as_bytes(std::string_view("Exif\0\0", 6)), tail});
    };
    // Some cases sit on an exact edge. A count on the last byte has one of its two bytes. The 50
    // claimed entries have room for two: 8 + 2 + 2 * 12 = 34 bytes, then 2 more. The block that
    // ends inside the next pointer has 2 of its 4 bytes, which counts as no IFD1 and is passed
    // over in silence.
    return {
        {"Empty", {}, VX_ERR_NO_EXIF_HEADER, "", "starts neither"},
        {"NeitherIdentifierNorTiff", vxtest::as_bytes("JFIF and more"), VX_ERR_NO_EXIF_HEADER, "",
         "starts neither"},
        {"IdentifierOnly", id({}), VX_ERR_END_OF_DATA, "", "too short"},
        {"UnknownByteOrder", id({'I', 'M', 42, 0, 8, 0, 0, 0}), VX_ERR_UNKNOWN_BYTE_ORDER, "",
         "neither \"II\" nor \"MM\""},
        {"HeaderCut", id({'I', 'I', 42, 0, 8}), VX_ERR_END_OF_DATA, "", "too short"},
        {"NotFortyTwo", id({'M', 'M', 0, 43, 0, 0, 0, 8, 0, 0}), VX_ERR_NO_TIFF_TAG, "",
         "number 42"},
        {"Ifd0IntoTheHeader", broken([](tiff &t, bytes &s) { t.patch32(s, 4, 4); }),
         VX_ERR_EXIF_OFFSET, "", "IFD0 at offset 4 points into the TIFF header"},
        {"Ifd0BeyondTheBlock", broken([](tiff &t, bytes &s) { t.patch32(s, 4, 0xFFFFFFF0u); }),
         VX_ERR_EXIF_OFFSET, "", "lies outside"},
        {"Ifd0CountOnTheLastByte",
         broken([](tiff &t, bytes &s) { t.patch32(s, 4, static_cast<uint32_t>(s.size() - 1)); }),
         VX_ERR_EXIF_OFFSET, "", "lies outside"},
        {"MoreEntriesThanTheBlockHolds",
         id({'I',  'I',  42, 0, 8, 0, 0, 0, 50, 0,               // IFD0 claims 50 entries
             0x12, 0x01, 3,  0, 1, 0, 0, 0, 5,  0, 0, 0,         // 0x0112 SHORT 5
             0x1A, 0x01, 3,  0, 1, 0, 0, 0, 1,  0, 0, 0, 0, 0}), // 0x011A, then 2 bytes
         VX_OK, "0:0112 0:011A", "IFD0 claims 50 entries, only 2 are read"},
        {"ExifPointsBackAtIfd0",
         broken([](tiff &t, bytes &s) { t.patch32(s, field_of(t, VX_IFD_0, 2), 8); }), VX_OK,
         "0:0112 0:010F 0:8769 0:8825 3:0000 1:0103", "the Exif IFD at offset 8 was met before"},
        {"InteropPointsAtTheExifIfd", broken([](tiff &t, bytes &s) {
             // The Interop pointer now leads to an IFD that has been walked already. Its entry
             // 2:A005 stays in the list, but the IFD isn't read again, which also keeps a loop of
             // pointers from running on.
             t.patch32(s, field_of(t, VX_IFD_EXIF, 1), t.where().ifd[VX_IFD_EXIF]);
         }),
         VX_OK, "0:0112 0:010F 0:8769 0:8825 2:829A 2:A005 3:0000 1:0103",
         "the Interop IFD at offset"},
        {"Ifd1PointsAtIfd0",
         broken([](tiff &t, bytes &s) { t.patch32(s, t.where().next_pointer, 8); }), VX_OK,
         "0:0112 0:010F 0:8769 0:8825 2:829A 2:A005 3:0000 4:0001", "IFD1 at offset 8 was met"},
        {"GpsIntoTheHeader",
         broken([](tiff &t, bytes &s) { t.patch32(s, field_of(t, VX_IFD_0, 3), 2); }), VX_OK,
         "0:0112 0:010F 0:8769 0:8825 2:829A 2:A005 4:0001 1:0103",
         "the GPS IFD at offset 2 points into the TIFF header"},
        {"ExifBeyondTheBlock",
         broken([](tiff &t, bytes &s) { t.patch32(s, field_of(t, VX_IFD_0, 2), 0xFFFFFFFFu); }),
         VX_OK, "0:0112 0:010F 0:8769 0:8825 3:0000 1:0103", "lies outside the EXIF data"},
        {"PointerOfTheWrongType", broken([](tiff &t, bytes &s) {
             // This changes the type of the GPS pointer, at 2 in the entry. A pointer that isn't a
             // LONG stays as an entry but isn't followed, so 3:0000 is missing.
             t.patch16(s, t.where().entry[VX_IFD_0][3] + 2, VX_TYPE_SHORT);
         }),
         VX_OK, "0:0112 0:010F 0:8769 0:8825 2:829A 2:A005 4:0001 1:0103",
         "pointer 0x8825 of IFD0 is not one LONG offset"},
        {"UnknownType",
         broken([](tiff &t, bytes &s) { t.patch16(s, t.where().entry[VX_IFD_0][0] + 2, 99); }),
         VX_OK, all_entries, "0x0112 of IFD0 has unknown type 99"},
        {"ValuePastTheBlock", broken([](tiff &t, bytes &s) {
             // The count of the ASCII entry becomes the size of the whole structure. As its value
             // starts after the header, it must run past the end, and the entry is dropped.
             t.patch32(s, t.where().entry[VX_IFD_0][1] + 4, static_cast<uint32_t>(s.size()));
         }),
         VX_OK, "0:0112 0:8769 0:8825 2:829A 2:A005 3:0000 4:0001 1:0103",
         "runs past the EXIF data"},
        {"CountTimesSizeAbove4G", broken([](tiff &t, bytes &s) {
             // 0x20000001 rationals of 8 bytes make 0x100000008 bytes. In 32 bits that wraps to 8,
             // which would look like a value that fits, so the product has to be tested before it
             // is used as a size.
             t.patch32(s, t.where().entry[VX_IFD_EXIF][0] + 4, 0x20000001u);
         }),
         VX_OK, "0:0112 0:010F 0:8769 0:8825 2:A005 3:0000 4:0001 1:0103", "is too large"},
        {"ValueIntoTheHeader",
         broken([](tiff &t, bytes &s) { t.patch32(s, field_of(t, VX_IFD_0, 1), 0); }), VX_OK,
         "0:0112 0:8769 0:8825 2:829A 2:A005 3:0000 4:0001 1:0103", "points into the TIFF header"},
        {"EndsInsideTheNextPointer",
         id({'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 1, 0x12, 0, 3, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0}),
         VX_OK, "0:0112", ""},
        {"NoEntriesAtAll", id({'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0}), VX_OK, "", ""},
    };
}

class ExifHostileBlocks : public ExifEntries, public testing::WithParamInterface<hostile> {};

// Each block gives its result and says why; what it gives out lies inside
// the record, and the getters read it back without trouble.
TEST_P(ExifHostileBlocks, GiveAClearResult) {
    vxtest::message_capture messages;
    const hostile &c = GetParam();
    vx_exif *exif = reinterpret_cast<vx_exif *>(&messages); // must be reset
    EXPECT_EQ(vx_exif_parse(c.block.data(), c.block.size(), &exif), c.result);
    const std::string said = messages.take();
    // A case that expects silence needs an empty capture; for the others a fragment is enough, so
    // the full wording of a message may change without breaking the table.
    if (*c.said == '\0')
        EXPECT_EQ(said, "");
    else
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
    // Returns without a free, since a failed parse has to leave a null pointer and no block.
    if (c.result != VX_OK) {
        EXPECT_EQ(exif, nullptr);
        EXPECT_EQ(messages.kinds(), "");
        return;
    }
    EXPECT_EQ(entry_list(exif), c.entries);
    for (std::size_t i = 0; i < vx_exif_count(exif); ++i) {
        const vx_exif_entry *e = vx_exif_entry_at(exif, i);
        uint32_t u = 0;
        double d = 0;
        // Small on purpose: "Some maker" has 10 characters and doesn't fit, so the too-long result
        // occurs here as well.
        char text[8];
        // The getters are called on entries of all types, so a refusal is as good as a value.
        // Other codes would mean that an entry was given out which can't be read back.
        const auto fine = [](int result) {
            return result == VX_OK || result == VX_ERR_INVALID_VALUE ||
                   result == VX_ERR_FIELD_ABSENT || result == VX_ERR_TEXT_TOO_LONG;
        };
        EXPECT_TRUE(fine(vx_exif_uint(exif, e, 0, &u)));
        EXPECT_TRUE(fine(vx_exif_double(exif, e, 0, &d)));
        EXPECT_TRUE(fine(vx_exif_text(e, text, sizeof text)));
    }
    // Freed by hand because the pointer isn't held by a `parsed`. The checks above are EXPECTs,
    // which don't leave the function, so this line is reached when one of them fails.
    vx_exif_free(exif);
}

INSTANTIATE_TEST_SUITE_P(Blocks, ExifHostileBlocks, testing::ValuesIn(hostile_blocks()),
                         [](const testing::TestParamInfo<hostile> &info) {
                             // GoogleTest needs these names to be unique and made of letters,
                             // digits and underscores.
                             return info.param.name;
                         });

// Looks at the entry that the UnknownType case only lists: type and count stay as stored, while
// the size is 0 and the value null, because without a type size no span can be worked out.
TEST_F(ExifEntries, AnUnknownTypeKeepsItsEntryWithoutAValue) {
    vxtest::message_capture messages;
    const bytes block =
        broken([](tiff &t, bytes &s) { t.patch16(s, t.where().entry[VX_IFD_0][0] + 2, 99); });
    const parsed p(block);
    ASSERT_EQ(p.result, VX_OK);
    const vx_exif_entry *e = vx_exif_find(p.exif, VX_IFD_0, 0x0112);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->type, 99);
    EXPECT_EQ(e->count, 1u);
    EXPECT_EQ(e->size, 0u);
    EXPECT_EQ(e->value, nullptr);
    uint32_t v = 0;
    // A caller that doesn't look at the value pointer still gets an error from the getter.
    EXPECT_EQ(vx_exif_uint(p.exif, e, 0, &v), VX_ERR_INVALID_VALUE);
}

TEST_F(ExifEntries, WarningsFollowTheNoWarningsSetting) {
    vxtest::message_capture messages;
    // Has to be set before the parse, which is when the warnings are printed.
    global_options.no_warnings = 1;
    const bytes block =
        broken([](tiff &t, bytes &s) { t.patch32(s, field_of(t, VX_IFD_0, 2), 8); });
    const parsed p(block);
    EXPECT_EQ(p.result, VX_OK);
    EXPECT_EQ(messages.take(), "");
}

TEST_F(ExifEntries, MissingArgumentsAreRefused) {
    vx_exif *exif = nullptr;
    // The length isn't zero, so a parser that looked at the size alone would read through the null
    // pointer.
    EXPECT_EQ(vx_exif_parse(nullptr, 10, &exif), VX_ERR_INVALID_VALUE);
    const bytes block = small_block().block();
    EXPECT_EQ(vx_exif_parse(block.data(), block.size(), nullptr), VX_ERR_INVALID_VALUE);
    // Freeing null does nothing; `parsed` relies on this after a failed parse.
    vx_exif_free(nullptr);
}

// ---- allocation failures ----------------------------------------------------------

TEST_F(ExifEntries, AnAllocationFailureLeavesNoBlock) {
    const bytes block = camera_block(true).block();
    // The sweep repeats the lambda, failing one allocation after another until a run goes through,
    // and collects what each run returned and printed.
    const auto runs = vxtest::sweep_allocation_failures([&] {
        vx_exif *exif = nullptr;
        const int result = vx_exif_parse(block.data(), block.size(), &exif);
        if (result != VX_OK) {
            EXPECT_EQ(exif, nullptr);
        }
        // Called in every run: after a failure the pointer is null, and after the clean run this
        // releases the record, which the fixture's count then confirms.
        vx_exif_free(exif);
        return result;
    });
    // Two runs mean that a parse makes a single allocation the sweep can fail. A second allocation
    // in the parser would add a run and change this number.
    ASSERT_EQ(runs.size(), 2u); // the record, then the clean run
    EXPECT_EQ(runs[0].result, VX_ERR_NO_MEMORY);
    EXPECT_NE(runs[0].err.find("Type=EX"), std::string::npos) << runs[0].err;
}

} // namespace
