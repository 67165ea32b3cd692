// The typical request and the MRW walk with each of their allocations failing
// in turn: every failure is reported with its code and messages, gives back
// what it took, and leaves no file behind that the library made.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <vantix/errors.h>
#include <vantix/image_blocks.h>
#include <vantix/image_types.h>

#include "support/allocation_sweep.hpp"
#include "support/exif_request.hpp"
#include "support/global_state.hpp"
#include "support/image_builder.hpp"
#include "support/memory_file.hpp"
#include "support/temp_dir.hpp"
#include "support/temp_file.hpp"

namespace {

using testing::HasSubstr;
using vxtest::bytes;
using vxtest::join;

// DQT is there to show that only the EXIF block is copied: the 40-byte payload gives a 52-byte
// result, with none of the other segments in it.
const bytes jpeg_image = vxtest::jpeg().app0().app1(vxtest::exif_payload(40)).dqt().sos().bytes;
// The TTW data lies at 48..108, and the 100 pattern bytes after it stand outside the block list. A
// copy that ran on past the block would show in the 72-byte size the tests expect.
const bytes mrw_image = join({vxtest::mrw()
                                  .block(vxtest::prd_tag, bytes(24))
                                  .block(vxtest::ttw_tag, vxtest::pattern(60))
                                  .file(),
                              vxtest::pattern(100, 0xC0)});

class RequestAllocationFailures : public vxtest::fresh_settings {
  protected:
    // Must stay declared before `destination`, whose initializer calls it; members are initialized
    // in declaration order.
    vxtest::temp_dir dir;
    std::string destination = dir.file("out.jpg");

    // Runs the whole file-to-file request once per sweep attempt and puts the name of the step
    // that failed before that attempt's messages, so a test can match both in one string, as in
    // "open: Can't allocate memory".
    std::vector<vxtest::allocation_sweep_run> sweep_to_file(const vxtest::temp_file &source) {
        std::vector<std::string> steps;
        auto runs = vxtest::sweep_allocation_failures([&] {
            // Every attempt starts without the file, so one found after a failure was made by that
            // attempt and not left from an earlier one.
            std::filesystem::remove(destination);
            const auto outcome = vxtest::copy_exif_to_file(source.path(), destination);
            steps.push_back(outcome.failed_step);
            // A failure leaves nothing that the library made behind it.
            if (outcome.result != 0 && outcome.failed_step != "copy") {
                // A failed copy is exempt because the destination has already been created by
                // then. EXPECT rather than ASSERT, since ASSERT can't return from a lambda that
                // yields a value.
                EXPECT_FALSE(std::filesystem::exists(destination)) << outcome.failed_step;
            }
            return outcome.result;
        });
        // Pairs by index: the lambda adds one step per attempt, in the order of the runs.
        for (std::size_t i = 0; i < runs.size(); ++i)
            runs[i].err = steps[i] + ": " + runs[i].err;
        return runs;
    }
};

TEST_F(RequestAllocationFailures, JpegToANewFile) {
    const vxtest::temp_file source(jpeg_image);
    const auto runs = sweep_to_file(source);
    // Fatal, because the lines below index into `runs`.
    ASSERT_EQ(runs.size(), 3u); // the source's handle, the destination's, then success
    EXPECT_EQ(runs[0].result, VX_ERR_OPEN);
    EXPECT_THAT(runs[0].err, HasSubstr("open: Can't allocate memory: Type=FH, Line="));
    EXPECT_THAT(runs[0].err,
                HasSubstr("Error: Can't allocate MFILE handle\nError: Can't open file " +
                          source.path() + ": Cannot allocate memory\n"));
    EXPECT_EQ(runs[1].result, VX_ERR_OPEN);
    EXPECT_THAT(runs[1].err, HasSubstr("create: Can't allocate memory: Type=FH"));
    EXPECT_THAT(runs[1].err,
                HasSubstr("Error: Can't open file " + destination + ": Cannot allocate memory\n"));
    // The last run succeeded and nothing removes its file afterwards: FF D8, FF E1, the length
    // field, the 6-byte Exif identifier and 40 bytes of payload make 52.
    EXPECT_EQ(vxtest::read_file(destination).size(), 2u + 2u + 2u + 6u + 40u);
}

TEST_F(RequestAllocationFailures, MrwToANewFile) {
    const vxtest::temp_file source(mrw_image);
    const auto runs = sweep_to_file(source);
    ASSERT_EQ(runs.size(), 4u); // source handle, MRW work buffer, destination handle, success
    EXPECT_EQ(runs[0].result, VX_ERR_OPEN);
    EXPECT_EQ(runs[1].result, VX_ERR_NO_MEMORY);
    // This buffer is taken while locating, before the destination is created, so its failure falls
    // between the two handle failures.
    EXPECT_THAT(runs[1].err, HasSubstr("locate: Can't allocate memory: Type=MR"));
    EXPECT_THAT(runs[1].err, HasSubstr("Error: Could not allocate memory for Minolta Raw file\n"));
    EXPECT_EQ(runs[2].result, VX_ERR_OPEN);
    EXPECT_THAT(runs[2].err, HasSubstr("create: Can't allocate memory: Type=FH"));
    EXPECT_EQ(vxtest::read_file(destination).size(), 2u + 2u + 2u + 6u + 60u);
}

TEST_F(RequestAllocationFailures, JpegAndMrwToMemory) {
    for (const bytes *image : {&jpeg_image, &mrw_image}) {
        const vxtest::temp_file source(*image);
        std::vector<std::string> steps;
        std::vector<unsigned char> written;
        const auto runs = vxtest::sweep_allocation_failures([&] {
            // Restored to 1000 bytes on each attempt, because a successful copy leaves the vector
            // cut down to the bytes written.
            written.assign(1000, 0);
            const auto outcome = vxtest::copy_exif_to_memory(source.path(), written);
            steps.push_back(outcome.failed_step);
            return outcome.result;
        });
        const bool mrw = image == &mrw_image;
        ASSERT_EQ(runs.size(), mrw ? 4u : 3u);
        EXPECT_EQ(steps.front(), "open");
        // The last run is the success, so size - 2 is the last failure: index 1 for JPEG, 2 for
        // MRW.
        EXPECT_EQ(steps[runs.size() - 2], "create");
        EXPECT_THAT(runs[runs.size() - 2].err, HasSubstr("Error: Can't allocate MFILE handle\n"));
        if (mrw) {
            EXPECT_EQ(runs[1].result, VX_ERR_NO_MEMORY);
        }
        EXPECT_EQ(written.size(), mrw ? 2u + 2u + 2u + 6u + 60u : 2u + 2u + 2u + 6u + 40u);
    }
}

TEST_F(RequestAllocationFailures, MrwWalk) {
    // Opened outside the sweep, so that the walk's own buffer is the only allocation made to fail.
    vxtest::memory_file source(mrw_image);
    block_locations found;
    const auto runs = vxtest::sweep_allocation_failures([&] {
        // Puts each attempt at the first byte, wherever the one before left the position.
        mfseek(source, 0, SEEK_SET);
        return locate_image_blocks(source, IFT_MRW, &found);
    });
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].result, VX_ERR_NO_MEMORY);
    EXPECT_THAT(runs[0].err, HasSubstr("Size=2048\nError: Could not allocate memory for Minolta "
                                       "Raw file\n"));
    // File header, PRD block header, PRD data and TTW block header: 48, which is also where the
    // walk leaves the file.
    EXPECT_EQ(found.exif_offset, 8u + 8u + 24u + 8u);
    EXPECT_EQ(source.position(), 48);
}

} // namespace
