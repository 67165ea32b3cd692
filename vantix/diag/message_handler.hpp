// Where the library's message lines go: to the handler a program installed,
// or to each kind's own stream.
#pragma once

#include <cstdarg>

#include <vantix/vx_messages.h>

namespace vx {

// The handler that receives every message, and its context; a null handler
// means each message is written to its kind's stream.
struct message_route {
    vx_message_handler handler = nullptr;
    void *context = nullptr;
    // Hands one line to `handler`, dropping anything it throws. Installed
    // with the handler (message_route_install.cpp), so that only a program
    // that installs a handler links the exception guard and the C++ runtime
    // it needs; quorbin, which never does, starts without that runtime.
    void (*call)(const message_route &route, int kind, const char *line) = nullptr;
};

// Installs a route; a null handler restores the streams.
void set_message_handler(vx_message_handler handler, void *context);

// Puts a whole route in force, as set_message_handler made it.
void install_message_route(const message_route &route);

// The route now in force (tests put back what they found).
message_route current_message_route();

// Formats one message of a kind (a vx_message_kind) and hands it on: whole
// to the handler, or written to stderr (errors, warnings, internal errors) or
// stdout (the assertion stop, the trace). Whether the message is silenced is
// the caller's decision, taken before.
[[gnu::format(printf, 2, 0)]] void write_message(int kind, const char *format,
                                                 std::va_list arguments);

} // namespace vx
