/* Where the library's messages go.
 *
 * The library prints as it goes: errors, warnings and internal errors on stderr,
 * the identification trace and the assertion stop's line on stdout. A program that
 * reports in its own way (a window, a log, a service's journal) installs a handler
 * and receives every one of these messages instead, with its kind.
 *
 * Each message reaches the handler as one call, with the whole text exactly as the
 * default would write it, trailing newline included: most texts are one line ending
 * in "\n"; the trace line ends in "\n\n" (it is followed by an empty line). A message
 * that its flag silences (quiet for errors and internal errors, no_warnings for
 * warnings, trace cleared for the trace) is never formatted and never reaches the
 * handler. A call that ends the process (the assertion stop, the internal stops with
 * status 255, a full created-file list, the tokenizer's stop) hands its message to
 * the handler first and ends the process after the handler returns.
 *
 * The handler must return normally: no longjmp out of it and no C++ exception (one
 * thrown is caught and dropped). It must not call the library, vx_set_message_handler
 * included: a message can come from the middle of a library call. A message longer
 * than 4095 bytes (a long file name or environment value in it) is formatted in a
 * block from exif_malloc under the tag "ML"; should that fail, the handler receives
 * the message's first 4094 bytes and a newline.
 *
 * Messages are the only thing the library writes on its own. Everything else it
 * writes goes to the files and handles its caller gives it. */
#ifndef VANTIX_VX_MESSAGES_H
#define VANTIX_VX_MESSAGES_H

#ifdef __cplusplus
extern "C" {
#endif

/* The kinds of message, with the stream each goes to by default and the flag of
 * global_options that silences it. */
enum vx_message_kind {
    VX_MSG_ERROR = 1,    /* "Error: ..." and the other error lines; stderr; quiet */
    VX_MSG_WARNING = 2,  /* "Warning: ..." and the other warnings; stderr; no_warnings */
    VX_MSG_INTERNAL = 3, /* "Internal Error: ...", "Interal Error: ..."; stderr; quiet */
    VX_MSG_ASSERT = 4,   /* "ASSERT failed at N in vantix"; stdout; never silenced */
    VX_MSG_TRACE = 5     /* "Image file type ..."; stdout; printed only while trace is set */
};

/* Receives one message: its kind (a vx_message_kind), its text as the default would
 * write it, newline included, and the context given to vx_set_message_handler. The
 * text is valid only during the call. */
typedef void (*vx_message_handler)(int kind, const char *line, void *context);

/* Sends every later message to handler, with context, instead of stdout and stderr.
 * NULL restores the default: each message written to its stream as above. */
void vx_set_message_handler(vx_message_handler handler, void *context);

#ifdef __cplusplus
}
#endif

#endif
