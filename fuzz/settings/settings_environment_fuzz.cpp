// Start-up under any environment: the input is split at '\n' into the values
// of the four variables the settings read (a missing part leaves it unset).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <vantix/settings.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const char *const variables[] = {"VANTIX_CS_CMD", "VANTIX_CS_EXIF", "VANTIX_CS_IPTC",
                                            "VANTIX_UNICODE_COMMENT"};
    std::string input(reinterpret_cast<const char *>(data), size);
    input.erase(std::remove(input.begin(), input.end(), '\0'), input.end());
    std::size_t start = 0;
    for (const char *variable : variables) {
        if (start > input.size()) {
            unsetenv(variable);
            continue;
        }
        std::size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        setenv(variable, input.substr(start, end - start).c_str(), 1);
        start = end + 1;
    }
    std::memset(&global_options, 0, sizeof global_options);
    init_global_options(0);
    if (global_options.cs_count > CS_TABLE_SIZE) __builtin_trap();
    return 0;
}
