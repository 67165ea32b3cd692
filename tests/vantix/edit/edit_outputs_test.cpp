// What every edit call does with its output: a destination replaced only by
// a whole picture, left byte for byte as it was (and no temporary file left)
// when an allocation or a write fails, a backup kept when asked for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>

#include <vantix/errors.h>
#include <vantix/vx_output.h>

#include "support/allocation_sweep.hpp"
#include "support/child_process.hpp"
#include "support/file_state.hpp"
#include "support/full_device.hpp"
#include "support/image_builder.hpp"
#include "support/message_capture.hpp"
#include "tests/vantix/edit/edit_calls.hpp"
#include "tests/vantix/edit/edit_support.hpp"

namespace {

using vxtest::bytes;
using vxtest::jpeg;
using vxtest::names_in;
using names = std::vector<std::string>;

// A picture every call changes: an EXIF block, a comment, scan data well
// beyond the first kilobyte.
const bytes picture = jpeg()
                          .app0()
                          .app1(vxtest::exif_app1(200))
                          .segment(0xFFFE, vxtest::pattern(30))
                          .dqt()
                          .sos()
                          .raw(vxtest::pattern(20000, 0x40))
                          .bytes;

class EditOutputs : public vxtest::edit_test,
                    public testing::WithParamInterface<vxtest::edit_call> {
  protected:
    vxtest::temp_dir aside;
};

// Each allocation failing in turn: the picture's two handles (FH), the
// output's own (OU, FH, ...); every failure gives back what it took and
// leaves the destination.
TEST_P(EditOutputs, AllocationFailuresLeaveTheDestinationAsItWas) {
    const vxtest::edit_call &call = GetParam();
    const auto image = dir.put("in.jpg", picture);
    const auto destination = dir.put("out.jpg", bytes(10, 'o'));
    const vxtest::file_state before = vxtest::state_of(destination);
    const auto runs = vxtest::sweep_allocation_failures([&] {
        const int result = call.run(aside, image, destination, 0);
        if (result != VX_OK) {
            EXPECT_EQ(vxtest::state_of(destination), before);
            EXPECT_EQ(names_in(dir.path()), (names{"in.jpg", "out.jpg"}));
        }
        return result;
    });
    ASSERT_GE(runs.size(), 4u);
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_NE(runs[i].err.find("Type=FH"), std::string::npos) << runs[i].err;
    EXPECT_EQ(vxtest::read_file(destination).substr(0, 2), "\xFF\xD8");
    EXPECT_NE(vxtest::read_file(destination), vxtest::as_text(picture));
}

TEST_P(EditOutputs, AWriteThatFailsPartWayLeavesTheDestinationAsItWas) {
    const vxtest::edit_call &call = GetParam();
    const auto image = dir.put("in.jpg", picture);
    const auto destination = dir.put("out.jpg", bytes(3000, 'k'));
    const vxtest::file_state before = vxtest::state_of(destination);
    const auto [result, err] = vxtest::run_in_child_capturing([&] {
        vxtest::limit_file_size(1024);
        return call.run(aside, image, destination, 0);
    });
    EXPECT_EQ(result, VX_ERR_WRITE);
    EXPECT_NE(err, "");
    EXPECT_EQ(vxtest::state_of(destination), before);
    EXPECT_EQ(names_in(dir.path()), (names{"in.jpg", "out.jpg"}));
}

TEST_P(EditOutputs, AFullDeviceIsAWriteError) {
    vxtest::message_capture messages;
    const vxtest::edit_call &call = GetParam();
    const vxtest::full_device full(dir.path());
    if (!full.made()) GTEST_SKIP() << full.why_not();
    const auto image = dir.put("in.jpg", picture);
    EXPECT_EQ(call.run(aside, image, full.path(), 0), VX_ERR_WRITE);
    // The message is the output's or the copy's, as the write that meets the
    // full device is.
    EXPECT_NE(messages.take().find("No space left on device\n"), std::string::npos);
    EXPECT_TRUE(S_ISCHR(vxtest::state_of(full.path()).mode));
    EXPECT_EQ(names_in(dir.path()), (names{"full", "in.jpg"}));
}

TEST_P(EditOutputs, TheBackupFlagKeepsThePictureItReplaces) {
    const vxtest::edit_call &call = GetParam();
    const auto image = dir.put("in.jpg", picture);
    const vxtest::file_state before = vxtest::state_of(image);
    EXPECT_EQ(call.run(aside, image, image, VX_OUTPUT_BACKUP), VX_OK);
    EXPECT_EQ(vxtest::state_of(dir.file("in_bak.jpg")), before);
    EXPECT_NE(vxtest::read_file(image), before.content);
    EXPECT_EQ(names_in(dir.path()), (names{"in.jpg", "in_bak.jpg"}));
}

TEST_P(EditOutputs, ADirectoryIsRefused) {
    vxtest::message_capture messages;
    const vxtest::edit_call &call = GetParam();
    const auto image = dir.put("in.jpg", picture);
    ASSERT_EQ(mkdir(dir.file("out").c_str(), 0755), 0);
    EXPECT_EQ(call.run(aside, image, dir.file("out"), 0), VX_ERR_OPEN);
    EXPECT_EQ(messages.take(), "Error: Can't open file " + dir.file("out") + ": Is a directory\n");
    EXPECT_TRUE(names_in(dir.file("out")).empty());
}

INSTANTIATE_TEST_SUITE_P(Calls, EditOutputs, testing::ValuesIn(vxtest::edit_calls()),
                         [](const testing::TestParamInfo<vxtest::edit_call> &info) {
                             return info.param.name;
                         });

} // namespace
