// next_list_item: the plain-list machine, over LS_START, LS_VALUE and LS_QUOTED, with
// the separator in place of the comma and no meaning for '='. The order in which the
// columns are tested differs between the two unquoted states, as each classifier says.
#include "vantix/fields/fields.hpp"

#include "vantix/diag/diag.hpp"
#include "vantix/fields/list_machine.hpp"

namespace {

using vx::lists::cursor;
using vx::lists::value_cut;

enum class column { blank, newline, quote, separator, other };

// LS_START: blank and newline, then quote, then separator.
column start_column_of(char c) {
    if (vx::lists::is_blank(c)) return column::blank;
    if (c == '\n') return column::newline;
    if (c == list_quote) return column::quote;
    if (c == list_separator) return column::separator;
    return column::other;
}

// LS_VALUE: blank, newline, separator, then quote.
column value_column_of(char c) {
    if (vx::lists::is_blank(c)) return column::blank;
    if (c == '\n') return column::newline;
    if (c == list_separator) return column::separator;
    if (c == list_quote) return column::quote;
    return column::other;
}

// One character in the current state; true when it ended an item.
bool step(cursor &in, char *item) {
    const char c = in.current();
    switch (list_state) {
    case LS_START:
        switch (start_column_of(c)) {
        case column::blank:
        case column::newline:
        case column::separator: // empty items are skipped
            in.skip();
            return false;
        case column::quote:
            in.begin_after();
            list_state = LS_QUOTED;
            return false;
        case column::other:
            in.begin();
            list_state = LS_VALUE;
            return false;
        }
        break;

    case LS_VALUE:
        switch (value_column_of(c)) {
        case column::blank:
            in.set_mark_if_none();
            in.skip();
            return false;
        case column::newline:
            in.emit_to_mark(item, value_cut);
            list_state = LS_START;
            return true;
        case column::separator:
            in.emit_to_mark(item, value_cut);
            list_state = LS_AFTER_COMMA;
            return true;
        case column::quote: // W10; stays in the item, mark kept
            vx::report_error("Unexpected '%c' ignored\n", c);
            in.skip();
            return false;
        case column::other:
            in.clear_mark();
            in.skip();
            return false;
        }
        break;

    case LS_QUOTED:
        if (in.quoted_step(list_quote, item)) {
            list_state = LS_START;
            return true;
        }
        return false;

    default:
        vx::lists::report_unreachable_state();
        in.skip();
        return false;
    }
    return false; // every column is handled above
}

// The text has run out in the current state.
int at_end(cursor &in, char *item) {
    switch (list_state) {
    case LS_START:
        return 0;
    case LS_VALUE: // trailing blanks included
        in.emit_to_end(item, value_cut);
        list_state = LS_START;
        return 1;
    case LS_QUOTED: // W9; the unfinished item is dropped
        vx::report_warning("End of string reached inside quoted string\n");
        return 0;
    default:
        vx::lists::stop_unreachable_state(__LINE__);
    }
}

} // namespace

int vx::next_list_item(char **position, char *end, char *item, char quote, char separator) {
    vx::reset_list_tokenizer(quote, separator);
    cursor in(*position, end);
    while (!in.at_end())
        if (step(in, item)) return 1;
    return at_end(in, item);
}
