// Sizes of the date/time layout table, shared by the parsing code.
#pragma once

#include <cstddef>

namespace vx {

// Rows of date_time_layouts before its null terminator.
inline constexpr int layout_count = 44;

// Characters in the longest layout pattern; a shape longer than this matches nothing.
inline constexpr std::size_t longest_pattern = 26;

// Field widths in the text, fixed for every layout.
inline constexpr int year4_width = 4;
inline constexpr int month_name_width = 3;
inline constexpr int zone_width = 5;
inline constexpr int two_digit_width = 2;

} // namespace vx
