// Bounded reads and skips: values in both byte orders, sentinels, positions
// after failure, error counts and messages.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <vantix/buffer_reader.h>
#include <vantix/image_types.h>
#include <vantix/settings.h>

#include "support/global_state.hpp"
#include "support/message_capture.hpp"

namespace {

// Checks the buffer_reader functions on at most four bytes of data, comparing values, positions,
// error counts and messages. A reader is filled by buf_init, is then given its byte order, and
// moves on with each read or skip. A read that doesn't fit returns 0xDEAD or 0xDEADBEAF, and the
// position after a failure differs by function: 16-bit reads stay where they are, a 32-bit read
// goes to the last byte, and a skip lands beyond it. The expected messages stand here as whole
// texts because several tests share them.
const std::string skip_message_10 = "Error: Attempt to skip past end of buffer(10,441), exiting\n";
const std::string get32_message = "Error: Attempt to read past end of buffer(459).\n";
const std::string get16_mm_message = "Error: Attempt to read past end of buffer(497).\n";
const std::string get16_message = "Error: Attempt to read past end of buffer(522).\n";

class BufferReader : public vxtest::fresh_settings {
  protected:
    // The reader points into data, so the vector must outlive it. Base 1000 keeps file offsets
    // apart from buffer positions: 1003 is the fourth byte.
    buffer_reader over(const std::vector<unsigned char> &data, uint8_t mm = VX_BYTE_ORDER_MM,
                       uint32_t base = 1000) {
        buffer_reader reader;
        EXPECT_EQ(buf_init(&reader, nullptr, data.data(), static_cast<uint32_t>(data.size()), base),
                  0);
        // Set after buf_init, as the byte order isn't among its arguments.
        reader.byte_order_mm = mm;
        return reader;
    }
};

// Four different bytes, so each byte order and each position gives a value of its own.
const std::vector<unsigned char> four{0x01, 0x02, 0x03, 0x04};

TEST_F(BufferReader, InitSetsTheFieldsAndStartsAtTheFirstByte) {
    // A made-up address, which is compared below and not used as a file.
    MFILE *file = reinterpret_cast<MFILE *>(0x10);
    buffer_reader reader;
    // A value other than 0, to show that buf_init resets the count.
    reader.error_count = 7;
    EXPECT_EQ(buf_init(&reader, file, four.data(), 4, 300), 0);
    EXPECT_EQ(reader.error_count, 0u);
    EXPECT_EQ(reader.file, file);
    EXPECT_EQ(reader.file_type, IFT_UNKNOWN);
    EXPECT_EQ(reader.base_offset, 300u);
    EXPECT_EQ(reader.length, 4u);
    EXPECT_EQ(reader.start, four.data());
    EXPECT_EQ(reader.origin, four.data());
    EXPECT_EQ(buf_offset(&reader), 300u);
}

TEST_F(BufferReader, ValuesFollowTheByteOrder) {
    buffer_reader mm = over(four, 1);
    EXPECT_EQ(buf_get32(&mm), 0x01020304u);
    buffer_reader ii = over(four, 0);
    EXPECT_EQ(buf_get32(&ii), 0x04030201u);

    for (uint8_t order : {0, 1}) {
        buffer_reader reader = over(four, order);
        // Reads the high byte first whatever the reader's byte order is, while buf_get16 follows
        // it.
        EXPECT_EQ(buf_get16_mm(&reader), 0x0102);
        EXPECT_EQ(buf_get16(&reader), order ? 0x0304 : 0x0403);
        EXPECT_EQ(buf_offset(&reader), 1004u);
        EXPECT_EQ(reader.error_count, 0u);
    }
}

TEST_F(BufferReader, SecondGet32OverFourBytesFailsAtTheLastByte) {
    buffer_reader reader = over(four);
    EXPECT_EQ(buf_get32(&reader), 0x01020304u);
    vxtest::message_capture messages;
    // The position was 1004, one past the end, so the failure moves it back by one.
    EXPECT_EQ(buf_get32(&reader), 0xDEADBEAFu);
    EXPECT_EQ(messages.text(), get32_message);
    EXPECT_EQ(buf_offset(&reader), 1003u); // the last byte
    EXPECT_EQ(reader.error_count, 1u);
}

TEST_F(BufferReader, Get32FailureMovesBackToTheLastByteFromMidBuffer) {
    buffer_reader reader = over(four);
    buf_skip(&reader, 1);
    vxtest::message_capture messages; // the failure's message is not looked at here
    // Three bytes are left of the four needed. None of them is returned; the position jumps from
    // 1001 to 1003.
    EXPECT_EQ(buf_get32(&reader), 0xDEADBEAFu);
    EXPECT_EQ(buf_offset(&reader), 1003u);
}

TEST_F(BufferReader, WithOneByteLeftBoth16BitReadsFailInPlace) {
    buffer_reader reader = over(four);
    buf_skip(&reader, 3);
    vxtest::message_capture messages;
    EXPECT_EQ(buf_get16(&reader), 0xDEAD);
    // take() also empties the capture, so the next comparison sees the next message alone.
    EXPECT_EQ(messages.take(), get16_message);
    EXPECT_EQ(buf_offset(&reader), 1003u);
    EXPECT_EQ(reader.error_count, 1u);

    EXPECT_EQ(buf_get16_mm(&reader), 0xDEAD);
    EXPECT_EQ(messages.take(), get16_mm_message);
    EXPECT_EQ(buf_offset(&reader), 1003u);
    EXPECT_EQ(reader.error_count, 1u); // get16_mm does not count
}

TEST_F(BufferReader, ReadsEndingExactlyAtTheEndSucceed) {
    buffer_reader reader = over(four);
    buf_skip(&reader, 2);
    // Position 2 plus 2 bytes equals the length 4, which is still inside.
    EXPECT_EQ(buf_get16(&reader), 0x0304);
    EXPECT_EQ(buf_offset(&reader), 1004u);
    EXPECT_EQ(reader.error_count, 0u);
}

TEST_F(BufferReader, SkipToOnePastTheLastByteSucceedsSilently) {
    buffer_reader reader = over(four);
    vxtest::message_capture messages;
    // Position 4 equals the length and is a valid place to stand, though nothing can be read
    // there.
    buf_skip(&reader, 4);
    EXPECT_EQ(messages.text(), "");
    EXPECT_EQ(buf_offset(&reader), 1004u); // base_offset + length
    EXPECT_EQ(reader.error_count, 0u);
}

TEST_F(BufferReader, SkipPastTheEndLeavesThePositionAtLastPlusN) {
    buffer_reader reader = over(four);
    vxtest::message_capture messages;
    buf_skip(&reader, 10);
    EXPECT_EQ(messages.take(), skip_message_10);
    // Base, index of the last byte, count skipped: a failed skip counts from the last byte, not
    // from where the reader stood.
    EXPECT_EQ(buf_offset(&reader), 1000u + 3 + 10);
    EXPECT_EQ(reader.error_count, 0u);

    // Every read after it fails.
    EXPECT_EQ(buf_get16_mm(&reader), 0xDEAD);
    EXPECT_EQ(buf_get16(&reader), 0xDEAD);
    // Checked before buf_get32, whose failure would change the position.
    EXPECT_EQ(buf_offset(&reader), 1013u);
    EXPECT_EQ(buf_get32(&reader), 0xDEADBEAFu);
    EXPECT_EQ(messages.take(), get16_mm_message + get16_message + get32_message);
    // One for buf_get16 and one for buf_get32; neither the skip nor buf_get16_mm counts.
    EXPECT_EQ(reader.error_count, 2u);
}

TEST_F(BufferReader, SkipFromMidBufferFailsRelativeToTheLastByte) {
    buffer_reader reader = over(four);
    buf_skip(&reader, 2);
    vxtest::message_capture messages;
    buf_skip(&reader, 3);
    EXPECT_EQ(messages.text(), "Error: Attempt to skip past end of buffer(3,441), exiting\n");
    // 2 + 3 would be 5, but the failed skip counts from index 3 and ends at 6.
    EXPECT_EQ(buf_offset(&reader), 1000u + 3 + 3);
}

TEST_F(BufferReader, HugeSkipFailsWithoutWrappingOrMovingBack) {
    buffer_reader reader = over(four, 1, 0);
    buf_skip(&reader, 2);
    vxtest::message_capture messages;
    // As a signed number this count is -8, and must not take the position back before the start.
    buf_skip(&reader, 0xFFFFFFF8u);
    // The count is printed as the message's signed number.
    EXPECT_EQ(messages.text(), "Error: Attempt to skip past end of buffer(-8,441), exiting\n");
    global_options.quiet = 1;
    EXPECT_EQ(buf_get16(&reader), 0xDEAD); // still past the end, not back inside
    EXPECT_EQ(buf_get32(&reader), 0xDEADBEAFu);
}

TEST_F(BufferReader, LargestSkipOverLargestLengthIsComparedAsATrueSum) {
    // A length near 2^32 and a skip near 2^32: the sum must not wrap round to
    // a position inside the buffer. No byte is read, so a small buffer serves.
    buffer_reader reader = over(four, 1, 0);
    reader.length = 0xFFFFFFFFu;
    // This one succeeds, as the position is still below the length.
    buf_skip(&reader, 0xFFFFFFF0u);
    global_options.quiet = 1;
    // The position would become 0x100000010, which cut to 32 bits is 0x10 and looks valid.
    // Compared as a true sum it is past the end, so the skip fails.
    buf_skip(&reader, 0x20u);
    // The last byte's index 0xFFFFFFFE plus 0x20, cut to 32 bits, is 0x1E; a skip wrongly accepted
    // would give 0x10.
    EXPECT_EQ(buf_offset(&reader), static_cast<uint32_t>(0xFFFFFFFEull + 0x20u));
}

TEST_F(BufferReader, EmptyReaderFailsEveryReadAndSkipsZero) {
    buffer_reader reader = over({}, 1, 50);
    // Skipping 0 is fine even here, since position 0 equals the length 0.
    buf_skip(&reader, 0);
    EXPECT_EQ(buf_offset(&reader), 50u);
    global_options.quiet = 1;
    EXPECT_EQ(buf_get16(&reader), 0xDEAD);
    EXPECT_EQ(buf_get16_mm(&reader), 0xDEAD);
    EXPECT_EQ(buf_get32(&reader), 0xDEADBEAFu);
    EXPECT_EQ(buf_offset(&reader), 49u); // the "last byte" of an empty buffer
    // The position is now one before the start, and the read still has to fail.
    EXPECT_EQ(buf_get32(&reader), 0xDEADBEAFu);
    // One buf_get16 and two buf_get32; buf_get16_mm adds nothing.
    EXPECT_EQ(reader.error_count, 3u);
}

TEST_F(BufferReader, NullDataWithLengthZeroIsAnEmptyBuffer) {
    buffer_reader reader;
    buf_init(&reader, nullptr, nullptr, 0, 0);
    reader.byte_order_mm = VX_BYTE_ORDER_MM;
    global_options.quiet = 1;
    // The bounds check must come before any access, because there is no byte behind the null
    // pointer.
    EXPECT_EQ(buf_get16(&reader), 0xDEAD);
    buf_skip(&reader, 1);
    EXPECT_EQ(buf_get32(&reader), 0xDEADBEAFu);
}

TEST_F(BufferReader, QuietSilencesMessagesButKeepsResultsPositionsAndCounts) {
    global_options.quiet = 1;
    buffer_reader reader = over(four);
    vxtest::message_capture messages;
    buf_skip(&reader, 3);
    EXPECT_EQ(buf_get16(&reader), 0xDEAD);
    EXPECT_EQ(buf_get16_mm(&reader), 0xDEAD);
    EXPECT_EQ(buf_offset(&reader), 1003u);
    EXPECT_EQ(buf_get32(&reader), 0xDEADBEAFu);
    buf_skip(&reader, 10);
    EXPECT_EQ(messages.text(), "");
    // buf_get32 left the reader on the last byte, 1003, and the failed skip adds 10.
    EXPECT_EQ(buf_offset(&reader), 1013u);
    EXPECT_EQ(reader.error_count, 2u);
}

TEST_F(BufferReader, OffsetWrapsModulo32BitsLikeTheFileOffsetItReports) {
    buffer_reader reader = over(four, 1, 0xFFFFFFFEu);
    buf_skip(&reader, 3);
    // 0xFFFFFFFE + 3 is 2^32 + 1, which leaves 1 in 32 bits.
    EXPECT_EQ(buf_offset(&reader), 1u);
}

} // namespace
