// The Exif IFD's UserComment (0x9286) as text in the command-line character
// set: an 8-byte character code, then the text in that code.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>

#include <vantix/errors.h>

#include "charset/charset.hpp"
#include "vantix/diag/alloc.hpp"
#include "vantix/exif/exif.hpp"
#include "vantix/exif/exif_record.hpp"

namespace {

constexpr std::uint16_t tag_user_comment = 0x9286;
constexpr std::size_t code_size = 8;

enum class comment_code { ascii, unicode, jis, undefined, unknown };

comment_code code_of(std::span<const unsigned char> code) {
    static constexpr std::array<std::pair<std::array<unsigned char, code_size>, comment_code>, 4>
        codes = {{{{'A', 'S', 'C', 'I', 'I', 0, 0, 0}, comment_code::ascii},
                  {{'U', 'N', 'I', 'C', 'O', 'D', 'E', 0}, comment_code::unicode},
                  {{'J', 'I', 'S', 0, 0, 0, 0, 0}, comment_code::jis},
                  {{0, 0, 0, 0, 0, 0, 0, 0}, comment_code::undefined}}};
    for (const auto &[bytes, kind] : codes)
        if (std::equal(bytes.begin(), bytes.end(), code.begin())) return kind;
    return comment_code::unknown;
}

// The text up to its first NUL character: a NUL byte, or for UTF-16 a NUL
// code unit (a last odd byte is dropped).
std::span<const unsigned char> up_to_nul(std::span<const unsigned char> text, bool utf16) {
    const std::size_t unit = utf16 ? 2 : 1;
    std::size_t length = 0;
    while (text.size() - length >= unit &&
           !std::all_of(text.begin() + static_cast<std::ptrdiff_t>(length),
                        text.begin() + static_cast<std::ptrdiff_t>(length + unit),
                        [](unsigned char b) { return b == 0; }))
        length += unit;
    return text.first(length);
}

// Converts into `out` (room for `size` bytes and a terminator written by the
// conversion); returns the terminated text's length.
std::size_t convert(comment_code code, bool big_endian, std::span<const unsigned char> text,
                    char *out, std::uint32_t size) {
    const auto *in = reinterpret_cast<const char *>(text.data());
    const auto in_len = static_cast<std::uint32_t>(text.size());
    std::uint32_t made = 0;
    switch (code) {
    case comment_code::unicode:
        made = big_endian ? vx::cs_named_to_cmd("UTF-16BE", in, in_len, out, size)
                          : vx::cs_utf16le_to_cmd(in, in_len, out, size);
        break;
    case comment_code::jis:
        made = vx::cs_named_to_cmd("ISO-2022-JP", in, in_len, out, size);
        break;
    default: // ASCII and undefined: text in the EXIF character set
        made = vx::cs_exif_to_cmd(in, in_len, out, size);
        break;
    }
    if (made == 0) out[0] = '\0';
    return std::strlen(out);
}

// Frees the conversion buffer on every way out.
struct text_buffer {
    char *bytes = nullptr;
    explicit text_buffer(std::uint32_t size)
        : bytes(static_cast<char *>(vx::exif_malloc(size, "EU", __LINE__))) {}
    text_buffer(const text_buffer &) = delete;
    text_buffer &operator=(const text_buffer &) = delete;
    ~text_buffer() {
        if (bytes != nullptr) vx::exif_mfree(bytes, "EU");
    }
};

// The most bytes one input byte becomes: UTF-8 takes at most 3 bytes for a
// 2-byte UTF-16 or JIS character, and at most 2 for a Latin byte.
constexpr std::uint32_t growth = 4;

} // namespace

int vx::vx_exif_user_comment(const vx_exif *exif, char *out, size_t size) {
    if (exif == nullptr || (out == nullptr && size > 0)) return VX_ERR_INVALID_VALUE;
    const vx_exif_entry *entry = vx::vx_exif_find(exif, VX_IFD_EXIF, tag_user_comment);
    if (entry == nullptr) return VX_ERR_FIELD_ABSENT;
    if (vx::vx_exif_type_size(entry->type) != 1 || entry->value == nullptr ||
        entry->size < code_size)
        return VX_ERR_INVALID_VALUE;
    const std::span<const unsigned char> value(entry->value, entry->size);
    const comment_code code = code_of(value.first(code_size));
    if (code == comment_code::unknown) return VX_ERR_INVALID_VALUE;
    if (size == 0) return VX_ERR_TEXT_TOO_LONG;
    const std::span<const unsigned char> text =
        up_to_nul(value.subspan(code_size), code == comment_code::unicode);

    if (text.empty()) {
        out[0] = '\0';
        return VX_OK;
    }
    // The value is at most 2^32 - 1 bytes; the buffer is sized by what is
    // present, never by a claim.
    const std::uint64_t room = std::uint64_t{text.size()} * growth + 1;
    if (room > UINT32_MAX - 64) return VX_ERR_TEXT_TOO_LONG;
    const text_buffer buffer(static_cast<std::uint32_t>(room));
    if (buffer.bytes == nullptr) return VX_ERR_NO_MEMORY;
    const char *converted = buffer.bytes;
    std::size_t length =
        convert(code, exif->big_endian, text, buffer.bytes, static_cast<std::uint32_t>(room));
    while (length > 0 && converted[length - 1] == ' ')
        --length;
    const std::size_t kept = std::min(length, size - 1);
    if (kept > 0) std::memcpy(out, converted, kept);
    out[kept] = '\0';
    return kept == length ? VX_OK : VX_ERR_TEXT_TOO_LONG;
}
