// The file-name builders, extensions, directory parts and separators over
// names of any bytes up to 300 long, writing into 100-byte buffers framed by
// guard bytes that are checked after every call; then the same bytes read
// back as a file list file, with the command-line and file-name character
// sets equal or different, and added line by line to a created-file list.
//
// Input layout: byte 0 flags (bit 0: spaces too, bits 1-2: character-set
// choice), bytes 1-2 the number, byte 3 the name's length (the rest is the
// argument), byte 4 the list buffer's size (1 to 256); the name and argument
// follow. The whole input is the list file.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

#include <vantix/alloc.h>
#include <vantix/file_lists.h>
#include <vantix/file_names.h>
#include <vantix/settings.h>

namespace {

constexpr std::size_t max_name = 300;
constexpr std::size_t guard_size = 16;
constexpr unsigned char guard = 0xA5;

// A 100-byte name buffer with guard bytes on both sides.
struct framed_name {
    std::array<unsigned char, guard_size + 100 + guard_size> bytes;
    framed_name() { bytes.fill(guard); }
    char *data() { return reinterpret_cast<char *>(bytes.data() + guard_size); }
    // Guards intact, and a terminated name of at most 99 characters inside.
    void check() const {
        for (std::size_t i = 0; i < guard_size; ++i)
            if (bytes[i] != guard || bytes[guard_size + 100 + i] != guard) __builtin_trap();
        if (!std::memchr(bytes.data() + guard_size, '\0', 100)) __builtin_trap();
    }
};

// An exact-size heap copy, so that an unbounded write past it is caught.
std::unique_ptr<char[]> exact_buffer(std::size_t size) {
    return std::make_unique<char[]>(size);
}

void check_names(const std::string &name, const std::string &argument, uint16_t n, uint8_t flags) {
    framed_name out;
    numbered_name(name.c_str(), n, out.data());
    out.check();
    insert_name_suffix(name.c_str(), argument.c_str(), out.data());
    out.check();
    replace_extension(name.c_str(), argument.c_str(), out.data());
    out.check();
    // The builders read and write the same buffer.
    numbered_name(out.data(), n, out.data());
    out.check();

    const std::size_t length = std::strlen(name.c_str());
    auto extension = exact_buffer(length + 1);
    name_extension(name.c_str(), extension.get());
    auto stripped = exact_buffer(length + 1);
    strip_extension(name.c_str(), stripped.get());
    auto dir = exact_buffer(length + 1);
    const char *rest = nullptr;
    split_dir(name.c_str(), dir.get(), &rest);
    if (rest < name.c_str() || rest > name.c_str() + length) __builtin_trap();

    auto text = exact_buffer(length + 1);
    std::memcpy(text.get(), name.c_str(), length + 1);
    replace_separators(text.get(), '_', flags & 1);
    if (std::strchr(text.get(), '/')) __builtin_trap();
}

// The list file lives in memory (a file system write per input would be
// slow); opening it by path gives a fresh handle at offset 0.
int list_fd() {
    static const int fd = memfd_create("vantix_fuzz_list", 0);
    return fd;
}

const std::string &list_path() {
    static const std::string path = "/proc/self/fd/" + std::to_string(list_fd());
    return path;
}

void check_list_file(const uint8_t *data, std::size_t size, uint8_t flags, uint32_t buffer_size) {
    if (list_fd() < 0 || ftruncate(list_fd(), 0) != 0) return;
    if (pwrite(list_fd(), data, size, 0) != static_cast<ssize_t>(size)) return;

    // 0: the same index; 1-3: the command line in another character set.
    static constexpr std::array<int32_t, 4> cmd_choice = {0, 1, 2, CS_NONE};
    global_options.cs_cmd_files = 0;
    global_options.cs_cmd = cmd_choice[(flags >> 1) & 3];

    const uint32_t allocated = exif_alloc_count();
    auto buffer = exact_buffer(buffer_size);
    const uint32_t got = read_list_file(list_path().c_str(), buffer.get(), buffer_size);
    if (got > buffer_size - 1) __builtin_trap();
    if (!std::memchr(buffer.get(), '\0', buffer_size)) __builtin_trap();

    file_list *list = file_list_new(__LINE__);
    if (!list) __builtin_trap();
    std::string_view text(buffer.get());
    while (!text.empty() && list->count < FILE_LIST_CAPACITY) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string line(text.substr(0, end));
        if (line.size() <= FILE_LIST_NAME_MAX) {
            file_list_add(list, line.c_str());
            if (!file_list_contains(list, line.c_str())) __builtin_trap();
        }
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    file_list_free(list);
    if (exif_alloc_count() != allocated) __builtin_trap();
}

void set_up() {
    std::memset(&global_options, 0, sizeof global_options);
    std::strcpy(global_options.cs_names[0], "UTF-8");
    std::strcpy(global_options.cs_names[1], "ISO-8859-1");
    std::strcpy(global_options.cs_names[2], "UTF-16LE");
    global_options.cs_count = 3;
    global_options.quiet = 1;
    global_options.no_warnings = 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 5) return 0;
    static const bool ready = (set_up(), true);
    (void)ready;
    const uint8_t flags = data[0];
    const auto n = static_cast<uint16_t>(data[1] | data[2] << 8);
    const std::size_t name_length = std::min<std::size_t>({data[3] * 2u, size - 5, max_name});
    const uint32_t buffer_size = 1u + data[4];
    const auto *text = reinterpret_cast<const char *>(data + 5);
    const std::string name(text, name_length);
    const std::string argument(text + name_length, std::min(size - 5 - name_length, max_name));

    check_names(name, argument, n, flags);
    check_list_file(data, size, flags, buffer_size);
    return 0;
}
