// Status queries on real files and directories in a temporary directory.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <vantix/file_status.h>
#include <vantix/settings.h>

#include "support/global_state.hpp"
#include "support/guarded_buffer.hpp"
#include "support/message_capture.hpp"
#include "support/scoped_cwd.hpp"
#include "support/temp_dir.hpp"

namespace {

// Fixture with a temporary directory that holds an empty file, a file of ten bytes and a
// subdirectory. The tests add what else they need, such as a socket or a locked directory, under
// the same root.
class FileStatus : public vxtest::fresh_settings {
  protected:
    void SetUp() override {
        fresh_settings::SetUp();
        // An ASSERT here stops the set-up early, so that no files are written to paths built from
        // an empty directory name.
        ASSERT_FALSE(dir.path().empty());
        vxtest::write_file(dir.file("empty"), "");
        vxtest::write_file(dir.file("ten"), "0123456789");
        ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
    }

    // Returns what path_kind reported and passes its result out through kind, so a test can check
    // both from one call. The capture lasts only as long as this function.
    static std::string kind_message(const std::string &path, int &kind) {
        vxtest::message_capture messages;
        kind = path_kind(path.c_str());
        return messages.text();
    }

    vxtest::temp_dir dir;
};

TEST_F(FileStatus, PathKindTellsDirectoriesFromOtherPaths) {
    EXPECT_EQ(path_kind(dir.file("sub").c_str()), 0);
    EXPECT_EQ(path_kind(dir.file("ten").c_str()), 1);
    EXPECT_EQ(path_kind("/dev/null"), 1); // a character device lacks the directory bit
    EXPECT_EQ(path_kind("./"), 0);        // queried like any other path
}

TEST_F(FileStatus, PathKindRecognisesDotAndDotDotByTheirTextAlone) {
    const std::string gone = dir.file("gone");
    ASSERT_EQ(mkdir(gone.c_str(), 0755), 0);
    // The process has to be inside the directory before it is removed; afterwards there is no path
    // left by which to enter it.
    vxtest::scoped_cwd in_gone(gone);
    ASSERT_TRUE(in_gone.changed()) << in_gone.why_not();
    ASSERT_EQ(rmdir(gone.c_str()), 0); // ".." of a removed directory can't be queried
    int dot = -1, dot_dot = -1;
    const std::string err = kind_message(".", dot) + kind_message("..", dot_dot);
    // Leaves the removed directory before the checks, so a failed one can't keep the process
    // there.
    in_gone.restore();
    EXPECT_EQ(dot, 2);
    EXPECT_EQ(dot_dot, 3);
    EXPECT_EQ(err, "");
}

// The file type bits of a socket, 0140000, include the directory bit 0040000. A test of that
// single bit therefore gives 0 for a socket, the same as for a directory.
TEST_F(FileStatus, PathKindOfASocketCountsAsDirectory) {
    const std::string path = dir.file("sock");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a short fixed array, so the length is checked before strcpy. The comparison is
    // strict to leave room for the terminator.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, path.c_str());
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // Binding is what creates the socket's entry in the file system; without it path_kind would
    // find nothing there.
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    EXPECT_EQ(path_kind(path.c_str()), 0);
    close(fd);
}

TEST_F(FileStatus, PathKindOfAMissingPathReportsAndReturnsFour) {
    const std::string missing = dir.file("missing");
    int kind = -1;
    EXPECT_EQ(kind_message(missing, kind),
              "Error: file " + missing + ": can't determine file type: " + std::strerror(ENOENT) +
                  "\n");
    EXPECT_EQ(kind, 4);
    // Quiet mode drops the message only; the result is still 4.
    global_options.quiet = 1;
    EXPECT_EQ(kind_message(missing, kind), "");
    EXPECT_EQ(kind, 4);
}

TEST_F(FileStatus, OnlyANonexistentPathIsFree) {
    EXPECT_EQ(file_exists(dir.file("missing").c_str()), 0);
    // A missing last part in an existing directory gives the same "no such file" error as one at
    // the top.
    EXPECT_EQ(file_exists(dir.file("sub/missing").c_str()), 0);
    EXPECT_EQ(file_exists(dir.file("ten").c_str()), 1);
    EXPECT_EQ(file_exists(dir.file("sub").c_str()), 1);
    // Failures other than "no such file" leave the path taken.
    EXPECT_EQ(file_exists(dir.file("ten/below").c_str()), 1);           // ENOTDIR
    EXPECT_EQ(file_exists(dir.file(std::string(300, 'n')).c_str()), 1); // ENAMETOOLONG
}

// Queries below a directory without search permission, from a process that
// can't search it: root searches any directory, so a root test process gives
// up its privileges in the child first.
void exit_with_locked_queries(const std::string &below_locked) {
    // The group is changed first, because once the user is no longer root the process may not
    // change its group. Status 2 separates a failure to give up privileges from a wrong answer,
    // which is 1.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::exit(2);
    const bool taken = file_exists(below_locked.c_str()) == 1;
    const bool no_size = file_size(below_locked.c_str()) == -1;
    std::exit(taken && no_size ? 0 : 1);
}

TEST_F(FileStatus, PathBelowADirectoryWithoutSearchPermissionIsTaken) {
    const std::string locked = dir.file("locked");
    // Mode 0 takes away search permission, so anything below the directory can't be examined.
    ASSERT_EQ(mkdir(locked.c_str(), 0), 0);
    // Runs in a child process, since privileges given up there can't be taken back and the
    // remaining tests need theirs.
    EXPECT_EXIT(exit_with_locked_queries(locked + "/x.jpg"), testing::ExitedWithCode(0), "");
    // Gives the permissions back so that the directory can be entered again when the temporary
    // tree is cleared.
    chmod(locked.c_str(), 0755);
}

TEST_F(FileStatus, FileSizeReadsTheStatusSize) {
    EXPECT_EQ(file_size(dir.file("ten").c_str()), 10);
    EXPECT_EQ(file_size(dir.file("empty").c_str()), 0);
    // A missing file has size 0, just like an empty one, so callers can't tell them apart by size.
    // Only other failures give -1.
    EXPECT_EQ(file_size(dir.file("missing").c_str()), 0);
    // Cleared first, so the ENOTDIR checked below must come from this call.
    errno = 0;
    EXPECT_EQ(file_size(dir.file("ten/below").c_str()), -1); // can't be examined
    EXPECT_EQ(errno, ENOTDIR);
}

TEST_F(FileStatus, CurrentDirFillsTheBufferOrGivesNoneWhenItDoesNotFit) {
    std::array<char, 256> buffer{};
    EXPECT_EQ(current_dir(buffer.data()), buffer.data());
    EXPECT_EQ(std::filesystem::path(buffer.data()), std::filesystem::current_path());

    std::string deep = dir.path();
    // Each level adds 41 characters, a slash and 40 letters, until the path has at least 300. From
    // a 20-character root that takes seven levels, 20 + 7 * 41 = 307, well beyond the 256 bytes
    // offered.
    while (deep.size() < 300) {
        deep += "/" + std::string(40, 'd');
        ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
    }
    vxtest::scoped_cwd in_deep(deep);
    ASSERT_TRUE(in_deep.changed()) << in_deep.why_not();
    // The buffer has the same 256 bytes as above, now with guards, to show that a path that
    // doesn't fit isn't written past the end.
    vxtest::guarded_buffer framed(256);
    char *result = current_dir(framed.data());
    in_deep.restore();
    EXPECT_EQ(result, nullptr);
    EXPECT_TRUE(framed.guards_intact());
}

// Runs stdout_is_chardev with standard output sent to path.
int chardev_with_stdout_on(const std::string &path) {
    // Empties the stdio buffer while descriptor 1 still leads to the old output; otherwise the
    // pending text would end up in the target.
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    std::FILE *target = std::fopen(path.c_str(), "w");
    dup2(fileno(target), STDOUT_FILENO);
    const int result = stdout_is_chardev();
    // Puts the saved descriptor back before anything else is printed, so the test's own output
    // goes where it did before.
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::fclose(target);
    return result;
}

// The mode holds the file type and the permission bits together. Compared as a whole with the bare
// character-device type it differs as soon as one permission bit is set, so both calls give 0.
TEST_F(FileStatus, StdoutIsChardevComparesTheWholeMode) {
    EXPECT_EQ(chardev_with_stdout_on(dir.file("out")), 0);
    // /dev/null is a character device, but with permission bits.
    EXPECT_EQ(chardev_with_stdout_on("/dev/null"), 0);
}

} // namespace
