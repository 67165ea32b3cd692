// The example programs run as a user runs them: output files byte for byte,
// error texts, exit statuses, and no output file left behind on failure.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

#include "support/image_builder.hpp"
#include "support/subprocess.hpp"
#include "support/temp_dir.hpp"

namespace {

using vxtest::bytes;

std::string text(const bytes &b) {
    return {b.begin(), b.end()};
}

bool exists(const std::string &path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

class Examples : public testing::Test {
  protected:
    vxtest::temp_dir dir;

    std::string put(const std::string &name, const bytes &content) {
        vxtest::write_file(dir.file(name), text(content));
        return dir.file(name);
    }
    static vxtest::process_result run(const std::string &program,
                                      const std::vector<std::string> &arguments) {
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return vxtest::run_process(std::string(VANTIX_EXAMPLES_DIR) + "/" + program, argv);
    }
};

// FF D8, FF E1, then the APP1 segment from its length field on.
bytes copied_app1(const bytes &payload) {
    bytes out{0xFF, 0xD8};
    vxtest::append_be16(out, 0xFFE1);
    vxtest::append_be16(out, static_cast<uint32_t>(payload.size() + 2));
    vxtest::append(out, payload);
    return out;
}

TEST_F(Examples, CopyExifWritesTheStartMarkerAndTheFirstApp1) {
    const bytes exif = vxtest::exif_payload(300);
    const auto source = put(
        "in.jpg", vxtest::jpeg().app0().app1(exif).app1(vxtest::exif_payload(9)).dqt().sos().bytes);
    const auto result = run("copy-exif", {source, dir.file("out.jpg")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(vxtest::read_file(dir.file("out.jpg")), text(copied_app1(exif)));
}

TEST_F(Examples, CopyExifBuildsTheApp1OfAMinoltaRawFile) {
    const bytes tiff = vxtest::pattern(3000, 7);
    const auto source = put("in.mrw", vxtest::mrw()
                                          .block(vxtest::prd_tag, vxtest::pattern(24))
                                          .block(vxtest::ttw_tag, tiff)
                                          .file());
    const auto result = run("copy-exif", {source, dir.file("out.jpg")});
    EXPECT_EQ(result.status, 0) << result.err;
    bytes payload;
    vxtest::append_text(payload, std::string_view("Exif\0\0", 6));
    vxtest::append(payload, tiff);
    EXPECT_EQ(vxtest::read_file(dir.file("out.jpg")), text(copied_app1(payload)));
}

TEST_F(Examples, TransplantExifReplacesTheImagesOwnApp1) {
    const bytes exif = vxtest::exif_payload(120);
    const auto exif_source = put("exif.jpg", vxtest::jpeg().app1(exif).sos().bytes);
    const vxtest::jpeg image =
        vxtest::jpeg().app0().app1(vxtest::exif_payload(40)).app13().dqt().sos();
    const auto image_path = put("image.jpg", image.bytes);
    const auto result = run("transplant-exif", {exif_source, image_path, dir.file("out.jpg")});
    EXPECT_EQ(result.status, 0) << result.err;

    // SOI and APP0 of the image, the new APP1, then the image from its APP13 on.
    bytes expected(image.bytes.begin(), image.bytes.begin() + image.at[1]);
    const bytes app1 = copied_app1(exif);
    expected.insert(expected.end(), app1.begin() + 2, app1.end());
    expected.insert(expected.end(), image.bytes.begin() + image.at[2], image.bytes.end());
    EXPECT_EQ(vxtest::read_file(dir.file("out.jpg")), text(expected));
}

TEST_F(Examples, TransplantExifPutsTheBlockAfterTheStartMarkerWhenTheImageHasNone) {
    const bytes exif = vxtest::exif_payload(50);
    const auto exif_source = put("exif.jpg", vxtest::jpeg().app0().app1(exif).sos().bytes);
    const vxtest::jpeg image = vxtest::jpeg().app0().dqt().sos();
    const auto image_path = put("image.jpg", image.bytes);
    const auto result = run("transplant-exif", {exif_source, image_path, dir.file("out.jpg")});
    EXPECT_EQ(result.status, 0) << result.err;
    bytes expected = copied_app1(exif);
    expected.insert(expected.end(), image.bytes.begin() + 2, image.bytes.end());
    EXPECT_EQ(vxtest::read_file(dir.file("out.jpg")), text(expected));
}

TEST_F(Examples, ExtractAudioJoinsTheChunksOfTheRecordedStream) {
    const bytes wave = vxtest::riff_wave(vxtest::pattern(100, 0x30));
    const bytes second = vxtest::pattern(70, 0x90), third = vxtest::pattern(33, 0x10);
    const auto source = put("in.jpg", vxtest::jpeg()
                                          .app1()
                                          .fpxr_first_chunk(3, wave)
                                          .fpxr_chunk(4, 65000, vxtest::pattern(50, 0xEE))
                                          .fpxr_chunk(3, 65000, second)
                                          .app13()
                                          .fpxr_chunk(3, 130000, third)
                                          .sos()
                                          .bytes);
    const auto result = run("extract-audio", {source, dir.file("out.wav")});
    EXPECT_EQ(result.status, 0) << result.err;
    bytes expected = wave;
    vxtest::append(expected, second);
    vxtest::append(expected, third);
    EXPECT_EQ(vxtest::read_file(dir.file("out.wav")), text(expected));
}

struct failure_case {
    const char *name;
    const char *program;
    bytes input; // empty: the input file does not exist
    std::string message;
};

void PrintTo(const failure_case &c, std::ostream *os) {
    *os << c.name;
}

class ExampleFailures : public Examples, public testing::WithParamInterface<failure_case> {};

// Each failure prints the library's text, exits with 1 and leaves no output.
TEST_P(ExampleFailures, ReportAndLeaveNoOutputBehind) {
    const failure_case &c = GetParam();
    const std::string input = c.input.empty() ? dir.file("missing.jpg") : put("in.jpg", c.input);
    std::vector<std::string> arguments{input, dir.file("out")};
    if (std::string(c.program) == "transplant-exif") arguments.insert(arguments.begin(), input);
    const auto result = run(c.program, arguments);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_FALSE(exists(dir.file("out")));
}

const bytes no_metadata = vxtest::jpeg().app0().dqt().sos().bytes;
const bytes only_iptc = vxtest::jpeg().app13().sos().bytes;
bytes cut_inside_exif() {
    bytes b = vxtest::jpeg().app1(vxtest::exif_payload(4000)).sos().bytes;
    b.resize(2000);
    return b;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExampleFailures,
    testing::Values(failure_case{"CopyMissingFile", "copy-exif", {}, "Can't open file"},
                    failure_case{"CopyNoMetadata", "copy-exif", no_metadata,
                                 "Image file does not contain EXIF data"},
                    failure_case{"CopyOnlyIptc", "copy-exif", only_iptc,
                                 "Image file does not contain EXIF data"},
                    failure_case{"CopyNotAnImage", "copy-exif", bytes(60, 'x'),
                                 "File is not a recognised image file type"},
                    failure_case{"CopySourceCutShort", "copy-exif", cut_inside_exif(),
                                 "End of buffer reached while processing EXIF data"},
                    failure_case{"TransplantNoExif", "transplant-exif", only_iptc,
                                 "Image file does not contain EXIF data"},
                    failure_case{"AudioNone", "extract-audio", only_iptc,
                                 "Image file does not contain audio data"},
                    failure_case{"AudioNoMetadata", "extract-audio", no_metadata,
                                 "Image file does not contain audio data"}),
    [](const testing::TestParamInfo<failure_case> &info) { return info.param.name; });

TEST_F(Examples, WrongArgumentCountPrintsUsage) {
    for (const char *program : {"copy-exif", "transplant-exif", "extract-audio"}) {
        const auto result = run(program, {});
        EXPECT_EQ(result.status, 2) << program;
        EXPECT_EQ(result.err.rfind(std::string("usage: ") + program, 0), 0u) << result.err;
    }
}

} // namespace
