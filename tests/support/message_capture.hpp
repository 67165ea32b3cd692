// Collects what the library says, through its message handler, for as long
// as the object lives; then puts back the handler it found:
//
//   vxtest::message_capture messages;
//   EXPECT_EQ(mfseek(handle, 10, SEEK_SET), 1);
//   EXPECT_EQ(messages.text(),
//             "Internal Error: Attempt to seek past end of memfile (SEEK_SET 10)\n");
//   EXPECT_EQ(messages.kinds(), "internal");
//
// Nothing reaches the real streams meanwhile. Tests that show what reaches
// stdout or stderr themselves (the default route) capture those instead.
#pragma once

#include <string>
#include <vector>

#include <vantix/vx_messages.h>

#include "vantix/diag/message_handler.hpp"

namespace vxtest {

// A kind's name as kinds() lists it.
inline const char *message_kind_name(int kind) {
    switch (kind) {
    case VX_MSG_ERROR:
        return "error";
    case VX_MSG_WARNING:
        return "warning";
    case VX_MSG_INTERNAL:
        return "internal";
    case VX_MSG_ASSERT:
        return "assert";
    case VX_MSG_TRACE:
        return "trace";
    }
    return "unknown";
}

class message_capture {
  public:
    struct message {
        int kind;
        std::string line;
    };

    message_capture() : previous(vx::current_message_route()) {
        vx::set_message_handler(&collect, this);
    }
    ~message_capture() { vx::install_message_route(previous); }
    message_capture(const message_capture &) = delete;
    message_capture &operator=(const message_capture &) = delete;

    const std::vector<message> &messages() const { return said; }

    // Every message so far, in order, as the default would have written them.
    std::string text() const {
        std::string all;
        for (const message &m : said)
            all += m.line;
        return all;
    }

    // The messages of one kind only.
    std::string text(int kind) const {
        std::string all;
        for (const message &m : said)
            if (m.kind == kind) all += m.line;
        return all;
    }

    // The kinds of the messages so far, in order: "error warning", or "".
    std::string kinds() const {
        std::string names;
        for (const message &m : said)
            names += (names.empty() ? "" : " ") + std::string(message_kind_name(m.kind));
        return names;
    }

    // The text so far, forgetting it: the next text() starts afresh.
    std::string take() {
        std::string all = text();
        said.clear();
        return all;
    }

  private:
    static void collect(int kind, const char *line, void *context) {
        static_cast<message_capture *>(context)->said.push_back({kind, line});
    }

    vx::message_route previous;
    std::vector<message> said;
};

} // namespace vxtest
