// quorbin: prints the usage text or the version banner of the vantix tools.
#include <cstdlib>

#include "frontend/options.hpp"

int main(int argc, char **argv) {
    quorbin::requests requests;
    quorbin::parse_options(argc, argv, requests);
    // The requests decide, not the result: an unknown option does not hide
    // a help or version request, and help wins over the version.
    if (requests.help) {
        quorbin::print_usage();
        std::exit(0);
    }
    if (requests.version) {
        quorbin::print_version();
        std::exit(0);
    }
    std::exit(1);
}
