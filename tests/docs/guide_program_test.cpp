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

// A first APP1 segment that is not EXIF, or holds nothing after the
// identifier, is refused before the destination is made; a later EXIF segment
// is never looked at.
TEST_F(GuideProgram, RefusesAFirstApp1ThatIsNotExif) {
    struct refusal {
        const char *name;
        std::string payload;
        const char *message;
    };
    const std::vector<refusal> cases = {
        {"XMP", "http://ns.adobe.com/xap/1.0/", "EXIF header string missing"},
        {"too short for the identifier", "Exif", "EXIF header string missing"},
        {"identifier only", std::string("Exif\0\0", 6), "Image file does not contain EXIF data"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bytes first;
        vxtest::append_text(first, c.payload);
        const auto source =
            put("in.jpg", vxtest::jpeg().app1(first).app1(vxtest::exif_payload(30)).sos().bytes);
        const auto result = run(source, dir.file("out.jpg"));
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(vxtest::read_file(dir.file("out.jpg")), "");
    }
}

TEST_F(GuideProgram, LeavesAnExistingDestinationAlone) {
    const auto source = put("in.jpg", vxtest::jpeg().app1().sos().bytes);
    vxtest::write_file(dir.file("out.jpg"), "keep");
    const auto result = run(source, dir.file("out.jpg"));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(vxtest::read_file(dir.file("out.jpg")), "keep");
}

} // namespace
