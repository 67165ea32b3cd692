// The record behind the opaque vx_iptc: the datasets of one IIM stream and a
// copy of the stream their values point into, all in one block of the
// library's allocator (tag "IP"):
//
//   | vx_iptc | datasets[count] | the stream's bytes |
#pragma once

#include <cstddef>

#include <vantix/vx_iptc.h>

struct vx_iptc {
    vx_iptc_dataset *datasets = nullptr;
    std::size_t count = 0;
    const unsigned char *data = nullptr;
    std::size_t data_size = 0;
};
