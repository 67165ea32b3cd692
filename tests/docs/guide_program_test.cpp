// The typical program of docs/guide.md does what the guide says: it copies
// the EXIF block into a new file, and refuses a first APP1 that is not EXIF
// and a destination that exists, leaving it as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/image_builder.hpp"
#include "support/subprocess.hpp"
#include "support/temp_dir.hpp"

namespace {

using vxtest::bytes;

class GuideProgram : public testing::Test {
  protected:
    vxtest::temp_dir dir;

    std::string put(const std::string &name, const bytes &content) {
        vxtest::write_file(dir.file(name), content);
        return dir.file(name);
    }
    static vxtest::process_result run(const std::string &source, const std::string &destination) {
        return vxtest::run_process(VANTIX_GUIDE_PROGRAM, {"exif-to-new-file", source, destination});
    }
};

TEST_F(GuideProgram, CopiesTheExifBlockIntoANewFile) {
    const bytes exif = vxtest::exif_payload(64);
    const auto source = put("in.jpg", vxtest::jpeg().app0().app1(exif).sos().bytes);
    const auto result = run(source, dir.file("out.jpg"));
    EXPECT_EQ(result.status, 0) << result.err;
    const bytes expected = vxtest::copied_app1(exif);
    EXPECT_EQ(vxtest::read_file(dir.file("out.jpg")),
              std::string(expected.begin(), expected.end()));
}

TEST_F(GuideProgram, RefusesAFirstApp1ThatIsNotExif) {
    bytes xmp;
    vxtest::append_text(xmp, "http://ns.adobe.com/xap/1.0/");
    const auto source =
        put("in.jpg", vxtest::jpeg().app1(xmp).app1(vxtest::exif_payload(30)).sos().bytes);
    const auto result = run(source, dir.file("out.jpg"));
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("EXIF header string missing"), std::string::npos) << result.err;
    EXPECT_EQ(vxtest::read_file(dir.file("out.jpg")), "");
}

TEST_F(GuideProgram, LeavesAnExistingDestinationAlone) {
    const auto source = put("in.jpg", vxtest::jpeg().app1().sos().bytes);
    vxtest::write_file(dir.file("out.jpg"), "keep");
    const auto result = run(source, dir.file("out.jpg"));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(vxtest::read_file(dir.file("out.jpg")), "keep");
}

} // namespace
