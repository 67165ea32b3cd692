// Each step of a safe output failing in turn (the start marker, the
// permissions of a new file, the syncs, the renames, a backup copy's writes),
// and a rename that took effect while reported as failed: every failure
// leaves the destination as it was and nothing behind, and names the file.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

#include <sys/stat.h>

#include <vantix/errors.h>
#include <vantix/image_types.h>
#include <vantix/vx_output.h>

#include "output_fixture.hpp"
#include "support/allocation_sweep.hpp"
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
namespace hooks = vx::output_testing;

class OutputSteps : public vxtest::output_test {};

// A step that fails after the run wrote everything, with and without a
// backup (as a link, or as a copy where links fail with EPERM).
struct failing_step {
    const char *name;
    unsigned flags;
    int link_error;            // 0: links work
    std::function<void()> arm; // makes the step fail
    int result;
    std::string message; // after "Error: ", the path then ": " and the reason
};

TEST_F(OutputSteps, AFailingStepLeavesTheDestinationAndNothingElse) {
    const std::string path = put("photo.jpg", std::string(40000, 'o'), 0640);
    const file_state before = state_of(path);
    const std::string eio = ": Input/output error\n";
    const std::string write = "Error: Can't write to file " + path + eio;
    const std::string backup = "Error: Can't keep a backup of " + path + eio;
    const std::string replace = "Error: Can't replace " + path + eio;
    const auto fail_file_sync = [] { hooks::fail_syncs(EIO, 0); };
    const failing_step steps[] = {
        {"output's sync", 0, 0, fail_file_sync, VX_ERR_WRITE, write},
        {"output's sync, with a backup", VX_OUTPUT_BACKUP, EPERM, fail_file_sync, VX_ERR_WRITE,
         write},
        {"backup copy's sync", VX_OUTPUT_BACKUP, EPERM, [] { hooks::fail_syncs(EIO, 0, 1); },
         VX_ERR_CREATE, backup},
        {"directory sync after the link", VX_OUTPUT_BACKUP, 0, [] { hooks::fail_syncs(0, EIO); },
         VX_ERR_CREATE, backup},
        {"directory sync after the copy", VX_OUTPUT_BACKUP, EPERM,
         [] { hooks::fail_syncs(0, EIO); }, VX_ERR_CREATE, backup},
        {"link", VX_OUTPUT_BACKUP, EIO, [] {}, VX_ERR_CREATE, backup},
        {"exclusive rename of the copy", VX_OUTPUT_BACKUP, EPERM,
         [] { hooks::fail_exclusive_renames(EIO); }, VX_ERR_CREATE, backup},
        {"rename over the destination", 0, 0, [] { hooks::fail_next_rename(EIO); }, VX_ERR_RENAME,
         replace},
        {"rename after the link", VX_OUTPUT_BACKUP, 0, [] { hooks::fail_next_rename(EIO); },
         VX_ERR_RENAME, replace},
        {"rename after the copy", VX_OUTPUT_BACKUP, EPERM, [] { hooks::fail_next_rename(EIO); },
         VX_ERR_RENAME, replace},
        {"permissions of the temporary file", 0, 0, [] { hooks::fail_modes(EIO); }, VX_ERR_OPEN,
         "Error: Can't open file " + path + eio},
    };
    vxtest::message_capture messages;
    for (const failing_step &step : steps) {
        SCOPED_TRACE(step.name);
        const vxtest::nothing_left run(dir.path());
        hooks::fail_links(step.link_error);
        step.arm();
        EXPECT_EQ(write_output(path, "new", VX_OK, step.flags), step.result);
        EXPECT_EQ(messages.take(), step.message);
        EXPECT_EQ(vx_output_backup_name(nullptr), nullptr);
        EXPECT_EQ(state_of(path), before);
        EXPECT_EQ(names_in(dir.path()), names{"photo.jpg"});
        run.expect_none();
        disarm_hooks();
    }
}

// A rename reported as failed that put the new file in place all the same
// (a network file system that lost the reply) is a success: the destination
// is the temporary file itself. A backup made before it stays.
TEST_F(OutputSteps, ARenameThatTookEffectIsASuccess) {
    vxtest::message_capture messages;
    const std::string path = put("photo.jpg", "old");
    for (const int link_error : {0, EPERM}) {
        SCOPED_TRACE(link_error);
        hooks::fail_links(link_error);
        hooks::fail_next_rename_after_it(EIO);
        EXPECT_EQ(write_output(path, "new", VX_OK, VX_OUTPUT_BACKUP), VX_OK);
        EXPECT_EQ(messages.take(), "");
        EXPECT_EQ(vxtest::read_file(path), soi + "new");
        EXPECT_EQ(vxtest::read_file(dir.file("photo_bak.jpg")), "old");
        ASSERT_NE(vx_output_backup_name(nullptr), nullptr);
        EXPECT_EQ(vx_output_backup_name(nullptr), dir.file("photo_bak.jpg"));
        ASSERT_EQ(unlink(dir.file("photo_bak.jpg").c_str()), 0);
        vxtest::write_file(path, "old");
    }
}

// The start marker refused (a file-size limit of one byte) is told naming
// the file, and the temporary file goes. The child checks the message
// itself: the limit would cut a captured stderr too.
TEST_F(OutputSteps, ARefusedStartMarkerNamesTheFileAndRemovesTheTemporaryFile) {
    const std::string path = put("photo.jpg", "old");
    const file_state before = state_of(path);
    for (const std::string &destination : {path, dir.file("new.jpg")}) {
        SCOPED_TRACE(destination);
        const int result = vxtest::run_in_child([&] {
            vxtest::message_capture messages;
            vxtest::limit_file_size(1);
            const int written = write_output(destination, "new");
            const bool told = messages.take() ==
                              "Error: Can't write to file " + destination + ": File too large\n";
            return told ? written : 99;
        });
        EXPECT_EQ(result, VX_ERR_WRITE);
        EXPECT_EQ(state_of(path), before);
        EXPECT_EQ(names_in(dir.path()), names{"photo.jpg"});
    }
}

// A backup copy that can't be written whole (a file-size limit below the
// file's size) is removed; nothing is replaced.
TEST_F(OutputSteps, ABackupCopyThatCantBeWrittenIsRemoved) {
    const std::string path = put("photo.jpg", std::string(100000, 'o'));
    const file_state before = state_of(path);
    const auto [result, err] = vxtest::run_in_child_capturing([&] {
        vxtest::limit_file_size(50000);
        hooks::fail_links(EPERM);
        return write_output(path, "new", VX_OK, VX_OUTPUT_BACKUP);
    });
    EXPECT_EQ(result, VX_ERR_CREATE);
    EXPECT_EQ(err, "Error: Can't keep a backup of " + path + ": File too large\n");
    EXPECT_EQ(state_of(path), before);
    EXPECT_EQ(names_in(dir.path()), names{"photo.jpg"});
}

// Each allocation failing in turn with a backup copy: the bookkeeping (OU),
// the output's handle (FH), the copy's handle (FH).
TEST_F(OutputSteps, AllocationFailuresDuringABackupCopyLeaveNothingBehind) {
    const std::string path = put("photo.jpg", "old");
    const file_state before = state_of(path);
    hooks::fail_links(EPERM);
    const auto runs = vxtest::sweep_allocation_failures([&] {
        const int result = write_output(path, "new", VX_OK, VX_OUTPUT_BACKUP);
        if (result != VX_OK) {
            EXPECT_EQ(state_of(path), before);
            EXPECT_EQ(names_in(dir.path()), names{"photo.jpg"});
        }
        return result;
    });
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[2].result, VX_ERR_CREATE);
    EXPECT_NE(runs[2].err.find("Type=FH"), std::string::npos) << runs[2].err;
    EXPECT_NE(runs[2].err.find("Error: Can't keep a backup of " + path), std::string::npos)
        << runs[2].err;
    EXPECT_EQ(vxtest::read_file(dir.file("photo_bak.jpg")), "old");
    EXPECT_EQ(vxtest::read_file(path), soi + "new");
}

} // namespace
