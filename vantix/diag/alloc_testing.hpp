// Test-only control of the tagged allocator: lets a test make one chosen
// allocation fail as if the heap were exhausted, to check every caller's
// out-of-memory path. Not part of the public interface.
#pragma once

#include <cstdint>

namespace vx::alloc_testing {

// Makes the nth exif_malloc from now fail (1 = the very next call); 0 disarms.
// Calls refused for a size of 0 or an oversized request are not counted.
// The failure looks exactly like an exhausted heap: message, NULL, counters
// unchanged. The trigger disarms itself once it has fired.
void fail_nth_allocation(std::uint32_t n);

// Whether a failure armed by fail_nth_allocation has not fired yet: the code
// under test made fewer allocations than the armed number.
bool allocation_failure_pending();

// The sequence number the next successful allocation will carry.
std::uint32_t next_sequence();

} // namespace vx::alloc_testing
