// Checked 16- and 32-bit transfers in both byte orders.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include <vantix/errors.h>
#include <vantix/fileops.h>
#include <vantix/settings.h>

#include "support/global_state.hpp"
#include "support/message_capture.hpp"

namespace {

// Checks the integer transfers on a memory file over eight known bytes. The plain forms work at
// the current position and advance it, so the calls within a test depend on their order; the forms
// ending in _at seek first and leave the position after the value. A plain form tells a short read
// from a short write by its result, while an _at form turns both, and a refused seek, into
// VX_ERR_SEEK.
constexpr uint8_t mm = VX_BYTE_ORDER_MM;
constexpr uint8_t ii = VX_BYTE_ORDER_II;

class IntegerTransfers : public testing::Test {
  protected:
    void SetUp() override { vxtest::clear_global_options(); }
    void TearDown() override {
        // A failed assertion in open() leaves only that function, so the handle can still be null
        // here.
        if (handle) mfclose(handle);
    }
    // A memory file over `memory`, capacity and data length as given.
    void open(int32_t capacity, int32_t length) {
        handle = mfopen_memfile(memory.data(), capacity, length);
        ASSERT_NE(handle, nullptr);
    }
    // `n` may be at most 8. The results are compared with C string literals, which works only
    // while no expected byte is zero.
    std::string bytes(std::size_t n) const { return {memory.begin(), memory.begin() + n}; }

    std::array<unsigned char, 8> memory{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
    MFILE *handle = nullptr;
};

TEST_F(IntegerTransfers, ReadsAssembleInTheFlaggedOrder) {
    open(8, 8);
    uint16_t v16 = 0;
    uint32_t v32 = 0;
    EXPECT_EQ(read_u16(handle, &v16, mm), VX_OK);
    EXPECT_EQ(v16, 0x1234);
    // Continues at offset 2, where 56 78 with the low byte first is 0x7856.
    EXPECT_EQ(read_u16(handle, &v16, ii), VX_OK);
    EXPECT_EQ(v16, 0x7856);
    EXPECT_EQ(read_u32_at(handle, 0, mm, &v32), VX_OK);
    EXPECT_EQ(v32, 0x12345678u);
    // The read at offset 0 left the position at 4, so this takes 9A BC DE F0, low byte first.
    EXPECT_EQ(read_u32(handle, &v32, ii), VX_OK);
    EXPECT_EQ(v32, 0xF0DEBC9Au);
    EXPECT_EQ(read_u16_at(handle, 0, 7, &v16), VX_OK); // any nonzero flag is "MM"
    EXPECT_EQ(v16, 0x1234);
}

TEST_F(IntegerTransfers, WritesLayOutInTheFlaggedOrder) {
    open(8, 0);
    EXPECT_EQ(write_u16(handle, 0x1234, mm), VX_OK);
    EXPECT_EQ(write_u16(handle, 0x1234, ii), VX_OK);
    EXPECT_EQ(bytes(4), "\x12\x34\x34\x12");
    EXPECT_EQ(write_u32_at(handle, 0, mm, 0xA1B2C3D4), VX_OK);
    EXPECT_EQ(write_u32(handle, 0xA1B2C3D4, ii), VX_OK);
    EXPECT_EQ(bytes(8), "\xA1\xB2\xC3\xD4\xD4\xC3\xB2\xA1");
    EXPECT_EQ(write_u16_at(handle, 2, ii, 0xBEEF), VX_OK);
    EXPECT_EQ(bytes(4), "\xA1\xB2\xEF\xBE");
    EXPECT_EQ(mftell(handle), 4);
}

TEST_F(IntegerTransfers, ShortReadsLeaveTheValueAndPrintNothing) {
    open(8, 3);
    uint16_t v16 = 0xAAAA;
    uint32_t v32 = 0xAAAAAAAA;
    vxtest::message_capture messages;
    // Uses up the three bytes there are, which leaves none for the 16-bit read. Neither value may
    // be touched by a partial result.
    EXPECT_EQ(read_u32(handle, &v32, mm), VX_ERR_END_OF_DATA);
    EXPECT_EQ(v32, 0xAAAAAAAAu);
    EXPECT_EQ(read_u16(handle, &v16, mm), VX_ERR_END_OF_DATA);
    EXPECT_EQ(v16, 0xAAAA);
    EXPECT_EQ(messages.text(), "");
    EXPECT_EQ(mftell(handle), 3); // just after the bytes transferred
}

TEST_F(IntegerTransfers, ShortWritesKeepTheirOwnMessages) {
    open(8, 8);
    ASSERT_EQ(mfseek(handle, 7, SEEK_SET), 0);
    vxtest::message_capture messages;
    EXPECT_EQ(write_u16(handle, 0x1234, mm), VX_ERR_WRITE);
    EXPECT_EQ(messages.take(), "Error: Data truncated in file write\n");
    EXPECT_EQ(mftell(handle), 8); // just after the one byte that fitted
    // Three of the four bytes fit, 8 - 5, so the position again ends at the capacity.
    ASSERT_EQ(mfseek(handle, 5, SEEK_SET), 0);
    EXPECT_EQ(write_u32(handle, 0x12345678, mm), VX_ERR_WRITE);
    EXPECT_EQ(messages.take(), "Error: Data truncated if file write\n");
    EXPECT_EQ(mftell(handle), 8);

    global_options.quiet = 1;
    ASSERT_EQ(mfseek(handle, 7, SEEK_SET), 0);
    EXPECT_EQ(write_u16(handle, 0x1234, mm), VX_ERR_WRITE);
    EXPECT_EQ(messages.take(), "");
}

TEST_F(IntegerTransfers, PositionedFormsReportEveryFailureAsASeekFailure) {
    // The two limits differ: reads end at the data length 6, writes at the capacity 8. A 16-bit
    // read at 5 therefore gets one byte, and a 32-bit write at 6 has room for two.
    open(8, 6);
    global_options.quiet = 1;
    uint16_t v16 = 0;
    uint32_t v32 = 0;
    EXPECT_EQ(read_u16_at(handle, 8, mm, &v16), VX_ERR_SEEK);  // refused seek
    EXPECT_EQ(read_u16_at(handle, 5, mm, &v16), VX_ERR_SEEK);  // short read
    EXPECT_EQ(read_u32_at(handle, -1, mm, &v32), VX_ERR_SEEK); // refused seek
    EXPECT_EQ(read_u32_at(handle, 3, mm, &v32), VX_ERR_SEEK);  // short read
    EXPECT_EQ(write_u16_at(handle, 8, mm, 1), VX_ERR_SEEK);    // refused seek
    EXPECT_EQ(write_u16_at(handle, 7, mm, 1), VX_ERR_SEEK);    // short write
    EXPECT_EQ(write_u32_at(handle, 100, mm, 1), VX_ERR_SEEK);  // refused seek
    EXPECT_EQ(write_u32_at(handle, 6, mm, 1), VX_ERR_SEEK);    // short write
    // Offsets 2 to 5 lie within the data, so this shows that the failures before it leave the
    // handle usable.
    EXPECT_EQ(read_u32_at(handle, 2, ii, &v32), VX_OK);
}

} // namespace
