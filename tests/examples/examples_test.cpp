// The example programs run as a user runs them: output files byte for byte,
// error texts, exit statuses, and a destination that a failing run leaves as
// it was (no output when there was none, no temporary file either).
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

#include "support/full_device.hpp"
#include "support/image_builder.hpp"
#include "support/subprocess.hpp"
#include "support/temp_dir.hpp"

namespace {

using vxtest::bytes;
using vxtest::copied_app1;

std::string text(const bytes &b) {
    return {b.begin(), b.end()};
}

bool exists(const std::string &path) {
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

// What must not change in a file a failing run was given: its bytes, its
// permissions and the file itself (not a replacement under the same name).
struct file_state {
    std::string content;
    mode_t mode = 0;
    ino_t inode = 0;
    bool operator==(const file_state &) const = default;
};

file_state state_of(const std::string &path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) return {};
    return {vxtest::read_file(path), status.st_mode, status.st_ino};
}

// The names in a directory, sorted: shows that no temporary file is left.
std::vector<std::string> names_in(const std::string &directory) {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// A size limit on the files the test process and its children write, with
// SIGXFSZ ignored, so that a write past it fails (EFBIG) instead of killing.
class file_size_limit {
  public:
    explicit file_size_limit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
        saved_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~file_size_limit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, saved_handler_);
    }
    file_size_limit(const file_size_limit &) = delete;
    file_size_limit &operator=(const file_size_limit &) = delete;

  private:
    rlimit saved_{};
    void (*saved_handler_)(int) = SIG_DFL;
};

class Examples : public testing::Test {
  protected:
    vxtest::temp_dir dir;

    std::string put(const std::string &name, const bytes &content) {
        vxtest::write_file(dir.file(name), content);
        return dir.file(name);
    }
    static vxtest::process_result run(const std::string &program,
                                      const std::vector<std::string> &arguments) {
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return vxtest::run_process(std::string(VANTIX_EXAMPLES_DIR) + "/" + program, argv);
    }
};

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

class ExampleFailures : public Examples, public testing::WithParamInterface<failure_case> {
  protected:
    vxtest::process_result run_case(const std::string &input) {
        const failure_case &c = GetParam();
        std::vector<std::string> arguments{input, dir.file("out")};
        if (std::string(c.program) == "transplant-exif") arguments.insert(arguments.begin(), input);
        return run(c.program, arguments);
    }
};

// Each failure prints the library's text, exits with 1 and leaves no output.
TEST_P(ExampleFailures, ReportAndLeaveNoOutputBehind) {
    const failure_case &c = GetParam();
    const std::string input = c.input.empty() ? dir.file("missing.jpg") : put("in.jpg", c.input);
    const auto names_before = names_in(dir.path());
    const auto result = run_case(input);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(names_in(dir.path()), names_before);
}

// ... and a destination that was there before is left as it was.
TEST_P(ExampleFailures, LeaveAnExistingDestinationAsItWas) {
    const failure_case &c = GetParam();
    const std::string input = c.input.empty() ? dir.file("missing.jpg") : put("in.jpg", c.input);
    vxtest::write_file(dir.file("out"), "keep these bytes");
    chmod(dir.file("out").c_str(), 0604);
    const file_state before = state_of(dir.file("out"));
    const auto names_before = names_in(dir.path());
    const auto result = run_case(input);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(state_of(dir.file("out")), before);
    EXPECT_EQ(names_in(dir.path()), names_before);
}

const bytes no_metadata = vxtest::jpeg().app0().dqt().sos().bytes;
const bytes only_iptc = vxtest::jpeg().app13().sos().bytes;
bytes cut_inside_exif() {
    bytes b = vxtest::jpeg().app1(vxtest::exif_payload(4000)).sos().bytes;
    b.resize(2000);
    return b;
}
// An XMP packet in the first APP1, the EXIF block in a second one.
bytes xmp_packet() {
    bytes b;
    vxtest::append_text(b, std::string_view("http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>", 41));
    return b;
}
const bytes xmp_first =
    vxtest::jpeg().app1(xmp_packet()).app1(vxtest::exif_payload(90)).sos().bytes;
const bytes empty_app1 = vxtest::jpeg().app1({}).sos().raw(vxtest::pattern(40)).bytes;
const bytes identifier_only =
    vxtest::jpeg().app1(vxtest::exif_payload(0)).sos().raw(vxtest::pattern(40)).bytes;
const std::string not_exif =
    "EXIF header string missing (its first APP1 segment is not an EXIF block)";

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
                    failure_case{"CopyXmpFirst", "copy-exif", xmp_first, not_exif},
                    failure_case{"CopyEmptyApp1", "copy-exif", empty_app1, not_exif},
                    failure_case{"CopyIdentifierOnly", "copy-exif", identifier_only,
                                 "Image file does not contain EXIF data"},
                    failure_case{"TransplantNoExif", "transplant-exif", only_iptc,
                                 "Image file does not contain EXIF data"},
                    failure_case{"TransplantXmpFirst", "transplant-exif", xmp_first, not_exif},
                    failure_case{"TransplantEmptyApp1", "transplant-exif", empty_app1, not_exif},
                    failure_case{"AudioNone", "extract-audio", only_iptc,
                                 "Image file does not contain audio data"},
                    failure_case{"AudioNoMetadata", "extract-audio", no_metadata,
                                 "Image file does not contain audio data"}),
    [](const testing::TestParamInfo<failure_case> &info) { return info.param.name; });

// The image's own first APP1 is replaced only when it is an EXIF segment:
// an XMP packet there would be lost.
TEST_F(Examples, TransplantExifRefusesAnImageWhoseFirstApp1IsNotExif) {
    const auto exif_source =
        put("exif.jpg", vxtest::jpeg().app1(vxtest::exif_payload(60)).sos().bytes);
    const auto image = put("image.jpg", xmp_first);
    const auto result = run("transplant-exif", {exif_source, image, dir.file("out.jpg")});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("transplant-exif: " + image + ": " + not_exif), std::string::npos)
        << result.err;
    EXPECT_FALSE(exists(dir.file("out.jpg")));
}

// A write that fails part way (here past a 1 KiB file-size limit) leaves an
// existing destination whole.
TEST_F(Examples, AWriteFailingPartWayLeavesTheDestinationAsItWas) {
    const auto source = put("in.jpg", vxtest::jpeg().app1(vxtest::exif_payload(20000)).sos().bytes);
    vxtest::write_file(dir.file("out.jpg"), std::string(3000, 'k'));
    const file_state before = state_of(dir.file("out.jpg"));
    const auto names_before = names_in(dir.path());
    vxtest::process_result result;
    {
        file_size_limit limit(1024);
        result = run("copy-exif", {source, dir.file("out.jpg")});
    }
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("Error while writing image file"), std::string::npos) << result.err;
    EXPECT_EQ(state_of(dir.file("out.jpg")), before);
    EXPECT_EQ(names_in(dir.path()), names_before);
}

// A successful run replaces the destination with the new bytes; the file
// keeps its permissions.
TEST_F(Examples, ASuccessfulRunReplacesAnExistingDestination) {
    const bytes exif = vxtest::exif_payload(300);
    const auto source = put("in.jpg", vxtest::jpeg().app1(exif).sos().bytes);
    vxtest::write_file(dir.file("out.jpg"), std::string(5000, 'o'));
    chmod(dir.file("out.jpg").c_str(), 0640);
    const auto result = run("copy-exif", {source, dir.file("out.jpg")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(vxtest::read_file(dir.file("out.jpg")), text(copied_app1(exif)));
    EXPECT_EQ(state_of(dir.file("out.jpg")).mode, S_IFREG | 0640);
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"in.jpg", "out.jpg"}));
}

// A new destination gets the permissions a plain create gives.
TEST_F(Examples, ANewDestinationGetsThePermissionsOfAPlainCreate) {
    const auto source = put("in.jpg", vxtest::jpeg().app1().sos().bytes);
    const mode_t mask = umask(022);
    const auto result = run("copy-exif", {source, dir.file("out.jpg")});
    umask(mask);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(state_of(dir.file("out.jpg")).mode, S_IFREG | 0644);
}

// The output may be one of the inputs: it is replaced only at the end.
TEST_F(Examples, TheOutputMayBeTheImageItself) {
    const bytes exif = vxtest::exif_payload(120);
    const auto exif_source = put("exif.jpg", vxtest::jpeg().app1(exif).sos().bytes);
    const vxtest::jpeg image = vxtest::jpeg().app0().app1(vxtest::exif_payload(4000)).dqt().sos();
    const auto image_path = put("image.jpg", image.bytes);
    const auto result = run("transplant-exif", {exif_source, image_path, image_path});
    EXPECT_EQ(result.status, 0) << result.err;
    bytes expected(image.bytes.begin(), image.bytes.begin() + image.at[1]);
    const bytes app1 = copied_app1(exif);
    expected.insert(expected.end(), app1.begin() + 2, app1.end());
    expected.insert(expected.end(), image.bytes.begin() + image.at[2], image.bytes.end());
    EXPECT_EQ(vxtest::read_file(image_path), text(expected));
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"exif.jpg", "image.jpg"}));
}

TEST_F(Examples, TheOutputMayBeTheSource) {
    const bytes exif = vxtest::exif_payload(700);
    const auto source = put("in.jpg", vxtest::jpeg().app0().app1(exif).dqt().sos().bytes);
    const auto result = run("copy-exif", {source, source});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(vxtest::read_file(source), text(copied_app1(exif)));
}

// Through a symbolic link the file it names is replaced; the link stays.
TEST_F(Examples, ADestinationLinkKeepsPointingAtTheReplacedFile) {
    const bytes exif = vxtest::exif_payload(30);
    const auto source = put("in.jpg", vxtest::jpeg().app1(exif).sos().bytes);
    vxtest::write_file(dir.file("target.jpg"), "old");
    ASSERT_EQ(symlink("target.jpg", dir.file("link.jpg").c_str()), 0);
    const auto result = run("copy-exif", {source, dir.file("link.jpg")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.jpg")));
    EXPECT_EQ(vxtest::read_file(dir.file("target.jpg")), text(copied_app1(exif)));
}

TEST_F(Examples, ADirectoryDestinationIsRefusedBeforeAnythingIsWritten) {
    const auto source = put("in.jpg", vxtest::jpeg().app1().sos().bytes);
    ASSERT_EQ(mkdir(dir.file("out").c_str(), 0755), 0);
    const auto result = run("copy-exif", {source, dir.file("out")});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("Can't open file " + dir.file("out") + ": Is a directory"),
              std::string::npos)
        << result.err;
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("out")));
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("out")));
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"in.jpg", "out"}));
}

// A destination that is neither a file nor a directory is written in place:
// a device that fails every write, made in the test's directory, gives
// status 1 and is still there afterwards.
TEST_F(Examples, AFailingDeviceDestinationIsReportedAndNotRemoved) {
    const vxtest::full_device full(dir.path());
    if (!full.made()) GTEST_SKIP() << full.why_not();
    const std::string &device = full.path();
    const auto source = put("in.jpg", vxtest::jpeg().app1(vxtest::exif_payload(100)).sos().bytes);
    const auto result = run("copy-exif", {source, device});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("Error while writing image file"), std::string::npos) << result.err;
    struct stat status {};
    ASSERT_EQ(lstat(device.c_str(), &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
    EXPECT_EQ(status.st_rdev, makedev(1, 7));
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"full", "in.jpg"}));
}

// A destination a plain open could not write is refused, not replaced.
TEST_F(Examples, AnUnwritableDestinationIsRefusedAndKept) {
    if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
    const auto source = put("in.jpg", vxtest::jpeg().app1().sos().bytes);
    vxtest::write_file(dir.file("keep.jpg"), "read only");
    chmod(dir.file("keep.jpg").c_str(), 0444);
    const file_state before = state_of(dir.file("keep.jpg"));
    const auto result = run("copy-exif", {source, dir.file("keep.jpg")});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("Permission denied"), std::string::npos) << result.err;
    EXPECT_EQ(state_of(dir.file("keep.jpg")), before);
}

TEST_F(Examples, WrongArgumentCountPrintsUsage) {
    for (const char *program : {"copy-exif", "transplant-exif", "extract-audio"}) {
        const auto result = run(program, {});
        EXPECT_EQ(result.status, 2) << program;
        EXPECT_EQ(result.err.rfind(std::string("usage: ") + program, 0), 0u) << result.err;
    }
}

} // namespace
