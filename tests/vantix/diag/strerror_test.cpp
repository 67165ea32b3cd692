// Error codes and their texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <vantix/errors.h>

namespace {

// Fixes the texts exif_strerror returns for the codes 0 to 59 and for values outside that range. A
// code gets either a constant text or one formatted at the time of the call, and the formatted
// ones share a buffer that the next formatted call overwrites. The first two tests divide the
// range between them: the codes missing from the first table are exactly those listed as formatted
// in the second.
TEST(ErrorText, FixedTextsOfTheTable) {
    const std::vector<std::pair<int32_t, std::string>> cases = {
        {0, "Unspecified"},
        {1, "Can't open file"},
        {2, "File is not a valid JPEG file"},
        {3, "Image file does not contain EXIF data"},
        {4, "EXIF data uses unknown byte ordering"},
        {5, "EXIF byte ordering not supported"},
        {6, "EXIF header string missing"},
        {7, "TIFF tag missing"},
        {8, "End of buffer reached while processing EXIF data"},
        {10, "Seek failed while searching for EXIF Marker"},
        {11, "Error while reading image file"},
        {12, "Error while writing image file"},
        {13, "Destination file already contains EXIF data"},
        {14, "File rename failed"},
        {15, "File is not a recognised file type or does not contain EXIF data"},
        {16, "Formatting of this field not yet supported"},
        {17, "Field value too long"},
        {18, "Date format invalid"},
        {19, "JPEG file does not contain a thumbnail image"},
        {20, "Invalid number specified"},
        {21, "Editing of this field is not permitted"},
        {22, "Not enough values supplied"},
        {23, "Too many values supplied"},
        {24, "Start of Frame (SOF) application block not found"},
        {25, "Invalid field value specified"},
        {26, "Text string too short"},
        {27, "Text string too long"},
        {30, "Copying of selected fields failed due to system error"},
        {32, "Too many fields deleted"},
        {37, "Fractional value not allowed in this value"},
        {39, "Can't allocate memory"},
        {40, "Can't create file"},
        {41, "Image file does not contain audio data"},
        {42, "Format of IPTC data invalid"},
        {43, "Too many IPTC fields"},
        {44, "String pool full"},
        {45, "No valid nicknames found in template string"},
        {46, "Field not present in this file"},
        {47, "EXIF data structure too long"},
        {48, "Unknown field name"},
        {49, "File is not a recognised image file type"},
        {50, "Editing of this file type not supported"},
        {51, "Time specified where date was expected"},
        {52, "Specified Date and/or time is ambiguous"},
        {54, "Field value too long - truncating"},
        {55, "Invalid EXIF offset detected"},
        {56, "No Meta data in file"},
        {57, "Binary hexadecimal string must contain an even number of characters"},
        {58, "Fatal Internal Error"},
        {59, "Binary hexadecimal string contains characters other than "
             "'0123456789AaBbCcDdEeFf'"},
    };
    // The right-hand side is a std::string, so the comparison is by content and not by pointer.
    for (const auto &[code, text] : cases)
        EXPECT_EQ(exif_strerror(code), text) << code;
}

TEST(ErrorText, EveryCodeOfTheTableHasAnOwnText) {
    // These codes have no constant text. Code 9 is formatted because its text carries a number;
    // the others get the fallback with their own number in it.
    const std::vector<int32_t> formatted = {9, 28, 29, 31, 33, 34, 35, 36, 38, 53};
    for (int32_t code = 0; code <= 59; ++code) {
        const std::string text = exif_strerror(code);
        const bool is_formatted =
            std::find(formatted.begin(), formatted.end(), code) != formatted.end();
        // rfind with position 0 can match only at the start, so this asks whether the text begins
        // with the fallback. For 28 both sides are true. For 9 both are false, since its text is
        // formatted but is not the fallback.
        EXPECT_EQ(text.rfind("Unknown EXIF error code", 0) == 0, is_formatted && code != 9)
            << code << ": " << text;
        EXPECT_FALSE(text.empty());
        // The texts carry no newline, so a caller that prints one must end the line itself.
        EXPECT_EQ(text.find('\n'), std::string::npos);
    }
}

TEST(ErrorText, TooManyFieldsCarriesItsLimit) {
    EXPECT_STREQ(exif_strerror(9), "Too many EXIF fields (>200)");
}

TEST(ErrorText, CodesWithoutTextGetTheFallback) {
    // 53 is a gap inside the range and 60 the first number past it. The two extremes check that
    // the sign and all ten digits are printed.
    const std::vector<std::pair<int32_t, std::string>> cases = {
        {53, "Unknown EXIF error code 53"},
        {60, "Unknown EXIF error code 60"},
        {-1, "Unknown EXIF error code -1"},
        {28, "Unknown EXIF error code 28"}, // reserved numbers have no text of their own
        {38, "Unknown EXIF error code 38"},
        {INT32_MIN, "Unknown EXIF error code -2147483648"},
        {INT32_MAX, "Unknown EXIF error code 2147483647"},
    };
    for (const auto &[code, text] : cases)
        EXPECT_EQ(exif_strerror(code), text) << code;
}

TEST(ErrorText, FormattedTextsShareOneBuffer) {
    const char *constant = exif_strerror(1);
    // Kept as a pointer on purpose: a copy would hide that the next formatted call changes the
    // text behind it.
    const char *first = exif_strerror(9);
    const char *second = exif_strerror(60);
    EXPECT_EQ(first, second);
    // The pointer obtained for code 9 now reads as the text for 60. A caller that needs a
    // formatted text for longer has to copy it before asking for another.
    EXPECT_STREQ(first, "Unknown EXIF error code 60");
    // A constant text is not in that buffer, so later calls leave it intact.
    EXPECT_STREQ(constant, "Can't open file");
}

} // namespace
