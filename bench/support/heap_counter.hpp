// Counts every heap allocation of a benchmark program (C and C++ alike) by
// wrapping the C library's allocator, so that a benchmark can show that the
// code it measures makes none. Include it in one source file of a program.
#pragma once

#include <cstddef>

extern "C" {
void *__libc_malloc(std::size_t size);
void *__libc_calloc(std::size_t count, std::size_t size);
void *__libc_realloc(void *p, std::size_t size);
void __libc_free(void *p);
}

namespace vxbench {
inline std::size_t heap_allocations = 0;
} // namespace vxbench

extern "C" {
void *malloc(std::size_t size) {
    ++vxbench::heap_allocations;
    return __libc_malloc(size);
}
void *calloc(std::size_t count, std::size_t size) {
    ++vxbench::heap_allocations;
    return __libc_calloc(count, size);
}
void *realloc(void *p, std::size_t size) {
    ++vxbench::heap_allocations;
    return __libc_realloc(p, size);
}
void free(void *p) {
    __libc_free(p);
}
}
