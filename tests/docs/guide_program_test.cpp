// The typical programs of docs/guide.md do what the guide says: exif-to-file
// copies the EXIF block in one call, replacing an existing destination (and
// with -b keeping it under its backup name); exif-to-new-file, the same
// request made of its five calls, writes only a new file. Both refuse a first
// APP1 that is not EXIF and leave the destination as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/file_state.hpp"
#include "support/image_builder.hpp"
#include "support/subprocess.hpp"
#include "support/temp_dir.hpp"

namespace {

using vxtest::bytes;

struct program {
    const char *path;
    const char *name;
};
const program one_call{VANTIX_GUIDE_PROGRAM, "exif-to-file"};
const program five_calls{VANTIX_GUIDE_INSIDE_PROGRAM, "exif-to-new-file"};

class GuideProgram : public testing::Test {
  protected:
    vxtest::temp_dir dir;
    static vxtest::process_result run(const program &p, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), p.name);
        return vxtest::run_process(p.path, arguments);
    }
};

TEST_F(GuideProgram, BothCopyTheExifBlockIntoANewFile) {
    const bytes exif = vxtest::exif_payload(64);
    const auto source = dir.put("in.jpg", vxtest::jpeg().app0().app1(exif).sos().bytes);
    const bytes expected = vxtest::copied_app1(exif);
    for (const program &p : {one_call, five_calls}) {
        SCOPED_TRACE(p.name);
        const std::string destination = dir.file(std::string(p.name) + ".jpg");
        const auto result = run(p, {source, destination});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(vxtest::read_file(destination), std::string(expected.begin(), expected.end()));
    }
}

// A first APP1 segment that is not EXIF, or holds nothing after the
// identifier, is refused before the destination is made; a later EXIF segment
// is never looked at.
TEST_F(GuideProgram, BothRefuseAFirstApp1ThatIsNotExif) {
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
    for (const program &p : {one_call, five_calls}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(p.name) + ", " + c.name);
            bytes first;
            vxtest::append_text(first, c.payload);
            const auto source = dir.put(
                "in.jpg", vxtest::jpeg().app1(first).app1(vxtest::exif_payload(30)).sos().bytes);
            const std::string destination = dir.file("out.jpg");
            const auto result = run(p, {source, destination});
            EXPECT_EQ(result.status, 1);
            // The one-call program names both files, the other the source.
            const std::string what =
                std::string(p.name) == one_call.name ? source + " to " + destination : source;
            EXPECT_EQ(result.err, std::string(p.name) + ": " + what + ": " + c.message + "\n");
            EXPECT_FALSE(vxtest::exists(dir.file("out.jpg")));
        }
    }
}

TEST_F(GuideProgram, OneCallReplacesAnExistingFileAndKeepsItsBackupWithB) {
    const bytes exif = vxtest::exif_payload(20);
    const auto source = dir.put("in.jpg", vxtest::jpeg().app1(exif).sos().bytes);
    vxtest::write_file(dir.file("out.jpg"), "old");
    const auto result = run(one_call, {"-b", source, dir.file("out.jpg")});
    EXPECT_EQ(result.status, 0) << result.err;
    const bytes expected = vxtest::copied_app1(exif);
    EXPECT_EQ(vxtest::read_file(dir.file("out.jpg")),
              std::string(expected.begin(), expected.end()));
    EXPECT_EQ(vxtest::read_file(dir.file("out_bak.jpg")), "old");
}

TEST_F(GuideProgram, FiveCallsLeaveAnExistingDestinationAlone) {
    const auto source = dir.put("in.jpg", vxtest::jpeg().app1().sos().bytes);
    vxtest::write_file(dir.file("out.jpg"), "keep");
    const auto result = run(five_calls, {source, dir.file("out.jpg")});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(vxtest::read_file(dir.file("out.jpg")), "keep");
}

} // namespace
