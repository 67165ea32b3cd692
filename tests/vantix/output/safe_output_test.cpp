// Outputs that replace their destination only when the whole run succeeded:
// vx_output_open and vx_output_finish on new and existing files, devices,
// FIFOs, directories and links, with every failure leaving the destination
// byte for byte as it was and no temporary file behind.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <vantix/errors.h>
#include <vantix/fileops.h>
#include <vantix/image_types.h>
#include <vantix/settings.h>
#include <vantix/vx_output.h>

#include "support/allocation_sweep.hpp"
#include "support/child_process.hpp"
#include "support/fifo.hpp"
#include "support/file_state.hpp"
#include "support/full_device.hpp"
#include "support/message_capture.hpp"
#include "support/temp_dir.hpp"
#include "vantix/output/output_testing.hpp"
#include "output_fixture.hpp"

namespace {

using vxtest::file_state;
using vxtest::names;
using vxtest::names_in;
using vxtest::soi;
using vxtest::state_of;
using vxtest::write_output;

class SafeOutput : public vxtest::output_test {};

TEST_F(SafeOutput, ANewFileGetsThePermissionsOfAPlainCreate) {
    const mode_t mask = umask(027);
    EXPECT_EQ(write_output(dir.file("out.jpg"), "new"), VX_OK);
    umask(mask);
    EXPECT_EQ(state_of(dir.file("out.jpg")).content, soi + "new");
    EXPECT_EQ(state_of(dir.file("out.jpg")).mode, S_IFREG | 0640);
    EXPECT_EQ(names_in(dir.path()), names{"out.jpg"});
}

TEST_F(SafeOutput, AnExistingFileIsReplacedAndKeepsItsPermissions) {
    const std::string path = put("out.tif", std::string(5000, 'o'), 0604);
    const file_state before = state_of(path);
    EXPECT_EQ(write_output(path, "new", VX_OK, 0, IFT_TIFF), VX_OK); // no start marker
    const file_state after = state_of(path);
    EXPECT_EQ(after.content, "new");
    EXPECT_EQ(after.mode, S_IFREG | 0604);
    EXPECT_NE(after.inode, before.inode); // a new file took the name
    EXPECT_EQ(names_in(dir.path()), names{"out.tif"});
}

// The output is readable while written, and the destination may be the file
// the run reads: it is replaced only at the end.
TEST_F(SafeOutput, TheDestinationMayBeTheFileTheRunReads) {
    const std::string path = put("image.jpg", "old bytes");
    MFILE *in = mfopen(path.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    vx_output out;
    ASSERT_EQ(vx_output_open(&out, path.c_str(), IFT_JPEG, 0), VX_OK);
    EXPECT_EQ(copy_file_data(in, out.handle, 0), VX_OK);
    EXPECT_EQ(vx_output_finish(&out, VX_OK), VX_OK);
    close_file(in);
    EXPECT_EQ(vxtest::read_file(path), soi + "old bytes");
    EXPECT_EQ(names_in(dir.path()), names{"image.jpg"});
}

// A run that failed, whatever failed, leaves an existing destination as it
// was and a new one unmade, with no temporary file left.
TEST_F(SafeOutput, AFailedRunLeavesTheDestinationAsItWas) {
    const std::string path = put("keep.jpg", "keep these bytes", 0600);
    const file_state before = state_of(path);
    for (const int code : {VX_ERR_WRITE, VX_ERR_NO_EXIF, VX_ERR_END_OF_DATA}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(write_output(path, "new", code), code);
        EXPECT_EQ(state_of(path), before);
        EXPECT_EQ(write_output(dir.file("new.jpg"), "new", code), code);
        EXPECT_EQ(names_in(dir.path()), names{"keep.jpg"});
    }
}

// A write past a file-size limit fails in the middle of the run; a caller
// that did not check it is told by the finish, which reads the handle's
// error indicator.
TEST_F(SafeOutput, AWriteFailingPartWayIsSeenAndLeavesTheDestinationAsItWas) {
    const std::string path = put("out.jpg", std::string(3000, 'k'));
    const file_state before = state_of(path);
    const std::string bytes(20000, 'n');
    for (const bool checked : {true, false}) {
        SCOPED_TRACE(checked ? "checked" : "unchecked");
        const auto [result, err] = vxtest::run_in_child_capturing([&] {
            vxtest::limit_file_size(1024);
            vx_output out;
            if (vx_output_open(&out, path.c_str(), IFT_JPEG, 0) != VX_OK) return 99;
            const bool written = mfwrite(bytes.data(), 1, bytes.size(), out.handle) == bytes.size();
            return vx_output_finish(&out, checked && !written ? VX_ERR_WRITE : VX_OK);
        });
        EXPECT_EQ(result, VX_ERR_WRITE);
        // A caller that checked has its own word for it; the finish adds none.
        EXPECT_EQ(err, checked
                           ? std::string()
                           : "Error: Can't write to file " + path + ": an earlier write failed\n");
        EXPECT_EQ(state_of(path), before);
        EXPECT_EQ(names_in(dir.path()), names{"out.jpg"});
    }
}

// A device is written in place: a refusal is a write error, and the device
// is neither renamed over nor removed.
TEST_F(SafeOutput, ADeviceIsWrittenInPlaceAndKept) {
    vxtest::message_capture messages;
    const vxtest::full_device full(dir.path());
    if (!full.made()) GTEST_SKIP() << full.why_not();
    EXPECT_EQ(write_output(full.path(), "x"), VX_ERR_WRITE); // the start marker
    EXPECT_EQ(messages.take(),
              "Error: Can't write to file " + full.path() + ": No space left on device\n");
    EXPECT_EQ(write_output(full.path(), "x", VX_OK, 0, IFT_TIFF), VX_ERR_WRITE); // at the flush
    EXPECT_EQ(messages.take(),
              "Error: Can't write to file " + full.path() + ": No space left on device\n");
    struct stat status {};
    ASSERT_EQ(lstat(full.path().c_str(), &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
    EXPECT_EQ(status.st_rdev, makedev(1, 7));
    EXPECT_EQ(names_in(dir.path()), names{"full"});
}

TEST_F(SafeOutput, AFifoIsWrittenInPlaceAndNeverRemoved) {
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    vxtest::fifo_reader reader(fifo);
    ASSERT_TRUE(reader.is_open());
    EXPECT_EQ(write_output(fifo, "through"), VX_OK);
    EXPECT_EQ(write_output(fifo, "failed", VX_ERR_NO_EXIF), VX_ERR_NO_EXIF);
    EXPECT_EQ(reader.take().substr(0, 9),
              soi + "through"); // what a failed run wrote went through too
    EXPECT_TRUE(S_ISFIFO(state_of(fifo).mode));
    EXPECT_EQ(names_in(dir.path()), names{"pipe"});
}

TEST_F(SafeOutput, ADirectoryIsRefusedBeforeAnythingIsWritten) {
    vxtest::message_capture messages;
    const std::string target = dir.file("out");
    ASSERT_EQ(mkdir(target.c_str(), 0755), 0);
    for (const bool quiet : {false, true}) {
        global_options.quiet = quiet;
        vx_output out;
        EXPECT_EQ(vx_output_open(&out, target.c_str(), IFT_JPEG, 0), VX_ERR_OPEN);
        EXPECT_EQ(messages.take(),
                  quiet ? "" : "Error: Can't open file " + target + ": Is a directory\n");
        EXPECT_EQ(out.handle, nullptr);
        EXPECT_EQ(vx_output_finish(&out, VX_ERR_OPEN), VX_ERR_OPEN);
    }
    EXPECT_TRUE(vxtest::names_in(target).empty());
    EXPECT_EQ(names_in(dir.path()), names{"out"});
}

// Through a symbolic link, or a chain of them, the file the last one names
// is replaced, or made when it does not exist yet; the links stay.
TEST_F(SafeOutput, ThroughSymbolicLinksTheFileTheyNameIsReplacedOrMade) {
    ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
    put("sub/target.jpg", "old", 0640);
    ASSERT_EQ(symlink("target.jpg", dir.file("sub/near.jpg").c_str()), 0);
    ASSERT_EQ(symlink("sub/near.jpg", dir.file("link.jpg").c_str()), 0);
    EXPECT_EQ(write_output(dir.file("link.jpg"), "new"), VX_OK);
    EXPECT_EQ(vxtest::read_file(dir.file("sub/target.jpg")), soi + "new");
    EXPECT_EQ(state_of(dir.file("sub/target.jpg")).mode, S_IFREG | 0640);
    EXPECT_EQ(names_in(dir.file("sub")), (names{"near.jpg", "target.jpg"}));

    ASSERT_EQ(symlink(dir.file("sub/made.jpg").c_str(), dir.file("dangling.jpg").c_str()), 0);
    EXPECT_EQ(write_output(dir.file("dangling.jpg"), "made"), VX_OK);
    EXPECT_EQ(vxtest::read_file(dir.file("sub/made.jpg")), soi + "made");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("dangling.jpg")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.jpg")));
}

TEST_F(SafeOutput, ALinkLoopIsRefused) {
    vxtest::message_capture messages;
    ASSERT_EQ(symlink("b", dir.file("a").c_str()), 0);
    ASSERT_EQ(symlink("a", dir.file("b").c_str()), 0);
    EXPECT_EQ(write_output(dir.file("a"), "x"), VX_ERR_OPEN);
    EXPECT_EQ(messages.take(),
              "Error: Can't open file " + dir.file("a") + ": Too many levels of symbolic links\n");
    EXPECT_EQ(names_in(dir.path()), (names{"a", "b"}));
}

// What the system would refuse a plain open for writing, or a new file in
// the directory, is refused before anything is written (run as an ordinary
// user, whose permissions the system checks).
TEST_F(SafeOutput, WhatTheUserMayNotWriteIsRefused) {
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.file("closed").c_str(), 0755), 0);
    const std::string in_closed = put("closed/mine.jpg", "mine", 0666);
    const std::string read_only = put("read-only.jpg", "read only", 0444);
    ASSERT_EQ(chmod(dir.file("closed").c_str(), 0555), 0);
    const file_state closed_before = state_of(in_closed), read_only_before = state_of(read_only);
    for (const std::string &path : {in_closed, read_only, dir.file("closed/new.jpg")}) {
        SCOPED_TRACE(path);
        const auto [result, err] = vxtest::run_in_child_capturing([&] {
            if (!vxtest::become_an_ordinary_user()) return 99;
            return write_output(path, "new");
        });
        EXPECT_EQ(result, VX_ERR_OPEN);
        EXPECT_EQ(err, "Error: Can't open file " + path + ": Permission denied\n");
    }
    ASSERT_EQ(chmod(dir.file("closed").c_str(), 0755), 0);
    EXPECT_EQ(state_of(in_closed), closed_before);
    EXPECT_EQ(state_of(read_only), read_only_before);
    EXPECT_EQ(names_in(dir.file("closed")), names{"mine.jpg"});
    EXPECT_EQ(names_in(dir.path()), (names{"closed", "read-only.jpg"}));
}

TEST_F(SafeOutput, UnknownFlagsAreRefused) {
    vxtest::message_capture messages;
    for (const unsigned flags : {8u, VX_OUTPUT_BACKUP | 16u, 0x80000000u}) {
        EXPECT_EQ(write_output(dir.file("out.jpg"), "x", VX_OK, flags), VX_ERR_OPEN);
        EXPECT_EQ(messages.take(),
                  "Error: Can't open file " + dir.file("out.jpg") + ": Invalid argument\n");
    }
    EXPECT_TRUE(names_in(dir.path()).empty());
}

TEST_F(SafeOutput, ARefusedRenameLeavesTheDestinationAsItWas) {
    vxtest::message_capture messages;
    const std::string path = put("out.jpg", "old");
    const file_state before = state_of(path);
    vx::output_testing::fail_next_rename(EXDEV);
    EXPECT_EQ(write_output(path, "new"), VX_ERR_RENAME);
    EXPECT_EQ(messages.take(), "Error: Can't replace " + path + ": Invalid cross-device link\n");
    EXPECT_EQ(state_of(path), before);
    EXPECT_EQ(names_in(dir.path()), names{"out.jpg"});
}

// The finish is safe on a record that holds no output, and claims no
// success for it: nothing was written.
TEST_F(SafeOutput, FinishingWithoutAnOpenOutputDoesNothing) {
    vx_output zeroed{};
    EXPECT_EQ(vx_output_finish(&zeroed, VX_OK), VX_ERR_OPEN);
    EXPECT_EQ(vx_output_finish(&zeroed, VX_ERR_NO_EXIF), VX_ERR_NO_EXIF);
    vx_output out;
    ASSERT_EQ(vx_output_open(&out, dir.file("out.jpg").c_str(), IFT_JPEG, 0), VX_OK);
    EXPECT_EQ(vx_output_finish(&out, VX_OK), VX_OK);
    EXPECT_EQ(out.handle, nullptr);
    EXPECT_EQ(out.state, nullptr);
    EXPECT_EQ(vx_output_finish(&out, VX_OK), VX_ERR_OPEN); // a second time
    EXPECT_EQ(vxtest::read_file(dir.file("out.jpg")), soi);
}

// Each allocation failing in turn (the bookkeeping, tag "OU", then the
// handle, "FH"): reported, given back, and nothing made or changed.
TEST_F(SafeOutput, AllocationFailuresLeaveNothingBehind) {
    const std::string path = put("out.jpg", "old");
    const file_state before = state_of(path);
    const auto runs = vxtest::sweep_allocation_failures([&] {
        const int result = write_output(path, "new");
        if (result != VX_OK) {
            EXPECT_EQ(state_of(path), before);
            EXPECT_EQ(names_in(dir.path()), names{"out.jpg"});
        }
        return result;
    });
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].result, VX_ERR_OPEN);
    EXPECT_NE(runs[0].err.find("Can't allocate memory: Type=OU"), std::string::npos) << runs[0].err;
    EXPECT_NE(runs[0].err.find("Error: Can't open file " + path + ": Cannot allocate memory\n"),
              std::string::npos)
        << runs[0].err;
    EXPECT_EQ(runs[1].result, VX_ERR_OPEN);
    EXPECT_NE(runs[1].err.find("Type=FH"), std::string::npos) << runs[1].err;
    EXPECT_EQ(vxtest::read_file(path), soi + "new");
}

// ---- the backup --------------------------------------------------------------

class OutputBackup : public SafeOutput {};

TEST_F(OutputBackup, TheReplacedFileIsKeptUnderItsBackupName) {
    const std::string path = put("photo.jpg", "old", 0640);
    const file_state before = state_of(path);
    EXPECT_EQ(write_output(path, "new", VX_OK, VX_OUTPUT_BACKUP), VX_OK);
    EXPECT_EQ(state_of(dir.file("photo_bak.jpg")), before); // the very file, as a second link
    EXPECT_EQ(vxtest::read_file(path), soi + "new");
    EXPECT_EQ(names_in(dir.path()), (names{"photo.jpg", "photo_bak.jpg"}));
}

// A taken name is never overwritten: the next numbered one is claimed.
TEST_F(OutputBackup, ATakenBackupNameIsLeftAloneForTheNextFreeOne) {
    const std::string path = put("photo.jpg", "old");
    put("photo_bak.jpg", "an older backup");
    put("photo_bak(1).jpg", "older still");
    const file_state taken = state_of(dir.file("photo_bak.jpg"));
    EXPECT_EQ(write_output(path, "new", VX_OK, VX_OUTPUT_BACKUP), VX_OK);
    EXPECT_EQ(state_of(dir.file("photo_bak.jpg")), taken);
    EXPECT_EQ(vxtest::read_file(dir.file("photo_bak(2).jpg")), "old");
    EXPECT_EQ(vxtest::read_file(path), soi + "new");
}

// The suffix and the number go into the file's own name, not into a
// directory's; a new file has nothing to keep.
TEST_F(OutputBackup, TheNameIsTheFilesOwnAndANewFileHasNone) {
    ASSERT_EQ(mkdir(dir.file("dir.d").c_str(), 0755), 0);
    const std::string path = put("dir.d/notes", "old");
    EXPECT_EQ(write_output(path, "new", VX_OK, VX_OUTPUT_BACKUP), VX_OK);
    EXPECT_EQ(names_in(dir.file("dir.d")), (names{"notes", "notes_bak"}));
    EXPECT_EQ(write_output(dir.file("dir.d/fresh.jpg"), "new", VX_OK, VX_OUTPUT_BACKUP), VX_OK);
    EXPECT_EQ(names_in(dir.file("dir.d")), (names{"fresh.jpg", "notes", "notes_bak"}));
}

// On a file system without hard links the backup is a copy, made
// exclusively and with the file's permissions.
TEST_F(OutputBackup, WithoutHardLinksTheBackupIsACopy) {
    const std::string path = put("photo.jpg", std::string(300000, 'o'), 0604);
    put("photo_bak.jpg", "taken");
    const file_state before = state_of(path);
    vx::output_testing::fail_links(EPERM);
    EXPECT_EQ(write_output(path, "new", VX_OK, VX_OUTPUT_BACKUP), VX_OK);
    const file_state backup = state_of(dir.file("photo_bak(1).jpg"));
    EXPECT_EQ(backup.content, before.content);
    EXPECT_EQ(backup.mode, before.mode);
    EXPECT_NE(backup.inode, before.inode);
    EXPECT_EQ(vxtest::read_file(dir.file("photo_bak.jpg")), "taken");
    EXPECT_EQ(vxtest::read_file(path), soi + "new");
}

// Where the system has no exclusive rename, the copy takes the first name
// found free just before a plain rename; a taken name is still left alone.
TEST_F(OutputBackup, WithoutExclusiveRenamesTheCopyTakesANameCheckedFree) {
    const std::string path = put("photo.jpg", "old", 0604);
    put("photo_bak.jpg", "taken");
    vx::output_testing::fail_links(EPERM);
    vx::output_testing::fail_exclusive_renames(EINVAL);
    EXPECT_EQ(write_output(path, "new", VX_OK, VX_OUTPUT_BACKUP), VX_OK);
    EXPECT_EQ(vxtest::read_file(dir.file("photo_bak.jpg")), "taken");
    EXPECT_EQ(state_of(dir.file("photo_bak(1).jpg")).content, "old");
    EXPECT_EQ(state_of(dir.file("photo_bak(1).jpg")).mode, S_IFREG | 0604);
    EXPECT_EQ(vx_output_backup_name(nullptr), dir.file("photo_bak(1).jpg"));
    EXPECT_EQ(vxtest::read_file(path), soi + "new");
}

// The backup's name is told after the finish that made it, in the directory
// of the file a link led to, until the next output is opened or finished;
// an open output has none yet, nor a run that made none.
TEST_F(OutputBackup, TheBackupNameIsToldAfterTheFinish) {
    ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
    put("sub/photo.jpg", "old");
    ASSERT_EQ(symlink("sub/photo.jpg", dir.file("link.jpg").c_str()), 0);
    vx_output out;
    ASSERT_EQ(vx_output_open(&out, dir.file("link.jpg").c_str(), IFT_JPEG, VX_OUTPUT_BACKUP),
              VX_OK);
    EXPECT_EQ(vx_output_backup_name(&out), nullptr);
    EXPECT_EQ(vx_output_finish(&out, VX_OK), VX_OK);
    const std::string backup = dir.file("sub/photo_bak.jpg");
    ASSERT_NE(vx_output_backup_name(&out), nullptr);
    EXPECT_EQ(vx_output_backup_name(&out), backup);
    EXPECT_EQ(vx_output_backup_name(nullptr), backup);
    EXPECT_EQ(vxtest::read_file(backup), "old");

    ASSERT_EQ(vx_output_open(&out, dir.file("new.jpg").c_str(), IFT_JPEG, VX_OUTPUT_BACKUP), VX_OK);
    EXPECT_EQ(vx_output_backup_name(nullptr), nullptr); // forgotten at the open
    EXPECT_EQ(vx_output_finish(&out, VX_OK), VX_OK);
    EXPECT_EQ(vx_output_backup_name(nullptr), nullptr); // a new file: nothing kept
    EXPECT_EQ(write_output(dir.file("link.jpg"), "newer", VX_ERR_NO_EXIF, VX_OUTPUT_BACKUP),
              VX_ERR_NO_EXIF);
    EXPECT_EQ(vx_output_backup_name(nullptr), nullptr);
}

// When no backup can be made, nothing is replaced: the run fails with the
// destination, the taken names and the directory as they were.
TEST_F(OutputBackup, NoBackupNoReplacement) {
    vxtest::message_capture messages;
    const std::string path = put("photo.jpg", "old");
    const file_state before = state_of(path);
    put("photo_bak.jpg", "taken");
    for (int n = 1; n <= 99; ++n)
        put("photo_bak(" + std::to_string(n) + ").jpg", "taken");
    const names all_taken = names_in(dir.path());
    struct impossible {
        const char *name;
        int link_error; // 0: links work
        std::string reason;
    };
    for (const impossible &c :
         {impossible{"every name taken", 0, "File exists"},
          impossible{"links refused", EACCES, "Permission denied"},
          impossible{"no hard links, every name taken", EPERM, "File exists"}}) {
        SCOPED_TRACE(c.name);
        vx::output_testing::fail_links(c.link_error);
        EXPECT_EQ(write_output(path, "new", VX_OK, VX_OUTPUT_BACKUP), VX_ERR_CREATE);
        EXPECT_EQ(messages.take(),
                  "Error: Can't keep a backup of " + path + ": " + c.reason + "\n");
        EXPECT_EQ(state_of(path), before);
        EXPECT_EQ(names_in(dir.path()), all_taken);
        EXPECT_EQ(vxtest::read_file(dir.file("photo_bak(99).jpg")), "taken");
    }
}

// A backup whose own name would pass NAME_MAX characters is refused, not cut
// to another name: when the output is opened, or, for a numbered name needed
// because the shorter one is taken, at the finish. Either way nothing is
// replaced. The directories in front of the name do not count: a path far
// longer than 99 characters keeps its backup (the exact limits are in
// output_limits_test.cpp).
TEST_F(OutputBackup, ANameTooLongIsRefused) {
    vxtest::message_capture messages;
    struct too_long {
        std::size_t own_length; // the backup's has 4 characters more, a number 3 more
        bool suffixed_name_taken;
    };
    for (const too_long &c : {too_long{NAME_MAX - 3, false}, too_long{NAME_MAX - 6, true}}) {
        SCOPED_TRACE(c.own_length);
        const std::string own(c.own_length - 4, 'n');
        const std::string path = put(own + ".jpg", "old");
        if (c.suffixed_name_taken) put(own + "_bak.jpg", "taken");
        const names names_before = names_in(dir.path());
        EXPECT_EQ(write_output(path, "new", VX_OK, VX_OUTPUT_BACKUP), VX_ERR_CREATE);
        EXPECT_EQ(messages.take(),
                  "Error: Can't keep a backup of " + path + ": File name too long\n");
        EXPECT_EQ(vxtest::read_file(path), "old");
        EXPECT_EQ(names_in(dir.path()), names_before);
        EXPECT_EQ(write_output(path, "new"), VX_OK); // without the flag, a file like any
    }
    const std::string deep = dir.file(std::string(150, 'd'));
    ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
    const std::string path = put(std::string(150, 'd') + "/photo.jpg", "old");
    EXPECT_EQ(write_output(path, "new", VX_OK, VX_OUTPUT_BACKUP), VX_OK);
    EXPECT_EQ(vxtest::read_file(deep + "/photo_bak.jpg"), "old");
    EXPECT_EQ(messages.take(), "");
}

// When the rename fails after the backup was made, the backup goes again
// (the old file still has its own name), whether link or copy.
TEST_F(OutputBackup, ARefusedRenameTakesTheBackupBack) {
    vxtest::message_capture messages;
    const std::string path = put("photo.jpg", "old");
    const file_state before = state_of(path);
    for (const int link_error : {0, EPERM}) {
        SCOPED_TRACE(link_error == 0 ? "linked" : "copied");
        vx::output_testing::fail_links(link_error);
        vx::output_testing::fail_next_rename(EIO);
        EXPECT_EQ(write_output(path, "new", VX_OK, VX_OUTPUT_BACKUP), VX_ERR_RENAME);
        EXPECT_EQ(messages.take(), "Error: Can't replace " + path + ": Input/output error\n");
        EXPECT_EQ(state_of(path), before);
        EXPECT_EQ(names_in(dir.path()), names{"photo.jpg"});
    }
}

// A run that fails makes no backup either.
TEST_F(OutputBackup, AFailedRunMakesNoBackup) {
    const std::string path = put("photo.jpg", "old");
    EXPECT_EQ(write_output(path, "new", VX_ERR_WRITE, VX_OUTPUT_BACKUP), VX_ERR_WRITE);
    EXPECT_EQ(names_in(dir.path()), names{"photo.jpg"});
}

} // namespace
