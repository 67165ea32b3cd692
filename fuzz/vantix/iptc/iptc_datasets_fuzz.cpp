// Treats the input three ways: as a bare IIM stream (vx_iptc_parse, the
// record's allocation failing when the input's last byte says so), as a blob
// of Photoshop image resources (walked step by step, then its IPTC resources
// joined and parsed), and, when it opens with "Photoshop 3.0" 0, as an APP13
// payload whose blob follows. Checks that every resource lies inside the
// blob and the walk always moves on; that every dataset's value lies inside
// the record's copy of the stream and equals the input's bytes there; that
// every getter reads every dataset back with a result it documents, without
// writing past the buffer it was given; and that freeing leaves no heap
// block behind.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include <vantix/alloc.h>
#include <vantix/datetime.h>
#include <vantix/errors.h>
#include <vantix/settings.h>
#include <vantix/vx_iptc.h>

#include "fuzz/support/fuzz_checks.hpp"
#include "vantix/diag/alloc_testing.hpp"
#include "vantix/iptc/image_resources.hpp"
#include "vantix/iptc/iptc_record.hpp"

namespace {

using vxfuzz::check;
using vxfuzz::one_of;

void check_text(const vx_iptc *iptc, const vx_iptc_dataset *d, std::size_t size) {
    char out[40];
    std::memset(out, 'x', sizeof out);
    const int said = vx_iptc_text(iptc, d, out, size);
    check(one_of(said, {VX_OK, VX_ERR_TEXT_TOO_LONG, VX_ERR_NO_MEMORY}));
    if (size > 0) check(std::memchr(out, 0, size) != nullptr);
    check(std::all_of(out + size, out + sizeof out, [](char c) { return c == 'x'; }));
}

void check_record(const vx_iptc *iptc, std::span<const uint8_t> stream) {
    check(iptc != nullptr && iptc->data_size == stream.size());
    const std::size_t count = vx_iptc_count(iptc);
    // A dataset takes 5 bytes at least.
    check(count <= stream.size() / 5);
    const unsigned char *end = iptc->data + iptc->data_size;
    for (std::size_t n = 0; n < count; ++n) {
        const vx_iptc_dataset *d = vx_iptc_dataset_at(iptc, n);
        check(d != nullptr);
        check(d->value >= iptc->data && d->value <= end &&
              d->size <= static_cast<std::size_t>(end - d->value));
        const std::size_t at = static_cast<std::size_t>(d->value - iptc->data);
        check(d->size == 0 || std::memcmp(d->value, stream.data() + at, d->size) == 0);
        const vx_iptc_dataset *first = vx_iptc_find(iptc, d->record, d->number);
        check(first != nullptr && first <= d && first->record == d->record &&
              first->number == d->number);
        const char *name = vx_iptc_dataset_name(d->record, d->number);
        if (name != nullptr) check(std::strlen(name) > 0 && (d->record == 1 || d->record == 2));
        check_text(iptc, d, 0);
        check_text(iptc, d, 1);
        check_text(iptc, d, 7);
        check_text(iptc, d, 40);
    }
    check(vx_iptc_dataset_at(iptc, count) == nullptr);
    exif_date_time date{};
    check(one_of(vx_iptc_date(iptc, &date), {VX_OK, VX_ERR_FIELD_ABSENT, VX_ERR_DATE_FORMAT}));
}

void parse(std::span<const uint8_t> stream, bool fail_allocation) {
    vx_iptc *iptc = reinterpret_cast<vx_iptc *>(1);
    if (fail_allocation) vx::alloc_testing::fail_nth_allocation(1);
    const int result = vx_iptc_parse(stream.data(), stream.size(), &iptc);
    vx::alloc_testing::fail_nth_allocation(0);
    check(one_of(result, {VX_OK, VX_ERR_IPTC_FORMAT, VX_ERR_NO_MEMORY}));
    if (result != VX_OK) {
        check(iptc == nullptr);
        return;
    }
    check_record(iptc, stream);
    vx_iptc_free(iptc);
}

void walk_resources(std::span<const uint8_t> blob) {
    std::size_t at = 0, iptc_resources = 0;
    vx::iptc::image_resource r{};
    vx::iptc::resource_step step;
    while ((step = vx::iptc::next_resource(blob, at, r)) == vx::iptc::resource_step::found) {
        check(r.start < r.end && r.end == at && at <= blob.size());
        check(r.data_offset <= r.end && r.data_size <= r.end - r.data_offset);
        check(r.end - r.data_offset - r.data_size <= 1);
        if (r.id == vx::iptc::iptc_resource_id) ++iptc_resources;
    }
    check(step == vx::iptc::resource_step::end ? at == blob.size() : at < blob.size());

    std::vector<unsigned char> copy(blob.begin(), blob.end());
    std::size_t found = 0;
    const std::size_t joined = vx::iptc::join_resources(copy, found);
    check(found == iptc_resources && joined <= copy.size());
    parse({copy.data(), joined}, false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    global_options.quiet = 1;
    global_options.no_warnings = 1;
    global_options.cs_cmd = CS_NONE;
    global_options.cs_iptc = CS_NONE;
    const uint32_t blocks_before = exif_alloc_count();
    const std::span<const uint8_t> input(data, size);
    parse(input, size > 0 && data[size - 1] == 0xA5);
    walk_resources(input);
    const auto &id = vx::iptc::photoshop_identifier;
    if (size >= id.size() && std::equal(id.begin(), id.end(), data, [](char a, uint8_t b) {
            return static_cast<uint8_t>(a) == b;
        }))
        walk_resources(input.subspan(id.size()));
    check(exif_alloc_count() == blocks_before);
    return 0;
}
