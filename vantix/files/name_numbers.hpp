// The numbers that numbered names ("name(n).ext") carry.
#pragma once

#include <cstdint>

namespace vx {

// The highest number a numbered name carries: numbered_name counts a larger
// one as this, and the searches for a free numbered name stop after it.
inline constexpr uint16_t highest_number = 99;

} // namespace vx
