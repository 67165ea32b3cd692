// Start-up under any environment: the input is split at '\n' into the values
// of the four variables the settings read (a missing part leaves it unset).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <vantix/alloc.h>
#include <vantix/charset.h>
#include <vantix/settings.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const char *const variables[] = {"VANTIX_CS_CMD", "VANTIX_CS_EXIF", "VANTIX_CS_IPTC",
                                            "VANTIX_UNICODE_COMMENT"};
    std::string input(reinterpret_cast<const char *>(data), size);
    // An environment value ends at its first NUL, so these bytes are dropped and their neighbours
    // join up.
    input.erase(std::remove(input.begin(), input.end(), '\0'), input.end());
    std::size_t start = 0;
    for (const char *variable : variables) {
        // Input "a\n" gives the first variable "a" and the second an empty value; start is then 3,
        // past the size of 2, so the other two are unset.
        if (start > input.size()) {
            unsetenv(variable);
            continue;
        }
        std::size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        setenv(variable, input.substr(start, end - start).c_str(), 1);
        start = end + 1;
    }
    const uint32_t blocks_before = exif_alloc_count();
    // Clears what the previous input left in the process-wide settings, so that a result depends
    // on this input alone.
    std::memset(&global_options, 0, sizeof global_options);
    init_global_options(0);
    const auto &o = global_options;
    if (o.cs_count > CS_TABLE_SIZE) __builtin_trap();
    for (const int32_t index : {o.cs_cmd_files, o.cs_cmd, o.cs_iptc, o.cs_exif}) {
        // With cs_count 2, only 0, 1 and CS_NONE pass.
        if (index != CS_NONE && (index < 0 || static_cast<uint32_t>(index) >= o.cs_count))
            __builtin_trap();
    }
    for (uint32_t i = 0; i < o.cs_count; ++i) {
        // The bounded search finds a missing terminator without reading beyond CS_NAME_MAX + 1
        // bytes.
        if (std::memchr(o.cs_names[i], '\0', CS_NAME_MAX + 1) == nullptr) __builtin_trap();
    }
    if (o.unicode_comment > 1) __builtin_trap();
    if (exif_alloc_count() != blocks_before) __builtin_trap();
    return 0;
}
