// Reduction of a date/time text to the shape that the layout table is keyed on.
#pragma once

#include <array>
#include <cstddef>

#include "vantix/datetime/date_time_layouts.hpp"

namespace vx {

// '9' for an ASCII digit, 'X' for an ASCII letter, '-' for ':' '.' '-' '/' '+', ' ' for a
// space, and '\0' for every other byte: a character that no layout can contain.
constexpr char shape_char(char c) {
    if (c >= '0' && c <= '9') return '9';
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return 'X';
    switch (c) {
    case ':':
    case '.':
    case '-':
    case '/':
    case '+':
        return '-';
    case ' ':
        return ' ';
    default:
        return '\0';
    }
}

// Room for the longest pattern and its terminator.
using bounded_shape_buffer = std::array<char, longest_pattern + 1>;

// The trimmed shape of text, written into shape, when that shape could equal some pattern;
// otherwise the empty shape, which equals none. Looking the result up gives the same row as
// looking up what date_time_shape writes, for texts of any length, without a buffer the size
// of the text.
void bounded_date_time_shape(const char *text, bounded_shape_buffer &shape);

} // namespace vx
