/*
 * Runs a child with its standard streams redirected to three temporary files, waits for it, then
 * reads back what it wrote. With files instead of pipes the child can write a lot before the
 * parent reads, without either waiting for the other. Arguments and environment are held as
 * strings and handed to posix_spawn as null-terminated pointer arrays.
 */
#include "support/subprocess.hpp"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace vxtest {

namespace {

// A temporary file, removed when the object goes.
struct temp_file {
    std::string path;
    int fd = -1;
    temp_file() {
        char pattern[] = "/tmp/vantix-test-XXXXXX";
        fd = mkstemp(pattern);
        if (fd < 0) throw std::runtime_error("mkstemp failed");
        path = pattern;
    }
    ~temp_file() {
        close(fd);
        unlink(path.c_str());
    }
    temp_file(const temp_file &) = delete;
    temp_file &operator=(const temp_file &) = delete;

    std::string contents() const {
        std::string text;
        char chunk[4096];
        // The child's copy of the descriptor shares its offset with this one, so after the child
        // has written, reading would begin at the end without this rewind.
        lseek(fd, 0, SEEK_SET);
        for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;)
            text.append(chunk, n);
        return text;
    }
};

std::vector<std::string> child_environment(const environment_changes &changes) {
    std::vector<std::string> result;
    for (char **entry = environ; *entry != nullptr; ++entry) {
        std::string item = *entry;
        std::string name = item.substr(0, item.find('='));
        // With changes {A: "1", B: nullopt}, an inherited A and B are both dropped here, and the
        // loop below adds back only "A=1".
        if (changes.count(name) == 0) result.push_back(item);
    }
    for (const auto &[name, value] : changes) {
        if (value) result.push_back(name + "=" + *value);
    }
    return result;
}

// The result points into `texts`, which must outlive it and stay unchanged; the null at the end
// marks where the array stops.
std::vector<char *> pointers(std::vector<std::string> &texts) {
    std::vector<char *> result;
    for (auto &text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

} // namespace

process_result run_process(const std::string &path, const std::vector<std::string> &argv,
                           const environment_changes &environment, const std::string &input) {
    temp_file in, out, err;
    if (write(in.fd, input.data(), input.size()) != static_cast<ssize_t>(input.size()))
        throw std::runtime_error("cannot write child input");
    // Otherwise the child would start at the end of its input and read nothing.
    lseek(in.fd, 0, SEEK_SET);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.fd, 0);
    posix_spawn_file_actions_adddup2(&actions, out.fd, 1);
    posix_spawn_file_actions_adddup2(&actions, err.fd, 2);

    std::vector<std::string> arguments = argv;
    std::vector<std::string> variables = child_environment(environment);
    auto argument_pointers = pointers(arguments);
    auto variable_pointers = pointers(variables);

    std::fflush(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, path.c_str(), &actions, nullptr,
                                    argument_pointers.data(), variable_pointers.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + path);

    int wait_status = 0;
    // Has to come before contents(), since the output is complete only once the child has ended.
    waitpid(child, &wait_status, 0);
    process_result result;
    result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    result.out = out.contents();
    result.err = err.contents();
    return result;
}

} // namespace vxtest
