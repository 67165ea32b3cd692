// Temporary names and created-file lists: layout, lookups and the stops.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include <vantix/alloc.h>
#include <vantix/file_lists.h>
#include <vantix/settings.h>

#include "support/allocation_sweep.hpp"
#include "support/global_state.hpp"
#include "support/message_capture.hpp"
#include "vantix/diag/alloc_testing.hpp"

namespace {

// Gives the process identifier in lower-case hex without a 0x prefix, the form the tests below
// expect right after "vantix_" in a temporary name.
std::string pid_hex() {
    char text[32];
    std::snprintf(text, sizeof text, "%lx", static_cast<unsigned long>(getpid()));
    return text;
}

// The counter may already have moved on in this process, so the test reads the first name's number
// and expects the second to be one higher, instead of expecting fixed numbers.
TEST(TempName, NamesCountUpFromTheProcessIdentifier) {
    char first[64], second[64];
    const int length = make_temp_name(first);
    make_temp_name(second);
    const std::string prefix = "vantix_" + pid_hex();
    ASSERT_EQ(std::string(first).rfind(prefix, 0), 0u);
    EXPECT_EQ(length, static_cast<int>(std::strlen(first)));
    // Skips the prefix and reads the rest as decimal: the process identifier is in hex, the
    // counter is not.
    const long n = std::strtol(first + prefix.size(), nullptr, 10);
    EXPECT_EQ(std::string(second), prefix + std::to_string(n + 1));
}

// In a process of its own, the first three names end in 0, 1 and 2.
void first_three_names() {
    // Computed inside the child process, whose identifier differs from that of the parent test
    // process.
    const std::string prefix = "vantix_" + pid_hex();
    for (int n = 0; n < 3; ++n) {
        char name[64];
        make_temp_name(name);
        // A mismatch leaves with status 1, which the parent sees as a failed death test, since it
        // expects status 0.
        if (name != prefix + std::to_string(n)) std::exit(1);
    }
    std::exit(0);
}

TEST(TempName, FirstNamesOfAProcessEndInZeroOneTwo) {
    // The flag is global to the test binary, so the old style is kept and put back for the death
    // tests that run later.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process: counter at 0
    EXPECT_EXIT(first_three_names(), testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

// Fixture for the list tests. Besides what the base fixture does, it resets the allocation-failure
// setting and offers a way to fill a list to its limit.
class CreatedFileList : public vxtest::fresh_settings {
  protected:
    void TearDown() override {
        // Clears the setting that FailedAllocationReportsAndGivesNone makes, so that it can't
        // reach an allocation in a later test.
        vx::alloc_testing::fail_nth_allocation(0);
        fresh_settings::TearDown();
    }
    // Adds FILE_LIST_CAPACITY names, f0 to f999. On a new list this ends exactly at the limit; on
    // a list that already holds names, one of these adds hits the limit and ends the process.
    static void fill(file_list &list) {
        for (int i = 0; i < FILE_LIST_CAPACITY; ++i)
            file_list_add(&list, ("f" + std::to_string(i)).c_str());
    }
};

TEST_F(CreatedFileList, NewListIsOneEmptyBlockUnderTagCF) {
    const uint32_t before = exif_alloc_count();
    file_list *list = file_list_new(77);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, 0);
    // The block's header lies in the 16 bytes before the returned pointer: the tag at offset 0,
    // the size at 4 and the line at 8.
    const auto *header = reinterpret_cast<const unsigned char *>(list) - 16;
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(header), 4), "EXCF");
    uint32_t block_size = 0;
    int32_t line = 0;
    // memcpy reads the fields out of raw bytes without aliasing or alignment trouble.
    std::memcpy(&block_size, header + 4, 4);
    std::memcpy(&line, header + 8, 4);
    // 101004 fits 1000 names of 101 bytes (100 characters and the terminator) plus 4 bytes for the
    // count. The stored size also includes the 16 header bytes, unlike the size in the failure
    // message below.
    EXPECT_EQ(block_size, 101004u + 16u);
    EXPECT_EQ(line, 77);
    EXPECT_EQ(exif_alloc_count(), before + 1);
    file_list_free(list);
    EXPECT_EQ(exif_alloc_count(), before);
}

TEST_F(CreatedFileList, FailedAllocationReportsAndGivesNone) {
    // Set before the capture and the call, so that the list's single allocation is the one that
    // fails.
    vx::alloc_testing::fail_nth_allocation(1);
    vxtest::message_capture messages;
    EXPECT_EQ(file_list_new(42), nullptr);
    // Two messages are expected in this order: the allocator's own, with the tag, the line passed
    // in and the size without header, then the list's.
    EXPECT_EQ(messages.text(), "Can't allocate memory: Type=CF, Line=42, Size=101004\n"
                               "Error: Could not allocate memory for created file list\n");
}

TEST_F(CreatedFileList, EveryAllocationFailingInTurnGivesNoList) {
    // The lambda turns each run into a number: 1 when no list came back, 0 when one did. It frees
    // the list on success, so a good run leaves nothing behind.
    const auto runs = vxtest::sweep_allocation_failures([] {
        file_list *list = file_list_new(__LINE__);
        if (!list) return 1;
        file_list_free(list);
        return 0;
    });
    ASSERT_EQ(runs.size(), 2u); // the list's one block, then success
    EXPECT_EQ(runs[0].result, 1);
    EXPECT_NE(runs[0].err.find("Error: Could not allocate memory for created file list\n"),
              std::string::npos)
        << runs[0].err;
}

TEST_F(CreatedFileList, AddedNamesAreFoundOnlyByExactMatch) {
    file_list *list = file_list_new(__LINE__);
    ASSERT_NE(list, nullptr);
    const char *stored = file_list_add(list, "a.jpg");
    // The result is the slot inside the list, not the caller's string, so it is valid only as long
    // as the list is.
    EXPECT_EQ(stored, list->names[0]);
    EXPECT_STREQ(stored, "a.jpg");
    file_list_add(list, "dir/b.jpg");
    EXPECT_EQ(list->count, 2);
    EXPECT_EQ(file_list_contains(list, "a.jpg"), 1);
    EXPECT_EQ(file_list_contains(list, "dir/b.jpg"), 1);
    // Near misses: other case, a leading "./", one character less or more, and the bare file name
    // of an entry stored with its directory. None may match, so lookups do no path clean-up.
    for (const char *other : {"A.JPG", "./a.jpg", "a.jp", "a.jpgx", "", "b.jpg"})
        EXPECT_EQ(file_list_contains(list, other), 0) << other;
    file_list_free(list);
}

TEST_F(CreatedFileList, HundredCharacterNameIsStoredWhole) {
    file_list *list = file_list_new(__LINE__);
    ASSERT_NE(list, nullptr);
    // The longest name accepted; one more character ends the process, as the next test shows.
    const std::string name(100, 'n');
    EXPECT_EQ(file_list_add(list, name.c_str()), name);
    EXPECT_EQ(file_list_contains(list, name.c_str()), 1);
    file_list_free(list);
}

TEST_F(CreatedFileList, LongerNameEndsTheProcess) {
    file_list *list = file_list_new(__LINE__);
    ASSERT_NE(list, nullptr);
    const std::string name(101, 'n');
    // EXPECT_EXIT runs the call in a child process, so the parent's list stays as it was and can
    // still be freed. The anchors make the pattern cover the whole error output.
    EXPECT_EXIT(file_list_add(list, name.c_str()), testing::ExitedWithCode(1),
                "^Error: File name '" + name + "' too long - exiting\n$");
    // Quiet mode removes the message but not the exit: the status is still 1.
    global_options.quiet = 1;
    EXPECT_EXIT(file_list_add(list, name.c_str()), testing::ExitedWithCode(1), "^$");
    file_list_free(list);
}

TEST_F(CreatedFileList, ThousandAndFirstNameEndsTheProcessEvenWhenTooLong) {
    file_list *list = file_list_new(__LINE__);
    ASSERT_NE(list, nullptr);
    fill(*list);
    EXPECT_EQ(list->count, 1000);
    EXPECT_EQ(file_list_contains(list, "f999"), 1);
    EXPECT_EXIT(file_list_add(list, "one more"), testing::ExitedWithCode(1),
                "^Error: Max number of temp files created \\(1000\\) - exiting\n$");
    // This name breaks both limits, yet the message is about the count, so the capacity is checked
    // before the length.
    EXPECT_EXIT(file_list_add(list, std::string(300, 'n').c_str()), testing::ExitedWithCode(1),
                "^Error: Max number of temp files created \\(1000\\) - exiting\n$");
    file_list_free(list);
}

TEST_F(CreatedFileList, CountOutsideTheListIsNeverAnIndex) {
    file_list *list = file_list_new(__LINE__);
    ASSERT_NE(list, nullptr);
    // A negative count reads as an empty list in a lookup but as a full one in an add, so neither
    // uses it to reach a slot.
    list->count = -5;
    EXPECT_EQ(file_list_contains(list, "x"), 0);
    EXPECT_EXIT(file_list_add(list, "x"), testing::ExitedWithCode(1), "Max number");
    file_list_free(list);
}

// temp_files is process-wide: each test changes it only inside a death test's
// child process, or restores its count.
TEST_F(CreatedFileList, TempFilesIsTheProcessWideList) {
    // The list may already hold names, so the new one is expected at the current count, not at
    // slot 0.
    const int32_t before = temp_files.count;
    char *stored = temp_file_add("vantix_test_temp");
    EXPECT_EQ(stored, temp_files.names[before]);
    EXPECT_EQ(temp_file_known("vantix_test_temp"), 1);
    EXPECT_EQ(temp_file_known("VANTIX_TEST_TEMP"), 0);
    // Lowering the count is enough to drop the added name.
    temp_files.count = before;
}

TEST_F(CreatedFileList, TempFilesStopsAtItsCapacity) {
    // Whether the limit is hit within fill or by the extra add depends on how many names the list
    // held before; the message and status are the same.
    EXPECT_EXIT(
        {
            fill(temp_files);
            temp_file_add("x");
        },
        testing::ExitedWithCode(1), "^Error: Max number of temp files created \\(1000\\)");
    // The filling above happened in a child, so the list here still has room and the length check
    // is reached.
    EXPECT_EXIT(temp_file_add(std::string(101, 'n').c_str()), testing::ExitedWithCode(1),
                "too long - exiting");
}

} // namespace
