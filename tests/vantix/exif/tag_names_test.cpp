// The standard tag names, both ways: a sample of each IFD kind, the numbers the GPS and
// interoperability IFDs share, tags that stand outside their IFD, and names no tag has.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <vantix/errors.h>
#include <vantix/vx_exif.h>

namespace {

// Checks the two lookups, vx_exif_tag_name from IFD and number to name and vx_exif_tag_from_name
// back again, against literals and against each other. A sample table is run through both
// directions, then come the IFDs in which a number has a name, refused input and optional outputs,
// and at the end a sweep over the 16-bit numbers. The IFD is part of the question because numbers
// are shared: 0x0001 is GPSLatitudeRef in one IFD and InteroperabilityIndex in another.
struct named_tag {
    unsigned ifd; // the IFD the name gives back
    uint16_t tag;
    const char *name;
};

// A row's IFD serves both directions, so it has to be the one the name leads back to and not just
// one where the number is named: 0x0201 is named in IFD0 too, but its name gives IFD1. Odd
// spellings such as Threshholding are the standard's own and must stay.
const named_tag named[] = {
    // TIFF 6.0
    {VX_IFD_0, 0x00FE, "NewSubfileType"},
    {VX_IFD_0, 0x0100, "ImageWidth"},
    {VX_IFD_0, 0x0101, "ImageLength"},
    {VX_IFD_0, 0x0107, "Threshholding"},
    {VX_IFD_0, 0x010F, "Make"},
    {VX_IFD_0, 0x0110, "Model"},
    {VX_IFD_0, 0x0112, "Orientation"},
    {VX_IFD_0, 0x0132, "DateTime"},
    {VX_IFD_0, 0x014E, "NumberOfInks"},
    {VX_IFD_0, 0x0213, "YCbCrPositioning"},
    {VX_IFD_0, 0x0214, "ReferenceBlackWhite"},
    {VX_IFD_0, 0x8298, "Copyright"},
    {VX_IFD_1, 0x0201, "JPEGInterchangeFormat"},
    {VX_IFD_1, 0x0202, "JPEGInterchangeFormatLength"},
    // the pointers
    {VX_IFD_0, 0x8769, "ExifIFDPointer"},
    {VX_IFD_0, 0x8825, "GPSInfoIFDPointer"},
    {VX_IFD_EXIF, 0xA005, "InteroperabilityIFDPointer"},
    // EXIF 3.0
    {VX_IFD_EXIF, 0x829A, "ExposureTime"},
    {VX_IFD_EXIF, 0x8827, "PhotographicSensitivity"},
    {VX_IFD_EXIF, 0x8828, "OECF"},
    {VX_IFD_EXIF, 0x8834, "ISOSpeedLatitudeyyy"},
    {VX_IFD_EXIF, 0x9003, "DateTimeOriginal"},
    {VX_IFD_EXIF, 0x9004, "DateTimeDigitized"},
    {VX_IFD_EXIF, 0x9010, "OffsetTime"},
    {VX_IFD_EXIF, 0x9011, "OffsetTimeOriginal"},
    {VX_IFD_EXIF, 0x9012, "OffsetTimeDigitized"},
    {VX_IFD_EXIF, 0x927C, "MakerNote"},
    {VX_IFD_EXIF, 0x9286, "UserComment"},
    {VX_IFD_EXIF, 0x9290, "SubSecTime"},
    {VX_IFD_EXIF, 0x9291, "SubSecTimeOriginal"},
    {VX_IFD_EXIF, 0x9292, "SubSecTimeDigitized"},
    {VX_IFD_EXIF, 0x9405, "CameraElevationAngle"},
    {VX_IFD_EXIF, 0xA002, "PixelXDimension"},
    {VX_IFD_EXIF, 0xA420, "ImageUniqueID"},
    {VX_IFD_EXIF, 0xA432, "LensSpecification"},
    {VX_IFD_EXIF, 0xA43C, "MetadataEditingSoftware"},
    {VX_IFD_EXIF, 0xA460, "CompositeImage"},
    {VX_IFD_EXIF, 0xA462, "SourceExposureTimesOfCompositeImage"},
    {VX_IFD_EXIF, 0xA500, "Gamma"},
    // GPS: numbered from 0, 0x0001 and 0x0002 as the interoperability IFD numbers too
    {VX_IFD_GPS, 0x0000, "GPSVersionID"},
    {VX_IFD_GPS, 0x0001, "GPSLatitudeRef"},
    {VX_IFD_GPS, 0x0002, "GPSLatitude"},
    {VX_IFD_GPS, 0x0007, "GPSTimeStamp"},
    {VX_IFD_GPS, 0x001D, "GPSDateStamp"},
    {VX_IFD_GPS, 0x001F, "GPSHPositioningError"},
    // Interoperability
    {VX_IFD_INTEROP, 0x0001, "InteroperabilityIndex"},
    {VX_IFD_INTEROP, 0x0002, "InteroperabilityVersion"},
    {VX_IFD_INTEROP, 0x1000, "RelatedImageFileFormat"},
    {VX_IFD_INTEROP, 0x1001, "RelatedImageWidth"},
    {VX_IFD_INTEROP, 0x1002, "RelatedImageLength"},
};

TEST(ExifTagNames, NamesEachTagInItsIfdAndBack) {
    for (const named_tag &t : named) {
        SCOPED_TRACE(t.name);
        const char *name = vx_exif_tag_name(t.ifd, t.tag);
        // ASSERT ends the test here, so the rows after a missing name are not tried.
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, t.name);

        // Starting values that no row expects, so an output the call failed to write is caught
        // below.
        unsigned ifd = 99;
        uint16_t tag = 0xFFFF;
        ASSERT_EQ(vx_exif_tag_from_name(t.name, &ifd, &tag), VX_OK);
        EXPECT_EQ(ifd, t.ifd);
        EXPECT_EQ(tag, t.tag);
    }
}

// IFD0, IFD1 and the EXIF IFD answer alike, so a tag that a writer put in the wrong one of them
// still gets its name.
TEST(ExifTagNames, TiffAndExifTagsAreNamedInIfd0Ifd1AndTheExifIfd) {
    for (const unsigned ifd : {VX_IFD_0, VX_IFD_1, VX_IFD_EXIF}) {
        EXPECT_STREQ(vx_exif_tag_name(ifd, 0x0110), "Model") << ifd;
        EXPECT_STREQ(vx_exif_tag_name(ifd, 0x9003), "DateTimeOriginal") << ifd;
        EXPECT_STREQ(vx_exif_tag_name(ifd, 0x0201), "JPEGInterchangeFormat") << ifd;
        EXPECT_STREQ(vx_exif_tag_name(ifd, 0xA005), "InteroperabilityIFDPointer") << ifd;
        // GPS's and interoperability's numbers mean nothing there.
        EXPECT_EQ(vx_exif_tag_name(ifd, 0x0001), nullptr) << ifd;
        EXPECT_EQ(vx_exif_tag_name(ifd, 0x1001), nullptr) << ifd;
    }
    // Nor do the main numbers in the GPS and interoperability IFDs.
    for (const unsigned ifd : {VX_IFD_GPS, VX_IFD_INTEROP}) {
        EXPECT_EQ(vx_exif_tag_name(ifd, 0x0110), nullptr) << ifd;
        EXPECT_EQ(vx_exif_tag_name(ifd, 0x9003), nullptr) << ifd;
    }
    // Numbers that one of these two IFDs names and the other does not: 0x1000 belongs to
    // interoperability, 0x0000 and 0x0003 to GPS.
    EXPECT_EQ(vx_exif_tag_name(VX_IFD_GPS, 0x1000), nullptr);
    EXPECT_EQ(vx_exif_tag_name(VX_IFD_INTEROP, 0x0000), nullptr);
    EXPECT_EQ(vx_exif_tag_name(VX_IFD_INTEROP, 0x0003), nullptr);
}

TEST(ExifTagNames, TagsNoStandardNamesHaveNone) {
    struct unnamed {
        unsigned ifd;
        uint16_t tag;
    };
    // Several rows lie right beside a named tag: 0x00FD is one below NewSubfileType, 0x0020 one
    // above the last GPS tag, 0x1003 one above RelatedImageLength. The last two rows use numbers
    // that do have names, in IFDs that do not exist.
    const unnamed tags[] = {
        {VX_IFD_0, 0x0000},
        {VX_IFD_0, 0x00FD},
        {VX_IFD_0, 0x0104},
        {VX_IFD_0, 0xEA1C},
        {VX_IFD_0, 0xC4A5},
        {VX_IFD_0, 0x9C9B},
        {VX_IFD_EXIF, 0xA006},
        {VX_IFD_EXIF, 0xFFFF},
        {VX_IFD_GPS, 0x0020},
        {VX_IFD_GPS, 0xFFFF},
        {VX_IFD_INTEROP, 0x1003},
        {VX_IFD_INTEROP, 0xFFFF},
        {5, 0x010F},
        {~0u, 0x0001},
    };
    for (const unnamed &t : tags)
        EXPECT_EQ(vx_exif_tag_name(t.ifd, t.tag), nullptr) << t.ifd << " " << t.tag;
}

// Names match exactly: a change of case, a blank at either end, a missing letter or an extra one
// is enough to be refused.
TEST(ExifTagNames, UnknownNamesAreRefusedAndNothingWritten) {
    // The byte 0xff sorts behind the letters when compared as unsigned and before them as a signed
    // char, so it lies outside the table either way.
    const char *const unknown[] = {
        "",
        "make",
        "MAKE",
        " Make",
        "Make ",
        "Mak",
        "Makes",
        "Make\t",
        // exiftool's names for standard tags
        "ModifyDate",
        "CreateDate",
        "ISO",
        "ExifOffset",
        "GPSInfo",
        "InteropOffset",
        "InteropIndex",
        "InteropVersion",
        "RelatedImageHeight",
        "ThumbnailOffset",
        "ExifImageWidth",
        "LensInfo",
        // names before and after every name of the table
        "AAAA",
        "zzzz",
        "\xff",
    };
    for (const char *name : unknown) {
        // Marker values that must still be there after the refusal.
        unsigned ifd = 77;
        uint16_t tag = 0x7777;
        EXPECT_EQ(vx_exif_tag_from_name(name, &ifd, &tag), VX_ERR_UNKNOWN_FIELD) << name;
        EXPECT_EQ(ifd, 77u);
        EXPECT_EQ(tag, 0x7777);
    }
    // A null name is treated as an unknown one, and the null outputs do not change the result.
    EXPECT_EQ(vx_exif_tag_from_name(nullptr, nullptr, nullptr), VX_ERR_UNKNOWN_FIELD);
}

TEST(ExifTagNames, EitherOutputMayBeLeftOut) {
    unsigned ifd = 0;
    uint16_t tag = 0;
    EXPECT_EQ(vx_exif_tag_from_name("GPSAltitude", &ifd, nullptr), VX_OK);
    EXPECT_EQ(ifd, static_cast<unsigned>(VX_IFD_GPS));
    EXPECT_EQ(vx_exif_tag_from_name("GPSAltitude", nullptr, &tag), VX_OK);
    EXPECT_EQ(tag, 0x0006);
    // Without outputs the call just tells whether the name is known.
    EXPECT_EQ(vx_exif_tag_from_name("GPSAltitude", nullptr, nullptr), VX_OK);
}

// Every tag number of every IFD kind that has a name gives it back by that name, to the same
// number, and in an IFD where the name is read the same.
TEST(ExifTagNames, EveryNameLeadsBackToItsTag) {
    int names = 0;
    // IFD1 and the EXIF IFD are left out because they give the same names as IFD0 and would be
    // counted again.
    for (const unsigned ifd : {VX_IFD_0, VX_IFD_GPS, VX_IFD_INTEROP}) {
        // A 32-bit counter, since a uint16_t would wrap from 0xFFFF to 0 and the loop would not
        // end.
        for (uint32_t tag = 0; tag <= 0xFFFF; ++tag) {
            const char *name = vx_exif_tag_name(ifd, static_cast<uint16_t>(tag));
            if (name == nullptr) continue;
            ++names;
            unsigned back_ifd = 99;
            uint16_t back_tag = 0;
            ASSERT_EQ(vx_exif_tag_from_name(name, &back_ifd, &back_tag), VX_OK) << name;
            EXPECT_EQ(back_tag, tag) << name;
            // The IFD that comes back may differ from the one being swept: 0x9003 met in IFD0
            // leads to the EXIF IFD. So the name is looked up there instead of comparing the two
            // IFDs.
            EXPECT_STREQ(vx_exif_tag_name(back_ifd, back_tag), name);
        }
    }
    // TIFF 6.0's 74 tags, EXIF 3.0's 91 with its three pointers, 32 GPS and 5 interoperability.
    EXPECT_EQ(names, 74 + 91 + 32 + 5);
}

} // namespace
