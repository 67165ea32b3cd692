// Installing a message handler, with the guard its calls go through.
#include "vantix/diag/message_handler.hpp"

namespace {

void call_guarded(const vx::message_route &route, int kind, const char *line) {
    // Nothing a handler throws may cross the library on its way back to the
    // program, nor keep a stop from ending the process.
    try {
        route.handler(kind, line, route.context);
    } catch (...) {
    }
}

} // namespace

namespace vx {

void set_message_handler(vx_message_handler handler, void *context) {
    install_message_route(handler != nullptr ? message_route{handler, context, &call_guarded}
                                             : message_route{});
}

} // namespace vx
