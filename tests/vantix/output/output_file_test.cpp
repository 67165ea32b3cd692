// Creating output files: create_output_file.
#include <gtest/gtest.h>

#include <string>

#include <vantix/errors.h>
#include <vantix/fileops.h>
#include <vantix/image_types.h>
#include <vantix/settings.h>

#include "support/full_device.hpp"
#include "support/global_state.hpp"
#include "support/message_capture.hpp"
#include "support/temp_dir.hpp"

namespace {

// Runs create_output_file on real paths and checks its result, the handle it stores, the message
// it prints and, after closing, the bytes on disk. Each test gets its own directory, so the file
// names can't clash between tests.
class OutputFiles : public vxtest::fresh_settings {
  protected:
    vxtest::temp_dir dir;
};

TEST_F(OutputFiles, JpegStartsWithTheStartOfImageMarker) {
    MFILE *handle = nullptr;
    const std::string path = dir.file("out.jpg");
    EXPECT_EQ(create_output_file(path.c_str(), IFT_JPEG, &handle), VX_OK);
    ASSERT_NE(handle, nullptr);
    // The position is just past the two marker bytes, so the caller's next write follows them.
    EXPECT_EQ(mftell(handle), 2);
    close_file(handle);
    EXPECT_EQ(vxtest::read_file(path), "\xFF\xD8");
}

TEST_F(OutputFiles, OtherTypesStartEmptyAndReplaceAnOldFile) {
    const std::string path = dir.file("out.tif");
    vxtest::write_file(path, "old contents");
    MFILE *handle = nullptr;
    EXPECT_EQ(create_output_file(path.c_str(), IFT_TIFF, &handle), VX_OK);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(mfwrite("ab", 1, 2, handle), 2u);
    // After the write the position is 2, the end of the file; without going back the read would
    // get nothing.
    ASSERT_EQ(mfseek(handle, 0, SEEK_SET), 0);
    char first = 0;
    EXPECT_EQ(mfread(&first, 1, 1, handle), 1u); // "wb+": readable too
    close_file(handle);
    // The old file's 12 bytes are gone: had it been overwritten without truncation, "abd contents"
    // would remain.
    EXPECT_EQ(vxtest::read_file(path), "ab");
}

TEST_F(OutputFiles, UncreatableFileIsReported) {
    // The variable's own address serves as a non-null value to compare later; it is never
    // dereferenced.
    MFILE *handle = reinterpret_cast<MFILE *>(&handle); // must stay untouched
    MFILE *const before = handle;
    const std::string path = dir.file("missing/out.jpg");
    vxtest::message_capture messages;
    EXPECT_EQ(create_output_file(path.c_str(), IFT_JPEG, &handle), VX_ERR_OPEN);
    EXPECT_EQ(messages.take(), "Error: Can't open file " + path + ": No such file or directory\n");
    EXPECT_EQ(handle, before);

    global_options.quiet = 1;
    EXPECT_EQ(create_output_file(path.c_str(), IFT_JPEG, &handle), VX_ERR_OPEN);
    // Quiet drops only the message; the result code stays the same.
    EXPECT_EQ(messages.take(), "");
}

// Buffered bytes the system refuses fail the creation that wrote them.
using FailingSystem = vxtest::fresh_settings;

TEST_F(FailingSystem, StartMarkerRefusedByTheDeviceIsAWriteError) {
    vxtest::full_device full;
    if (!full.made()) GTEST_SKIP() << full.why_not();
    vxtest::message_capture messages;
    MFILE *handle = nullptr;
    EXPECT_EQ(create_output_file(full.path().c_str(), IFT_JPEG, &handle), VX_ERR_WRITE);
    // Unlike after a failed open, the file is open here, so the handle must be closed even though
    // the call failed.
    ASSERT_NE(handle, nullptr); // stored for the caller to close
    close_file(handle);
    const std::string err = messages.take();
    // Only the start of the captured text is compared, so more output may follow it.
    EXPECT_EQ(err.rfind("Error: Can't write to file: No space left on device\n", 0), 0u) << err;

    global_options.quiet = 1;
    EXPECT_EQ(create_output_file(full.path().c_str(), IFT_JPEG, &handle), VX_ERR_WRITE);
    close_file(handle);
    EXPECT_EQ(messages.take(), "");
    // Nothing to write, nothing refused.
    EXPECT_EQ(create_output_file(full.path().c_str(), IFT_TIFF, &handle), VX_OK);
    close_file(handle);
}

} // namespace
