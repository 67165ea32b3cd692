// The walks' cursor must be indistinguishable from the handle's own calls:
// every step (read, 16-bit read, seek from the start or from the position,
// tell, read at an offset) has the result, bytes and messages the matching
// call has, and once the cursor is gone the handle stands where the calls
// leave it, with the same indicators. Each sequence below runs, prefix by
// prefix, through a cursor on one handle and through the plain calls on a
// twin handle over the same bytes: memory files with and without spare room
// and starting beyond their data, and stream handles with and without a
// window, over files shorter and longer than a window.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <vantix/errors.h>
#include <vantix/fileops.h>
#include <vantix/mfile.h>

#include "mfile/stream_buffer.hpp"
#include "support/global_state.hpp"
#include "support/message_capture.hpp"
#include "support/random_text.hpp"
#include "support/temp_dir.hpp"
#include "vantix/image/file_cursor.hpp"

namespace {

enum class op { read, read_u16, seek_set, seek_cur, tell, read_at };

struct step {
    op what;
    long offset = 0;       // seeks and read_at
    std::size_t count = 0; // read and read_at
};

// What a step gave: its result, the bytes it read, what it printed.
struct outcome {
    long result = 0;
    std::vector<unsigned char> bytes;
    std::string messages;
    std::string kinds; // the messages' kinds, in order
    bool operator==(const outcome &) const = default;
};

// Where a handle stands and what it says about itself.
struct state {
    int32_t position = 0;
    int error = 0;
    bool stream_at_end = false;
    bool stream_failed = false;
    std::vector<unsigned char> rest; // a stream's remaining bytes, read through its fp
    bool operator==(const state &) const = default;
};

outcome by_handle(MFILE *h, const step &s) {
    outcome out;
    std::vector<unsigned char> buffer(s.count);
    vxtest::message_capture messages;
    switch (s.what) {
    case op::read:
        buffer.resize(mfread(buffer.data(), 1, buffer.size(), h));
        out.bytes = buffer;
        break;
    case op::read_u16: {
        uint16_t value = 0xAAAA;
        out.result = read_u16(h, &value, VX_BYTE_ORDER_MM) == VX_OK ? value : -1;
        break;
    }
    case op::seek_set:
        out.result = mfseek(h, static_cast<int32_t>(s.offset), SEEK_SET);
        break;
    case op::seek_cur:
        out.result = mfseek(h, static_cast<int32_t>(s.offset), SEEK_CUR);
        break;
    case op::tell:
        out.result = get_file_offset(h);
        break;
    case op::read_at: {
        uint32_t got = 0;
        out.result = read_at_offset(h, static_cast<uint32_t>(s.count),
                                    static_cast<int32_t>(s.offset), buffer.data(), &got);
        buffer.resize(got);
        out.bytes = buffer;
        break;
    }
    }
    out.messages = messages.text();
    out.kinds = messages.kinds();
    return out;
}

outcome by_cursor(vx::file_cursor &in, const step &s) {
    outcome out;
    std::vector<unsigned char> scratch(s.count);
    vxtest::message_capture messages;
    switch (s.what) {
    case op::read: {
        const auto bytes = in.read(scratch);
        out.bytes.assign(bytes.begin(), bytes.end());
        break;
    }
    case op::read_u16: {
        uint16_t value = 0xAAAA;
        out.result = in.read_u16_be(value) ? value : -1;
        break;
    }
    case op::seek_set:
        out.result = in.seek(static_cast<int32_t>(s.offset), SEEK_SET);
        break;
    case op::seek_cur:
        out.result = in.seek(static_cast<int32_t>(s.offset), SEEK_CUR);
        break;
    case op::tell:
        out.result = in.tell();
        break;
    case op::read_at: {
        std::span<const unsigned char> bytes;
        out.result = in.read_at(static_cast<int32_t>(s.offset), scratch, bytes);
        out.bytes.assign(bytes.begin(), bytes.end());
        break;
    }
    }
    out.messages = messages.text();
    out.kinds = messages.kinds();
    return out;
}

state state_of(MFILE *h) {
    state st;
    st.position = mftell(h);
    st.error = mferror(h);
    if (h->fp != nullptr) {
        st.stream_at_end = std::feof(h->fp) != 0;
        st.stream_failed = std::ferror(h->fp) != 0;
        std::vector<unsigned char> rest(1 << 18);
        rest.resize(std::fread(rest.data(), 1, rest.size(), h->fp));
        st.rest = rest;
    }
    return st;
}

// How a twin pair of handles is made.
struct file_kind {
    const char *name;
    bool stream;
    bool noted_at_start;    // a stream told it stands at the start of a regular file
    std::size_t spare;      // memory files: room beyond the data
    std::optional<long> at; // where the handles stand before the cursor starts
};

class FileCursor : public vxtest::fresh_settings {
  protected:
    MFILE *open(const std::vector<unsigned char> &content, const file_kind &kind,
                std::vector<unsigned char> &buffer, const std::string &name) {
        MFILE *h = nullptr;
        if (kind.stream) {
            const std::string path = dir.file(name);
            vxtest::write_file(path, content);
            h = mfopen(path.c_str(), "rb");
            if (h != nullptr && kind.noted_at_start) vx::mfile::note_regular_file_at_start(*h);
        } else {
            buffer = content;
            buffer.resize(content.size() + kind.spare + (content.empty() && kind.spare == 0));
            h = mfopen_memfile(buffer.data(), static_cast<int32_t>(buffer.size()),
                               static_cast<int32_t>(content.size()));
        }
        if (h != nullptr && kind.at) {
            vxtest::message_capture silenced; // a seek past a memory file's data
            mfseek(h, static_cast<int32_t>(*kind.at), SEEK_SET);
        }
        return h;
    }

    // Every prefix of `steps`, through a cursor and through the calls.
    void compare(std::size_t size, const file_kind &kind, const std::vector<step> &steps) {
        const std::vector<unsigned char> content = vxtest::random_bytes(size);
        for (std::size_t k = 0; k <= steps.size(); ++k) {
            SCOPED_TRACE(std::string(kind.name) + ", " + std::to_string(size) + " bytes, " +
                         std::to_string(k) + " steps");
            std::vector<unsigned char> mine_buffer, their_buffer;
            MFILE *mine = open(content, kind, mine_buffer, "mine");
            MFILE *theirs = open(content, kind, their_buffer, "theirs");
            ASSERT_NE(mine, nullptr);
            ASSERT_NE(theirs, nullptr);
            {
                vx::file_cursor in(mine);
                for (std::size_t i = 0; i < k; ++i) {
                    SCOPED_TRACE("step " + std::to_string(i));
                    EXPECT_EQ(by_cursor(in, steps[i]), by_handle(theirs, steps[i]));
                }
            }
            EXPECT_EQ(state_of(mine), state_of(theirs));
            mfclose(mine);
            mfclose(theirs);
        }
    }

    vxtest::temp_dir dir;
};

void PrintTo(const outcome &o, std::ostream *os) {
    *os << "result " << o.result << ", " << o.bytes.size() << " bytes, messages \"" << o.messages
        << "\" (" << o.kinds << ")";
}

void PrintTo(const state &s, std::ostream *os) {
    *os << "at " << s.position << ", error " << s.error << (s.stream_at_end ? ", at end" : "")
        << (s.stream_failed ? ", failed" : "") << ", " << s.rest.size() << " bytes left";
}

const std::vector<file_kind> kinds = {
    {"memory file", false, false, 0, {}},
    {"memory file with room", false, false, 10, {}},
    {"memory file beyond its data", false, false, 10, 5},
    {"stream at its start", true, true, 0, {}},
    {"stream without its position", true, false, 0, {}},
};

// A JPEG walk's steps, then the edges: the end of the data, the end of a
// memory file's room, the end of what a stream holds and of its window, and
// before the start.
const std::vector<step> walk = {
    {op::read_at, 0, 50},
    {op::seek_set, 0},
    {op::seek_set, 2},
    {op::read_u16},
    {op::read_u16},
    {op::tell},
    {op::seek_cur, 14},
    {op::read_u16},
    {op::read_u16},
    {op::read, 0, 13},
    {op::tell},
    {op::read_at, 40, 28},
    {op::seek_set, 6},
    {op::read_u16},
    {op::seek_cur, 9000},
    {op::read_u16},
    {op::read, 0, 2048},
    {op::tell},
    {op::seek_set, 0},
    {op::read, 0, 2048},
    {op::seek_cur, 60000},
    {op::read_u16},
    {op::tell},
    {op::seek_set, 16380},
    {op::read, 0, 12},
    {op::seek_set, 65534},
    {op::read_u16},
    {op::read_u16},
    {op::seek_cur, -70000},
    {op::seek_set, -1},
    {op::read_at, 3, 4},
    {op::tell},
};

const std::vector<step> edges = {
    {op::seek_set, 9},    {op::read_u16},      {op::read_u16},     {op::tell},
    {op::read, 0, 3},     {op::seek_cur, 0},   {op::seek_set, 10}, {op::read, 0, 1},
    {op::seek_cur, -2},   {op::read_u16},      {op::seek_set, 11}, {op::tell},
    {op::read_at, 10, 1}, {op::read_at, 8, 4}, {op::seek_cur, 1},  {op::read_at, 20, 2},
    {op::read_u16},       {op::seek_set, 3},   {op::read, 0, 2},
};

TEST_F(FileCursor, StepsAreTheHandlesOwnCalls) {
    for (const file_kind &kind : kinds)
        for (const std::size_t size : {0u, 1u, 10u, 12u, 5000u, 20000u, 70000u})
            compare(size, kind, size <= 12 ? edges : walk);
}

TEST_F(FileCursor, QuietStepsGiveTheSameResults) {
    global_options.quiet = 1;
    compare(10, kinds[0], edges);
    compare(20000, kinds[3], walk);
}

// A stream whose window is in use by others goes the plain way, as does a
// stream in a build without the fast path: the cursor then makes every step
// by the handle.
TEST_F(FileCursor, AStreamWithoutAWindowStepsByTheHandle) {
    std::vector<MFILE *> others;
    vxtest::write_file(dir.file("other"), vxtest::random_bytes(100));
    for (int i = 0; i < 3; ++i)
        others.push_back(mfopen(dir.file("other").c_str(), "rb"));
    compare(20000, kinds[3], walk);
    for (MFILE *h : others)
        mfclose(h);
}

} // namespace
