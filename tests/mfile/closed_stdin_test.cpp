// Standard input closed under the file layer: a handle over it still opens
// and closes, and every transfer through it fails as a failure, never as
// data or success.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include <vantix/alloc.h>
#include <vantix/errors.h>
#include <vantix/fileops.h>
#include <vantix/mfile.h>

#include "support/global_state.hpp"
#include "support/memory_file.hpp"
#include "support/message_capture.hpp"

namespace {

// Closes descriptor 0 for the life of the fixture and gives it back after;
// what the library says meanwhile is collected.
class ClosedStdin : public vxtest::fresh_settings {
  protected:
    void SetUp() override {
        fresh_settings::SetUp();
        saved_ = dup(0);
        close(0);
        clearerr(stdin);
    }
    void TearDown() override {
        if (saved_ >= 0) {
            dup2(saved_, 0);
            close(saved_);
        }
        clearerr(stdin);
        fresh_settings::TearDown();
    }
    std::string messages() const { return captured_.text(); }

  private:
    vxtest::message_capture captured_;
    int saved_ = -1;
};

TEST_F(ClosedStdin, TransfersFailAndTheHandleStillCloses) {
    auto destination = vxtest::memory_file::with_room(64);
    const uint32_t blocks_before = exif_alloc_count();
    MFILE *in = mfopen_stdin();
    ASSERT_NE(in, nullptr);
    unsigned char buffer[16] = {};
    EXPECT_EQ(mfread(buffer, 1, sizeof buffer, in), 0u);
    EXPECT_NE(mferror(in), 0);
    EXPECT_EQ(mftell(in), -1);
    EXPECT_NE(mfseek(in, 0, SEEK_SET), 0);

    uint32_t got = 99;
    EXPECT_EQ(read_at_offset(in, 4, 0, buffer, &got), VX_ERR_SEEK);
    uint16_t value = 0x1234;
    EXPECT_EQ(read_u16(in, &value, 1), VX_ERR_END_OF_DATA);
    EXPECT_EQ(value, 0x1234);
    EXPECT_EQ(copy_file_data(in, destination, 8), VX_ERR_END_OF_DATA);
    EXPECT_EQ(copy_file_data(in, destination, 0), VX_ERR_READ); // not an empty success
    EXPECT_TRUE(destination.content().empty());
    EXPECT_EQ(mfclose(in), 0);
    EXPECT_EQ(exif_alloc_count(), blocks_before);
    EXPECT_EQ(messages(), "Error: Can't read file: Bad file descriptor\n");
}

TEST_F(ClosedStdin, DescriptorLayerCantOpenIt) {
    EXPECT_EQ(mopen("/dev/stdin", 0), -1);
    EXPECT_EQ(mfindfd(), 0);
    EXPECT_EQ(messages(), "Error: can't open file in mopen (mfopen failed)\n");
}

} // namespace
