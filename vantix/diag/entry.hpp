// How the library's public C names are defined.
//
// Every function of include/vantix/ is a thin C entry that forwards to the
// library's own C++ function of the same name in namespace vx, and the
// library's code calls only those. An entry is weak, so a program that
// defines a function of the same name for itself (its own `file_exists`, say)
// links without a duplicate-definition error, and its function replaces only
// the entry: no call inside the library reaches it. Entries and the public
// variables keep the default visibility when the rest is built hidden, so
// the shared library exports exactly the public interface.
#pragma once

// Defines a public C function: `VX_ENTRY int file_exists(const char *path) { ... }`.
#define VX_ENTRY extern "C" [[gnu::weak, gnu::visibility("default")]]

// Defines a public variable or table: `VX_EXPORTED global_options_t global_options;`
// inside an extern "C" block. A constant takes the one-declaration form,
// `extern "C" VX_EXPORTED const char vantix_revision[] = ...;`: inside a block
// its definition would read as internal, and g++ would drop the visibility.
#define VX_EXPORTED [[gnu::visibility("default")]]
