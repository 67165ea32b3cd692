// The flags of a safe output: VX_OUTPUT_NO_SYNC (no fsync, the rename still
// last) and VX_OUTPUT_KEEP_SAME (equal content keeps the old file).
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

#include <vantix/errors.h>
#include <vantix/fileops.h>
#include <vantix/image_types.h>
#include <vantix/vx_output.h>

#include "output_fixture.hpp"
#include "support/child_process.hpp"
#include "support/file_state.hpp"
#include "support/message_capture.hpp"
#include "vantix/output/output_testing.hpp"

namespace {

using vxtest::file_state;
using vxtest::names;
using vxtest::names_in;
using vxtest::soi;
using vxtest::state_of;
using vxtest::write_output;

class OutputFlags : public vxtest::output_test {};

// Without the flag every run syncs the file and its directory, and a backup
// the directory once more (and a copy itself); with it nothing is synced.
TEST_F(OutputFlags, NoSyncSyncsNothing) {
    struct run {
        const char *name;
        bool existing;
        unsigned flags;
        int link_error;
        unsigned syncs; // without VX_OUTPUT_NO_SYNC
    };
    for (const run &r : {run{"new file", false, 0, 0, 2}, run{"replaced", true, 0, 0, 2},
                         run{"linked backup", true, VX_OUTPUT_BACKUP, 0, 3},
                         run{"copied backup", true, VX_OUTPUT_BACKUP, EPERM, 4}}) {
        SCOPED_TRACE(r.name);
        vx::output_testing::fail_links(r.link_error);
        for (const unsigned no_sync : {0u, unsigned{VX_OUTPUT_NO_SYNC}}) {
            const std::string path = dir.file("photo.jpg");
            if (r.existing) put("photo.jpg", "old");
            const unsigned before = vx::output_testing::syncs_done();
            EXPECT_EQ(write_output(path, "new", VX_OK, r.flags | no_sync), VX_OK);
            EXPECT_EQ(vx::output_testing::syncs_done() - before, no_sync != 0 ? 0 : r.syncs);
            EXPECT_EQ(vxtest::read_file(path), soi + "new");
            if ((r.flags & VX_OUTPUT_BACKUP) != 0) {
                EXPECT_EQ(vxtest::read_file(dir.file("photo_bak.jpg")), "old");
            }
            std::filesystem::remove(path);
            std::filesystem::remove(dir.file("photo_bak.jpg"));
        }
    }
}

// Without syncs the rename still waits for every write and the close: a
// write that failed unseen fails the run and leaves the destination.
TEST_F(OutputFlags, NoSyncStillRenamesOnlyAfterEveryWrite) {
    const std::string path = put("out.jpg", std::string(3000, 'k'));
    const file_state before = state_of(path);
    const auto [result, err] = vxtest::run_in_child_capturing([&] {
        vxtest::limit_file_size(1024);
        vx_output out;
        if (vx_output_open(&out, path.c_str(), IFT_JPEG, VX_OUTPUT_NO_SYNC) != VX_OK) return 99;
        const std::string bytes(20000, 'n');
        [[maybe_unused]] const std::size_t unchecked =
            mfwrite(bytes.data(), 1, bytes.size(), out.handle);
        return vx_output_finish(&out, VX_OK);
    });
    EXPECT_EQ(result, VX_ERR_WRITE);
    EXPECT_EQ(err, "Error: Can't write to file " + path + ": an earlier write failed\n");
    EXPECT_EQ(state_of(path), before);
    EXPECT_EQ(names_in(dir.path()), names{"out.jpg"});
}

bool same_times(const struct stat &a, const struct stat &b) {
    const auto same = [](const timespec &x, const timespec &y) {
        return x.tv_sec == y.tv_sec && x.tv_nsec == y.tv_nsec;
    };
    return same(a.st_atim, b.st_atim) && same(a.st_mtim, b.st_mtim) && same(a.st_ctim, b.st_ctim);
}

// Content equal byte for byte keeps the old file: same inode, same times
// (the access time too: the test runs as the file's owner), no backup, no
// temporary file.
TEST_F(OutputFlags, KeepSameLeavesAnEqualFileAsItWas) {
    const std::string content(50000, 's');
    const std::string path = put("photo.jpg", soi + content, 0640);
    // An access time older than the modification time, which a plain read
    // would move (relatime).
    const timespec times[2] = {{1000, 0}, {2000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    for (const unsigned flags :
         {unsigned{VX_OUTPUT_KEEP_SAME},
          unsigned{VX_OUTPUT_KEEP_SAME | VX_OUTPUT_BACKUP | VX_OUTPUT_NO_SYNC}}) {
        EXPECT_EQ(write_output(path, content, VX_OK, flags), VX_OK);
        struct stat after {};
        ASSERT_EQ(stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_TRUE(same_times(after, before));
        EXPECT_EQ(vx_output_backup_name(nullptr), nullptr);
        EXPECT_EQ(names_in(dir.path()), names{"photo.jpg"});
    }
}

// Anything else is replaced as without the flag: a byte differing (first,
// last), a length differing, a new file.
TEST_F(OutputFlags, KeepSameReplacesWhatDiffers) {
    const std::string old = soi + std::string(40000, 's');
    const std::string path = put("photo.jpg", old);
    const unsigned flags = VX_OUTPUT_KEEP_SAME | VX_OUTPUT_BACKUP;
    for (const std::string &written : {"t" + std::string(39999, 's'), std::string(39999, 's') + "t",
                                       std::string(40001, 's'), std::string(39999, 's')}) {
        SCOPED_TRACE(written.size());
        const ino_t inode = state_of(path).inode;
        EXPECT_EQ(write_output(path, written, VX_OK, flags), VX_OK);
        EXPECT_EQ(vxtest::read_file(path), soi + written);
        EXPECT_NE(state_of(path).inode, inode);
        EXPECT_EQ(vxtest::read_file(dir.file("photo_bak.jpg")), old);
        ASSERT_EQ(unlink(dir.file("photo_bak.jpg").c_str()), 0);
        vxtest::write_file(path, old);
    }
    EXPECT_EQ(write_output(dir.file("new.jpg"), "new", VX_OK, flags), VX_OK);
    EXPECT_EQ(vxtest::read_file(dir.file("new.jpg")), soi + "new");
    EXPECT_EQ(names_in(dir.path()), (names{"new.jpg", "photo.jpg"}));
}

// A failed run with the flag is a failed run: equal content or not.
TEST_F(OutputFlags, KeepSameDoesNotTurnAFailureIntoSuccess) {
    const std::string path = put("photo.jpg", soi + "same");
    const file_state before = state_of(path);
    EXPECT_EQ(write_output(path, "same", VX_ERR_NO_EXIF, VX_OUTPUT_KEEP_SAME), VX_ERR_NO_EXIF);
    EXPECT_EQ(state_of(path), before);
    EXPECT_EQ(names_in(dir.path()), names{"photo.jpg"});
}

} // namespace
