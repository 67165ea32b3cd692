// The tags request on each side, as the benchmark and the counting program
// make it: read a file's EXIF block, visit every entry (its tag and size),
// then look up ten common tags and read their values as a tool would print
// them. vantix reads with vx_exif_read; libexif loads with
// exif_data_new_from_file and walks with exif_data_foreach_content; exiv2
// opens with ImageFactory::open, reads with readMetadata and looks up with
// ExifData::findKey. The calls side makes only the system calls of vantix's
// shortest request (open, one read of 16 KiB, close): the kernel's share of a
// request, which no reader of the file can go below.
#pragma once

#include <array>
#include <cstdint>
#include <fcntl.h>
#include <unistd.h>

#include <vantix/vantix.h>

#ifdef VANTIX_BENCH_LIBEXIF
#include <libexif/exif-data.h>
#include <libexif/exif-utils.h>
#endif
#ifdef VANTIX_BENCH_EXIV2
#include <exiv2/exiv2.hpp>
#endif

namespace vxbench {

// What the requests read, summed, so that no side's work can be left out.
inline std::uint64_t tags_seen = 0;

// The ten tags: where they are, their number and the name exiv2 gives them.
struct common_tag {
    unsigned ifd;
    std::uint16_t tag;
    const char *exiv2_key;
};

inline constexpr std::array<common_tag, 10> common_tags{{
    {VX_IFD_0, 0x010F, "Exif.Image.Make"},
    {VX_IFD_0, 0x0110, "Exif.Image.Model"},
    {VX_IFD_0, 0x0112, "Exif.Image.Orientation"},
    {VX_IFD_EXIF, 0x9003, "Exif.Photo.DateTimeOriginal"},
    {VX_IFD_EXIF, 0x829A, "Exif.Photo.ExposureTime"},
    {VX_IFD_EXIF, 0x829D, "Exif.Photo.FNumber"},
    {VX_IFD_EXIF, 0x8827, "Exif.Photo.ISOSpeedRatings"},
    {VX_IFD_EXIF, 0x920A, "Exif.Photo.FocalLength"},
    {VX_IFD_EXIF, 0xA002, "Exif.Photo.PixelXDimension"},
    {VX_IFD_GPS, 0x0002, "Exif.GPSInfo.GPSLatitude"},
}};

// True when the file has an EXIF block.
inline bool vantix_tags(const char *path) {
    vx_exif *exif = nullptr;
    if (vx_exif_read(path, &exif) != VX_OK) return false;
    const std::size_t count = vx_exif_count(exif);
    for (std::size_t i = 0; i < count; ++i) {
        const vx_exif_entry *entry = vx_exif_entry_at(exif, i);
        tags_seen += entry->tag + entry->size;
    }
    std::array<char, 256> text{};
    for (const common_tag &wanted : common_tags) {
        const vx_exif_entry *entry = vx_exif_find(exif, wanted.ifd, wanted.tag);
        if (entry == nullptr) continue;
        vx_rational fraction{};
        std::uint32_t number = 0;
        if (vx_exif_text(entry, text.data(), text.size()) == VX_OK)
            tags_seen += static_cast<unsigned char>(text[0]);
        else if (vx_exif_rational(exif, entry, 0, &fraction) == VX_OK)
            tags_seen += static_cast<std::uint64_t>(fraction.numerator + fraction.denominator);
        else if (vx_exif_uint(exif, entry, 0, &number) == VX_OK)
            tags_seen += number;
    }
    vx_exif_free(exif);
    return true;
}

// True when the file has at least one byte.
inline bool calls_only(const char *path) {
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    std::array<unsigned char, 16384> head;
    const ssize_t got = ::pread(fd, head.data(), head.size(), 0);
    ::close(fd);
    if (got <= 0) return false;
    tags_seen += head[0];
    return true;
}

#ifdef VANTIX_BENCH_LIBEXIF
inline void libexif_visit_entry(ExifEntry *entry, void *) {
    tags_seen += entry->tag + entry->size;
}

inline void libexif_visit_content(ExifContent *content, void *) {
    exif_content_foreach_entry(content, libexif_visit_entry, nullptr);
}

inline constexpr std::array<ExifIfd, 5> libexif_ifds{EXIF_IFD_0, EXIF_IFD_1, EXIF_IFD_EXIF,
                                                     EXIF_IFD_GPS, EXIF_IFD_INTEROPERABILITY};

// True when the file has an EXIF block.
inline bool libexif_tags(const char *path) {
    ExifData *data = exif_data_new_from_file(path);
    if (data == nullptr) return false;
    exif_data_foreach_content(data, libexif_visit_content, nullptr);
    const ExifByteOrder order = exif_data_get_byte_order(data);
    std::array<char, 256> text{};
    for (const common_tag &wanted : common_tags) {
        ExifEntry *entry = exif_content_get_entry(data->ifd[libexif_ifds[wanted.ifd]],
                                                  static_cast<ExifTag>(wanted.tag));
        if (entry == nullptr || entry->data == nullptr) continue;
        switch (entry->format) {
        case EXIF_FORMAT_ASCII:
            exif_entry_get_value(entry, text.data(), text.size());
            tags_seen += static_cast<unsigned char>(text[0]);
            break;
        case EXIF_FORMAT_RATIONAL: {
            const ExifRational fraction = exif_get_rational(entry->data, order);
            tags_seen += std::uint64_t{fraction.numerator} + fraction.denominator;
            break;
        }
        case EXIF_FORMAT_SHORT:
            tags_seen += exif_get_short(entry->data, order);
            break;
        case EXIF_FORMAT_LONG:
            tags_seen += exif_get_long(entry->data, order);
            break;
        default:
            break;
        }
    }
    exif_data_unref(data);
    return true;
}
#endif

#ifdef VANTIX_BENCH_EXIV2
// exiv2 0.27's image factory hands out a std::auto_ptr, which clang reports
// as deprecated wherever its type is named.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
// True when the file has EXIF data.
inline bool exiv2_tags(const char *path) {
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(path);
        image->readMetadata();
        Exiv2::ExifData &data = image->exifData();
        if (data.empty()) return false;
        for (const Exiv2::Exifdatum &datum : data)
            tags_seen += datum.tag() + datum.size();
        for (const common_tag &wanted : common_tags) {
            const auto found = data.findKey(Exiv2::ExifKey(wanted.exiv2_key));
            if (found == data.end()) continue;
            if (found->typeId() == Exiv2::asciiString)
                tags_seen += static_cast<unsigned char>(found->toString()[0]);
            else if (found->typeId() == Exiv2::unsignedRational ||
                     found->typeId() == Exiv2::signedRational) {
                const Exiv2::Rational fraction = found->toRational(0);
                tags_seen += static_cast<std::uint64_t>(fraction.first + fraction.second);
            } else
                tags_seen += static_cast<std::uint64_t>(found->toLong(0));
        }
        return true;
    } catch (const Exiv2::AnyError &) {
        return false;
    }
}
#pragma GCC diagnostic pop
#endif

} // namespace vxbench
