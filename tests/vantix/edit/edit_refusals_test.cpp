// The pictures every edit call refuses before the destination is touched:
// files that are not JPEG files, and JPEG files whose segments do not lead
// whole to a scan. An existing destination stays as it was, a new one is
// not made, no temporary file is left.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include <vantix/errors.h>

#include "support/file_state.hpp"
#include "support/image_builder.hpp"
#include "support/message_capture.hpp"
#include "tests/vantix/edit/edit_calls.hpp"
#include "tests/vantix/edit/edit_support.hpp"

namespace {

using vxtest::bytes;
using vxtest::jpeg;
using names = std::vector<std::string>;

struct refused_picture {
    const char *name;
    bytes picture; // empty: no such file
    int result;
    std::string message; // "%s" stands for the picture's path
};

void PrintTo(const refused_picture &c, std::ostream *os) {
    *os << c.name;
}

bytes cut(bytes b, std::size_t size) {
    b.resize(size);
    return b;
}

bytes tiff_file() {
    bytes b{'I', 'I', 42, 0};
    vxtest::append(b, vxtest::pattern(60));
    return b;
}

const std::string not_valid = "Error: File is not a valid JPEG file\n";
const std::string ends_early = "Error: The JPEG file ends before its image data\n";

std::vector<refused_picture> refused_pictures() {
    return {
        {"Missing", {}, VX_ERR_OPEN, "Error: Can't open file %s: No such file or directory\n"},
        {"NotAnImage", bytes(60, 'x'), VX_ERR_NOT_IMAGE, ""},
        {"AnotherImageType", tiff_file(), VX_ERR_NOT_JPEG, ""},
        {"CutInsideASegment", cut(jpeg().app0().app1(vxtest::exif_app1(200)).sos().bytes, 120),
         VX_ERR_END_OF_DATA, ends_early},
        {"CutBetweenSegments",
         cut(jpeg().app0().app1(vxtest::exif_app1(200)).dqt().sos().bytes, 230), VX_ERR_END_OF_DATA,
         ends_early},
        {"EndMarkerBeforeTheScan",
         jpeg().app0().app1(vxtest::exif_app1(60)).raw({0xFF, 0xD9}).raw(bytes(20)).bytes,
         VX_ERR_END_OF_DATA, ends_early},
        {"LengthBelowTwo",
         jpeg().app0().app1(vxtest::exif_app1(60)).segment_with_length(0xFFDB, 1).sos().bytes,
         VX_ERR_NOT_JPEG, not_valid},
        {"StrayByteBetweenSegments",
         jpeg().app0().app1(vxtest::exif_app1(60)).raw({0x00}).dqt().sos().bytes, VX_ERR_NOT_JPEG,
         not_valid},
        // Past the start marker and into the APP1: a length that reaches beyond
        // the end of the file.
        {"SegmentRunningPastTheEnd",
         jpeg().app0().segment_with_length(0xFFE1, 0xFFFF, vxtest::exif_app1(60)).bytes,
         VX_ERR_END_OF_DATA, ends_early},
    };
}

class EditRefusals
    : public vxtest::edit_test,
      public testing::WithParamInterface<std::tuple<vxtest::edit_call, refused_picture>> {
  protected:
    vxtest::temp_dir aside;
};

TEST_P(EditRefusals, LeaveTheDestinationAlone) {
    const auto &[call, c] = GetParam();
    vxtest::message_capture messages;
    const std::string image =
        c.picture.empty() ? dir.file("missing.jpg") : dir.put("in.jpg", c.picture);
    const auto existing = dir.put("keep.jpg", bytes(100, 'k'));
    const vxtest::file_state before = vxtest::state_of(existing);
    const names names_before = vxtest::names_in(dir.path());
    EXPECT_EQ(call.run(aside, image, existing, 0), c.result);
    EXPECT_EQ(call.run(aside, image, dir.file("new.jpg"), 0), c.result);
    std::string message = c.message;
    if (const auto at = message.find("%s"); at != std::string::npos) message.replace(at, 2, image);
    EXPECT_EQ(messages.take(), message + message);
    EXPECT_EQ(vxtest::state_of(existing), before);
    EXPECT_EQ(vxtest::names_in(dir.path()), names_before);
}

INSTANTIATE_TEST_SUITE_P(Pictures, EditRefusals,
                         testing::Combine(testing::ValuesIn(vxtest::edit_calls()),
                                          testing::ValuesIn(refused_pictures())),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) +
                                    std::get<1>(info.param).name;
                         });

} // namespace
