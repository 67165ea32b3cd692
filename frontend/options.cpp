/*
 * Turns the command line into help and version requests and prints the two texts that answer them.
 * Parsing starts the global settings first, then records flags in the caller's struct without
 * printing either text, so the caller decides which one to show.
 */
#include "frontend/options.hpp"

#include <cstdio>
#include <unistd.h>

#include <vantix/settings.h>

namespace quorbin {

namespace {

constexpr char switch_char = '-';
constexpr const char *program_version = "V2.7.4";
constexpr const char *program_date = "29-November-2006";
constexpr const char *frontend_revision = "$Revision: 1.28 $";

// Revision identifiers are shown without their "$Revision: " prefix.
constexpr int revision_prefix_length = 11;

constexpr const char *rights_notice_owner = "Copyright (C) 2006-2026 the vantix developers.";
constexpr const char *rights_notice_terms = " Free software: use, study, share and improve it.";
constexpr const char *web_address = "https://vantix.example.org/";
constexpr const char *mail_address = "support@vantix.example.org";

} // namespace

int parse_options(int argc, char **argv, requests &out) {
    // Must precede the option loop, which may then switch debugging on through -d. Only the first
    // character of argv[0] counts: "./dump" starts with '.', so it passes 0.
    init_global_options(argv[0] != nullptr && argv[0][0] == 'd' ? 1 : 0);
    out = requests{};
    if (argc == 1) {
        out.version = true;
        return 0;
    }

    bool erroneous = false;
    for (int option; (option = getopt(argc, argv, "dhv")) != -1;) {
        switch (option) {
        case 'd':
            global_options.debug = 1;
            break;
        case 'h':
            out.help = true;
            break;
        case 'v':
            out.version = true;
            break;
        default: // getopt has printed its own diagnostic
            // Parsing goes on, so "-z -h" still sets help although the result is -1.
            erroneous = true;
            break;
        }
    }
    if (erroneous) return -1;
    // -d alone requests no text and therefore also yields -1.
    return out.help || out.version ? 0 : -1;
}

void print_version() {
    std::printf("\nquorbin %s - %s\n\n", program_version, program_date);
    std::printf("For usage information enter 'quorbin %ch'\n\n", switch_char);
    std::printf("%s%s", rights_notice_owner, rights_notice_terms);
    std::printf("\n\n");
    std::printf("Web  : %s\n", web_address);
    std::printf("Email: %s\n\n", mail_address);
    // Skipping 11 characters turns "$Revision: 1.28 $" into "1.28 $"; vantix_revision must carry a
    // prefix of the same length. The two literals are already cut.
    std::printf("Build Ref : M%sB%sU%sL%s\n", frontend_revision + revision_prefix_length, "0.000 $",
                vantix_revision + revision_prefix_length, "1.20 $");
}

void print_usage() {
    std::printf("\nNAME\n\n");
    std::printf("   quorbin - show the version and usage of the vantix metadata library\n");
    std::printf("\nSYNOPSIS\n\n");
    std::printf("   quorbin [%ch|v]\n", switch_char);
    std::printf("\nOPTIONS\n");
    std::printf("   %ch       Display usage information.\n", switch_char);
    std::printf("   %cv       Display program version information\n", switch_char);
    std::printf("\n");
}

} // namespace quorbin
