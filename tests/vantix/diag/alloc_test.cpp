// The tagged allocator: header layout, counters, failures and the tag check.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include <vantix/alloc.h>
#include <vantix/settings.h>

#include "support/global_state.hpp"
#include "support/message_capture.hpp"
#include "vantix/diag/alloc_testing.hpp"

namespace {

// Pins down the 16-byte header that exif_malloc puts before each payload, and how exif_mfree
// checks it. The tests read the header back through the payload pointer and compare the live-block
// count and the sequence number before and after each call. Failures are forced by bad sizes or by
// fail_nth_allocation, which acts on later calls, so TearDown clears it. The death tests release a
// block wrongly in a child process, and the parent then releases its own copy properly.
class TaggedAllocation : public testing::Test {
  protected:
    void SetUp() override { vxtest::clear_global_options(); }
    void TearDown() override { vx::alloc_testing::fail_nth_allocation(0); }

    template <typename T>
    static T header_field(const void *payload, std::size_t at) {
        T value;
        // The payload starts 16 bytes after the header, so offset 12 is read 4 bytes before the
        // payload. memcpy avoids any alignment or aliasing assumption.
        std::memcpy(&value, static_cast<const unsigned char *>(payload) - 16 + at, sizeof value);
        return value;
    }
    // Calls exif_malloc and returns what it printed on stderr.
    static std::string malloc_message(uint32_t size, const char *tag, int32_t line, void **result) {
        vxtest::message_capture messages;
        *result = exif_malloc(size, tag, line);
        return messages.text();
    }
};

TEST_F(TaggedAllocation, HeaderIsLaidOutByteForByte) {
    // Reading the next number does not use it up: the block allocated below must carry this very
    // value.
    const uint32_t sequence = vx::alloc_testing::next_sequence();
    void *payload = exif_malloc(100, "CF", 1234);
    ASSERT_NE(payload, nullptr);
    const auto *header = static_cast<const unsigned char *>(payload) - 16;
    EXPECT_EQ(header[0], 'E');
    EXPECT_EQ(header[1], 'X');
    EXPECT_EQ(header[2], 'C');
    EXPECT_EQ(header[3], 'F');
    // The stored size counts the header too: 100 + 16 = 116.
    EXPECT_EQ(header_field<uint32_t>(payload, 4), 116u);
    EXPECT_EQ(header_field<int32_t>(payload, 8), 1234);
    EXPECT_EQ(header_field<uint32_t>(payload, 12), sequence);
    std::memset(payload, 0xAB, 100); // the whole payload is usable
    exif_mfree(payload, "CF");
}

TEST_F(TaggedAllocation, ReleaseRestoresTheCountOfLiveBlocks) {
    const uint32_t before = exif_alloc_count();
    void *a = exif_malloc(8, "FH", 1);
    void *b = exif_malloc(8, "CB", 2);
    EXPECT_EQ(exif_alloc_count(), before + 2);
    exif_mfree(a, "FH");
    EXPECT_EQ(exif_alloc_count(), before + 1);
    exif_mfree(b, "CB");
    EXPECT_EQ(exif_alloc_count(), before);
}

TEST_F(TaggedAllocation, SequenceNumbersAreConsecutiveAcrossReleases) {
    void *a = exif_malloc(4, "MR", 1);
    const auto first = header_field<uint32_t>(a, 12);
    exif_mfree(a, "MR");
    void *b = exif_malloc(4, "MR", 2);
    EXPECT_EQ(header_field<uint32_t>(b, 12), first + 1);
    exif_mfree(b, "MR");
}

TEST_F(TaggedAllocation, ZeroBytesFailWithAMessage) {
    const uint32_t count = exif_alloc_count();
    const uint32_t sequence = vx::alloc_testing::next_sequence();
    // A non-null start value proves that the nullptr seen later came from the call.
    void *result = reinterpret_cast<void *>(1);
    EXPECT_EQ(malloc_message(0, "FH", 77, &result),
              "Attempt to allocate zero bytes: Type=FH, Line=77, Size=0\n");
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(exif_alloc_count(), count);
    // A refused request uses up no sequence number, so the numbers of real blocks stay
    // consecutive.
    EXPECT_EQ(vx::alloc_testing::next_sequence(), sequence);
}

TEST_F(TaggedAllocation, SizesWhoseTotalWouldWrapFailAsOutOfMemory) {
    const uint32_t count = exif_alloc_count();
    // Adding the 16 header bytes in 32 bits would wrap: UINT32_MAX - 15 becomes 0 and UINT32_MAX
    // becomes 15. UINT32_MAX - 15 is the smallest size that wraps.
    for (const uint32_t size : {UINT32_MAX, UINT32_MAX - 15}) {
        void *result = reinterpret_cast<void *>(1);
        // The message prints the size as a signed number, so the two sizes appear as -1 and -16.
        const std::string expected = "Can't allocate memory: Type=CF, Line=9, Size=" +
                                     std::to_string(static_cast<int32_t>(size)) + "\n";
        EXPECT_EQ(malloc_message(size, "CF", 9, &result), expected);
        EXPECT_EQ(result, nullptr);
    }
    EXPECT_EQ(exif_alloc_count(), count);
}

TEST_F(TaggedAllocation, InjectedFailureLooksLikeAnExhaustedHeap) {
    const uint32_t count = exif_alloc_count();
    // The count starts here: the first allocation below succeeds and the second fails.
    vx::alloc_testing::fail_nth_allocation(2);
    void *first = exif_malloc(10, "FH", 1);
    ASSERT_NE(first, nullptr);
    void *second = reinterpret_cast<void *>(1);
    EXPECT_EQ(malloc_message(10, "FH", 2, &second),
              "Can't allocate memory: Type=FH, Line=2, Size=10\n");
    EXPECT_EQ(second, nullptr);
    void *third = exif_malloc(10, "FH", 3); // the trigger fired once and is gone
    EXPECT_NE(third, nullptr);
    exif_mfree(first, "FH");
    exif_mfree(third, "FH");
    EXPECT_EQ(exif_alloc_count(), count);
}

TEST_F(TaggedAllocation, QuietSilencesFailuresButNotTheirResult) {
    global_options.quiet = 1;
    void *result = reinterpret_cast<void *>(1);
    EXPECT_EQ(malloc_message(0, "FH", 1, &result), "");
    EXPECT_EQ(result, nullptr);
    vx::alloc_testing::fail_nth_allocation(1);
    EXPECT_EQ(malloc_message(5, "FH", 1, &result), "");
    EXPECT_EQ(result, nullptr);
}

TEST_F(TaggedAllocation, ReleasingNoBlockDoesNothing) {
    const uint32_t count = exif_alloc_count();
    vxtest::message_capture messages;
    exif_mfree(nullptr, "FH");
    EXPECT_EQ(messages.text(), "");
    EXPECT_EQ(exif_alloc_count(), count);
}

using TaggedAllocationDeathTest = TaggedAllocation;

TEST_F(TaggedAllocationDeathTest, WrongTagStopsWithStatus255) {
    void *block = exif_malloc(16, "CF", 1);
    // The stop happens in the child process only. In the parent the block is still live, hence the
    // release with the right tag afterwards.
    EXPECT_EXIT(exif_mfree(block, "FH"), testing::ExitedWithCode(255),
                "^Interal Error: exif_mfree buffer type incorrect \\('EXCF' != 'EXFH'\\)\n$");
    exif_mfree(block, "CF");
}

TEST_F(TaggedAllocationDeathTest, WrongTagStopsSilentlyUnderQuiet) {
    void *block = exif_malloc(16, "CF", 1);
    // Set after the allocation and before the death test, so the child inherits it. The status
    // stays 255 and only the text disappears.
    global_options.quiet = 1;
    EXPECT_EXIT(exif_mfree(block, "FH"), testing::ExitedWithCode(255), "^$");
    exif_mfree(block, "CF");
}

TEST_F(TaggedAllocationDeathTest, DamagedMagicIsAMismatchToo) {
    void *block = exif_malloc(16, "FH", 1);
    auto *header = static_cast<unsigned char *>(block) - 16;
    // Only the first magic byte changes while the tag still matches, which shows that all four
    // bytes are compared.
    header[0] = 'Q';
    EXPECT_EXIT(exif_mfree(block, "FH"), testing::ExitedWithCode(255),
                "^Interal Error: exif_mfree buffer type incorrect \\('QXFH' != 'EXFH'\\)\n$");
    // The magic must be whole again, or the release below would end the test process itself.
    header[0] = 'E';
    exif_mfree(block, "FH");
}

} // namespace
