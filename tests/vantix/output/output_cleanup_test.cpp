// What a stopped run leaves: vx_output_cleanup removes the temporary files of
// the outputs open at that moment (from a signal handler too), and a process
// killed during a backup copy leaves temporary files, never a cut backup
// under a backup name.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <vantix/errors.h>
#include <vantix/fileops.h>
#include <vantix/image_types.h>
#include <vantix/vx_output.h>

#include "output_fixture.hpp"
#include "support/file_state.hpp"
#include "support/message_capture.hpp"
#include "vantix/output/output_testing.hpp"

namespace {

using vxtest::file_state;
using vxtest::names;
using vxtest::names_in;
using vxtest::soi;
using vxtest::state_of;
using vxtest::temporary_files;
using vxtest::write_output;

class OutputCleanup : public vxtest::output_test {
  protected:
    void remove_temporary_files() const {
        for (const std::string &name : temporary_files(dir.path()))
            std::filesystem::remove(dir.file(name));
    }
};

// The typical handler: removes the temporary files, then ends the process
// by the signal's default action.
extern "C" void clean_up_and_end(int signal_number) {
    vx_output_cleanup();
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigaction(signal_number, &default_action, nullptr);
    raise(signal_number); // delivered when the handler returns
}

void handle(int signal_number) {
    struct sigaction action {};
    action.sa_handler = clean_up_and_end;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
}

// How a child ended: the signal that ended it, or -1.
int ending_signal(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFSIGNALED(status)) return -1;
    return WTERMSIG(status);
}

TEST_F(OutputCleanup, RemovesTheTemporaryFilesOfTheOpenOutputsOnly) {
    vxtest::message_capture messages;
    const std::string path = put("photo.jpg", "old");
    const file_state before = state_of(path);
    EXPECT_EQ(vx_output_cleanup(), 0); // nothing open
    vx_output replacing{}, making{};
    ASSERT_EQ(vx_output_open(&replacing, path.c_str(), IFT_JPEG, VX_OUTPUT_BACKUP), VX_OK);
    ASSERT_EQ(vx_output_open(&making, dir.file("new.jpg").c_str(), IFT_JPEG, 0), VX_OK);
    ASSERT_EQ(temporary_files(dir.path()).size(), 2u);
    EXPECT_EQ(vx_output_cleanup(), 2);
    EXPECT_EQ(vx_output_cleanup(), 0); // removed once
    EXPECT_EQ(names_in(dir.path()), names{"photo.jpg"});
    // The outputs stay open; finishing them fails and replaces nothing.
    EXPECT_EQ(vx_output_finish(&replacing, VX_OK), VX_ERR_RENAME);
    EXPECT_EQ(vx_output_finish(&making, VX_OK), VX_ERR_RENAME);
    EXPECT_EQ(messages.take(), "Error: Can't replace " + path +
                                   ": No such file or directory\nError: Can't replace " +
                                   dir.file("new.jpg") + ": No such file or directory\n");
    EXPECT_EQ(state_of(path), before);
    EXPECT_EQ(names_in(dir.path()), names{"photo.jpg"});
    // Finished outputs are forgotten: a later call removes nothing.
    EXPECT_EQ(write_output(path, "new"), VX_OK);
    EXPECT_EQ(vx_output_cleanup(), 0);
    EXPECT_EQ(vxtest::read_file(path), soi + "new");
}

// A child opened an output, wrote part of it and waits; the signal sent to
// it runs a handler that calls vx_output_cleanup, then ends it.
TEST_F(OutputCleanup, ASignalHandlerLeavesNoTemporaryFile) {
    const std::string path = put("photo.jpg", std::string(5000, 'o'));
    const file_state before = state_of(path);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        SCOPED_TRACE(signal_number);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(ready[0]);
            handle(signal_number);
            vx_output out{};
            if (vx_output_open(&out, path.c_str(), IFT_JPEG, 0) != VX_OK) _exit(1);
            const std::string part(100000, 'n');
            if (mfwrite(part.data(), 1, part.size(), out.handle) != part.size()) _exit(2);
            if (write(ready[1], "r", 1) != 1) _exit(3);
            for (;;)
                pause();
        }
        close(ready[1]);
        char said = 0;
        EXPECT_EQ(read(ready[0], &said, 1), 1);
        close(ready[0]);
        EXPECT_EQ(temporary_files(dir.path()).size(), 1u); // written, not yet removed
        kill(pid, signal_number);
        EXPECT_EQ(ending_signal(pid), signal_number);
        EXPECT_EQ(state_of(path), before);
        EXPECT_EQ(names_in(dir.path()), names{"photo.jpg"});
    }
}

// A signal during a backup copy (raised by the child itself after the copy's
// second write): the handler removes the output's temporary file and the
// unfinished copy; no backup name is taken.
TEST_F(OutputCleanup, ASignalDuringABackupCopyRemovesTheCopyToo) {
    const std::string path = put("photo.jpg", std::string(100000, 'o'));
    const file_state before = state_of(path);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        handle(SIGTERM);
        vx::output_testing::fail_links(EPERM);
        vx::output_testing::after_copy_writes([](unsigned written) {
            if (written == 2) raise(SIGTERM);
        });
        write_output(path, "new", VX_OK, VX_OUTPUT_BACKUP);
        _exit(1); // not reached
    }
    EXPECT_EQ(ending_signal(pid), SIGTERM);
    EXPECT_EQ(state_of(path), before);
    EXPECT_EQ(names_in(dir.path()), names{"photo.jpg"});
}

// Killed outright during a backup copy (after its 1st, 3rd, 7th and last
// write), a run leaves its temporary files but never a part of a copy under
// a backup name: the next run's backup takes the first name.
TEST_F(OutputCleanup, AKillDuringABackupCopyLeavesNoBackupName) {
    const std::string old(100000, 'o'); // 7 writes of at most 16384 bytes
    const std::string path = put("photo.jpg", old);
    const file_state before = state_of(path);
    for (const unsigned writes : {1u, 3u, 7u}) {
        SCOPED_TRACE(writes);
        static unsigned kill_after;
        kill_after = writes;
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            vx::output_testing::fail_links(EPERM);
            vx::output_testing::after_copy_writes([](unsigned written) {
                if (written == kill_after) raise(SIGKILL);
            });
            write_output(path, "new", VX_OK, VX_OUTPUT_BACKUP);
            _exit(1); // not reached
        }
        EXPECT_EQ(ending_signal(pid), SIGKILL);
        EXPECT_EQ(state_of(path), before);
        EXPECT_EQ(temporary_files(dir.path()).size(), 2u); // the output's and the copy
        remove_temporary_files();
        EXPECT_EQ(names_in(dir.path()), names{"photo.jpg"});
    }
    vx::output_testing::fail_links(EPERM);
    EXPECT_EQ(write_output(path, "new", VX_OK, VX_OUTPUT_BACKUP), VX_OK);
    EXPECT_EQ(vxtest::read_file(dir.file("photo_bak.jpg")), old);
    EXPECT_EQ(vxtest::read_file(path), soi + "new");
}

} // namespace
