// Writes the parts of docs/guide.md that come from the library itself, so
// that the guide cannot drift from it: the accepted date/time layouts
// (date_time_layouts, each with an example text that the library parses),
// the error codes with their texts (exif_strerror), and the typical
// programs, copied from tools/typical_request.c and
// tools/typical_request_inside.c next to the guide, which the build compiles
// and the tests run.
//
//   guide_tables --print GUIDE   prints every part
//   guide_tables --check GUIDE   exit 1 when GUIDE does not hold them as they are now
//   guide_tables --update GUIDE  rewrites them in GUIDE
//
// In the guide each part stands between the lines
// "<!-- begin generated NAME -->" and "<!-- end generated NAME -->".
#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <vantix/vantix.h>

namespace {

// The values every example text carries.
constexpr std::string_view sample_year = "2005", sample_month = "07", sample_month_name = "Jul",
                           sample_day = "14", sample_hour = "10", sample_minute = "30",
                           sample_second = "45", sample_zone = "+0100";

enum class part { none, date, time, zone };

struct field {
    int32_t pos;
    std::string_view reading; // as the guide names it
    std::string_view sample;
    part kind;
};

// The fields of a row, the two-digit year only where no four-digit year
// covers it.
std::vector<field> fields_of(const date_time_layout &row) {
    std::vector<field> all = {
        {row.year4_pos, "YYYY", sample_year, part::date},
        {row.year4_pos == -1 ? row.year2_pos : -1, "yy", sample_year.substr(2), part::date},
        {row.month_pos, "MM", sample_month, part::date},
        {row.day_pos, "DD", sample_day, part::date},
        {row.month_name_pos, "Mon", sample_month_name, part::date},
        {row.hour_pos, "hh", sample_hour, part::time},
        {row.minute_pos, "mm", sample_minute, part::time},
        {row.second_pos, "ss", sample_second, part::time},
        {row.zone_pos, "Zzzzz", sample_zone, part::zone},
    };
    std::vector<field> present;
    for (const field &f : all)
        if (f.pos != -1) present.push_back(f);
    return present;
}

// The row's reading ("YYYY-Mon-DD hh-mm") and an example text, in which a
// separator is ':' after a time field and '-' after a date field.
std::pair<std::string, std::string> reading_and_example(const date_time_layout &row) {
    const std::string pattern = row.pattern;
    std::string reading = pattern, example = pattern;
    std::vector<part> owner(pattern.size(), part::none);
    for (const field &f : fields_of(row)) {
        reading.replace(f.pos, f.reading.size(), f.reading);
        example.replace(f.pos, f.sample.size(), f.sample);
        for (std::size_t i = 0; i < f.sample.size(); ++i)
            owner[f.pos + i] = f.kind;
    }
    for (std::size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i] == '-' && owner[i] == part::none)
            example[i] = i > 0 && owner[i - 1] == part::time ? ':' : '-';
    return {reading, example};
}

constexpr std::array<const char *, 3> requirement_names = {"`DTR_DATE_TIME`", "`DTR_DATE`",
                                                           "`DTR_TIME`"};

// What the library makes of the example under a requirement that accepts it.
std::string reads_as(const exif_date_time &record) {
    std::string out;
    char buffer[64];
    if (record.year2 != -1) {
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", static_cast<int>(record.year),
                      static_cast<int>(record.month), static_cast<int>(record.day));
        out += buffer;
    }
    if (record.hour != -1) {
        if (!out.empty()) out += ' ';
        std::snprintf(buffer, sizeof buffer, "%02d:%02d", static_cast<int>(record.hour),
                      static_cast<int>(record.minute));
        out += buffer;
        if (record.second != -1) out += std::string(":") + record.second_text;
    }
    if (record.zone != DT_NO_ZONE) out += std::string(" ") + record.zone_text;
    return out;
}

bool layout_table(std::ostream &out) {
    out << "| No. | Shape | Reading | Example | Reads as | Taken under | Day order settled |\n"
        << "|---|---|---|---|---|---|---|\n";
    for (int index = 0; date_time_layouts[index].pattern != nullptr; ++index) {
        const date_time_layout &row = date_time_layouts[index];
        const auto [reading, example] = reading_and_example(row);
        std::string taken_under, result;
        for (int requirement = 0; requirement < 3; ++requirement) {
            std::vector<char> shape(example.size() + 1);
            date_time_shape(example.c_str(), shape.data());
            if (find_date_time_layout(shape.data(), requirement) != index) continue;
            exif_date_time record;
            if (parse_date_time(example.c_str(), &record, requirement) != VX_OK) continue;
            if (!taken_under.empty()) taken_under += ", ";
            taken_under += requirement_names[requirement];
            // The row's own fields, without the 00:00:00 that DTR_DATE_TIME
            // adds to a date.
            if (requirement == (row.has_date ? DTR_DATE : DTR_TIME)) result = reads_as(record);
        }
        if (result.empty()) {
            std::cerr << "guide_tables: the example \"" << example << "\" of row " << index + 1
                      << " is read by no requirement\n";
            return false;
        }
        out << "| " << index + 1 << " | `" << row.pattern << "` | " << reading << " | `" << example
            << "` | " << result << " | " << taken_under << " | "
            << (row.ambiguity == AMB_DAY_ORDER ? "yes" : "no") << " |\n";
    }
    return true;
}

bool error_table(std::ostream &out) {
    out << "| Code | Text |\n|---|---|\n";
    constexpr std::string_view fallback = "Unknown EXIF error code";
    for (int32_t code = 0; code <= 59; ++code) {
        const std::string_view text = exif_strerror(code);
        if (text.substr(0, fallback.size()) == fallback) continue; // reserved or unused
        out << "| " << code << " | " << text << " |\n";
    }
    return true;
}

// The folder of the guide, where its programs are found under tools/.
std::string guide_folder;

// A program of the guide, from tools/ next to it, as a C block.
bool program(std::ostream &out, const char *name) {
    const std::string path = guide_folder + "tools/" + name;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "guide_tables: can't read " << path << "\n";
        return false;
    }
    out << "```c\n" << in.rdbuf() << "```\n";
    return true;
}

bool typical_request(std::ostream &out) {
    return program(out, "typical_request.c");
}

bool typical_request_inside(std::ostream &out) {
    return program(out, "typical_request_inside.c");
}

struct table {
    const char *name;
    bool (*write)(std::ostream &);
};
constexpr std::array<table, 4> tables = {{{"typical-request", typical_request},
                                          {"typical-request-inside", typical_request_inside},
                                          {"date-time-layouts", layout_table},
                                          {"error-codes", error_table}}};

std::string begin_line(const table &t) {
    return std::string("<!-- begin generated ") + t.name + " -->\n";
}
std::string end_line(const table &t) {
    return std::string("<!-- end generated ") + t.name + " -->\n";
}

// The guide with every generated table replaced by its current form; empty
// when a table's markers are missing or out of order.
std::string with_current_tables(std::string guide) {
    for (const table &t : tables) {
        const std::size_t begin = guide.find(begin_line(t));
        const std::size_t end = guide.find(end_line(t));
        if (begin == std::string::npos || end == std::string::npos || end < begin) {
            std::cerr << "guide_tables: no markers for the table " << t.name << "\n";
            return {};
        }
        std::ostringstream current;
        if (!t.write(current)) return {};
        const std::size_t from = begin + begin_line(t).size();
        guide.replace(from, end - from, current.str());
    }
    return guide;
}

int usage() {
    std::cerr << "usage: guide_tables --print|--check|--update GUIDE\n";
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    init_global_options(0);
    if (argc != 3) return usage();
    const std::string mode = argv[1], path = argv[2];
    if (mode != "--print" && mode != "--check" && mode != "--update") return usage();
    guide_folder = path.substr(0, path.rfind('/') + 1);
    if (mode == "--print") {
        for (const table &t : tables) {
            if (!t.write(std::cout)) return 1;
            std::cout << "\n";
        }
        return 0;
    }

    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "guide_tables: can't read " << path << "\n";
        return 1;
    }
    const std::string guide{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string current = with_current_tables(guide);
    if (current.empty()) return 1;
    if (mode == "--check") {
        if (current == guide) return 0;
        std::cerr << "guide_tables: the generated tables in " << path
                  << " are out of date; run guide_tables --update " << path << "\n";
        return 1;
    }
    if (current != guide && !(std::ofstream(path, std::ios::binary) << current)) {
        std::cerr << "guide_tables: can't write " << path << "\n";
        return 1;
    }
    return 0;
}
