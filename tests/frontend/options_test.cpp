// The front end's reading of the command line, in process.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

#include <vantix/settings.h>

#include "frontend/options.hpp"
#include "support/global_state.hpp"

namespace {

// Keeps the return value beside the requests, since the two can disagree: -1 may come with help
// and version both set.
struct parsed {
    int result;
    quorbin::requests requests;
};

// Takes the words by value because argv needs writable char pointers, and these point into strings
// that live until the call returns. global_options is shared by all these tests, so it is cleared
// first.
parsed parse(std::vector<std::string> words) {
    vxtest::clear_global_options();
    optind = 0; // start getopt afresh for every command line
    opterr = 0;
    std::vector<char *> argv;
    for (auto &word : words)
        argv.push_back(word.data());
    // The null ends argv as in a real main; the count passed below comes from words and leaves it
    // out.
    argv.push_back(nullptr);
    parsed p{};
    p.result = quorbin::parse_options(static_cast<int>(words.size()), argv.data(), p.requests);
    return p;
}

TEST(ParseOptions, NoArgumentsRequestsTheVersionWithoutGetopt) {
    const auto p = parse({"quorbin"});
    EXPECT_EQ(p.result, 0);
    EXPECT_TRUE(p.requests.version);
    EXPECT_FALSE(p.requests.help);
    EXPECT_EQ(global_options.debug, 0);
}

TEST(ParseOptions, InvocationNameStartingWithDSetsDebugFromTheStart) {
    for (const char *name : {"dquorbin", "d", "debug-tool"}) {
        const auto p = parse({name});
        EXPECT_EQ(global_options.debug, 1) << name;
        EXPECT_EQ(p.result, 0);
    }
    parse({"dquorbin", "-d", "-v"}); // -d on top changes nothing
    EXPECT_EQ(global_options.debug, 1);
    parse({"Dquorbin"});
    EXPECT_EQ(global_options.debug, 0);
    parse({"./dquorbin"}); // the first character, unaltered, is '.'
    EXPECT_EQ(global_options.debug, 0);
}

TEST(ParseOptions, DebugOptionSetsDebugButRequestsNothing) {
    const auto p = parse({"quorbin", "-d"});
    EXPECT_EQ(p.result, -1);
    EXPECT_EQ(global_options.debug, 1);
    EXPECT_FALSE(p.requests.help || p.requests.version);
}

TEST(ParseOptions, UnknownOptionMakesTheResultNegativeButKeepsRequests) {
    const auto p = parse({"quorbin", "-v", "-x", "-h"});
    // An unknown letter does not stop the scan, so -h after -x still counts. The program's exit
    // status does not follow this -1: "-x -v" exits with 0.
    EXPECT_EQ(p.result, -1);
    EXPECT_TRUE(p.requests.help);
    EXPECT_TRUE(p.requests.version);
}

TEST(ParseOptions, StartsTheSettings) {
    parse({"quorbin", "-h"});
    EXPECT_EQ(global_options.quote_char, '"');
    EXPECT_EQ(global_options.cs_count, 4u);
}

} // namespace
