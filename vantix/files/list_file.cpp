// Reading a file list file, or standard input, in one piece.
#include "vantix/files/file_lists.hpp"

#include <cerrno>
#include <cstring>

#include <vantix/settings.h>

#include "charset/charset.hpp"
#include "mfile/mfile.hpp"
#include "vantix/diag/alloc.hpp"
#include "vantix/diag/diag.hpp"

namespace {

constexpr const char *conversion_tag = "CB";

// The conversion buffer, when the list needs converting and one could be had.
class conversion_buffer {
  public:
    explicit conversion_buffer(uint32_t size) {
        if (global_options.cs_cmd_files == global_options.cs_cmd) return;
        data_ = static_cast<char *>(vx::exif_malloc(size, conversion_tag, __LINE__));
        if (!data_)
            vx::report_warning("Warning: Can't allocate file conversion buffer, no conversion "
                               "will be done.\n");
    }
    ~conversion_buffer() {
        if (data_) vx::exif_mfree(data_, conversion_tag);
    }
    conversion_buffer(const conversion_buffer &) = delete;
    conversion_buffer &operator=(const conversion_buffer &) = delete;

    char *get() const { return data_; }

  private:
    char *data_ = nullptr;
};

// The list file's handle, closed (for standard input: only released) when
// the read is over.
class list_handle {
  public:
    explicit list_handle(const char *path)
        : handle_(path[0] == '-' ? vx::mfopen_stdin() : vx::mfopen(path, "r")) {}
    ~list_handle() {
        if (handle_) vx::mfclose(handle_);
    }
    list_handle(const list_handle &) = delete;
    list_handle &operator=(const list_handle &) = delete;

    MFILE *get() const { return handle_; }

  private:
    MFILE *handle_;
};

// Reads at most size - 1 bytes of the list into target and terminates them;
// the handle is closed again before the caller goes on. False when the list
// can't be opened.
bool read_list(const char *path, char *target, uint32_t size, uint32_t &bytes_read) {
    const list_handle list(path);
    if (!list.get()) {
        // A failed standard-input handle has had the allocator's message.
        if (path[0] != '-')
            vx::report_error("Error: Can't open file list file %s: %s\n", path,
                             std::strerror(errno));
        return false;
    }
    bytes_read = static_cast<uint32_t>(vx::mfread(target, 1, size - 1, list.get()));
    target[bytes_read] = '\0';
    return true;
}

} // namespace

uint32_t vx::read_list_file(const char *path, char *buffer, uint32_t size) {
    if (size == 0) return 0;
    buffer[0] = '\0';
    const conversion_buffer conversion(size);
    char *target = conversion.get() ? conversion.get() : buffer;
    uint32_t bytes_read = 0;
    if (!read_list(path, target, size, bytes_read)) return 0;
    // The terminator goes through the conversion too.
    if (conversion.get()) vx::cs_cmd_to_files(target, bytes_read + 1, buffer, size);
    return bytes_read;
}
