// Runs a program as a child process and collects what it printed.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vxtest {

struct process_result {
    std::string out;
    std::string err;
    int status = -1; // exit status, or -1 when the child did not exit normally
};

// Environment changes for the child: a value sets the variable, nullopt
// removes it. Everything else is inherited.
using environment_changes = std::map<std::string, std::optional<std::string>>;

// Runs `path` with exactly `argv` (argv[0] included, as given).
process_result run_process(const std::string &path, const std::vector<std::string> &argv,
                           const environment_changes &environment = {},
                           const std::string &input = {});

} // namespace vxtest
