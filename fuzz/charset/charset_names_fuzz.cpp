// Character-set names of any bytes and length: validity, registration into a
// table that fills up, lookup by any index, and case conversion.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include <vantix/charset.h>
#include <vantix/settings.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string name(reinterpret_cast<const char *>(data), size);
    global_options.quiet = 1;

    cs_name_is_valid(name.c_str());
    int32_t index = 0;
    if (cs_register(name.c_str(), &index) && index != CS_NONE) {
        if (std::strlen(cs_name(index)) > CS_NAME_MAX) __builtin_trap();
    }
    if (global_options.cs_count == CS_TABLE_SIZE) global_options.cs_count = 0;

    int32_t any = 0;
    std::memcpy(&any, data, size < sizeof any ? size : sizeof any);
    cs_name(any);

    std::string upper = name, lower = name;
    str_to_upper(upper.data());
    str_to_lower(lower.data());
    return 0;
}
