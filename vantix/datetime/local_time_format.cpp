// A calendar time written in the EXIF date-time form.
#include "vantix/datetime/datetime.hpp"

#include <cstdio>
#include <cstring>
#include <ctime>

void vx::format_local_time(const time_t *calendar_time, char *out) {
    // "YYYY:MM:DD HH:MM:SS" and its terminator
    constexpr std::size_t size = 20;
    std::tm local{};
    // A year outside 0..9999 would not fit the form's four digits (nor the caller's 20 bytes),
    // so it is treated like a time that cannot be converted.
    if (localtime_r(calendar_time, &local) == nullptr || local.tm_year < -1900 ||
        local.tm_year > 9999 - 1900) {
        std::memcpy(out, "0000:00:00 00:00:00", size);
        return;
    }
    // The platform keeps the other fields in their ranges, so the text is 19 characters; the
    // roomy scratch buffer only spares the compiler from proving that.
    char text[64];
    std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    const std::size_t n = strnlen(text, size - 1);
    std::memcpy(out, text, n);
    out[n] = '\0';
}
