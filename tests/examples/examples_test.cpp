// The example programs run as a user runs them: output files byte for byte,
// error texts, exit statuses, and a destination that a failing run leaves as
// it was (no output when there was none, no temporary file either). How the
// output is kept safe (permissions, links, devices, limits) is the library's,
// tested with vx_output and vx_copy_exif.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

#include "support/file_state.hpp"
#include "support/image_builder.hpp"
#include "support/subprocess.hpp"
#include "support/temp_dir.hpp"
#include "vantix/exif/tiff_builder.hpp"

namespace {

using vxtest::bytes;
using vxtest::copied_app1;
using vxtest::file_state;
using vxtest::names_in;
using vxtest::state_of;

// An EXIF APP1 payload the library takes: the identifier, a TIFF header, an
// empty IFD0, `extra` bytes.
bytes exif_block(std::size_t extra) {
    // Twenty bytes before the extra ones: six of identifier, eight of TIFF header ("II" for
    // little-endian, the number 42, the offset 8 of IFD0), then an IFD0 with an entry count of 0
    // and a next-directory offset of 0. The offset counts from the "II", not from the start of the
    // payload.
    bytes out{'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // No directory entry points at these bytes. They set the block's length, so exif_block(120) is
    // 140 bytes long, and they must come back unchanged in the output.
    vxtest::append(out, vxtest::pattern(extra, 0x61));
    return out;
}

// The base of the fixtures below. Googletest builds a new fixture object for each test, so no test
// sees the files of another and the directory listings compared in the tests hold just what that
// test made.
class Examples : public testing::Test {
  protected:
    vxtest::temp_dir dir;
    static vxtest::process_result run(const std::string &program,
                                      const std::vector<std::string> &arguments) {
        // The bare program name goes in as argument zero and the full path is passed separately.
        // The expected error texts start with the bare name, without the examples directory.
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return vxtest::run_process(std::string(VANTIX_EXAMPLES_DIR) + "/" + program, argv);
    }
};

TEST_F(Examples, CopyExifWritesTheStartMarkerAndTheFirstApp1) {
    const bytes exif = vxtest::exif_payload(300);
    // APP0, the second APP1 and the table segment are there to be left out: the expected output
    // holds the 300-byte block alone after the start marker.
    const auto source = dir.put(
        "in.jpg", vxtest::jpeg().app0().app1(exif).app1(vxtest::exif_payload(9)).dqt().sos().bytes);
    const auto result = run("copy-exif", {source, dir.file("out.jpg")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(vxtest::read_file(dir.file("out.jpg")), vxtest::as_text(copied_app1(exif)));
}

// An EXIF segment is replaced, one holding the identifier alone included.
TEST_F(Examples, TransplantExifReplacesTheImagesOwnApp1) {
    // The first run creates out.jpg and the second writes over it, so the second round also covers
    // a destination that already exists.
    const bytes exif = exif_block(120);
    const auto exif_source = dir.put("exif.jpg", vxtest::jpeg().app1(exif).sos().bytes);
    for (const std::size_t own : {40, 0}) {
        SCOPED_TRACE(own);
        // The offsets in `at` count the segments from 0 without the start marker: here at[0] is
        // APP0, at[1] the APP1 to be replaced and at[2] the APP13. Adding a segment to this chain
        // shifts the indexes used below.
        const vxtest::jpeg image =
            vxtest::jpeg().app0().app1(vxtest::exif_payload(own)).app13().dqt().sos();
        const auto image_path = dir.put("image.jpg", image.bytes);
        const auto result = run("transplant-exif", {exif_source, image_path, dir.file("out.jpg")});
        EXPECT_EQ(result.status, 0) << result.err;

        // SOI and APP0 of the image, the new APP1, then the image from its APP13 on.
        bytes expected(image.bytes.begin(), image.bytes.begin() + image.at[1]);
        const bytes app1 = copied_app1(exif);
        // copied_app1 gives a whole small file that begins with the two-byte start marker. The
        // image already supplies its own, so those two bytes are skipped.
        expected.insert(expected.end(), app1.begin() + 2, app1.end());
        expected.insert(expected.end(), image.bytes.begin() + image.at[2], image.bytes.end());
        EXPECT_EQ(vxtest::read_file(dir.file("out.jpg")), vxtest::as_text(expected));
    }
}

TEST_F(Examples, TransplantExifPutsTheBlockAfterTheJfifSegmentWhenTheImageHasNone) {
    const bytes exif = exif_block(50);
    const auto exif_source = dir.put("exif.jpg", vxtest::jpeg().app0().app1(exif).sos().bytes);
    const vxtest::jpeg image = vxtest::jpeg().app0().dqt().sos();
    const auto image_path = dir.put("image.jpg", image.bytes);
    const auto result = run("transplant-exif", {exif_source, image_path, dir.file("out.jpg")});
    EXPECT_EQ(result.status, 0) << result.err;
    // Both cuts are made at at[1], the table segment after APP0: nothing of the image is dropped,
    // and the new APP1 goes between the two parts.
    bytes expected(image.bytes.begin(), image.bytes.begin() + image.at[1]);
    const bytes app1 = copied_app1(exif);
    expected.insert(expected.end(), app1.begin() + 2, app1.end());
    expected.insert(expected.end(), image.bytes.begin() + image.at[1], image.bytes.end());
    EXPECT_EQ(vxtest::read_file(dir.file("out.jpg")), vxtest::as_text(expected));
}

TEST_F(Examples, ExtractAudioJoinsTheChunksOfTheRecordedStream) {
    // The wave data travels in three pieces, all under number 3. The piece under number 4 has
    // other bytes (0xEE as its seed), so taking it by mistake would show in the output.
    const bytes wave = vxtest::riff_wave(vxtest::pattern(100, 0x30));
    const bytes second = vxtest::pattern(70, 0x90), third = vxtest::pattern(33, 0x10);
    // The order of the segments matters: a chunk of number 4 and an APP13 stand between the wanted
    // chunks, so the program has to pass over both and go on to the last one.
    const auto source = dir.put("in.jpg", vxtest::jpeg()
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
    // The pieces are expected end to end with no gap, although the later chunks are built with
    // 65000 and 130000 and the pieces are far shorter than that.
    bytes expected = wave;
    vxtest::append(expected, second);
    vxtest::append(expected, third);
    EXPECT_EQ(vxtest::read_file(dir.file("out.wav")), vxtest::as_text(expected));
}

// One failing run. The name becomes part of the test's name, so it must be unique in the table and
// hold only letters and digits. The message is the last part of the report, without the program
// and file names that expected_err puts before it.
struct failure_case {
    const char *name;
    const char *program;
    bytes input; // empty: the input file does not exist
    std::string message;
};

// Googletest finds this by overload and uses it when it prints a parameter. Otherwise a failure
// would show a dump of the struct's bytes instead of the case's name.
void PrintTo(const failure_case &c, std::ostream *os) {
    *os << c.name;
}

// Both tests of this fixture run for each row of the table. run_case and expected_err branch on
// the same program name, so a row for a new program needs both checked: the arguments it takes and
// the files its report names.
class ExampleFailures : public Examples, public testing::WithParamInterface<failure_case> {
  protected:
    vxtest::process_result run_case(const std::string &input) {
        const failure_case &c = GetParam();
        std::vector<std::string> arguments{input, dir.file("out")};
        // transplant-exif takes three arguments. The same file serves as the EXIF source and as
        // the image, which is why its expected report reads "input into input".
        if (std::string(c.program) == "transplant-exif") arguments.insert(arguments.begin(), input);
        return run(c.program, arguments);
    }
    // What the example prints: the library's own line where it says one (an
    // open that failed), then its report on the file concerned.
    std::string expected_err(const std::string &input) const {
        const failure_case &c = GetParam();
        const std::string program = c.program;
        // The last branch is the one for extract-audio, which names its source alone. A row for a
        // further program would land there too.
        const std::string what = program == "copy-exif"         ? input + " to " + dir.file("out")
                                 : program == "transplant-exif" ? input + " into " + input
                                                                : input;
        // An empty input stands for a missing file, so the library reports the failed open first.
        // For CopyMissingFile the whole text is that line, then "copy-exif: ", the two paths, and
        // ": Can't open file".
        const std::string library =
            c.input.empty() ? "Error: Can't open file " + input + ": No such file or directory\n"
                            : "";
        return library + program + ": " + what + ": " + c.message + "\n";
    }
};

// Each failure prints the library's text, exits with 1 and leaves no output.
TEST_P(ExampleFailures, ReportAndLeaveNoOutputBehind) {
    const failure_case &c = GetParam();
    const std::string input =
        c.input.empty() ? dir.file("missing.jpg") : dir.put("in.jpg", c.input);
    // The listing is taken after the input is written and before the program runs. Comparing it
    // afterwards catches a partial output as well as a temporary file under whatever name.
    const auto names_before = names_in(dir.path());
    const auto result = run_case(input);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, expected_err(input));
    EXPECT_EQ(names_in(dir.path()), names_before);
}

// ... and a destination that was there before is left as it was.
TEST_P(ExampleFailures, LeaveAnExistingDestinationAsItWas) {
    const failure_case &c = GetParam();
    const std::string input =
        c.input.empty() ? dir.file("missing.jpg") : dir.put("in.jpg", c.input);
    vxtest::write_file(dir.file("out"), "keep these bytes");
    // The mode is set before the state is recorded, so it belongs to the file being compared.
    // Under the usual umask of 022 a newly created file would get 0644, which makes 0604 a mark of
    // the original.
    chmod(dir.file("out").c_str(), 0604);
    const file_state before = state_of(dir.file("out"));
    // Here the listing already holds "out", so the comparison at the end shows that the file is
    // still there and that neither a backup nor a temporary file has joined it.
    const auto names_before = names_in(dir.path());
    const auto result = run_case(input);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, expected_err(input));
    EXPECT_EQ(state_of(dir.file("out")), before);
    EXPECT_EQ(names_in(dir.path()), names_before);
}

// Used by the failure table and by the listing table further down, where show-tags reports it as a
// file without EXIF or IPTC data.
const bytes no_metadata = vxtest::jpeg().app0().dqt().sos().bytes;
// It has metadata but neither EXIF nor audio, so the same bytes serve as a refusal for copy-exif,
// transplant-exif and extract-audio.
const bytes only_iptc = vxtest::jpeg().app13().sos().bytes;
// An XMP packet in the first APP1, the EXIF block in a second one.
const bytes xmp_first =
    vxtest::jpeg().app1(vxtest::xmp_packet()).app1(vxtest::exif_payload(90)).sos().bytes;
// An APP1 without even the identifier. The programs differ on it: copy-exif says the segment is
// not an EXIF block, while transplant-exif says the file has no EXIF data. The bytes after it keep
// the file from ending close to the empty segment.
const bytes empty_app1 = vxtest::jpeg().app1({}).sos().raw(vxtest::pattern(40)).bytes;
// The identifier is there but nothing follows it. That is enough to count as an EXIF segment, so
// copy-exif reports missing data and not a missing header, unlike for empty_app1.
const bytes identifier_only =
    vxtest::jpeg().app1(vxtest::exif_payload(0)).sos().raw(vxtest::pattern(40)).bytes;
// The library's wording with the example's explanation in parentheses. The rows for an XMP packet
// and for an empty APP1 share it, as does the test that checks copy-exif's full report.
const std::string not_exif =
    "EXIF header string missing (its first APP1 segment is not an EXIF block)";

// Each row runs through both tests above, once without a destination and once with one. The lambda
// at the end names the tests after the rows, so a failure reads ".../CopyXmpFirst" and not a bare
// index.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExampleFailures,
    testing::Values(failure_case{"CopyMissingFile", "copy-exif", {}, "Can't open file"},
                    failure_case{"CopyNoMetadata", "copy-exif", no_metadata,
                                 "Image file does not contain EXIF data"},
                    failure_case{"CopyOnlyIptc", "copy-exif", only_iptc,
                                 "Image file does not contain EXIF data"},
                    failure_case{"CopyNotAnImage", "copy-exif", bytes(60, 'x'),
                                 "File is not a recognised image file type"},
                    failure_case{"CopySourceCutShort", "copy-exif", vxtest::cut_inside_exif(),
                                 "End of buffer reached while processing EXIF data"},
                    failure_case{"CopyXmpFirst", "copy-exif", xmp_first, not_exif},
                    failure_case{"CopyEmptyApp1", "copy-exif", empty_app1, not_exif},
                    failure_case{"CopyIdentifierOnly", "copy-exif", identifier_only,
                                 "Image file does not contain EXIF data"},
                    failure_case{"TransplantNoExif", "transplant-exif", only_iptc,
                                 "Image file does not contain EXIF data"},
                    failure_case{"TransplantEmptyApp1", "transplant-exif", empty_app1,
                                 "Image file does not contain EXIF data"},
                    failure_case{"TransplantNotAnImage", "transplant-exif", bytes(60, 'x'),
                                 "File is not a recognised image file type"},
                    failure_case{"AudioNone", "extract-audio", only_iptc,
                                 "Image file does not contain audio data"},
                    failure_case{"AudioNoMetadata", "extract-audio", no_metadata,
                                 "Image file does not contain audio data"}),
    [](const testing::TestParamInfo<failure_case> &info) { return info.param.name; });

// The image's EXIF segment is found after an XMP one too, and replaced; the
// XMP segment stays.
TEST_F(Examples, TransplantExifReplacesTheExifSegmentAfterAnXmpOne) {
    const bytes exif = exif_block(60);
    const auto exif_source = dir.put("exif.jpg", vxtest::jpeg().app1(exif).sos().bytes);
    const vxtest::jpeg image =
        vxtest::jpeg().app1(vxtest::xmp_packet()).app1(vxtest::exif_payload(90)).sos();
    const auto image_path = dir.put("image.jpg", image.bytes);
    const auto result = run("transplant-exif", {exif_source, image_path, dir.file("out.jpg")});
    EXPECT_EQ(result.status, 0) << result.err;
    // There is no APP0 here, so at[0] is the XMP segment, at[1] the EXIF one and at[2] the start
    // of the scan. Cutting at at[1] keeps the XMP packet in front of the new block.
    bytes expected(image.bytes.begin(), image.bytes.begin() + image.at[1]);
    const bytes app1 = copied_app1(exif);
    expected.insert(expected.end(), app1.begin() + 2, app1.end());
    expected.insert(expected.end(), image.bytes.begin() + image.at[2], image.bytes.end());
    EXPECT_EQ(vxtest::read_file(dir.file("out.jpg")), vxtest::as_text(expected));
}

// copy-exif names both files and the reason: the code alone does not tell
// which of the two failed.
TEST_F(Examples, CopyExifReportsBothFilesAndTheReason) {
    // The same arrangement that transplant-exif accepts in its image, XMP before EXIF, is refused
    // by copy-exif in its source, because copy-exif takes the first APP1 or nothing.
    const auto source = dir.put("in.jpg", xmp_first);
    const auto result = run("copy-exif", {source, dir.file("out.jpg")});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "copy-exif: " + source + " to " + dir.file("out.jpg") + ": " + not_exif + "\n");
    EXPECT_FALSE(vxtest::exists(dir.file("out.jpg")));
}

// What the system refused comes first, from the library, naming the file.
TEST_F(Examples, CopyExifToADirectoryPrintsTheLibrarysMessageThenItsOwn) {
    const auto source = dir.put("in.jpg", vxtest::jpeg().app1().sos().bytes);
    // An assertion and not an expectation: without the directory the copy would simply succeed,
    // and the checks below would say nothing about the case.
    ASSERT_EQ(mkdir(dir.file("out").c_str(), 0755), 0);
    const auto result = run("copy-exif", {source, dir.file("out")});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    // Two lines for one failure: the library names the path and the system's reason, then the
    // program names both files and gives the library's general text. The second line alone would
    // not say that the destination is a directory.
    EXPECT_EQ(result.err, "Error: Can't open file " + dir.file("out") +
                              ": Is a directory\ncopy-exif: " + source + " to " + dir.file("out") +
                              ": Can't open file\n");
    // Just the source and the directory remain, so no temporary file is left beside them.
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"in.jpg", "out"}));
}

// The output may be one of the inputs: it is replaced only at the end.
TEST_F(Examples, TheOutputMayBeTheImageItself) {
    const bytes exif = exif_block(120);
    const auto exif_source = dir.put("exif.jpg", vxtest::jpeg().app1(exif).sos().bytes);
    // The old block is much larger than the new one, 4000 bytes of content against a whole block
    // of 140. The result is therefore shorter than the image was, and bytes left over from the old
    // file would make the comparison fail.
    const vxtest::jpeg image = vxtest::jpeg().app0().app1(vxtest::exif_payload(4000)).dqt().sos();
    const auto image_path = dir.put("image.jpg", image.bytes);
    const auto result = run("transplant-exif", {exif_source, image_path, image_path});
    EXPECT_EQ(result.status, 0) << result.err;
    bytes expected(image.bytes.begin(), image.bytes.begin() + image.at[1]);
    const bytes app1 = copied_app1(exif);
    expected.insert(expected.end(), app1.begin() + 2, app1.end());
    expected.insert(expected.end(), image.bytes.begin() + image.at[2], image.bytes.end());
    EXPECT_EQ(vxtest::read_file(image_path), vxtest::as_text(expected));
    // Neither a temporary file nor a backup remains beside the two inputs.
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"exif.jpg", "image.jpg"}));
}

TEST_F(Examples, WrongArgumentCountPrintsUsage) {
    // Each of these programs needs at least two arguments, so a single one is wrong for all four.
    // The exact error text also shows that no file named "one" was opened first, as that would
    // have added the library's line.
    const std::vector<std::pair<const char *, const char *>> usages = {
        {"copy-exif", "usage: copy-exif SRC DST\n"},
        {"transplant-exif", "usage: transplant-exif EXIF_SRC IMAGE DST\n"},
        {"extract-audio", "usage: extract-audio SRC DST.wav\n"},
        {"put-exif", "usage: put-exif IMAGE EXIF-BLOCK-FILE [DEST]\n"}};
    for (const auto &[program, usage] : usages) {
        const auto result = run(program, {"one"});
        // Status 2 stands for a wrong command line, as against 1 for a run that was started
        // properly and failed.
        EXPECT_EQ(result.status, 2) << program;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, usage);
    }
}

// ---- show-tags and exif-dates ---------------------------------------------------

// An IIM dataset (record:number) holding `text`.
bytes dataset(std::uint8_t record, std::uint8_t number, std::string_view text) {
    // The marker byte 0x1C, the record, the number, then a big-endian 16-bit length and the text:
    // dataset(2, 25, "beach") gives 1C 02 19 00 05 and five letters. Keep texts below 32768 bytes,
    // since IIM reads a length with its top bit set as an extended dataset.
    bytes out{0x1C, record, number};
    vxtest::append_be16(out, static_cast<std::uint32_t>(text.size()));
    vxtest::append_text(out, text);
    return out;
}

// An APP13 payload: "Photoshop 3.0", then one IPTC resource (0x0404) with an
// empty name, holding `iim`.
bytes photoshop_iptc(const bytes &iim) {
    // The length is given because the text holds zero bytes and would otherwise end at the first.
    // It is made of 14 bytes of signature with its zero, 4 of "8BIM", 2 of resource number and 2
    // for the empty name, 22 in all.
    bytes out = vxtest::as_bytes(std::string_view("Photoshop 3.0\0"
                                                  "8BIM\x04\x04\0\0",
                                                  22));
    // The size is written before the padding and does not count it. Data of 7 bytes gets the size
    // 7 and then one zero byte, since a resource must take up an even number of bytes.
    vxtest::append_be32(out, static_cast<std::uint32_t>(iim.size()));
    vxtest::append(out, iim);
    if (iim.size() % 2 != 0) out.push_back(0);
    return out;
}

// A JPEG file holding the EXIF block of `t` and, when given, IPTC datasets.
bytes jpeg_with(vxtest::tiff &t, const bytes &iim = {}) {
    // The block is taken by non-const reference, so a temporary cannot be passed. That is why
    // dated_jpeg keeps its block in a local variable and the shared blocks below are not const.
    vxtest::jpeg file = vxtest::jpeg().app1(t.block());
    // Without datasets the file gets no APP13 at all, which is a different input from an APP13
    // with an empty resource.
    if (!iim.empty()) file.app13(photoshop_iptc(iim));
    return file.dqt().sos().bytes;
}

// A little of everything: texts, numbers, fractions, bytes, a tag without a
// name, every directory.
vxtest::tiff all_kinds() {
    vxtest::tiff t(true);
    // The entries match the lines of all_kinds_listing one for one, so a change here needs the
    // same change there. Some values are chosen for how they print: the model ends in two blanks,
    // 0xFFFFFFFD is -3 once read as signed, and 0xBEEF is a tag without a name.
    t.add(VX_IFD_0, 0x010F, vxtest::ascii("Canon"))
        .add(VX_IFD_0, 0x0110, vxtest::ascii("Canon EOS 5D  "))
        .add(VX_IFD_0, 0x0112, vxtest::shorts({1}))
        .add(VX_IFD_EXIF, 0x829A, vxtest::rationals(VX_TYPE_RATIONAL, {{1, 200}}))
        .add(VX_IFD_EXIF, 0x9000, vxtest::raw_bytes(VX_TYPE_UNDEFINED, vxtest::as_bytes("0230")))
        .add(VX_IFD_EXIF, 0x9204, vxtest::rationals(VX_TYPE_SRATIONAL, {{0xFFFFFFFD, 3}}))
        .add(VX_IFD_EXIF, 0xBEEF, vxtest::longs({7, 8}))
        .add(VX_IFD_GPS, 0x0002, vxtest::rationals(VX_TYPE_RATIONAL, {{52, 1}, {30, 1}, {0, 1}}))
        .add(VX_IFD_INTEROP, 0x0001, vxtest::ascii("R98"))
        .add(VX_IFD_1, 0x0103, vxtest::shorts({6}));
    return t;
}

// One run over one or more files. File 0 of the list is "$1" in the texts, file 1 is "$2", and so
// on. Both texts are compared whole, so each line and its order within its stream counts.
struct listing_case {
    const char *name;
    const char *program;
    std::vector<bytes> files; // an empty one: the file does not exist
    std::string out;          // "$1", "$2" stand for the files' paths
    std::string err;
    int status;
};

void PrintTo(const listing_case &c, std::ostream *os) {
    *os << c.name;
}

class ReadingExamples : public Examples, public testing::WithParamInterface<listing_case> {
  protected:
    // The text with each "$N" replaced by the path of file N.
    static std::string with_paths(std::string text, const std::vector<std::string> &paths) {
        // The text comes in by value, so the shared parameter stays as it is. The marks are
        // replaced in rising order and "$1" also matches the start of "$10", so a case may list up
        // to nine files.
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const std::string mark = "$" + std::to_string(i + 1);
            for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark))
                text.replace(at, mark.size(), paths[i]);
        }
        return text;
    }
};

// Each program prints what it found, reports what it could not and tells by
// its status whether every file was read; it writes no file.
TEST_P(ReadingExamples, PrintTheFilesMetadata) {
    const listing_case &c = GetParam();
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < c.files.size(); ++i) {
        const std::string name = "in" + std::to_string(i + 1) + ".jpg";
        // A missing file still gets its name and its place in the arguments, but is not written.
        // The numbering in the expected texts therefore stays in step with the list.
        paths.push_back(c.files[i].empty() ? dir.file(name) : dir.put(name, c.files[i]));
    }
    const auto names_before = names_in(dir.path());
    const auto result = run(c.program, paths);
    // Output and errors are captured apart, so a case fixes the order of lines within each stream
    // but not how the two would mix on a terminal.
    EXPECT_EQ(result.out, with_paths(c.out, paths));
    EXPECT_EQ(result.err, with_paths(c.err, paths));
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(names_in(dir.path()), names_before);
}

vxtest::tiff dated(const char *date, const char *subsec, const char *offset) {
    vxtest::tiff t(false);
    // The maker is there in every block, so a file without a date still has EXIF data. That
    // separates the report "no date recorded" from "Image file does not contain EXIF data".
    t.add(VX_IFD_0, 0x010F, vxtest::ascii("Nikon"));
    // A null argument leaves its tag out. The tags are DateTimeOriginal, OffsetTimeOriginal and
    // SubsecTimeOriginal, added in rising order as TIFF asks of a directory's entries.
    if (date != nullptr) t.add(VX_IFD_EXIF, 0x9003, vxtest::ascii(date));
    if (offset != nullptr) t.add(VX_IFD_EXIF, 0x9011, vxtest::ascii(offset));
    if (subsec != nullptr) t.add(VX_IFD_EXIF, 0x9291, vxtest::ascii(subsec));
    return t;
}

// The three texts end up in one line of output: "2005:07:14 10:30:45" with "12" and "+02:00" is
// printed as 2005-07-14T10:30:45.12+02:00. The fraction keeps the digits it was given.
bytes dated_jpeg(const char *date, const char *subsec = nullptr, const char *offset = nullptr) {
    vxtest::tiff t = dated(date, subsec, offset);
    return jpeg_with(t);
}

vxtest::tiff all_kinds_block = all_kinds();
// With all three arguments null the block holds nothing but the maker, which makes it the shortest
// listing: a single line.
vxtest::tiff make_only = dated(nullptr, nullptr, nullptr);
// The first value holds a zero byte, so its length is passed explicitly, and the listing shows it
// as "(2 bytes)". Number 25 occurs twice and stands before 5: both are listed, in the order of the
// file. Number 99 has no name and appears as 2:099.
const bytes keywords =
    vxtest::join({dataset(2, 0, std::string_view("\0\4", 2)), dataset(2, 25, "holiday"),
                  dataset(2, 25, "beach"), dataset(2, 5, "Sunset"), dataset(2, 99, "x")});
// The trailing blanks of the model are gone, fractions are printed as stored and not reduced
// (-3/3, 52/1), and undefined bytes are given by count alone.
const std::string all_kinds_listing = "IFD0 Make = Canon\n"
                                      "IFD0 Model = Canon EOS 5D\n"
                                      "IFD0 Orientation = 1\n"
                                      "Exif ExposureTime = 1/200\n"
                                      "Exif ExifVersion = (4 bytes)\n"
                                      "Exif ExposureBiasValue = -3/3\n"
                                      "Exif 0xBEEF = 7 8\n"
                                      "GPS GPSLatitude = 52/1 30/1 0/1\n"
                                      "Interop InteroperabilityIndex = R98\n"
                                      "IFD1 Compression = 6\n";
// The program's name is missing on purpose of the table: the row that uses this text puts
// "show-tags: " before it.
const std::string no_metadata_report = "$1: no EXIF or IPTC data\n";
const std::string missing_report =
    "Error: Can't open file $1: No such file or directory\nshow-tags: $1: Can't open file\n";

// In the row for the missing file, {{}} is a list with one empty file and not an empty list, so
// the program gets one path. The row with four files shows that a failure in the middle does not
// stop the run: the last file is still listed and the status is 1. show-tags puts the path before
// its lines only when given several files, exif-dates does so for a single one too.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadingExamples,
    testing::Values(
        listing_case{"ShowTagsEveryKind",
                     "show-tags",
                     {jpeg_with(all_kinds_block)},
                     all_kinds_listing,
                     "",
                     0},
        listing_case{"ShowTagsIptcAfterExif",
                     "show-tags",
                     {jpeg_with(make_only, keywords)},
                     "IFD0 Make = Nikon\n"
                     "IPTC ApplicationRecordVersion = (2 bytes)\n"
                     "IPTC Keywords = holiday\n"
                     "IPTC Keywords = beach\n"
                     "IPTC ObjectName = Sunset\n"
                     "IPTC 2:099 = x\n",
                     "",
                     0},
        listing_case{"ShowTagsIptcAlone",
                     "show-tags",
                     {vxtest::jpeg().app13(photoshop_iptc(dataset(2, 25, "one"))).sos().bytes},
                     "IPTC Keywords = one\n",
                     "",
                     0},
        listing_case{"ShowTagsNamesEachFileOfSeveral",
                     "show-tags",
                     {jpeg_with(make_only), no_metadata, {}, jpeg_with(make_only)},
                     "$1: IFD0 Make = Nikon\n$4: IFD0 Make = Nikon\n",
                     "show-tags: $2: no EXIF or IPTC data\n"
                     "Error: Can't open file $3: No such file or directory\n"
                     "show-tags: $3: Can't open file\n",
                     1},
        listing_case{"ShowTagsNoMetadata",
                     "show-tags",
                     {no_metadata},
                     "",
                     "show-tags: " + no_metadata_report,
                     1},
        listing_case{"ShowTagsMissingFile", "show-tags", {{}}, "", missing_report, 1},
        listing_case{"ShowTagsNotAnImage",
                     "show-tags",
                     {bytes(60, 'x')},
                     "",
                     "show-tags: $1: File is not a recognised image file type\n",
                     1},
        listing_case{"DatesWithFractionAndZone",
                     "exif-dates",
                     {dated_jpeg("2005:07:14 10:30:45", "12", "+02:00")},
                     "$1: 2005-07-14T10:30:45.12+02:00\n",
                     "",
                     0},
        listing_case{"DatesWithoutZone",
                     "exif-dates",
                     {dated_jpeg("2005:07:14 10:30:45"), dated_jpeg("1999:12:31 23:59:59", "5")},
                     "$1: 2005-07-14T10:30:45\n$2: 1999-12-31T23:59:59.5\n",
                     "",
                     0},
        listing_case{"DatesWestOfGreenwich",
                     "exif-dates",
                     {dated_jpeg("2021:03:04 05:06:07", nullptr, "-08:00")},
                     "$1: 2021-03-04T05:06:07-08:00\n",
                     "",
                     0},
        listing_case{"DatesNoneRecorded",
                     "exif-dates",
                     {dated_jpeg(nullptr), dated_jpeg("2005:07:14 10:30:45")},
                     "$2: 2005-07-14T10:30:45\n",
                     "exif-dates: $1: no date recorded\n",
                     1},
        listing_case{"DatesNoExif",
                     "exif-dates",
                     {no_metadata},
                     "",
                     "exif-dates: $1: Image file does not contain EXIF data\n",
                     1},
        listing_case{"DatesNotADate",
                     "exif-dates",
                     {dated_jpeg("2005:13:45 10:30:45")},
                     "",
                     "exif-dates: $1: Date format invalid\n",
                     1}),
    [](const testing::TestParamInfo<listing_case> &info) { return info.param.name; });

TEST_F(Examples, ReadingExamplesWithoutFilesPrintUsage) {
    for (const auto &[program, usage] : std::vector<std::pair<const char *, const char *>>{
             {"show-tags", "usage: show-tags FILE...\n"},
             {"exif-dates", "usage: exif-dates FILE...\n"}}) {
        // An empty argument list is wrong use and gives status 2, not a successful run over no
        // files.
        const auto result = run(program, {});
        EXPECT_EQ(result.status, 2) << program;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, usage);
    }
}

// ---- put-exif and strip-metadata ------------------------------------------------

TEST_F(Examples, PutExifReplacesTheImagesExifSegmentInPlaceOrIntoDest) {
    const bytes block = exif_block(70);
    const auto block_path = dir.put("exif.bin", block);
    const vxtest::jpeg image = vxtest::jpeg().app0().app1(vxtest::exif_payload(30)).dqt().sos();
    // One expected result serves both runs: the image up to its APP1, the new segment, then the
    // rest from at[2], the table segment.
    bytes expected(image.bytes.begin(), image.bytes.begin() + image.at[1]);
    const bytes app1 = copied_app1(block);
    expected.insert(expected.end(), app1.begin() + 2, app1.end());
    expected.insert(expected.end(), image.bytes.begin() + image.at[2], image.bytes.end());
    const auto image_path = dir.put("image.jpg", image.bytes);
    auto result = run("put-exif", {image_path, block_path, dir.file("out.jpg")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(vxtest::read_file(dir.file("out.jpg")), vxtest::as_text(expected));
    // This has to be checked before the second run, which replaces the image itself. With a
    // destination given, the image must still have its old bytes.
    EXPECT_EQ(vxtest::read_file(image_path), vxtest::as_text(image.bytes));
    // Without the third argument the image is its own destination. The listing below shows that
    // this leaves no backup behind.
    result = run("put-exif", {image_path, block_path});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(vxtest::read_file(image_path), vxtest::as_text(expected));
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"exif.bin", "image.jpg", "out.jpg"}));
}

TEST_F(Examples, PutExifRefusesABlockTooLongAndLeavesTheImage) {
    // The block is 65520 + 20 = 65540 bytes long. A JPEG segment states its length in 16 bits and
    // counts those two bytes in it, so at most 65533 bytes of payload fit.
    const auto block_path = dir.put("exif.bin", exif_block(65520));
    const bytes image = vxtest::jpeg().app0().dqt().sos().bytes;
    const auto image_path = dir.put("image.jpg", image);
    const auto result = run("put-exif", {image_path, block_path});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "put-exif: " + block_path + " into " + image_path +
                              ": EXIF data structure too long\n");
    EXPECT_EQ(vxtest::read_file(image_path), vxtest::as_text(image));
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"exif.bin", "image.jpg"}));
}

// Each file stripped in place, a file with nothing to strip left alone, a
// file that is not a JPEG file reported; the total at the end.
TEST_F(Examples, StripMetadataStripsEachFileAndPrintsTheTotal) {
    // From at[0] on: APP0, EXIF, XMP, a comment (0xFFFE), the table segment, the scan. With no
    // flags given, the three in the middle go.
    const vxtest::jpeg full = vxtest::jpeg()
                                  .app0()
                                  .app1(vxtest::exif_payload(30))
                                  .app1(vxtest::xmp_packet())
                                  .segment(0xFFFE, vxtest::pattern(5))
                                  .dqt()
                                  .sos();
    const auto first = dir.put("a.jpg", full.bytes);
    const auto second = dir.put("b.jpg", full.bytes);
    const auto plain = dir.put("c.jpg", vxtest::jpeg().app0().dqt().sos().bytes);
    const auto text = dir.put("d.txt", bytes(60, 'x'));
    // The plain file counts as done though it has nothing to remove, which gives 3 done and 1
    // failed. The one failure is enough for status 1, even with the other files processed.
    const auto result = run("strip-metadata", {first, second, plain, text});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "strip-metadata: 3 files done, 1 failed\n");
    EXPECT_EQ(result.err,
              "strip-metadata: " + text + ": File is not a recognised image file type\n");
    // What stays is the part before at[1] and the part from at[4] on, so APP0 is kept and the
    // EXIF, XMP and comment segments between them are cut out in one piece.
    bytes stripped(full.bytes.begin(), full.bytes.begin() + full.at[1]);
    stripped.insert(stripped.end(), full.bytes.begin() + full.at[4], full.bytes.end());
    EXPECT_EQ(vxtest::read_file(first), vxtest::as_text(stripped));
    EXPECT_EQ(vxtest::read_file(second), vxtest::as_text(stripped));
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg", "d.txt"}));
}

// Kinds named by flags; -k keeps the replaced file.
TEST_F(Examples, StripMetadataRemovesTheNamedKindsAndKeepsBackups) {
    const vxtest::jpeg full = vxtest::jpeg()
                                  .app0()
                                  .app1(vxtest::exif_payload(30))
                                  .segment(0xFFFE, vxtest::pattern(5))
                                  .dqt()
                                  .sos();
    const auto path = dir.put("a.jpg", full.bytes);
    // -c names the comment alone, so the EXIF segment must survive. Compare the run without flags
    // above, which removes it.
    const auto result = run("strip-metadata", {"-k", "-c", path});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "strip-metadata: 1 file done, 0 failed\n");
    // In this shorter image at[2] is the comment and at[3] the table segment, so the cut takes out
    // that one segment.
    bytes stripped(full.bytes.begin(), full.bytes.begin() + full.at[2]);
    stripped.insert(stripped.end(), full.bytes.begin() + full.at[3], full.bytes.end());
    EXPECT_EQ(vxtest::read_file(path), vxtest::as_text(stripped));
    EXPECT_EQ(vxtest::read_file(dir.file("a_bak.jpg")), vxtest::as_text(full.bytes));
    // Two kinds of wrong use: an unknown flag with a valid file, and a known flag with no file
    // after it. Both must end in the usage text and status 2.
    for (const std::vector<std::string> &arguments :
         {std::vector<std::string>{"-z", path}, std::vector<std::string>{"-k"}}) {
        const auto wrong = run("strip-metadata", arguments);
        EXPECT_EQ(wrong.status, 2);
        EXPECT_EQ(wrong.err, "usage: strip-metadata [-k] [-e] [-i] [-x] [-c] [-p] FILE...\n");
    }
}

} // namespace
