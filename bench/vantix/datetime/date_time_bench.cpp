// parse_date_time over 1,000 realistic date/time texts, against the obvious alternative: trying
// strptime with the same layouts, in the same order, until one consumes the whole text.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <vantix/datetime.h>

#include "bench/support/heap_counter.hpp"

namespace {

// Indexed by month - 1. The strptime side matches these through %b, which follows the current
// locale, so they have to be the English abbreviations of the "C" locale.
constexpr std::array<const char *, 12> month_names = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char *, 5> zones = {"+0000", "+0530", "-0800", "+0100", "-0330"};

// The texts tools are typically given: the EXIF form, ISO-like forms with and without zone,
// month names, compact forms, and day-first dates.
std::vector<std::string> realistic_texts() {
    std::vector<std::string> texts;
    // The fixed seed gives both benchmarks the same 1,000 texts, and every run too.
    unsigned seed = 12345;
    const auto next = [&seed](unsigned n) {
        // Unsigned arithmetic wraps modulo 2^32, which this generator relies on. The result comes
        // from the upper 16 bits, since the low bits of such a generator repeat after short
        // cycles, and lies in 0 to n - 1.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    char text[64];
    for (int i = 0; i < 1000; ++i) {
        // Years run from 1990 to 2024. Days stop at 28, so that every day exists in every month
        // and no text is refused for its date.
        const unsigned year = 1990 + next(35), month = 1 + next(12), day = 1 + next(28);
        const unsigned hour = next(24), minute = next(60), second = next(60);
        const char *name = month_names[month - 1];
        // Drawn for every text although only one form prints it: each text thus takes seven draws,
        // and changing a form does not shift the values of later texts.
        const char *zone = zones[next(zones.size())];
        // Cases 0 and 1 share the EXIF form, which makes it 200 of the 1,000 texts; each other
        // form gets 100, with the default taking i % 10 == 9.
        switch (i % 10) {
        case 0:
        case 1:
            std::snprintf(text, sizeof text, "%04u:%02u:%02u %02u:%02u:%02u", year, month, day,
                          hour, minute, second);
            break;
        case 2:
            std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", year, month, day,
                          hour, minute, second);
            break;
        case 3:
            std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u %s", year, month, day,
                          hour, minute, second, zone);
            break;
        case 4:
            std::snprintf(text, sizeof text, "%04u-%02u-%02u", year, month, day);
            break;
        case 5:
            std::snprintf(text, sizeof text, "%02u-%s-%04u", day, name, year);
            break;
        case 6:
            std::snprintf(text, sizeof text, "%04u-%s-%02u %02u:%02u", year, name, day, hour,
                          minute);
            break;
        case 7:
            std::snprintf(text, sizeof text, "%04u%02u%02u %02u%02u%02u", year, month, day, hour,
                          minute, second);
            break;
        case 8:
            std::snprintf(text, sizeof text, "%02u/%02u/%04u", day, month, year);
            break;
        default:
            std::snprintf(text, sizeof text, "%04u/%02u/%02u %02u:%02u", year, month, day, hour,
                          minute);
            break;
        }
        texts.emplace_back(text);
    }
    return texts;
}

// The layouts of the table in its order; 'D' stands for a date separator.
constexpr std::array<const char *, 44> layout_formats = {
    "%YD%bD%d %H:%M:%S %z",
    "%YD%bD%d %H:%M:%S",
    "%YD%bD%d %H:%M %z",
    "%YD%bD%d %H:%M",
    "%H:%M:%S %YD%bD%d",
    "%H:%M %YD%bD%d",
    "%yD%bD%d %H:%M:%S",
    "%yD%bD%d %H:%M",
    "%H:%M %yD%bD%d",
    "%YD%mD%d %H:%M:%S",
    "%YD%mD%d %H%M%S%z",
    "%YD%mD%d%H%M%S%z",
    "%YD%mD%d %H:%M:%S %z",
    "%YD%mD%d %H:%M",
    "%YD%mD%d %H:%M %z",
    "%H:%M:%S %YD%mD%d",
    "%H:%M %YD%mD%d",
    "%H:%M:%S %dD%mD%Y",
    "%H:%M %dD%mD%y",
    "%yD%mD%d %H:%M",
    "%Y%m%d %H%M%S %z",
    "%Y%m%d %H%M%S",
    "%Y%m%d %H%M",
    "%Y%m%d %H%M %z",
    "%YD%mD%d",
    "%YD%bD%d",
    "%dD%bD%Y",
    "%yD%bD%d",
    "%dD%mD%Y",
    "%Y%m%d",
    "%yD%mD%d",
    "%y%m%d",
    "%H:%M:%S",
    "%H:%M",
    "%H%M%S",
    "%H%M",
    "%H%M%S %z",
    "%H%M %z",
    "%H:%M:%S %z",
    "%H:%M %z",
    "%H%M%S%z",
    "%H%M%z",
    "%H:%M:%S%z",
    "%H:%M%z",
};

// Each layout with each usual date separator, in table order.
std::vector<std::string> strptime_formats() {
    std::vector<std::string> formats;
    for (const std::string layout : layout_formats) {
        // A layout without a separator, such as "%Y%m%d", goes in once. With 26 of the 44 layouts
        // holding a 'D', the list comes to 26 * 4 + 18 = 122 formats.
        if (layout.find('D') == std::string::npos) {
            formats.push_back(layout);
            continue;
        }
        for (const char separator : {':', '-', '/', '.'}) {
            std::string format = layout;
            // Only the capital letter is replaced, so the %d conversions survive, and all
            // separators in one format are the same: "%YD%mD%d" becomes "%Y:%m:%d", "%Y-%m-%d",
            // "%Y/%m/%d" and "%Y.%m.%d". A layout must therefore not use strptime's own %D.
            for (char &c : format)
                if (c == 'D') c = separator;
            formats.push_back(format);
        }
    }
    return formats;
}

// The first format that fits wins, so the order of formats decides how an ambiguous text is read.
// When none fits, out holds whatever the last attempt left in it.
bool strptime_parse(const std::string &text, const std::vector<std::string> &formats, tm &out) {
    for (const std::string &format : formats) {
        // strptime sets only the fields its format names and may have stored some before failing,
        // so each attempt starts from zeros.
        out = tm{};
        const char *end = strptime(text.c_str(), format.c_str(), &out);
        // A match of the beginning is not enough. For "05/11/2003", "%Y/%m/%d" takes year 5, month
        // 11 and day 20 and stops before "03"; the text is refused there and reaches "%d/%m/%Y"
        // later.
        if (end != nullptr && *end == '\0') return true;
    }
    return false;
}

void BM_parse_date_time(benchmark::State &state) {
    const std::vector<std::string> texts = realistic_texts();
    exif_date_time record;
    // One untimed pass checks that every text is accepted and counts the allocations it makes.
    std::size_t refused = 0;
    // Taken after the texts are built, so that the difference covers the parse calls alone.
    const std::size_t allocations_before = vxbench::heap_allocations;
    for (const std::string &text : texts)
        refused += parse_date_time(text.c_str(), &record, DTR_DATE_TIME) != 0;
    const std::size_t parse_allocations = vxbench::heap_allocations - allocations_before;
    // Timing refused texts would measure the error path, so the benchmark reports an error and
    // returns before its loop.
    if (refused != 0) {
        state.SkipWithError("a text was refused");
        return;
    }
    for (auto _ : state) {
        for (const std::string &text : texts) {
            benchmark::DoNotOptimize(parse_date_time(text.c_str(), &record, DTR_DATE_TIME));
            benchmark::ClobberMemory();
        }
    }
    // One iteration parses the whole set, so the items are texts and the rate reads as texts per
    // second.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * texts.size()));
    // The total for the one untimed pass over all the texts, not a figure per call or per
    // iteration.
    state.counters["heap_allocations"] = static_cast<double>(parse_allocations);
}
BENCHMARK(BM_parse_date_time);

void BM_strptime_layouts(benchmark::State &state) {
    const std::vector<std::string> texts = realistic_texts();
    // Built once outside the timed loop, so the strptime side is not charged for expanding the
    // layouts.
    const std::vector<std::string> formats = strptime_formats();
    tm parsed{};
    // The same check as on the other side: both must accept every text for the times to be
    // comparable. The message names the first text that no format fits.
    for (const std::string &text : texts) {
        if (!strptime_parse(text, formats, parsed)) {
            state.SkipWithError(("refused: " + text).c_str());
            return;
        }
    }
    for (auto _ : state) {
        for (const std::string &text : texts) {
            benchmark::DoNotOptimize(strptime_parse(text, formats, parsed));
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * texts.size()));
}
BENCHMARK(BM_strptime_layouts);

} // namespace

BENCHMARK_MAIN();
