// next_field_value over name=value lists of 1 K, 10 K and 100 K characters: the time per
// character should not grow with the list (no rescans of what was read), and reading
// makes no heap allocation.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <string>
#include <vector>

#include <vantix/fields.h>
#include <vantix/settings.h>

#include "bench/support/heap_counter.hpp"

namespace {

// Pairs as the tools get them: short names, plain and quoted values, blanks around some.
std::string make_list(std::size_t length) {
    static const char *const pairs[] = {
        "CMD=UTF-8",
        "EXIF=ISO-8859-1",
        "IPTC = LATIN1",
        "Artist=\"Ann, Bo\"",
        "Copyright=\"(c) 2005\"",
        "Model= Camera 7 ",
        "ImageDescription=x",
        "UserComment=\"a \\\"b\\\"\"",
    };
    std::string list;
    for (std::size_t i = 0; list.size() < length; ++i) {
        if (!list.empty()) list += ',';
        // No escaped quotes: they change the text, and each pass must read the same list.
        list += pairs[i % std::size(pairs)];
    }
    list.resize(length);
    return list;
}

// Reads the whole list; returns the number of pairs.
std::size_t read_all(std::vector<char> &text) {
    char *position = text.data();
    char *const end = text.data() + text.size() - 1;
    std::size_t count = 0;
    for (;;) {
        char *name = nullptr;
        char *value = nullptr;
        next_field_value(&position, end, &name, &value, '"');
        if (name == nullptr) return count;
        benchmark::DoNotOptimize(value);
        ++count;
    }
}

void BM_next_field_value(benchmark::State &state) {
    global_options.quiet = 1;
    global_options.no_warnings = 1;
    const std::string list = make_list(static_cast<std::size_t>(state.range(0)));
    std::vector<char> text(list.begin(), list.end());
    text.push_back('\0');

    // One untimed pass counts the calls and the allocations they make.
    const std::size_t before = vxbench::heap_allocations;
    const std::size_t pairs = read_all(text);
    const std::size_t made = vxbench::heap_allocations - before;

    for (auto _ : state) {
        benchmark::DoNotOptimize(read_all(text));
        benchmark::ClobberMemory();
    }
    const double chars = static_cast<double>(list.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(list.size()));
    state.counters["pairs"] = static_cast<double>(pairs);
    state.counters["time_per_char"] = benchmark::Counter(
        chars, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_call"] = static_cast<double>(made) / static_cast<double>(pairs + 1);
}
BENCHMARK(BM_next_field_value)->Arg(1000)->Arg(10000)->Arg(100000);

} // namespace

BENCHMARK_MAIN();
