// The names of the datasets of records 1 (envelope) and 2 (application) that
// IIM 4.2 defines, spelled as the common metadata tools spell them.
#include <algorithm>
#include <array>
#include <cstdint>

#include "vantix/iptc/iptc.hpp"

namespace {

// Turns a record and dataset number into a fixed name by binary search over a constant table. One
// ordering function serves both the compile-time check of the table and the run-time search, so
// the two can't disagree about what sorted means. A new name must go in at its sorted place, or
// the build stops. The names are string literals: callers get pointers that stay valid for the
// whole run and must not be freed.
struct dataset_name {
    // The pair is the key, since a number alone is ambiguous: 5 is Destination in record 1 but
    // ObjectName in record 2.
    std::uint8_t record, number;
    const char *name;
};

// Sorted by record, then number.
constexpr std::array names = {
    dataset_name{1, 0, "EnvelopeRecordVersion"},
    dataset_name{1, 5, "Destination"},
    dataset_name{1, 20, "FileFormat"},
    dataset_name{1, 22, "FileVersion"},
    dataset_name{1, 30, "ServiceIdentifier"},
    dataset_name{1, 40, "EnvelopeNumber"},
    dataset_name{1, 50, "ProductID"},
    dataset_name{1, 60, "EnvelopePriority"},
    dataset_name{1, 70, "DateSent"},
    dataset_name{1, 80, "TimeSent"},
    dataset_name{1, 90, "CodedCharacterSet"},
    dataset_name{1, 100, "UniqueObjectName"},
    dataset_name{1, 120, "ARMIdentifier"},
    dataset_name{1, 122, "ARMVersion"},
    dataset_name{2, 0, "ApplicationRecordVersion"},
    dataset_name{2, 3, "ObjectTypeReference"},
    dataset_name{2, 4, "ObjectAttributeReference"},
    dataset_name{2, 5, "ObjectName"},
    dataset_name{2, 7, "EditStatus"},
    dataset_name{2, 8, "EditorialUpdate"},
    dataset_name{2, 10, "Urgency"},
    dataset_name{2, 12, "SubjectReference"},
    dataset_name{2, 15, "Category"},
    dataset_name{2, 20, "SupplementalCategories"},
    dataset_name{2, 22, "FixtureIdentifier"},
    dataset_name{2, 25, "Keywords"},
    dataset_name{2, 26, "ContentLocationCode"},
    dataset_name{2, 27, "ContentLocationName"},
    dataset_name{2, 30, "ReleaseDate"},
    dataset_name{2, 35, "ReleaseTime"},
    dataset_name{2, 37, "ExpirationDate"},
    dataset_name{2, 38, "ExpirationTime"},
    dataset_name{2, 40, "SpecialInstructions"},
    dataset_name{2, 42, "ActionAdvised"},
    dataset_name{2, 45, "ReferenceService"},
    dataset_name{2, 47, "ReferenceDate"},
    dataset_name{2, 50, "ReferenceNumber"},
    dataset_name{2, 55, "DateCreated"},
    dataset_name{2, 60, "TimeCreated"},
    dataset_name{2, 62, "DigitalCreationDate"},
    dataset_name{2, 63, "DigitalCreationTime"},
    dataset_name{2, 65, "OriginatingProgram"},
    dataset_name{2, 70, "ProgramVersion"},
    dataset_name{2, 75, "ObjectCycle"},
    dataset_name{2, 80, "By-line"},
    dataset_name{2, 85, "By-lineTitle"},
    dataset_name{2, 90, "City"},
    dataset_name{2, 92, "Sub-location"},
    dataset_name{2, 95, "Province-State"},
    dataset_name{2, 100, "Country-PrimaryLocationCode"},
    dataset_name{2, 101, "Country-PrimaryLocationName"},
    dataset_name{2, 103, "OriginalTransmissionReference"},
    dataset_name{2, 105, "Headline"},
    dataset_name{2, 110, "Credit"},
    dataset_name{2, 115, "Source"},
    dataset_name{2, 116, "CopyrightNotice"},
    dataset_name{2, 118, "Contact"},
    dataset_name{2, 120, "Caption-Abstract"},
    dataset_name{2, 121, "LocalCaption"},
    dataset_name{2, 122, "Writer-Editor"},
    dataset_name{2, 125, "RasterizedCaption"},
    dataset_name{2, 130, "ImageType"},
    dataset_name{2, 131, "ImageOrientation"},
    dataset_name{2, 135, "LanguageIdentifier"},
    dataset_name{2, 150, "AudioType"},
    dataset_name{2, 151, "AudioSamplingRate"},
    dataset_name{2, 152, "AudioSamplingResolution"},
    dataset_name{2, 153, "AudioDuration"},
    dataset_name{2, 154, "AudioOutcue"},
    dataset_name{2, 200, "ObjectPreviewFileFormat"},
    dataset_name{2, 201, "ObjectPreviewFileVersion"},
    dataset_name{2, 202, "ObjectPreviewData"},
};

// Orders by record first, and by number only within the same record, so 1:122 comes before 2:0.
// The name takes no part, which lets a search key go without one.
constexpr bool before(const dataset_name &a, const dataset_name &b) {
    return a.record != b.record ? a.record < b.record : a.number < b.number;
}
// The binary search relies on this order. Equal neighbours pass the check too, so it does not
// catch a pair entered twice; the search would then find the first of them.
static_assert(std::is_sorted(names.begin(), names.end(), before));

} // namespace

// Gives nullptr for a pair that is not in the table, so callers must check before using the result
// as a string.
const char *vx::vx_iptc_dataset_name(std::uint8_t record, std::uint8_t number) {
    const dataset_name key{record, number, nullptr};
    // Finds the first entry not ordered before the key, which need not be a match: 2:6 lands on
    // 2:7, EditStatus.
    const auto *found = std::lower_bound(names.begin(), names.end(), key, before);
    // The end test must come first: 2:203 or any record above 2 lands past the last entry, where
    // there is nothing to read.
    if (found == names.end() || found->record != record || found->number != number) return nullptr;
    return found->name;
}
