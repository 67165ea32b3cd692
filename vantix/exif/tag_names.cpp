// The standard names of the tags of TIFF 6.0, EXIF 3.0 (CIPA DC-008), its GPS attributes and
// its interoperability IFD, looked up by (IFD, tag) and by name.
#include "vantix/exif/tag_names.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <string_view>

#include <vantix/errors.h>

namespace {

// Tag numbers are unique within a numbering: TIFF and EXIF share one (TIFF/EP even keeps EXIF
// tags in IFD0), while the GPS and interoperability IFDs each number from 0 again.
enum class numbering : uint8_t { main, gps, interop };

// One row of the table. The pair (space, tag) is the sort key and the identity of a row; home
// takes no part in a lookup by number. So 0x0201, whose home is VX_IFD_1, is also named when the
// caller asks for it in VX_IFD_0 or VX_IFD_EXIF, since these three share the main numbering.
struct tag_row {
    numbering space;
    uint16_t tag;
    vx_ifd home; // the IFD the standard puts the tag in, which the lookup by name gives
    // Points at a string literal, so the pointer that vx_exif_tag_name hands out stays valid for
    // the whole run and must not be freed.
    const char *name;
};

// One-letter forms that keep the rows of the table below short.
constexpr numbering M = numbering::main;
constexpr numbering G = numbering::gps;
constexpr numbering I = numbering::interop;

// Sorted by numbering, then tag (checked below).
constexpr auto tag_table = std::to_array<tag_row>({
    // TIFF 6.0: IFD0, and IFD1 for the thumbnail.
    {M, 0x00FE, VX_IFD_0, "NewSubfileType"},
    {M, 0x00FF, VX_IFD_0, "SubfileType"},
    {M, 0x0100, VX_IFD_0, "ImageWidth"},
    {M, 0x0101, VX_IFD_0, "ImageLength"},
    {M, 0x0102, VX_IFD_0, "BitsPerSample"},
    {M, 0x0103, VX_IFD_0, "Compression"},
    {M, 0x0106, VX_IFD_0, "PhotometricInterpretation"},
    {M, 0x0107, VX_IFD_0, "Threshholding"}, // sic: TIFF 6.0's spelling
    {M, 0x0108, VX_IFD_0, "CellWidth"},
    {M, 0x0109, VX_IFD_0, "CellLength"},
    {M, 0x010A, VX_IFD_0, "FillOrder"},
    {M, 0x010D, VX_IFD_0, "DocumentName"},
    {M, 0x010E, VX_IFD_0, "ImageDescription"},
    {M, 0x010F, VX_IFD_0, "Make"},
    {M, 0x0110, VX_IFD_0, "Model"},
    {M, 0x0111, VX_IFD_0, "StripOffsets"},
    {M, 0x0112, VX_IFD_0, "Orientation"},
    {M, 0x0115, VX_IFD_0, "SamplesPerPixel"},
    {M, 0x0116, VX_IFD_0, "RowsPerStrip"},
    {M, 0x0117, VX_IFD_0, "StripByteCounts"},
    {M, 0x0118, VX_IFD_0, "MinSampleValue"},
    {M, 0x0119, VX_IFD_0, "MaxSampleValue"},
    {M, 0x011A, VX_IFD_0, "XResolution"},
    {M, 0x011B, VX_IFD_0, "YResolution"},
    {M, 0x011C, VX_IFD_0, "PlanarConfiguration"},
    {M, 0x011D, VX_IFD_0, "PageName"},
    {M, 0x011E, VX_IFD_0, "XPosition"},
    {M, 0x011F, VX_IFD_0, "YPosition"},
    {M, 0x0120, VX_IFD_0, "FreeOffsets"},
    {M, 0x0121, VX_IFD_0, "FreeByteCounts"},
    {M, 0x0122, VX_IFD_0, "GrayResponseUnit"},
    {M, 0x0123, VX_IFD_0, "GrayResponseCurve"},
    {M, 0x0124, VX_IFD_0, "T4Options"},
    {M, 0x0125, VX_IFD_0, "T6Options"},
    {M, 0x0128, VX_IFD_0, "ResolutionUnit"},
    {M, 0x0129, VX_IFD_0, "PageNumber"},
    {M, 0x012D, VX_IFD_0, "TransferFunction"},
    {M, 0x0131, VX_IFD_0, "Software"},
    {M, 0x0132, VX_IFD_0, "DateTime"},
    {M, 0x013B, VX_IFD_0, "Artist"},
    {M, 0x013C, VX_IFD_0, "HostComputer"},
    {M, 0x013D, VX_IFD_0, "Predictor"},
    {M, 0x013E, VX_IFD_0, "WhitePoint"},
    {M, 0x013F, VX_IFD_0, "PrimaryChromaticities"},
    {M, 0x0140, VX_IFD_0, "ColorMap"},
    {M, 0x0141, VX_IFD_0, "HalftoneHints"},
    {M, 0x0142, VX_IFD_0, "TileWidth"},
    {M, 0x0143, VX_IFD_0, "TileLength"},
    {M, 0x0144, VX_IFD_0, "TileOffsets"},
    {M, 0x0145, VX_IFD_0, "TileByteCounts"},
    {M, 0x014C, VX_IFD_0, "InkSet"},
    {M, 0x014D, VX_IFD_0, "InkNames"},
    {M, 0x014E, VX_IFD_0, "NumberOfInks"},
    {M, 0x0150, VX_IFD_0, "DotRange"},
    {M, 0x0151, VX_IFD_0, "TargetPrinter"},
    {M, 0x0152, VX_IFD_0, "ExtraSamples"},
    {M, 0x0153, VX_IFD_0, "SampleFormat"},
    {M, 0x0154, VX_IFD_0, "SMinSampleValue"},
    {M, 0x0155, VX_IFD_0, "SMaxSampleValue"},
    {M, 0x0156, VX_IFD_0, "TransferRange"},
    {M, 0x0200, VX_IFD_0, "JPEGProc"},
    {M, 0x0201, VX_IFD_1, "JPEGInterchangeFormat"},
    {M, 0x0202, VX_IFD_1, "JPEGInterchangeFormatLength"},
    {M, 0x0203, VX_IFD_0, "JPEGRestartInterval"},
    {M, 0x0205, VX_IFD_0, "JPEGLosslessPredictors"},
    {M, 0x0206, VX_IFD_0, "JPEGPointTransforms"},
    {M, 0x0207, VX_IFD_0, "JPEGQTables"},
    {M, 0x0208, VX_IFD_0, "JPEGDCTables"},
    {M, 0x0209, VX_IFD_0, "JPEGACTables"},
    {M, 0x0211, VX_IFD_0, "YCbCrCoefficients"},
    {M, 0x0212, VX_IFD_0, "YCbCrSubSampling"},
    {M, 0x0213, VX_IFD_0, "YCbCrPositioning"},
    {M, 0x0214, VX_IFD_0, "ReferenceBlackWhite"},
    {M, 0x8298, VX_IFD_0, "Copyright"},
    // EXIF 3.0: the Exif IFD, and the pointers of IFD0 to it and to the GPS IFD.
    {M, 0x829A, VX_IFD_EXIF, "ExposureTime"},
    {M, 0x829D, VX_IFD_EXIF, "FNumber"},
    {M, 0x8769, VX_IFD_0, "ExifIFDPointer"},
    {M, 0x8822, VX_IFD_EXIF, "ExposureProgram"},
    {M, 0x8824, VX_IFD_EXIF, "SpectralSensitivity"},
    {M, 0x8825, VX_IFD_0, "GPSInfoIFDPointer"},
    {M, 0x8827, VX_IFD_EXIF, "PhotographicSensitivity"},
    {M, 0x8828, VX_IFD_EXIF, "OECF"},
    {M, 0x8830, VX_IFD_EXIF, "SensitivityType"},
    {M, 0x8831, VX_IFD_EXIF, "StandardOutputSensitivity"},
    {M, 0x8832, VX_IFD_EXIF, "RecommendedExposureIndex"},
    {M, 0x8833, VX_IFD_EXIF, "ISOSpeed"},
    {M, 0x8834, VX_IFD_EXIF, "ISOSpeedLatitudeyyy"},
    {M, 0x8835, VX_IFD_EXIF, "ISOSpeedLatitudezzz"},
    {M, 0x9000, VX_IFD_EXIF, "ExifVersion"},
    {M, 0x9003, VX_IFD_EXIF, "DateTimeOriginal"},
    {M, 0x9004, VX_IFD_EXIF, "DateTimeDigitized"},
    {M, 0x9010, VX_IFD_EXIF, "OffsetTime"},
    {M, 0x9011, VX_IFD_EXIF, "OffsetTimeOriginal"},
    {M, 0x9012, VX_IFD_EXIF, "OffsetTimeDigitized"},
    {M, 0x9101, VX_IFD_EXIF, "ComponentsConfiguration"},
    {M, 0x9102, VX_IFD_EXIF, "CompressedBitsPerPixel"},
    {M, 0x9201, VX_IFD_EXIF, "ShutterSpeedValue"},
    {M, 0x9202, VX_IFD_EXIF, "ApertureValue"},
    {M, 0x9203, VX_IFD_EXIF, "BrightnessValue"},
    {M, 0x9204, VX_IFD_EXIF, "ExposureBiasValue"},
    {M, 0x9205, VX_IFD_EXIF, "MaxApertureValue"},
    {M, 0x9206, VX_IFD_EXIF, "SubjectDistance"},
    {M, 0x9207, VX_IFD_EXIF, "MeteringMode"},
    {M, 0x9208, VX_IFD_EXIF, "LightSource"},
    {M, 0x9209, VX_IFD_EXIF, "Flash"},
    {M, 0x920A, VX_IFD_EXIF, "FocalLength"},
    {M, 0x9214, VX_IFD_EXIF, "SubjectArea"},
    {M, 0x927C, VX_IFD_EXIF, "MakerNote"},
    {M, 0x9286, VX_IFD_EXIF, "UserComment"},
    {M, 0x9290, VX_IFD_EXIF, "SubSecTime"},
    {M, 0x9291, VX_IFD_EXIF, "SubSecTimeOriginal"},
    {M, 0x9292, VX_IFD_EXIF, "SubSecTimeDigitized"},
    {M, 0x9400, VX_IFD_EXIF, "Temperature"},
    {M, 0x9401, VX_IFD_EXIF, "Humidity"},
    {M, 0x9402, VX_IFD_EXIF, "Pressure"},
    {M, 0x9403, VX_IFD_EXIF, "WaterDepth"},
    {M, 0x9404, VX_IFD_EXIF, "Acceleration"},
    {M, 0x9405, VX_IFD_EXIF, "CameraElevationAngle"},
    {M, 0xA000, VX_IFD_EXIF, "FlashpixVersion"},
    {M, 0xA001, VX_IFD_EXIF, "ColorSpace"},
    {M, 0xA002, VX_IFD_EXIF, "PixelXDimension"},
    {M, 0xA003, VX_IFD_EXIF, "PixelYDimension"},
    {M, 0xA004, VX_IFD_EXIF, "RelatedSoundFile"},
    {M, 0xA005, VX_IFD_EXIF, "InteroperabilityIFDPointer"},
    {M, 0xA20B, VX_IFD_EXIF, "FlashEnergy"},
    {M, 0xA20C, VX_IFD_EXIF, "SpatialFrequencyResponse"},
    {M, 0xA20E, VX_IFD_EXIF, "FocalPlaneXResolution"},
    {M, 0xA20F, VX_IFD_EXIF, "FocalPlaneYResolution"},
    {M, 0xA210, VX_IFD_EXIF, "FocalPlaneResolutionUnit"},
    {M, 0xA214, VX_IFD_EXIF, "SubjectLocation"},
    {M, 0xA215, VX_IFD_EXIF, "ExposureIndex"},
    {M, 0xA217, VX_IFD_EXIF, "SensingMethod"},
    {M, 0xA300, VX_IFD_EXIF, "FileSource"},
    {M, 0xA301, VX_IFD_EXIF, "SceneType"},
    {M, 0xA302, VX_IFD_EXIF, "CFAPattern"},
    {M, 0xA401, VX_IFD_EXIF, "CustomRendered"},
    {M, 0xA402, VX_IFD_EXIF, "ExposureMode"},
    {M, 0xA403, VX_IFD_EXIF, "WhiteBalance"},
    {M, 0xA404, VX_IFD_EXIF, "DigitalZoomRatio"},
    {M, 0xA405, VX_IFD_EXIF, "FocalLengthIn35mmFilm"},
    {M, 0xA406, VX_IFD_EXIF, "SceneCaptureType"},
    {M, 0xA407, VX_IFD_EXIF, "GainControl"},
    {M, 0xA408, VX_IFD_EXIF, "Contrast"},
    {M, 0xA409, VX_IFD_EXIF, "Saturation"},
    {M, 0xA40A, VX_IFD_EXIF, "Sharpness"},
    {M, 0xA40B, VX_IFD_EXIF, "DeviceSettingDescription"},
    {M, 0xA40C, VX_IFD_EXIF, "SubjectDistanceRange"},
    {M, 0xA420, VX_IFD_EXIF, "ImageUniqueID"},
    {M, 0xA430, VX_IFD_EXIF, "CameraOwnerName"},
    {M, 0xA431, VX_IFD_EXIF, "BodySerialNumber"},
    {M, 0xA432, VX_IFD_EXIF, "LensSpecification"},
    {M, 0xA433, VX_IFD_EXIF, "LensMake"},
    {M, 0xA434, VX_IFD_EXIF, "LensModel"},
    {M, 0xA435, VX_IFD_EXIF, "LensSerialNumber"},
    {M, 0xA436, VX_IFD_EXIF, "ImageTitle"},
    {M, 0xA437, VX_IFD_EXIF, "Photographer"},
    {M, 0xA438, VX_IFD_EXIF, "ImageEditor"},
    {M, 0xA439, VX_IFD_EXIF, "CameraFirmware"},
    {M, 0xA43A, VX_IFD_EXIF, "RAWDevelopingSoftware"},
    {M, 0xA43B, VX_IFD_EXIF, "ImageEditingSoftware"},
    {M, 0xA43C, VX_IFD_EXIF, "MetadataEditingSoftware"},
    {M, 0xA460, VX_IFD_EXIF, "CompositeImage"},
    {M, 0xA461, VX_IFD_EXIF, "SourceImageNumberOfCompositeImage"},
    {M, 0xA462, VX_IFD_EXIF, "SourceExposureTimesOfCompositeImage"},
    {M, 0xA500, VX_IFD_EXIF, "Gamma"},
    // EXIF 3.0's GPS attributes.
    {G, 0x0000, VX_IFD_GPS, "GPSVersionID"},
    {G, 0x0001, VX_IFD_GPS, "GPSLatitudeRef"},
    {G, 0x0002, VX_IFD_GPS, "GPSLatitude"},
    {G, 0x0003, VX_IFD_GPS, "GPSLongitudeRef"},
    {G, 0x0004, VX_IFD_GPS, "GPSLongitude"},
    {G, 0x0005, VX_IFD_GPS, "GPSAltitudeRef"},
    {G, 0x0006, VX_IFD_GPS, "GPSAltitude"},
    {G, 0x0007, VX_IFD_GPS, "GPSTimeStamp"},
    {G, 0x0008, VX_IFD_GPS, "GPSSatellites"},
    {G, 0x0009, VX_IFD_GPS, "GPSStatus"},
    {G, 0x000A, VX_IFD_GPS, "GPSMeasureMode"},
    {G, 0x000B, VX_IFD_GPS, "GPSDOP"},
    {G, 0x000C, VX_IFD_GPS, "GPSSpeedRef"},
    {G, 0x000D, VX_IFD_GPS, "GPSSpeed"},
    {G, 0x000E, VX_IFD_GPS, "GPSTrackRef"},
    {G, 0x000F, VX_IFD_GPS, "GPSTrack"},
    {G, 0x0010, VX_IFD_GPS, "GPSImgDirectionRef"},
    {G, 0x0011, VX_IFD_GPS, "GPSImgDirection"},
    {G, 0x0012, VX_IFD_GPS, "GPSMapDatum"},
    {G, 0x0013, VX_IFD_GPS, "GPSDestLatitudeRef"},
    {G, 0x0014, VX_IFD_GPS, "GPSDestLatitude"},
    {G, 0x0015, VX_IFD_GPS, "GPSDestLongitudeRef"},
    {G, 0x0016, VX_IFD_GPS, "GPSDestLongitude"},
    {G, 0x0017, VX_IFD_GPS, "GPSDestBearingRef"},
    {G, 0x0018, VX_IFD_GPS, "GPSDestBearing"},
    {G, 0x0019, VX_IFD_GPS, "GPSDestDistanceRef"},
    {G, 0x001A, VX_IFD_GPS, "GPSDestDistance"},
    {G, 0x001B, VX_IFD_GPS, "GPSProcessingMethod"},
    {G, 0x001C, VX_IFD_GPS, "GPSAreaInformation"},
    {G, 0x001D, VX_IFD_GPS, "GPSDateStamp"},
    {G, 0x001E, VX_IFD_GPS, "GPSDifferential"},
    {G, 0x001F, VX_IFD_GPS, "GPSHPositioningError"},
    // The interoperability IFD: EXIF's index, and the related image of DCF's rules.
    {I, 0x0001, VX_IFD_INTEROP, "InteroperabilityIndex"},
    {I, 0x0002, VX_IFD_INTEROP, "InteroperabilityVersion"},
    {I, 0x1000, VX_IFD_INTEROP, "RelatedImageFileFormat"},
    {I, 0x1001, VX_IFD_INTEROP, "RelatedImageWidth"},
    {I, 0x1002, VX_IFD_INTEROP, "RelatedImageLength"},
});

// Orders a row against a key by numbering first, then by tag, so GPS tag 0x0000 comes after main
// tag 0xA500. It leans on the order of the enumerators main, gps, interop: swapping them would
// mean moving the blocks of the table too. The key comes as two plain values, which lets the
// compile-time check and the binary search in vx_exif_tag_name share one rule; the two must agree
// or the search would miss rows.
constexpr bool row_before(const tag_row &a, numbering space, uint16_t tag) {
    return a.space < space || (a.space == space && a.tag < tag);
}

// The numbering a row's home implies, used to check the table against itself. It differs from
// numbering_of_ifd below, which takes a number from a caller and can refuse it.
constexpr numbering numbering_of(vx_ifd home) {
    switch (home) {
    case VX_IFD_GPS:
        return numbering::gps;
    case VX_IFD_INTEROP:
        return numbering::interop;
    // IFD0, IFD1 and the Exif IFD land here. The check built on this can therefore tell a GPS row
    // from a main one, but which of these three IFDs a main row names is up to whoever adds the
    // row.
    default:
        return numbering::main;
    }
}

// The rows' indexes in the order of their names, for a binary search by name.
constexpr auto by_name = [] {
    // Indexes of 16 bits are enough while the table has no more than 65536 rows.
    std::array<uint16_t, tag_table.size()> order{};
    // Start from the table's own order 0, 1, 2 and so on, so that the sort only has to permute the
    // indexes and each row appears exactly once.
    std::iota(order.begin(), order.end(), uint16_t{0});
    // The comparison is by character code and so depends on case: "GPSVersionID" sorts before
    // "Gamma" because 'P' is less than 'a'. The search in vx_exif_tag_from_name compares the same
    // way, and has to, or it would look in the wrong half. The sort runs in the compiler, so a
    // lookup finds the order ready made.
    std::sort(order.begin(), order.end(), [](uint16_t a, uint16_t b) {
        return std::string_view(tag_table[a].name) < std::string_view(tag_table[b].name);
    });
    return order;
}();

// Runs in the compiler, through the static_assert below, and proves what the lookups take for
// granted. A row added in the wrong place stops the build instead of making some tags impossible
// to find.
constexpr bool table_is_sorted_and_consistent() {
    for (std::size_t i = 0; i < tag_table.size(); ++i) {
        const tag_row &row = tag_table[i];
        // Catches a row whose letter and home disagree, such as a G row with VX_IFD_EXIF. With
        // such a row, the IFD given by the lookup by name would not lead back to the same row by
        // number.
        if (numbering_of(row.home) != row.space) return false;
        // With no empty name in the table, a search for "" ends as an unknown field.
        if (std::string_view(row.name).empty()) return false;
        // The order is strict, so a repeated (numbering, tag) pair fails here as well as a
        // misplaced one: a row is not before its equal. The first row has no predecessor to
        // compare with.
        if (i > 0 && !row_before(tag_table[i - 1], row.space, row.tag)) return false;
    }
    return true;
}

// Comparing neighbours is enough because by_name is sorted, which puts equal names side by side.
// If two rows shared a name, the search by name could give just one of them and the other would be
// out of reach.
constexpr bool names_are_unique() {
    for (std::size_t i = 1; i < by_name.size(); ++i)
        if (std::string_view(tag_table[by_name[i - 1]].name) ==
            std::string_view(tag_table[by_name[i]].name))
            return false;
    return true;
}

static_assert(table_is_sorted_and_consistent(), "tag rows out of order or in the wrong IFD");
static_assert(names_are_unique(), "two tags share a name");

// The numbering an IFD's tags are read in; false for a value that is no IFD.
constexpr bool numbering_of_ifd(unsigned ifd, numbering &space) {
    // IFD0, IFD1 and the Exif IFD are read alike, so 0x9003 is "DateTimeOriginal" in IFD0 too,
    // where TIFF/EP files keep it.
    switch (ifd) {
    case VX_IFD_0:
    case VX_IFD_1:
    case VX_IFD_EXIF:
        space = numbering::main;
        return true;
    case VX_IFD_GPS:
        space = numbering::gps;
        return true;
    case VX_IFD_INTEROP:
        space = numbering::interop;
        return true;
    default:
        // The caller's space is left as it was; the result must be tested before space is used.
        return false;
    }
}

} // namespace

// Finds the name by a binary search on (numbering, tag). The result is nullptr both for a value
// that is no IFD and for a tag the table lacks, so callers have to test it before printing, as
// name_of in picture_dates.cpp does with its "?".
const char *vx::vx_exif_tag_name(unsigned ifd, uint16_t tag) {
    numbering space{};
    if (!numbering_of_ifd(ifd, space)) return nullptr;
    // The key is two values, which the lambda captures; the 0 is there because lower_bound wants a
    // value to pass, and the lambda ignores it.
    const auto row =
        std::lower_bound(tag_table.begin(), tag_table.end(), 0,
                         [space, tag](const tag_row &r, int) { return row_before(r, space, tag); });
    // lower_bound gives the first row not before the key, which need not be a match. Main tag
    // 0x0104 lands on 0x0106 and fails on the tag; GPS tag 0x0020 lands on the first
    // interoperability row and fails on the numbering; interoperability tag 0x1003 runs off the
    // end, which must be tested before the row is read.
    if (row == tag_table.end() || row->space != space || row->tag != tag) return nullptr;
    return row->name;
}

// The way back from a name to its IFD and tag, by a binary search through by_name. The match is
// exact, case included. On failure neither output is written; on success either pointer may be
// null when the caller doesn't want that part.
int vx::vx_exif_tag_from_name(const char *name, unsigned *ifd, uint16_t *tag) {
    // Must come before the string_view is made, since building one from a null pointer is
    // undefined.
    if (name == nullptr) return VX_ERR_UNKNOWN_FIELD;
    const std::string_view wanted = name;
    // The elements searched are row indexes while the key is a text, so the lambda takes two
    // different types and goes through tag_table to reach each name.
    const auto found = std::lower_bound(
        by_name.begin(), by_name.end(), wanted,
        [](uint16_t i, std::string_view w) { return std::string_view(tag_table[i].name) < w; });
    // The search stops at the first name not less than the wanted one: "DateTim" stops at
    // "DateTime", which differs, so it is unknown. The test for the end comes first because there
    // is no index to read there.
    if (found == by_name.end() || std::string_view(tag_table[*found].name) != wanted)
        return VX_ERR_UNKNOWN_FIELD;
    const tag_row &row = tag_table[*found];
    // This is the IFD the standard gives the tag, not where some file holds it:
    // "JPEGInterchangeFormat" gives VX_IFD_1 and 0x0201. Passing the pair to vx_exif_tag_name
    // gives the same name again.
    if (ifd != nullptr) *ifd = row.home;
    if (tag != nullptr) *tag = row.tag;
    return VX_OK;
}
