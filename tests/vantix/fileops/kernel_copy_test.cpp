// Copies between regular files, whose whole passes the kernel makes, must end
// exactly as the pass by pass copy ends: the same result, the same bytes
// written, both handles at the same positions, the source's end-of-file
// indicator the same. A destination in memory (or a source in memory) keeps
// the passes, so every case runs over all four pairs of ends and the
// outcomes are compared.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <vantix/errors.h>
#include <vantix/fileops.h>

#include "support/global_state.hpp"
#include "support/random_text.hpp"
#include "support/temp_dir.hpp"
#include "mfile/stream_buffer.hpp"
#include "vantix/fileops/kernel_copy.hpp"

namespace {

constexpr uint32_t pass = 262144;

using vxtest::random_text;

struct copy_case {
    const char *name;
    std::size_t source_size;
    int32_t source_start;
    bool read_ahead;     // reach the start by reading, so the stream holds bytes beyond it
    std::size_t pending; // bytes written to the destination just before the copy
    uint32_t count;
};

void PrintTo(const copy_case &c, std::ostream *os) {
    *os << c.name;
}

struct outcome {
    int result = -1;
    int32_t source_at = -1;
    bool source_at_end = false; // a stream's end-of-file indicator
    int32_t destination_at = -1;
    std::string written;
    bool operator==(const outcome &) const = default;
};

void PrintTo(const outcome &o, std::ostream *os) {
    *os << "result " << o.result << ", source at " << o.source_at
        << (o.source_at_end ? " (end seen)" : "") << ", destination at " << o.destination_at << ", "
        << o.written.size() << " bytes written";
}

enum class end { file, memory };

class KernelCopy : public vxtest::fresh_settings {
  protected:
    outcome copy(const copy_case &c, end from, end to) {
        const std::string content = random_text(c.source_size);
        // Room beyond the data, for a seek past its end.
        std::string source_memory = content + std::string(200000, '\0');
        std::string destination_memory(2 * c.source_size + c.pending + 1, '\0');
        vxtest::write_file(dir.file("in"), content);
        MFILE *source =
            from == end::file
                ? mfopen(dir.file("in").c_str(), "rb")
                : mfopen_memfile(source_memory.data(), static_cast<int32_t>(source_memory.size()),
                                 static_cast<int32_t>(content.size()));
        MFILE *destination =
            to == end::file ? mfopen(dir.file("out").c_str(), "wb+")
                            : mfopen_memfile(destination_memory.data(),
                                             static_cast<int32_t>(destination_memory.size()), 0);
        EXPECT_TRUE(source && destination);
        if (!source || !destination) return {};
        if (c.read_ahead) {
            std::string skipped(static_cast<std::size_t>(c.source_start), '\0');
            EXPECT_EQ(mfread(skipped.data(), 1, skipped.size(), source), skipped.size());
        } else {
            EXPECT_EQ(mfseek(source, c.source_start, SEEK_SET), 0);
        }
        const std::string pending(c.pending, 'P');
        if (!pending.empty()) {
            EXPECT_EQ(mfwrite(pending.data(), 1, pending.size(), destination), pending.size());
        }

        outcome o;
        o.result = copy_file_data(source, destination, c.count);
        o.source_at = mftell(source);
        o.source_at_end = source->fp != nullptr && std::feof(source->fp) != 0;
        o.destination_at = mftell(destination);
        if (to == end::memory)
            o.written.assign(reinterpret_cast<const char *>(destination->base),
                             static_cast<std::size_t>(destination->data_end - destination->base));
        EXPECT_EQ(mfclose(source), 0);
        EXPECT_EQ(mfclose(destination), 0);
        if (to == end::file) o.written = vxtest::read_file(dir.file("out"));
        return o;
    }

    vxtest::temp_dir dir;
};

const copy_case cases[] = {
    {"ToTheEnd", 600000, 0, false, 0, 0},
    {"ToTheEndOfWholePasses", 2 * pass, 0, false, 0, 0},
    {"ACountTheSourceHolds", 600000, 0, false, 0, 600000},
    {"ACountOfWholePasses", 600000, 0, false, 0, 2 * pass},
    {"ACountBeyondTheEnd", 600000, 0, false, 0, 700000},
    {"ACountBeyondTheEndWithinTheFirstPasses", 270000, 0, false, 0, 300000},
    {"FromAfterReadAheadToTheEnd", 600000, 1000, true, 0, 0},
    {"FromAfterReadAheadWithACount", 600000, 70001, true, 0, 400000},
    {"FromASeekWithACountBeyondTheEnd", 600000, 12345, false, 0, 600000},
    {"AfterPendingWrites", 600000, 0, false, 10, 0},
    {"AfterPendingWritesAndReadAhead", 600000, 3, true, 4000, 300000},
    {"FromPastTheEnd", 600000, 700000, false, 0, 0},
    {"ASmallCopy", 600000, 5, false, 2, 1000},
    {"FromAnEmptySource", 0, 0, false, 0, 0},
};

class KernelCopyCases : public KernelCopy, public testing::WithParamInterface<copy_case> {};

TEST_P(KernelCopyCases, EndsAsThePassesDoForEveryPairOfEnds) {
    const copy_case &c = GetParam();
    const outcome passes = copy(c, end::file, end::memory);
    EXPECT_EQ(copy(c, end::file, end::file), passes);
    // A memory source has no end-of-file indicator; the rest is the same.
    outcome from_memory = passes;
    from_memory.source_at_end = false;
    EXPECT_EQ(copy(c, end::memory, end::file), from_memory);
    EXPECT_EQ(copy(c, end::memory, end::memory), from_memory);
    // And what was written is what the source held, after the pending bytes.
    ASSERT_GE(passes.written.size(), c.pending);
    const std::string content = random_text(c.source_size);
    EXPECT_EQ(passes.written,
              std::string(c.pending, 'P') +
                  content.substr(std::min<std::size_t>(c.source_start, content.size()),
                                 passes.written.size() - c.pending));
}

INSTANTIATE_TEST_SUITE_P(Cases, KernelCopyCases, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<copy_case> &info) {
                             return std::string(info.param.name);
                         });

// Between regular files the kernel copies what the passes would write from
// what the source holds: the whole passes before the short one of a counted
// copy, everything for a copy to the end; both streams are in line with
// their files afterwards.
TEST_F(KernelCopy, CopiesWhatThePassesWouldWrite) {
    // Without the stream layout known, pushed-back bytes can't be ruled out,
    // and the kernel is left out.
    if (!vx::mfile::stream_buffer_fast_path()) GTEST_SKIP() << "plain stdio build";
    const std::string content = random_text(600000);
    vxtest::write_file(dir.file("in"), content);
    for (const bool to_end : {false, true}) {
        SCOPED_TRACE(to_end ? "to the end" : "a count beyond the end");
        MFILE *source = mfopen(dir.file("in").c_str(), "rb");
        MFILE *destination = mfopen(dir.file("out").c_str(), "wb");
        ASSERT_TRUE(source && destination);
        char head[10];
        ASSERT_EQ(mfread(head, 1, sizeof head, source), sizeof head);
        ASSERT_EQ(mfwrite("ab", 1, 2, destination), 2u);
        const uint32_t expected = to_end ? 600000 - 10 : 2 * pass;
        const vx::kernel_copy copied =
            vx::copy_passes_in_kernel(source, destination, 2147483647, pass, to_end);
        EXPECT_FALSE(copied.write_failed);
        EXPECT_EQ(copied.copied, expected);
        EXPECT_EQ(mftell(source), static_cast<int32_t>(10 + expected));
        EXPECT_EQ(mftell(destination), static_cast<int32_t>(2 + expected));
        EXPECT_EQ(std::feof(source->fp), 0); // the passes have yet to see the end
        EXPECT_EQ(mfclose(source), 0);
        EXPECT_EQ(mfclose(destination), 0);
        EXPECT_EQ(vxtest::read_file(dir.file("out")), "ab" + content.substr(10, expected));
    }
}

// Where the kernel can't or must not copy, it copies nothing and the passes
// copy everything.
TEST_F(KernelCopy, LeavesToThePassesWhatItMustNotCopy) {
    struct refusal {
        const char *what;
        const char *destination_mode;
        uint32_t remaining;
        bool seen_the_end;
        bool pushed_back;
    };
    const refusal refusals[] = {
        {"less than a pass", "wb", pass - 1, false, false},
        {"a destination open for appending", "ab", 0, false, false},
        {"a source whose end was seen", "wb", 0, true, false},
        {"a source reading a pushed-back byte", "wb", 0, false, true},
    };
    for (const refusal &r : refusals) {
        SCOPED_TRACE(r.what);
        vxtest::write_file(dir.file("in"), random_text(600000));
        MFILE *source = mfopen(dir.file("in").c_str(), "rb");
        MFILE *destination = mfopen(dir.file("out").c_str(), r.destination_mode);
        ASSERT_TRUE(source && destination);
        if (r.seen_the_end) {
            // Read to the end, then the file grows: stdio reads nothing more.
            std::string all(600001, '\0');
            ASSERT_EQ(mfread(all.data(), 1, all.size(), source), 600000u);
            vxtest::write_file(dir.file("in"), random_text(600000) + random_text(600000));
        }
        if (r.pushed_back) {
            char head[10];
            ASSERT_EQ(mfread(head, 1, sizeof head, source), sizeof head);
            const int other = static_cast<unsigned char>(head[9]) ^ 1; // not the byte read
            ASSERT_EQ(std::ungetc(other, source->fp), other);
        }
        const int32_t source_at = mftell(source);
        const vx::kernel_copy copied = vx::copy_passes_in_kernel(
            source, destination, r.remaining == 0 ? 2147483647 : r.remaining, pass, true);
        EXPECT_EQ(copied.copied, 0u);
        EXPECT_FALSE(copied.write_failed);
        EXPECT_EQ(mftell(source), source_at);
        EXPECT_EQ(mfclose(source), 0);
        EXPECT_EQ(mfclose(destination), 0);
    }
    // Appending put nothing in the way of the passes either.
    vxtest::write_file(dir.file("in"), random_text(600000));
    MFILE *source = mfopen(dir.file("in").c_str(), "rb");
    MFILE *destination = mfopen(dir.file("out").c_str(), "wb");
    ASSERT_TRUE(source && destination);
    ASSERT_EQ(mfwrite("existing", 1, 8, destination), 8u);
    ASSERT_EQ(mfclose(destination), 0);
    destination = mfopen(dir.file("out").c_str(), "ab");
    ASSERT_NE(destination, nullptr);
    EXPECT_EQ(copy_file_data(source, destination, 0), VX_OK);
    EXPECT_EQ(mfclose(source), 0);
    EXPECT_EQ(mfclose(destination), 0);
    EXPECT_EQ(vxtest::read_file(dir.file("out")), "existing" + random_text(600000));
}

} // namespace
