// Finding the TTW block in an MRW header's block list.
#include <gtest/gtest.h>

#include <string>

#include <vantix/errors.h>
#include <vantix/buffer_reader.h>
#include <vantix/image_blocks.h>
#include <vantix/settings.h>

#include "support/global_state.hpp"
#include "support/image_builder.hpp"
#include "support/message_capture.hpp"

namespace {

using vxtest::bytes;
using vxtest::mrw;
using vxtest::prd_tag;
using vxtest::ttw_tag;
using vxtest::wbg_tag;

class FindMrwExif : public vxtest::fresh_settings {
  protected:
    struct outcome {
        int result;
        uint32_t offset, length;
        std::string messages;
    };
    static outcome find(const bytes &file) {
        buffer_reader reader;
        buf_init(&reader, nullptr, file.data(), static_cast<uint32_t>(file.size()), 0);
        reader.byte_order_mm = VX_BYTE_ORDER_MM;
        outcome out{-99, 77, 77, {}};
        vxtest::message_capture messages;
        out.result = find_mrw_exif(&reader, &out.offset, &out.length);
        out.messages = messages.text();
        return out;
    }
};

TEST_F(FindMrwExif, TtwAfterPrdIsFoundAtOffset48) {
    const auto got = find(mrw().block(prd_tag, bytes(24)).block(ttw_tag, bytes(100)).file());
    EXPECT_EQ(got.result, VX_OK);
    EXPECT_EQ(got.offset, 48u);
    EXPECT_EQ(got.length, 100u);
    EXPECT_EQ(got.messages, "");
}

TEST_F(FindMrwExif, TtwAsTheFirstBlock) {
    const auto got = find(mrw().block(ttw_tag, bytes(10)).block(prd_tag, bytes(24)).file());
    EXPECT_EQ(got.result, VX_OK);
    EXPECT_EQ(got.offset, 16u);
    EXPECT_EQ(got.length, 10u);
}

TEST_F(FindMrwExif, NoTtwBlockIsNoExifAndOutputsAreUntouched) {
    const auto got = find(mrw().block(prd_tag, bytes(24)).block(wbg_tag, bytes(8)).file());
    EXPECT_EQ(got.result, VX_ERR_NO_EXIF);
    EXPECT_EQ(got.offset, 77u);
    EXPECT_EQ(got.length, 77u);
    EXPECT_EQ(got.messages, "");
}

TEST_F(FindMrwExif, HeaderLengthOf4OrLessFindsNothing) {
    const mrw blocks = mrw().block(ttw_tag, bytes(10));
    for (uint32_t header_length : {0u, 1u, 4u}) {
        SCOPED_TRACE(header_length);
        EXPECT_EQ(find(blocks.file_with_header_length(header_length)).result, VX_ERR_NO_EXIF);
    }
    // 5 lets the walk reach the first block.
    EXPECT_EQ(find(blocks.file_with_header_length(5)).result, VX_OK);
}

TEST_F(FindMrwExif, TheWalkStopsAtTheBlockThatReachesTheEnd) {
    // Blocks: PRD data 16..40, TTW data 48..58. A limit of 40 (H = 36) ends
    // the walk at PRD; a TTW block reaching the limit is still found.
    const mrw blocks = mrw().block(prd_tag, bytes(24)).block(ttw_tag, bytes(10));
    EXPECT_EQ(find(blocks.file_with_header_length(36)).result, VX_ERR_NO_EXIF);
    EXPECT_EQ(find(blocks.file_with_header_length(37)).offset, 48u);
    const auto at_limit = find(blocks.file_with_header_length(54)); // limit 58 = end of TTW
    EXPECT_EQ(at_limit.result, VX_OK);
    EXPECT_EQ(at_limit.offset, 48u);
}

TEST_F(FindMrwExif, LargestHeaderLengthDoesNotWrapTheLimit) {
    // H + 4 taken as a true sum: the list is bounded by the buffer instead.
    const mrw with_ttw = mrw().block(prd_tag, bytes(24)).block(ttw_tag, bytes(10));
    const auto found = find(with_ttw.file_with_header_length(0xFFFFFFFFu));
    EXPECT_EQ(found.result, VX_OK);
    EXPECT_EQ(found.offset, 48u);

    const mrw without = mrw().block(prd_tag, bytes(24));
    const auto missing = find(without.file_with_header_length(0xFFFFFFFFu));
    EXPECT_EQ(missing.result, VX_ERR_NO_EXIF);
    // The PRD data ends the buffer; the next tag is not there.
    EXPECT_EQ(missing.messages, "Error: Attempt to skip past end of buffer(4,441), exiting\n");
}

TEST_F(FindMrwExif, BlockRunningPastTheBufferIsNoExif) {
    const bytes file = mrw()
                           .block_with_length(prd_tag, 5000, bytes(24))
                           .block(ttw_tag, bytes(4))
                           .file_with_header_length(6000);
    const auto got = find(file);
    EXPECT_EQ(got.result, VX_ERR_NO_EXIF);
    EXPECT_EQ(got.messages, "Error: Attempt to skip past end of buffer(5000,441), exiting\n");
}

// The block header ends on the buffer's last byte: the failed skip lands at
// last + 24, where a successful one would have, and is still the only message.
TEST_F(FindMrwExif, BlockRunningPastTheBufferFromItsLastByteIsReportedOnce) {
    const bytes file = mrw().block_with_length(prd_tag, 24, bytes(1)).file_with_header_length(256);
    ASSERT_EQ(file.size(), 17u);
    const auto got = find(file);
    EXPECT_EQ(got.result, VX_ERR_NO_EXIF);
    EXPECT_EQ(got.messages, "Error: Attempt to skip past end of buffer(24,441), exiting\n");
}

TEST_F(FindMrwExif, HugeBlockLengthIsNoExif) {
    const bytes file = mrw()
                           .block_with_length(prd_tag, 0xFFFFFFF8u)
                           .block(ttw_tag, bytes(4))
                           .file_with_header_length(0xFFFFFFFFu);
    EXPECT_EQ(find(file).result, VX_ERR_NO_EXIF);
}

TEST_F(FindMrwExif, TtwWhoseDataRunsPastTheBufferIsStillFound) {
    const bytes file =
        mrw().block_with_length(ttw_tag, 70000, bytes(4)).file_with_header_length(80000);
    const auto got = find(file);
    EXPECT_EQ(got.result, VX_OK);
    EXPECT_EQ(got.offset, 16u);
    EXPECT_EQ(got.length, 70000u);
}

TEST_F(FindMrwExif, CutBlockHeaderIsNoExif) {
    // The tag is complete but its length is cut short.
    bytes file = mrw().block(prd_tag, bytes(4)).file_with_header_length(100);
    file.insert(file.end(), {0x00, 'T', 'T', 'W', 0x00, 0x00});
    const auto cut_length = find(file);
    EXPECT_EQ(cut_length.result, VX_ERR_NO_EXIF);
    EXPECT_EQ(cut_length.messages, "Error: Attempt to read past end of buffer(459).\n");

    // Only part of a tag.
    bytes partial = mrw().file_with_header_length(100);
    partial.insert(partial.end(), {0x00, 'T'});
    EXPECT_EQ(find(partial).result, VX_ERR_NO_EXIF);
}

TEST_F(FindMrwExif, BuffersTooShortForAHeaderAreNoExif) {
    const bytes whole = mrw().block(ttw_tag, bytes(4)).file();
    for (std::size_t size = 0; size < 16; ++size) {
        SCOPED_TRACE(size);
        global_options.quiet = 1;
        EXPECT_EQ(find(bytes(whole.begin(), whole.begin() + static_cast<long>(size))).result,
                  VX_ERR_NO_EXIF);
    }
    EXPECT_EQ(find(whole).result, VX_OK);
}

TEST_F(FindMrwExif, EveryPrefixEndsWithoutOverrunning) {
    const bytes whole =
        mrw().block(prd_tag, bytes(24)).block(wbg_tag, bytes(8)).block(ttw_tag, bytes(30)).file();
    global_options.quiet = 1;
    for (std::size_t size = 0; size <= whole.size(); ++size) {
        // Each prefix in a buffer of its own size, so that a read past it
        // would be seen by the address sanitizer.
        const bytes prefix(whole.begin(), whole.begin() + static_cast<long>(size));
        const auto got = find(prefix);
        // The TTW header ends at 64; with it complete the block is found.
        EXPECT_EQ(got.result, size >= 64 ? 0 : 3) << size;
    }
}

} // namespace
