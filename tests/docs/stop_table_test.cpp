// The guide's table "Calls that can end the process" is complete. The
// library's sources are searched for every place that ends the process (a
// call of exit and its kin, or of a function known to stop); each place is
// mapped below to the public calls that reach it, and those calls must be the
// table's rows, each with the exit status of its stop. A new stop fails this
// test until it is mapped here and written into the guide.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path source_dir = VANTIX_SOURCE_DIR;

// The rooms of the library; frontend/ is the program, which may exit.
const std::vector<std::string> library_rooms = {"settings", "charset", "mfile", "vantix"};

// Functions (and the macro) that do nothing but stop: a call of one is a stop
// like a call of exit.
struct stop_function {
    const char *file;
    const char *function;
};
const std::vector<stop_function> stop_functions = {
    {"vantix/diag/diag.cpp", "assert_stop"},
    {"vantix/diag/diag.cpp", "internal_stop"},
    {"vantix/diag/diag.hpp", "VX_ASSERT"},
    {"vantix/files/file_lists.cpp", "stop"},
    {"vantix/fields/list_machine.cpp", "stop_unreachable_state"},
};

// Every function that stops under some condition, and the public calls
// through which a caller reaches that stop.
struct stop_site {
    const char *file;
    const char *function;
    std::set<std::string> calls;
    const char *unreachable = nullptr; // why no call reaches it, when none does
};
const std::vector<stop_site> stop_sites = {
    {"vantix/diag/alloc.cpp",
     "exif_mfree",
     {"exif_mfree", "mfclose", "close_file", "file_list_free"}},
    {"vantix/output/first_mark.cpp", "seek_to_first_mark", {"seek_to_first_mark"}},
    {"vantix/datetime/date_time_parse.cpp", "resolve_date_ambiguity", {"resolve_date_ambiguity"}},
    {"vantix/image/match_bytes.cpp", "match_bytes_here", {"match_bytes_here"}},
    {"vantix/files/file_lists.cpp", "file_list_add", {"file_list_add", "temp_file_add"}},
    {"vantix/fields/list_token.cpp", "at_end", {"next_list_token"}},
    {"vantix/fields/list_item.cpp",
     "at_end",
     {},
     "next_list_item sets list_state to LS_START itself and moves it only among LS_START, "
     "LS_VALUE and LS_QUOTED"},
};

// One place in the sources that stops: the file, the function (or macro)
// around it, and the name it calls.
struct found_stop {
    std::string file;
    std::string function;
    std::string callee;
    int status; // the exit status it ends with
};

// A line without its // comment (a "//" inside a string ends nothing).
std::string code_of(const std::string &line) {
    bool in_string = false;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        if (line[i] == '"' && (i == 0 || line[i - 1] != '\\')) in_string = !in_string;
        if (!in_string && line[i] == '/' && line[i + 1] == '/') return line.substr(0, i);
    }
    return line;
}

// The name a line at column 0 begins a function or macro with ("" when it
// begins none): the identifier before its first '(' once attributes are
// dropped.
std::string function_begun(const std::string &line) {
    if (line.empty() || std::isspace(static_cast<unsigned char>(line[0])) || line[0] == '}' ||
        line[0] == '/' || line[0] == '*')
        return "";
    if (line[0] == '#' && line.rfind("#define ", 0) != 0) return "";
    static const std::regex attributes(R"(\[\[[^\]]*\]\])");
    static const std::regex name(R"(([A-Za-z_][A-Za-z_0-9]*)\s*\()");
    const std::string plain = std::regex_replace(line, attributes, "");
    std::smatch match;
    return std::regex_search(plain, match, name) ? match[1].str() : "";
}

// The exit status of exit(N) as the system reports it.
int status_of_argument(const std::string &argument) {
    return std::stoi(argument) & 0xFF;
}

// A call of the named function.
const std::regex &call_pattern(const std::string &name) {
    static std::map<std::string, std::regex> patterns;
    auto [at, added] = patterns.try_emplace(name);
    if (added) at->second = std::regex("\\b" + name + "\\s*\\(");
    return at->second;
}

class library_sources {
  public:
    library_sources() {
        for (const std::string &room : library_rooms)
            for (const auto &entry : fs::recursive_directory_iterator(source_dir / room)) {
                const std::string extension = entry.path().extension().string();
                if (extension == ".cpp" || extension == ".hpp")
                    files[fs::relative(entry.path(), source_dir).generic_string()] =
                        vxtest::read_file(entry.path().string());
            }
    }

    // Every place that calls exit and its kin, or one of `stoppers` (name ->
    // exit status); a function's own first line is not a call of it.
    std::vector<found_stop> calls_of(const std::map<std::string, int> &stoppers) const {
        static const std::regex primitive(
            R"(\b(?:exit|_exit|_Exit|quick_exit|abort|terminate)\s*\(\s*(-?[0-9]*))");
        std::vector<found_stop> found;
        for (const auto &[file, text] : files) {
            std::istringstream lines(text);
            std::string line, function;
            while (std::getline(lines, line)) {
                const std::string code = code_of(line);
                const std::string begun = function_begun(code);
                if (!begun.empty()) function = begun;
                std::smatch match;
                // The regular expressions only where their names occur.
                const bool may_stop = code.find("xit") != std::string::npos || // exit, _Exit, ...
                                      code.find("abort") != std::string::npos ||
                                      code.find("terminate") != std::string::npos;
                if (may_stop && std::regex_search(code, match, primitive)) {
                    const std::string argument = match[1].str();
                    found.push_back({file, function, "exit",
                                     argument.empty() ? -1 : status_of_argument(argument)});
                }
                for (const auto &[name, status] : stoppers) {
                    if (name == begun) continue; // its definition or declaration
                    if (code.find(name) != std::string::npos &&
                        std::regex_search(code, call_pattern(name)))
                        found.push_back({file, function, name, status});
                }
            }
        }
        return found;
    }

  private:
    std::map<std::string, std::string> files;
};

bool is_stop_function(const found_stop &stop) {
    for (const stop_function &f : stop_functions)
        if (stop.file == f.file && stop.function == f.function) return true;
    return false;
}

const stop_site *site_of(const found_stop &stop) {
    for (const stop_site &s : stop_sites)
        if (stop.file == s.file && stop.function == s.function) return &s;
    return nullptr;
}

// The places that stop, with the stop functions followed to their exit
// (searched once).
const std::vector<found_stop> &stops_in_the_sources() {
    static const std::vector<found_stop> stops = [] {
        const library_sources sources;
        std::map<std::string, int> stoppers;
        for (;;) {
            std::vector<found_stop> found = sources.calls_of(stoppers);
            std::map<std::string, int> more = stoppers;
            for (const found_stop &stop : found)
                if (is_stop_function(stop)) more.emplace(stop.function, stop.status);
            if (more == stoppers) return found;
            stoppers = more;
        }
    }();
    return stops;
}

// The guide's table: each call named in the first column, with the status in
// the third.
std::map<std::string, std::string> guide_rows() {
    const std::string guide = vxtest::read_file((source_dir / "docs/guide.md").string());
    const std::size_t start = guide.find("## Calls that can end the process");
    const std::size_t end = guide.find("\n## ", start + 1);
    std::istringstream section(guide.substr(start, end - start));
    std::map<std::string, std::string> rows;
    static const std::regex call(R"(`([a-z_0-9]+)`)");
    std::string line;
    while (std::getline(section, line)) {
        if (line.rfind("| `", 0) != 0) continue;
        std::vector<std::string> cells;
        std::istringstream cut(line.substr(1));
        for (std::string cell; std::getline(cut, cell, '|');)
            cells.push_back(cell);
        if (cells.size() < 3) continue;
        const std::string status = std::regex_replace(cells[2], std::regex(R"(^\s+|\s+$)"), "");
        for (std::sregex_iterator it(cells[0].begin(), cells[0].end(), call), last; it != last;
             ++it)
            rows[(*it)[1].str()] = status;
    }
    return rows;
}

TEST(GuideStopTable, EveryStopInTheSourcesIsMapped) {
    const std::vector<found_stop> &stops = stops_in_the_sources();
    EXPECT_FALSE(stops.empty());
    for (const found_stop &stop : stops) {
        EXPECT_TRUE(is_stop_function(stop) || site_of(stop) != nullptr)
            << stop.file << ": " << stop.function << " calls " << stop.callee
            << ": a new stop: map it in this test and add its calls to the guide's table";
    }
    for (const stop_site &site : stop_sites) {
        bool seen = false;
        for (const found_stop &stop : stops)
            seen = seen || (stop.file == site.file && stop.function == site.function);
        EXPECT_TRUE(seen) << site.file << ": " << site.function << " no longer stops";
        EXPECT_NE(site.calls.empty(), site.unreachable == nullptr) << site.function;
    }
}

TEST(GuideStopTable, TheGuideListsExactlyTheCallsThatReachAStop) {
    std::map<std::string, std::string> expected;
    for (const found_stop &stop : stops_in_the_sources())
        if (const stop_site *site = site_of(stop))
            for (const std::string &call : site->calls)
                expected[call] = std::to_string(stop.status);
    EXPECT_EQ(guide_rows(), expected);
}

} // namespace
