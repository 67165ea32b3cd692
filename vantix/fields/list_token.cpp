// next_list_token: the name=value machine. Each state is one switch over the columns
// comma, '=', blank, newline, quote character and other, in that order of testing, so
// that comma, '=', blank and newline keep their meaning even as the quote character.
#include "vantix/fields/fields.hpp"

#include "vantix/diag/diag.hpp"
#include "vantix/fields/list_machine.hpp"

namespace {

using vx::lists::cursor;
using vx::lists::name_cut;
using vx::lists::value_cut;

// Splits a name=value list into one token per call. next_list_token feeds characters to step,
// which acts on list_state and the character's column, while the cursor remembers where the token
// starts and copies it out at its delimiter; at_end settles what remains when the text runs out.
// list_state outlives the call, so a name ended by '=' makes the next call expect a value. For
// `a=1, b` the calls return LT_NAME "a", LT_VALUE "1", LT_NAME "b" and LT_END.
enum class column { comma, equals, blank, newline, quote, other };

column column_of(char c) {
    if (c == ',') return column::comma;
    if (c == '=') return column::equals;
    if (vx::lists::is_blank(c)) return column::blank;
    if (c == '\n') return column::newline;
    if (c == list_quote) return column::quote;
    return column::other;
}

// Called only where no token has begun, so skipping the character drops it, unlike a quote met
// inside a name or value.
void warn_quote_ignored(char c) { // W1
    vx::report_error("Unexpected quote character '%c' ignored\n", c);
}

// One character in the current state; returns LT_NAME or LT_VALUE when it ended a
// token, 0 otherwise.
int step(cursor &in, char *token) {
    const char c = in.current();
    switch (list_state) {
    case LS_START:
        switch (column_of(c)) {
        case column::comma:
            in.skip();
            list_state = LS_AFTER_COMMA;
            return 0;
        // A value may follow here with no name before it; next_field_value reports such a value
        // and drops it.
        case column::equals:
            in.skip();
            list_state = LS_AFTER_EQUALS;
            return 0;
        case column::blank:
        case column::newline:
            in.skip();
            return 0;
        case column::quote:
            warn_quote_ignored(c);
            in.skip();
            return 0;
        case column::other:
            in.begin();
            list_state = LS_NAME;
            return 0;
        }
        break;

    case LS_NAME:
        switch (column_of(c)) {
        case column::comma:
            in.emit_before(token, name_cut);
            list_state = LS_AFTER_COMMA;
            return LT_NAME;
        case column::equals:
            in.emit_before(token, name_cut);
            list_state = LS_AFTER_EQUALS;
            return LT_NAME;
        // A blank ends the name as a comma does, so a later '=' is reported and skipped: `a =1`
        // gives the names "a" and "1", no value.
        case column::blank:
        case column::newline:
            in.emit_before(token, name_cut);
            list_state = LS_AFTER_COMMA;
            return LT_NAME;
        case column::quote: // W2; the character stays in the name
            vx::report_error("Unexpected quote character '%c' ignored.\n", c);
            in.skip();
            return 0;
        case column::other:
            in.skip();
            return 0;
        }
        break;

    case LS_AFTER_COMMA:
        switch (column_of(c)) {
        case column::comma:
            in.skip();
            return 0;
        case column::equals: // W3
            vx::report_error("Unexpected '=' after ',' ignored\n");
            in.skip();
            return 0;
        case column::blank:
        case column::newline:
            in.skip();
            return 0;
        case column::quote:
            warn_quote_ignored(c);
            in.skip();
            return 0;
        case column::other:
            in.begin();
            list_state = LS_NAME;
            return 0;
        }
        break;

    case LS_AFTER_EQUALS:
        switch (column_of(c)) {
        // The name was already returned by an earlier call, so only the state changes here;
        // next_field_value notices the missing value when the next name or the end arrives.
        case column::comma: // W4
            vx::report_error("Unexpected ',' where value expected. Previous field name ignored\n");
            in.skip();
            list_state = LS_AFTER_COMMA;
            return 0;
        case column::equals: // W5
            vx::report_error("Unexpected duplicate '=' ignored\n");
            in.skip();
            return 0;
        case column::blank:
        case column::newline:
            in.skip();
            return 0;
        // Starting after the quote keeps it out of the token. An empty pair of quotes comes out as
        // a single space.
        case column::quote:
            in.begin_after();
            list_state = LS_QUOTED;
            return 0;
        case column::other:
            in.begin();
            list_state = LS_VALUE;
            return 0;
        }
        break;

    case LS_VALUE:
        switch (column_of(c)) {
        case column::comma:
            in.emit_to_mark(token, value_cut);
            list_state = LS_AFTER_COMMA;
            return LT_VALUE;
        // The '=' ends the value and is consumed, so in `a=b=c` the value is "b" and "c" is then
        // read as a name.
        case column::equals: // W6
            vx::report_error("Unexpected '=' ignored\n");
            in.emit_to_mark(token, value_cut);
            list_state = LS_START;
            return LT_VALUE;
        // Only the first blank of a run sets the mark and ordinary text clears it, so `x y  ,`
        // gives "x y": inner blanks stay, those before the delimiter go.
        case column::blank:
            in.set_mark_if_none();
            in.skip();
            return 0;
        case column::newline:
            in.emit_to_mark(token, value_cut);
            list_state = LS_START;
            return LT_VALUE;
        case column::quote: // W7 names '"' whatever the quote; stays in the value, mark kept
            vx::report_error("Unexpected '\"' ignored\n");
            in.skip();
            return 0;
        case column::other:
            in.clear_mark();
            in.skip();
            return 0;
        }
        break;

    // Commas, '=' and newlines are plain text here. After the closing quote, LS_START accepts a
    // comma silently, or a new name without one.
    case LS_QUOTED:
        if (in.quoted_step(list_quote, token)) {
            list_state = LS_START;
            return LT_VALUE;
        }
        return 0;

    // The state stays as it is, so every remaining character is skipped this way until at_end
    // stops the program.
    default:
        vx::lists::report_unreachable_state();
        in.skip();
        return 0;
    }
    return 0; // every column is handled above
}

// The text has run out in the current state.
int at_end(cursor &in, char *token) {
    switch (list_state) {
    case LS_START:
    case LS_AFTER_COMMA:
        return LT_END;
    // The position already stands at the end, so returning to LS_START makes the next call give
    // LT_END.
    case LS_NAME:
        in.emit_to_end(token, name_cut);
        list_state = LS_START;
        return LT_NAME;
    case LS_AFTER_EQUALS: // W8
        vx::report_warning("End of string reached after '='\n");
        return LT_END;
    case LS_VALUE: // trailing blanks included: the mark is not used here
        in.emit_to_end(token, value_cut);
        list_state = LS_START;
        return LT_VALUE;
    case LS_QUOTED: // W9; the unfinished value is dropped
        vx::report_warning("End of string reached inside quoted string\n");
        return LT_END;
    default:
        vx::lists::stop_unreachable_state(__LINE__);
    }
}

} // namespace

// `*position` advances in place and the next call resumes there. The token's start and mark last
// for one call only, which works because a call returns only between tokens or at the end. The
// text must be writable up to and including `*end`, as an escaped quote is closed up in place.
int vx::next_list_token(char **position, char *end, char *token) {
    cursor in(*position, end);
    while (!in.at_end())
        if (const int kind = step(in, token); kind != 0) return kind;
    return at_end(in, token);
}
