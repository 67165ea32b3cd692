// The typical request in one call: vx_copy_exif writes the EXIF block of a
// JPEG or MRW file as a JPEG file of its own, refuses a source without EXIF
// data before the destination is touched, and leaves the destination byte
// for byte as it was whenever it fails.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vantix/alloc.h>
#include <vantix/errors.h>
#include <vantix/settings.h>
#include <vantix/vx_requests.h>

#include "support/allocation_sweep.hpp"
#include "support/child_process.hpp"
#include "support/fifo.hpp"
#include "support/file_state.hpp"
#include "support/full_device.hpp"
#include "support/global_state.hpp"
#include "support/image_builder.hpp"
#include "support/message_capture.hpp"
#include "support/temp_dir.hpp"

namespace {

using vxtest::bytes;
using vxtest::copied_app1;
using vxtest::file_state;
using vxtest::names_in;
using vxtest::state_of;
using names = std::vector<std::string>;

// Initialised before jpeg_source, which reads it: namespace-scope objects of one source file are
// initialised in the order they are defined, so the two must not change places.
const bytes exif = vxtest::exif_payload(300);
// The second, shorter EXIF block is there to be ignored. A copy that took the last APP1, or joined
// both, would not equal copied_app1(exif).
const bytes jpeg_source =
    vxtest::jpeg().app0().app1(exif).app1(vxtest::exif_payload(9)).sos().bytes;

class CopyExif : public vxtest::fresh_settings {
  protected:
    // GoogleTest builds a new fixture object for each test, so no test sees another's files. The
    // tests compare full listings of this directory, which is how a forgotten temporary file would
    // show up.
    vxtest::temp_dir dir;
};

TEST_F(CopyExif, WritesTheStartMarkerAndTheFirstApp1OfAJpegFile) {
    const auto source = dir.put("in.jpg", jpeg_source);
    EXPECT_EQ(vx_copy_exif(source.c_str(), dir.file("out.jpg").c_str(), 0), VX_OK);
    // The whole content is compared, so the APP0 segment, the second APP1 and the scan of the
    // source must not reach the copy.
    EXPECT_EQ(vxtest::read_file(dir.file("out.jpg")), vxtest::as_text(copied_app1(exif)));
    EXPECT_EQ(names_in(dir.path()), (names{"in.jpg", "out.jpg"}));
}

// The TTW data with the identifier in front, however often it is asked for:
// the check leaves the MRW handle where the copy starts.
TEST_F(CopyExif, BuildsTheApp1OfAnMrwFileEveryTime) {
    // The TTW data differs from the PRD block put in front of it, so a copy that took the file's
    // first block would fail the comparison.
    const bytes tiff = vxtest::pattern(3000, 7);
    const auto source = dir.put("in.mrw", vxtest::mrw()
                                              .block(vxtest::prd_tag, vxtest::pattern(24))
                                              .block(vxtest::ttw_tag, tiff)
                                              .file());
    bytes payload;
    // The length is given because the identifier ends in two zero bytes: built from the bare
    // literal, the view would stop at the first of them and hold 4 characters instead of 6.
    vxtest::append_text(payload, std::string_view("Exif\0\0", 6));
    vxtest::append(payload, tiff);
    for (const char *name : {"first.jpg", "second.jpg"}) {
        EXPECT_EQ(vx_copy_exif(source.c_str(), dir.file(name).c_str(), 0), VX_OK);
        EXPECT_EQ(vxtest::read_file(dir.file(name)), vxtest::as_text(copied_app1(payload)));
    }
}

// ---- sources refused ------------------------------------------------------------

struct refusal {
    const char *name;
    bytes source; // empty: no such file
    int result;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// refusal. Without it a failing case would be shown as a dump of the object's bytes.
void PrintTo(const refusal &c, std::ostream *os) {
    *os << c.name;
}

class CopyExifRefusals : public CopyExif, public testing::WithParamInterface<refusal> {};

// Refused before the destination is touched: an existing one stays as it was,
// a new one is not made.
TEST_P(CopyExifRefusals, LeaveTheDestinationAlone) {
    vxtest::message_capture messages;
    const refusal &c = GetParam();
    // dir.file only forms a path, while dir.put also creates the file; an empty source therefore
    // leads to a name that does not exist.
    const std::string source = c.source.empty() ? dir.file("missing.jpg") : dir.put("in", c.source);
    const auto existing = dir.put("keep.jpg", bytes(100, 'k'));
    const file_state before = state_of(existing);
    // Listed after the source and keep.jpg were put there, so a difference at the end can only
    // come from the two calls: new.jpg, a backup or a temporary file.
    const names names_before = names_in(dir.path());
    EXPECT_EQ(vx_copy_exif(source.c_str(), existing.c_str(), 0), c.result);
    EXPECT_EQ(vx_copy_exif(source.c_str(), dir.file("new.jpg").c_str(), 0), c.result);
    // Taken once for both calls, which is why the missing source is expected to give its message
    // twice.
    const std::string err = messages.take();
    if (c.source.empty()) {
        const std::string message =
            "Error: Can't open file " + source + ": No such file or directory\n";
        EXPECT_EQ(err, message + message);
    } else {
        // A source that opens but has no usable EXIF data is refused silently; the result code is
        // all the caller gets.
        EXPECT_EQ(err, "");
    }
    EXPECT_EQ(state_of(existing), before);
    EXPECT_EQ(names_in(dir.path()), names_before);
}

// The letters II and a little-endian 42 open a TIFF file, and the pattern brings it to 64 bytes.
// That is enough to be told apart from NotAnImage: the result is VX_ERR_NOT_RECOGNISED_EXIF, not
// VX_ERR_NOT_IMAGE.
bytes tiff_file() {
    bytes b{'I', 'I', 42, 0};
    vxtest::append(b, vxtest::pattern(60));
    return b;
}

// The first APP1 decides: in XmpFirst an EXIF block follows the XMP packet, yet the result is
// VX_ERR_NO_EXIF_HEADER. That code means an APP1 without the identifier; a file with no APP1, or
// with the identifier and no data after it, gives VX_ERR_NO_EXIF. The name of a row becomes part
// of the test's name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Sources, CopyExifRefusals,
    testing::Values(
        refusal{"Missing", {}, VX_ERR_OPEN},
        refusal{"NotAnImage", bytes(60, 'x'), VX_ERR_NOT_IMAGE},
        refusal{"TiffFile", tiff_file(), VX_ERR_NOT_RECOGNISED_EXIF},
        refusal{"NoMetadata", vxtest::jpeg().app0().dqt().sos().bytes, VX_ERR_NO_EXIF},
        refusal{"OnlyIptc", vxtest::jpeg().app13().sos().bytes, VX_ERR_NO_EXIF},
        refusal{
            "XmpFirst",
            vxtest::jpeg().app1(vxtest::xmp_packet()).app1(vxtest::exif_payload(90)).sos().bytes,
            VX_ERR_NO_EXIF_HEADER},
        refusal{"EmptyApp1", vxtest::jpeg().app1({}).sos().raw(vxtest::pattern(40)).bytes,
                VX_ERR_NO_EXIF_HEADER},
        refusal{"IdentifierOnly",
                vxtest::jpeg().app1(vxtest::exif_payload(0)).sos().raw(vxtest::pattern(40)).bytes,
                VX_ERR_NO_EXIF},
        refusal{"CutInsideTheExifBlock", vxtest::cut_inside_exif(), VX_ERR_END_OF_DATA},
        refusal{"MrwWithAnEmptyTtwBlock",
                vxtest::mrw().block(vxtest::ttw_tag, {}).block(vxtest::prd_tag, bytes(60)).file(),
                VX_ERR_NO_EXIF}),
    [](const testing::TestParamInfo<refusal> &info) { return info.param.name; });

// ---- destinations ---------------------------------------------------------------

TEST_F(CopyExif, ADestinationThatFailsPartWayIsLeftAsItWas) {
    const auto source =
        dir.put("in.jpg", vxtest::jpeg().app1(vxtest::exif_payload(20000)).sos().bytes);
    const auto destination = dir.put("out.jpg", bytes(3000, 'k'));
    const file_state before = state_of(destination);
    // The limit holds for the whole process, so it is set in a child; the parent can still write
    // files afterwards. With 20000 bytes of EXIF data against a limit of 1024, the copy has to
    // fail after it has begun.
    const auto [result, err] = vxtest::run_in_child_capturing([&] {
        vxtest::limit_file_size(1024);
        return vx_copy_exif(source.c_str(), destination.c_str(), 0);
    });
    EXPECT_EQ(result, VX_ERR_WRITE);
    // The exact match also shows that finishing the output adds no second message to the one
    // already given.
    EXPECT_EQ(err, "Error: Data truncated in file write\n"); // copy_file_data's
    EXPECT_EQ(state_of(destination), before);
    EXPECT_EQ(names_in(dir.path()), (names{"in.jpg", "out.jpg"}));
}

TEST_F(CopyExif, AFullDeviceIsAWriteErrorAndStaysADevice) {
    vxtest::message_capture messages;
    const vxtest::full_device full(dir.path());
    if (!full.made()) GTEST_SKIP() << full.why_not();
    const auto source = dir.put("in.jpg", jpeg_source);
    EXPECT_EQ(vx_copy_exif(source.c_str(), full.path().c_str(), 0), VX_ERR_WRITE);
    EXPECT_EQ(messages.take(),
              "Error: Can't write to file " + full.path() + ": No space left on device\n");
    // Had the output been renamed over the path, a regular file would stand here instead of the
    // character device.
    EXPECT_TRUE(S_ISCHR(state_of(full.path()).mode));
    EXPECT_EQ(names_in(dir.path()), (names{"full", "in.jpg"}));
}

TEST_F(CopyExif, AFifoTakesTheBlockInPlace) {
    const auto source =
        dir.put("in.jpg", vxtest::jpeg().app1(vxtest::exif_payload(10)).sos().bytes);
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The reader has to be there first: opening a FIFO for writing blocks, or fails when opened
    // non-blocking, as long as nobody has it open for reading.
    vxtest::fifo_reader reader(fifo);
    ASSERT_TRUE(reader.is_open());
    EXPECT_EQ(vx_copy_exif(source.c_str(), fifo.c_str(), 0), VX_OK);
    EXPECT_EQ(reader.take(), vxtest::as_text(copied_app1(vxtest::exif_payload(10))));
    EXPECT_TRUE(S_ISFIFO(state_of(fifo).mode));
}

TEST_F(CopyExif, ADirectoryIsRefused) {
    vxtest::message_capture messages;
    const auto source = dir.put("in.jpg", jpeg_source);
    ASSERT_EQ(mkdir(dir.file("out").c_str(), 0755), 0);
    EXPECT_EQ(vx_copy_exif(source.c_str(), dir.file("out").c_str(), 0), VX_ERR_OPEN);
    EXPECT_EQ(messages.take(), "Error: Can't open file " + dir.file("out") + ": Is a directory\n");
    // An empty listing shows that no temporary file was left inside the directory either.
    EXPECT_TRUE(names_in(dir.file("out")).empty());
}

TEST_F(CopyExif, ThroughALinkTheFileItNamesIsReplaced) {
    const auto source = dir.put("in.jpg", jpeg_source);
    dir.put("target.jpg", bytes(10, 'o'));
    // A relative link target is resolved from the directory of the link, not from the working
    // directory of the test.
    ASSERT_EQ(symlink("target.jpg", dir.file("link.jpg").c_str()), 0);
    EXPECT_EQ(vx_copy_exif(source.c_str(), dir.file("link.jpg").c_str(), 0), VX_OK);
    EXPECT_EQ(vxtest::read_file(dir.file("target.jpg")), vxtest::as_text(copied_app1(exif)));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.jpg")));
}

TEST_F(CopyExif, ADirectoryTheUserMayNotWriteIsRefused) {
    // The ordinary user in the child needs search permission here to reach the source; without it
    // the copy would fail on the source and never get to the destination.
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    const auto source = dir.put("in.jpg", jpeg_source);
    ASSERT_EQ(mkdir(dir.file("closed").c_str(), 0755), 0);
    const auto destination = dir.put("closed/out.jpg", bytes(10, 'o'));
    // The file itself is open to everyone, set by chmod because the umask does not apply to it.
    // The refusal can then only come from the directory, whose mode 0555 allows no new file in it.
    chmod(destination.c_str(), 0666);
    ASSERT_EQ(chmod(dir.file("closed").c_str(), 0555), 0);
    const file_state before = state_of(destination);
    const auto [result, err] = vxtest::run_in_child_capturing([&] {
        // Permission bits do not stop root, so the child gives up its rights first. The 99 makes a
        // failure to do so show as a wrong result instead of a pass.
        if (!vxtest::become_an_ordinary_user()) return 99;
        return vx_copy_exif(source.c_str(), destination.c_str(), 0);
    });
    EXPECT_EQ(err, "Error: Can't open file " + destination + ": Permission denied\n");
    EXPECT_EQ(result, VX_ERR_OPEN);
    // Removing out.jpg later needs write permission on its directory, so the mode is put back
    // before the checks.
    ASSERT_EQ(chmod(dir.file("closed").c_str(), 0755), 0);
    EXPECT_EQ(state_of(destination), before);
    EXPECT_EQ(names_in(dir.file("closed")), names{"out.jpg"});
}

TEST_F(CopyExif, TheDestinationMayBeTheSource) {
    const auto source = dir.put("in.jpg", jpeg_source);
    // This works because the source is read before its name is taken over; truncating the
    // destination at the open would destroy the input.
    EXPECT_EQ(vx_copy_exif(source.c_str(), source.c_str(), 0), VX_OK);
    EXPECT_EQ(vxtest::read_file(source), vxtest::as_text(copied_app1(exif)));
    EXPECT_EQ(names_in(dir.path()), names{"in.jpg"});
}

TEST_F(CopyExif, TheBackupFlagKeepsTheReplacedFile) {
    vxtest::message_capture messages;
    const auto source = dir.put("in.jpg", jpeg_source);
    const auto destination = dir.put("out.jpg", bytes(10, 'o'));
    const file_state before = state_of(destination);
    EXPECT_EQ(vx_copy_exif(source.c_str(), destination.c_str(), VX_OUTPUT_BACKUP), VX_OK);
    // The suffix goes in front of the extension, so out.jpg is kept as out_bak.jpg, with the state
    // recorded before the copy.
    EXPECT_EQ(state_of(dir.file("out_bak.jpg")), before);
    EXPECT_EQ(vxtest::read_file(destination), vxtest::as_text(copied_app1(exif)));
    // The same with no room for a backup name (its own name would pass
    // NAME_MAX characters): refused, nothing replaced.
    const std::string own(NAME_MAX - 7, 'n');
    // With a NAME_MAX of 255 the own part has 248 characters and the file name 252, which is
    // allowed; adding _bak gives 256, one too many.
    const auto long_name = dir.put(own + ".jpg", bytes(10, 'o'));
    EXPECT_EQ(vx_copy_exif(source.c_str(), long_name.c_str(), VX_OUTPUT_BACKUP), VX_ERR_CREATE);
    EXPECT_EQ(messages.take(),
              "Error: Can't keep a backup of " + long_name + ": File name too long\n");
    EXPECT_EQ(vxtest::read_file(long_name), std::string(10, 'o'));
}

// The output's other flags pass through: without syncs, and keeping a
// destination that already holds the very bytes the copy writes.
TEST_F(CopyExif, TheOutputFlagsPassThrough) {
    const auto source = dir.put("in.jpg", jpeg_source);
    const auto destination = dir.file("out.jpg");
    const unsigned flags = VX_OUTPUT_NO_SYNC | VX_OUTPUT_KEEP_SAME | VX_OUTPUT_BACKUP;
    EXPECT_EQ(vx_copy_exif(source.c_str(), destination.c_str(), flags), VX_OK);
    const file_state first = state_of(destination);
    EXPECT_EQ(first.content, vxtest::as_text(copied_app1(exif)));
    // The second run finds its own bytes in place. Had it replaced the file, the backup flag would
    // have left an out_bak.jpg, which the listing below rules out.
    EXPECT_EQ(vx_copy_exif(source.c_str(), destination.c_str(), flags), VX_OK);
    EXPECT_EQ(state_of(destination), first); // the same file: nothing to back up
    EXPECT_EQ(names_in(dir.path()), (names{"in.jpg", "out.jpg"}));
}

// Each allocation failing in turn: the source's handle (FH), the MRW work
// buffer (MR), the output's bookkeeping (OU), the temporary file's handle
// (FH); every failure releases what it took and leaves the destination.
TEST_F(CopyExif, AllocationFailuresLeaveTheDestinationAsItWas) {
    const auto jpeg = dir.put("in.jpg", jpeg_source);
    const auto mrw = dir.put("in.mrw", vxtest::mrw().block(vxtest::ttw_tag, bytes(60)).file());
    for (const std::string &source : {jpeg, mrw}) {
        SCOPED_TRACE(source);
        // Written anew for each source, because the sweep over the previous one ends with a
        // successful copy that replaced it.
        const auto destination = dir.put("out.jpg", bytes(10, 'o'));
        const file_state before = state_of(destination);
        const auto runs = vxtest::sweep_allocation_failures([&] {
            const int result = vx_copy_exif(source.c_str(), destination.c_str(), 0);
            // Checked inside the sweep, after each failing run; once the sweep is over, the
            // successful last run has already changed the destination.
            if (result != VX_OK) {
                EXPECT_EQ(state_of(destination), before);
                EXPECT_EQ(names_in(dir.path()), (names{"in.jpg", "in.mrw", "out.jpg"}));
            }
            return result;
        });
        // Listed in the order the allocations are made, since run i is the one in which allocation
        // i fails. The MRW source needs one more, its work buffer.
        const std::vector<std::string> tags = source == mrw
                                                  ? std::vector<std::string>{"FH", "MR", "OU", "FH"}
                                                  : std::vector<std::string>{"FH", "OU", "FH"};
        // One run per allocation and a last one in which nothing fails: 4 runs for the JPEG
        // source, 5 for the MRW. It is an ASSERT because the loop below indexes runs by the tags.
        ASSERT_EQ(runs.size(), tags.size() + 1);
        for (std::size_t i = 0; i < tags.size(); ++i)
            EXPECT_NE(runs[i].err.find("Type=" + tags[i]), std::string::npos) << runs[i].err;
        // The last run did replace the file: it begins with the JPEG start marker FF D8, followed
        // directly by the APP1 marker FF E1.
        EXPECT_EQ(vxtest::read_file(destination).substr(0, 4), "\xFF\xD8\xFF\xE1");
    }
}

} // namespace
