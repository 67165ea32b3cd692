// Where the library's message lines go: the installed handler, or the
// streams each kind has always gone to.
#include "vantix/diag/message_handler.hpp"

#include <array>
#include <cstdio>

#include "vantix/diag/alloc.hpp"

namespace {

vx::message_route installed;

// Room for every message but those carrying a very long file name or
// environment value: those are formatted in a block of their own.
constexpr std::size_t line_room = 4096;
constexpr const char *long_line_tag = "ML";

std::FILE *default_stream(int kind) {
    return kind == VX_MSG_ASSERT || kind == VX_MSG_TRACE ? stdout : stderr;
}

// A message too long for the line buffer: whole in a block of its own, or,
// without memory for one, what the buffer holds with its last byte made the
// newline.
void deliver_long(const vx::message_route &route, int kind, std::size_t length,
                  std::array<char, line_room> &cut, const char *format, std::va_list arguments) {
    // length < 2^31 (vsnprintf's int), so length + 1 fits the allocator's size.
    auto *block = static_cast<char *>(
        vx::exif_malloc(static_cast<uint32_t>(length + 1), long_line_tag, __LINE__));
    if (block == nullptr) {
        cut[line_room - 2] = '\n';
        route.call(route, kind, cut.data());
        return;
    }
    std::vsnprintf(block, length + 1, format, arguments);
    route.call(route, kind, block);
    vx::exif_mfree(block, long_line_tag);
}

} // namespace

namespace vx {

void install_message_route(const message_route &route) {
    installed = route.handler != nullptr && route.call != nullptr ? route : message_route{};
}

message_route current_message_route() {
    return installed;
}

void write_message(int kind, const char *format, std::va_list arguments) {
    // A copy: a route changed while this message is out does not tear it.
    const message_route route = installed;
    if (route.handler == nullptr) {
        std::vfprintf(default_stream(kind), format, arguments);
        return;
    }
    std::va_list again;
    va_copy(again, arguments);
    std::array<char, line_room> line; // vsnprintf ends the text it writes
    const int length = std::vsnprintf(line.data(), line.size(), format, arguments);
    if (length >= 0 && static_cast<std::size_t>(length) < line.size())
        route.call(route, kind, line.data());
    else if (length >= 0)
        deliver_long(route, kind, static_cast<std::size_t>(length), line, format, again);
    va_end(again);
}

} // namespace vx
