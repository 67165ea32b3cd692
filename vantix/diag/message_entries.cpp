// The C entry that installs a message handler, apart from the room's other
// entries: installing brings in the guard around the handler's calls and with
// it the C++ runtime, which a program that only calls exif_strerror or the
// allocator (quorbin, a small C tool) then does not load at start-up.
#include "vantix/diag/entry.hpp"
#include "vantix/diag/message_handler.hpp"

VX_ENTRY void vx_set_message_handler(vx_message_handler handler, void *context) {
    vx::set_message_handler(handler, context);
}
