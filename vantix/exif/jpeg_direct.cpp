// The EXIF block of a JPEG file read the short way (jpeg_direct.hpp): the
// file's start is read once into memory, and the same walk the full way makes
// runs over those bytes as a memory file. The walk is stopped before it would
// step past them, so it never meets the end of the memory file: what it finds
// there is what it would find in the file.
#include "vantix/exif/jpeg_direct.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <span>
#include <sys/types.h>
#include <unistd.h>

#include <vantix/errors.h>
#include <vantix/image_types.h>
#include <vantix/mfile.h>

#include "vantix/diag/diag.hpp"
#include "vantix/exif/exif.hpp"
#include "vantix/exif/read_buffer.hpp"
#include "vantix/image/buffer_reader.hpp"
#include "vantix/image/exif_identifier.hpp"
#include "vantix/image/image_types.hpp"
#include "vantix/image/segment_walk.hpp"

namespace {

// What the first read asks for: the EXIF APP1 of most camera files ends
// within it (of the real files measured, 19 of 21), and a larger read costs
// every request more than the second read costs the rest.
constexpr std::size_t head_size = std::size_t{16} << 10;

// A descriptor opened for reading, closed on every way out. The open can't
// wait: a FIFO with no writer opens at once, and is then refused by the
// first positioned read.
class input {
  public:
    explicit input(const char *path)
        : fd_(::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) {}
    input(const input &) = delete;
    input &operator=(const input &) = delete;
    ~input() {
        if (fd_ >= 0) ::close(fd_);
    }
    [[nodiscard]] bool is_open() const { return fd_ >= 0; }
    // One pread: the count of bytes read, which may be fewer than asked for
    // (a file that ends first); -1 when refused (ESPIPE: nothing that can't
    // seek is read at all).
    [[nodiscard]] ssize_t read_at(std::span<unsigned char> bytes, off_t offset) const {
        return ::pread(fd_, bytes.data(), bytes.size(), offset);
    }
    // As many preads as it takes to fill `bytes`, as a stream's read goes
    // on: the count read, fewer only at the end of the file; -1 when one
    // fails with anything other than an interruption.
    [[nodiscard]] ssize_t read_all_at(std::span<unsigned char> bytes, off_t offset) const {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t got = read_at(bytes.subspan(done), offset + static_cast<off_t>(done));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return -1;
            if (got == 0) break;
            done += static_cast<std::size_t>(got);
        }
        return static_cast<ssize_t>(done);
    }

  private:
    int fd_;
};

// What the walk over the held bytes found.
struct search {
    enum class outcome { walking, found, give_up } state = outcome::walking;
    vx::jpeg::segment exif{};
    std::size_t app1s = 0;
};

// Visits one segment of the walk over the `held` bytes of the file's start:
// true to go on. The first APP1 whose payload opens with the identifier is
// the block; the walk gives up on anything the held bytes can't tell.
bool visit(search &found, std::span<const unsigned char> held, const vx::jpeg::segment &s) {
    if (s.marker == vx::jpeg::marker_app1) {
        if (found.app1s++ == vx::exif::app1_limit) {
            found.state = search::outcome::give_up; // the full way's limit decides
            return false;
        }
        constexpr std::size_t id_size = vx::exif::identifier.size();
        if (s.payload_size() >= id_size) {
            if (s.payload_offset() > held.size() - id_size) {
                found.state = search::outcome::give_up;
                return false;
            }
            const auto id = held.subspan(s.payload_offset(), id_size);
            if (std::equal(id.begin(), id.end(), vx::exif::identifier.begin())) {
                found.state = search::outcome::found;
                found.exif = s;
                return false;
            }
        }
    }
    // Stepping past the held bytes would meet the end of the memory file,
    // which is not the end of the file.
    if (s.end() > held.size()) {
        found.state = search::outcome::give_up;
        return false;
    }
    return true;
}

// The identification's trace line, as the full way prints it when it opens
// the file: the held bytes are a JPEG file's.
void trace_identification(std::span<const unsigned char> held) {
    buffer_reader reader;
    vx::buf_init(&reader, nullptr, held.data(), vx::identification_bytes, 0);
    reader.byte_order_mm = VX_BYTE_ORDER_MM;
    (void)vx::identify_image_type(&reader);
}

// vx_exif_read's result for the block of `s`, whose payload runs on past the
// `held` bytes (the first read's whole size): the held part and the rest read
// after it, then parsed. What the full way gives for the same bytes: the
// end of the file within the block is VX_ERR_END_OF_DATA, a failed read
// VX_ERR_READ with the message of the library's read.
int parse_beyond(const input &file, std::span<const unsigned char> held, const vx::jpeg::segment &s,
                 vx_exif **exif) {
    trace_identification(held);
    const vx::exif::read_buffer block(s.payload_size());
    if (block.bytes == nullptr) return VX_ERR_NO_MEMORY;
    const std::size_t have = held.size() - s.payload_offset();
    std::memcpy(block.bytes, held.data() + s.payload_offset(), have);
    const std::span<unsigned char> rest(block.bytes + have, s.payload_size() - have);
    const ssize_t got = file.read_all_at(rest, static_cast<off_t>(held.size()));
    if (got < 0) {
        vx::report_error("Error: Can't read file: %s\n", std::strerror(errno));
        return VX_ERR_READ;
    }
    if (static_cast<std::size_t>(got) < rest.size()) return VX_ERR_END_OF_DATA;
    return vx::vx_exif_parse(block.bytes, s.payload_size(), exif);
}

} // namespace

bool vx::exif::read_jpeg_directly(const char *path, vx_exif **exif, int &code) {
    const input file(path);
    if (!file.is_open()) return false;
    std::array<unsigned char, head_size> head; // filled by the read, as far as it says
    const ssize_t got = file.read_at(head, 0);
    if (got < static_cast<ssize_t>(vx::identification_bytes)) return false;
    const std::span<const unsigned char> held(head.data(), static_cast<std::size_t>(got));
    const image_signature *row = vx::find_image_signature(held.first(vx::identification_bytes));
    if (row == nullptr || row->type != IFT_JPEG) return false;

    // The held bytes as a memory file: the walk only reads it.
    MFILE memory{nullptr,
                 static_cast<std::int32_t>(held.size()),
                 head.data() + held.size(),
                 head.data(),
                 head.data(),
                 head.data() + held.size(),
                 0};
    search found;
    const vx::jpeg::walk_end end = vx::jpeg::walk_segments(
        &memory, [&found, held](const vx::jpeg::segment &s) { return visit(found, held, s); });

    if (found.state == search::outcome::found) {
        const vx::jpeg::segment &s = found.exif;
        if (s.payload_size() <= held.size() - s.payload_offset()) {
            trace_identification(held);
            code = vx::vx_exif_parse(held.data() + s.payload_offset(), s.payload_size(), exif);
            return true;
        }
        // A file that ended within the held bytes ends inside its block.
        if (held.size() < head.size()) return false;
        code = parse_beyond(file, held, s, exif);
        return true;
    }
    if (found.state == search::outcome::walking && end == vx::jpeg::walk_end::sos) {
        trace_identification(held);
        code = VX_ERR_NO_EXIF;
        return true;
    }
    return false;
}
