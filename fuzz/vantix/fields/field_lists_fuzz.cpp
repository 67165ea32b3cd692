// Field lists of any bytes: the first input byte is the quote character, the second the
// item separator, the rest the list (NUL bytes dropped, so that the text is one C text).
// The text is read whole by the name=value tokenizer, the item reader and both field
// readers, each over its own exactly sized copy; then a fresh copy goes through the
// character-set option with the same quote, on settings restored for every input.
// After every call: tokens within their cuts, the text the same length, the position
// inside the text, and no call that leaves the list unfinished without moving on.
// After every input: no heap block of the library left allocated.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <vantix/alloc.h>
#include <vantix/fields.h>
#include <vantix/settings.h>

#include "fuzz/support/fuzz_checks.hpp"
#include "tests/support/writable_text.hpp"

namespace {

using vxfuzz::check;
// An exactly sized, writable copy of the text, so that any access past its terminator
// is caught.
using list_copy = vxtest::writable_text;

// The text keeps its length and the position stays inside it.
void check_intact(list_copy &list) {
    check(std::strlen(list.data()) == static_cast<std::size_t>(list.end() - list.data()));
    check(*list.position() >= list.data() && *list.position() <= list.end());
}

bool left_mid_token() {
    return list_state == LS_NAME || list_state == LS_VALUE;
}

void read_tokens(const std::string &text, char quote, char separator) {
    list_copy list(text);
    std::vector<char> token(FIELD_VALUE_MAX + 1);
    reset_list_tokenizer(quote, separator);
    // Every call that returns a token consumes at least one character.
    for (std::size_t calls = 0;; ++calls) {
        check(calls <= text.size() + 1);
        const int kind = next_list_token(list.position(), list.end(), token.data());
        check_intact(list);
        check(!left_mid_token());
        if (kind == LT_END) break;
        check(kind == LT_NAME || kind == LT_VALUE);
        const std::size_t length = std::strlen(token.data());
        check(length >= 1 && length <= (kind == LT_NAME ? FIELD_NAME_MAX : FIELD_VALUE_MAX));
    }
    check(*list.position() == list.end());
}

void read_items(const std::string &text, char quote, char separator) {
    list_copy list(text);
    std::vector<char> item(FIELD_VALUE_MAX + 1);
    for (std::size_t calls = 0;; ++calls) {
        check(calls <= text.size());
        const int found =
            next_list_item(list.position(), list.end(), item.data(), quote, separator);
        check_intact(list);
        check(list_state != LS_VALUE);
        if (found == 0) break;
        check(found == 1);
        const std::size_t length = std::strlen(item.data());
        check(length >= 1 && length <= FIELD_VALUE_MAX);
    }
    check(*list.position() == list.end());
}

void read_pairs(const std::string &text, char quote) {
    list_copy list(text);
    for (std::size_t calls = 0;; ++calls) {
        check(calls <= text.size());
        char *name = nullptr;
        char *value = nullptr;
        next_field_value(list.position(), list.end(), &name, &value, quote);
        check_intact(list);
        if (name == nullptr) {
            check(value == nullptr);
            break;
        }
        check(name == field_name_buffer && value == field_value_buffer);
        const std::size_t name_length = std::strlen(name);
        check(name_length >= 1 && name_length <= FIELD_NAME_MAX);
        const std::size_t value_length = std::strlen(value);
        check(value_length >= 1 && value_length <= FIELD_VALUE_MAX);
    }
}

void read_names(const std::string &text, char quote) {
    list_copy list(text);
    for (std::size_t calls = 0;; ++calls) {
        check(calls <= text.size());
        const char *name = next_field_name(list.position(), list.end(), quote);
        check_intact(list);
        check(name == field_name_buffer);
        if (name[0] == '\0') break;
        check(std::strlen(name) <= FIELD_NAME_MAX);
    }
}

// Settings after a start-up with none of the variables set, taken once.
const global_options_t &started_settings() {
    static const global_options_t settings = [] {
        for (const char *variable : {"VANTIX_CS_CMD", "VANTIX_CS_EXIF", "VANTIX_CS_IPTC"})
            unsetenv(variable);
        init_global_options(0);
        return global_options;
    }();
    return settings;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    const char quote = static_cast<char>(data[0]);
    const char separator = static_cast<char>(data[1]);
    std::string text(reinterpret_cast<const char *>(data + 2), size - 2);
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());

    global_options = started_settings();
    global_options.quiet = 1;
    global_options.no_warnings = 1;
    global_options.quote_char = quote;
    const uint32_t blocks = exif_alloc_count();

    read_tokens(text, quote, separator);
    read_items(text, quote, separator);
    read_pairs(text, quote);
    read_names(text, quote);

    list_copy option(text);
    const int result = cs_parse_option(option.data());
    check_intact(option);
    check(result == 0 || result == 1);
    check(global_options.cs_count <= CS_TABLE_SIZE);
    for (const int32_t index : {global_options.cs_cmd_files, global_options.cs_cmd,
                                global_options.cs_exif, global_options.cs_iptc})
        check(index == CS_NONE ||
              (index >= 0 && static_cast<uint32_t>(index) < global_options.cs_count));

    check(exif_alloc_count() == blocks);
    global_options = started_settings();
    return 0;
}
