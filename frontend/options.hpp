// quorbin's command line: what it asks for and the two texts it can print.
#pragma once

namespace quorbin {

// The requests read from the command line.
struct requests {
    bool help = false;
    bool version = false;
};

// Starts the settings (debug when the invocation name begins with 'd'),
// then reads -d, -h and -v into `out`. Returns 0 when help or the version
// was requested and the command line held no unknown option, else -1.
// No arguments at all is a version request.
int parse_options(int argc, char **argv, requests &out);

// The version banner, on stdout.
void print_version();

// The usage text, on stdout.
void print_usage();

} // namespace quorbin
