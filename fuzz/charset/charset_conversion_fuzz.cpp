// The seven character-set conversions over any input, any input length and
// any output size from 1 byte up, with UTF-8, ISO-8859-1, UTF-16LE or no
// conversion in force on either side. Input and output are heap blocks of
// exactly their size, so any access beyond them is caught.
//
// Input layout: byte 0 chooses the character set of cs_cmd, cs_cmd_files,
// cs_iptc and cs_exif (two bits each), bytes 1-2 the output size (1 to 512),
// the rest is the text to convert.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include <vantix/charset.h>
#include <vantix/settings.h>

namespace {

using conversion = uint32_t (*)(const char *, uint32_t, char *, uint32_t);

struct member {
    conversion convert;
    bool terminates;
};

constexpr std::array<member, 7> members = {{
    {cs_utf16le_to_cmd, true},
    {cs_cmd_to_utf16le, false},
    {cs_iptc_to_cmd, true},
    {cs_cmd_to_iptc, false},
    {cs_exif_to_cmd, true},
    {cs_cmd_to_exif, false},
    {cs_cmd_to_files, true},
}};

// Table entries 0..2; the fourth choice is CS_NONE.
constexpr std::array<const char *, 3> names = {"UTF-8", "ISO-8859-1", "UTF-16LE"};

void set_up_table() {
    std::memset(&global_options, 0, sizeof global_options);
    for (std::size_t i = 0; i < names.size(); ++i)
        std::strcpy(global_options.cs_names[i], names[i]);
    global_options.cs_count = names.size();
    global_options.no_warnings = 1;
}

int32_t choice(uint8_t bits) {
    return bits == 3 ? CS_NONE : bits;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 3) return 0;
    static const bool ready = (set_up_table(), true);
    (void)ready;
    global_options.cs_cmd = choice(data[0] & 3);
    global_options.cs_cmd_files = choice((data[0] >> 2) & 3);
    global_options.cs_iptc = choice((data[0] >> 4) & 3);
    global_options.cs_exif = choice((data[0] >> 6) & 3);
    const uint32_t out_size = 1 + ((uint32_t{data[1]} << 8 | data[2]) % 512);

    const auto in_len = static_cast<uint32_t>(size - 3);
    auto in = std::make_unique<char[]>(in_len ? in_len : 1);
    if (in_len) std::memcpy(in.get(), data + 3, in_len);

    for (const member &m : members) {
        auto out = std::make_unique<char[]>(out_size);
        const uint32_t result = m.convert(in.get(), in_len, out.get(), out_size);
        if (result > out_size) __builtin_trap();
        if (m.terminates && (result == 0 || out[result - 1] != '\0')) __builtin_trap();
    }
    return 0;
}
