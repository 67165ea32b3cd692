// Runs part of a test in a forked child process, for what the test process
// must not take on itself: a file-size limit, another user's identity.
//
//   const int result = vxtest::run_in_child([&] {
//       vxtest::limit_file_size(1024);
//       return vx_copy_exif(source, destination, 0);
//   });
#pragma once

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vxtest {

// What `body` returned (0 to 255: the error codes fit), or -1 when the child
// did not end normally. The child shares the test's standard streams, so a
// capture of stderr sees what it prints; a message_capture of the test would
// collect the child's messages in the child's own memory, out of sight.
inline int run_in_child(const std::function<int()> &body) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int result = body();
        std::fflush(nullptr);
        _exit(result & 0xFF);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What a child returned, and what it printed on stderr meanwhile.
struct child_outcome {
    int result;
    std::string err;
};

inline child_outcome run_in_child_capturing(const std::function<int()> &body) {
    testing::internal::CaptureStderr();
    const int result = run_in_child(body);
    return {result, testing::internal::GetCapturedStderr()};
}

// In a child: writes past `bytes` fail with EFBIG instead of ending the
// process with SIGXFSZ.
inline void limit_file_size(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
}

// The user and group "nobody" stands for: someone whose permissions the
// system checks (root's it does not).
inline constexpr uid_t nobody = 65534;

// In a child of a test running as root: goes on as `nobody`, without
// supplementary groups. Without root, the child stays who it is. False
// when the change failed.
inline bool become_an_ordinary_user() {
    if (geteuid() != 0) return true;
    return setgroups(0, nullptr) == 0 && setgid(nobody) == 0 && setuid(nobody) == 0;
}

} // namespace vxtest
