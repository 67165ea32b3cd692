// Character-set names of any bytes and length: validity, registration into a
// table that fills up, lookup by any index, and case conversion. Checks that
// every result lies in its documented range, that case conversion keeps the
// length, and that no heap block is left behind.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include <vantix/alloc.h>
#include <vantix/charset.h>
#include <vantix/settings.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string name(reinterpret_cast<const char *>(data), size);
    global_options.quiet = 1;
    const uint32_t blocks_before = exif_alloc_count();

    const int valid = cs_name_is_valid(name.c_str());
    if (valid != 0 && valid != 1) __builtin_trap();
    int32_t index = -7; // untouched on failure
    const int registered = cs_register(name.c_str(), &index);
    if (registered != 0 && registered != 1) __builtin_trap();
    if (!registered && index != -7) __builtin_trap();
    if (registered && index != CS_NONE) {
        if (index < 0 || index >= CS_TABLE_SIZE) __builtin_trap();
        if (std::strlen(cs_name(index)) > CS_NAME_MAX) __builtin_trap();
    }
    if (global_options.cs_count > CS_TABLE_SIZE) __builtin_trap();
    if (global_options.cs_count == CS_TABLE_SIZE) global_options.cs_count = 0;

    int32_t any = 0;
    std::memcpy(&any, data, size < sizeof any ? size : sizeof any);
    if (cs_name(any) == nullptr) __builtin_trap();

    std::string upper = name, lower = name;
    str_to_upper(upper.data());
    str_to_lower(lower.data());
    if (std::strlen(upper.c_str()) != std::strlen(name.c_str())) __builtin_trap();
    if (std::strlen(lower.c_str()) != std::strlen(name.c_str())) __builtin_trap();
    if (exif_alloc_count() != blocks_before) __builtin_trap();
    return 0;
}
