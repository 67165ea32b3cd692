// What the two list tokenizers share: the per-call cursor over the caller's text, the
// quoted state, copying a token out, and the handling of a state outside the machine.
#pragma once

#include <cstddef>

#include <vantix/fields.h>

namespace vx::lists {

inline constexpr std::size_t name_cut = FIELD_NAME_MAX;
inline constexpr std::size_t value_cut = FIELD_VALUE_MAX;

constexpr bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// One call's view of the text: the caller's position (advanced in place), the end of
// the text, and what a call keeps while it reads: where the current token starts, the
// trailing-blank mark and the escape flag.
class cursor {
  public:
    cursor(char *&position, char *end) : pos(position), end(end), start(position) {}

    bool at_end() const { return pos >= end; }
    char current() const { return *pos; }

    // Consumes the current character and nothing else.
    void skip() { ++pos; }
    // The token starts at the current character, which is consumed.
    void begin() {
        start = pos;
        ++pos;
    }
    // The token starts at the character after the current one, which is consumed.
    void begin_after() {
        ++pos;
        start = pos;
    }

    // Trailing blanks: the mark is the last character before a run of blanks.
    void set_mark_if_none() {
        if (mark == nullptr) mark = pos - 1;
    }
    void clear_mark() { mark = nullptr; }

    // The token ends before the current character (the delimiter, consumed) or at the
    // mark when one is set; it is copied into out cut to `cut` characters.
    void emit_to_mark(char *out, std::size_t cut) {
        const char *last = mark != nullptr ? mark + 1 : pos;
        emit_until(out, last, cut);
    }
    // The token ends before the current character (the delimiter, consumed).
    void emit_before(char *out, std::size_t cut) { emit_until(out, pos, cut); }
    // At the end of the text: the token runs to the last character, blanks included.
    void emit_to_end(char *out, std::size_t cut) const { copy_token(out, start, end, cut); }

    // One character inside quotes; true when the closing quote emitted the token.
    bool quoted_step(char quote, char *out);

  private:
    void emit_until(char *out, const char *stop, std::size_t cut) {
        copy_token(out, start, stop, cut);
        ++pos;
    }
    static void copy_token(char *out, const char *first, const char *stop, std::size_t cut);
    void remove_escape();

    char *&pos;
    char *const end;
    char *start;          // until a token begins: where the call began (see next_list_token)
    char *mark = nullptr; // none
    bool escape = false;
};

// A state outside the machine met while reading: the message (unless quiet); the
// caller then skips one character.
void report_unreachable_state();

// A state outside the machine met at the end of the text: the message with this
// unit's name and the statement's line (unless quiet), then exit status 1.
[[noreturn]] void stop_unreachable_state(int line);

} // namespace vx::lists
