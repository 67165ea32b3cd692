// File-name strings: extensions, inserted suffixes and numbers, directory
// parts and separators.
#include "vantix/files/file_names.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "vantix/files/name_numbers.hpp"

namespace {

constexpr std::size_t name_buffer_size = FILE_NAME_MAX + 1;

// Whether a dot at the first position starts an extension.
enum class leading_dot { starts_extension, is_part_of_name };

// Position of the dot that starts the extension, if there is one.
std::optional<std::size_t> extension_dot(std::string_view name, leading_dot rule) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    if (dot == 0 && rule == leading_dot::is_part_of_name) return std::nullopt;
    return dot;
}

// A name of at most FILE_NAME_MAX characters built part by part; a part
// that does not fit whole is cut to what does.
class name_builder {
  public:
    void append(std::string_view part) {
        const std::size_t n = std::min(part.size(), FILE_NAME_MAX - length_);
        if (n == 0) return;
        std::memcpy(text_.data() + length_, part.data(), n);
        length_ += n;
    }
    // Terminates and copies the name, terminator included, into out. Built
    // apart from out, so out may be the name it was built from.
    void copy_to(char *out) {
        text_[length_] = '\0';
        std::memcpy(out, text_.data(), length_ + 1);
    }

  private:
    std::array<char, name_buffer_size> text_{};
    std::size_t length_ = 0;
};

// The base (the whole name when it has no extension), the inserted part,
// then the rest: new_extension when given, else the old dot and extension.
void build_name(const char *name, leading_dot rule, std::string_view inserted,
                std::optional<std::string_view> new_extension, char *out) {
    const std::string_view whole{name};
    const auto dot = extension_dot(whole, rule);
    name_builder built;
    built.append(dot ? whole.substr(0, *dot) : whole);
    built.append(inserted);
    if (new_extension)
        built.append(*new_extension);
    else if (dot)
        built.append(whole.substr(*dot));
    built.copy_to(out);
}

// Copies text and a terminator into out, which must have room for both.
void copy_text(std::string_view text, char *out) {
    if (!text.empty()) std::memmove(out, text.data(), text.size());
    out[text.size()] = '\0';
}

} // namespace

void vx::numbered_name(const char *name, uint16_t n, char *out) {
    // "(99)" and its terminator: 5 bytes, room for any number up to 99.
    std::array<char, 8> number{};
    const int length =
        std::snprintf(number.data(), number.size(), "(%d)", std::min(n, vx::highest_number));
    build_name(name, leading_dot::is_part_of_name,
               std::string_view(number.data(), static_cast<std::size_t>(length)), std::nullopt,
               out);
}

void vx::insert_name_suffix(const char *name, const char *suffix, char *out) {
    build_name(name, leading_dot::starts_extension, suffix, std::nullopt, out);
}

void vx::replace_extension(const char *name, const char *extension, char *out) {
    build_name(name, leading_dot::starts_extension, ".", extension, out);
}

void vx::name_extension(const char *name, char *out) {
    const std::string_view whole{name};
    const auto dot = extension_dot(whole, leading_dot::starts_extension);
    copy_text(dot ? whole.substr(*dot + 1) : std::string_view{}, out);
}

void vx::strip_extension(const char *name, char *out) {
    const std::string_view whole{name};
    const auto dot = extension_dot(whole, leading_dot::starts_extension);
    copy_text(dot ? whole.substr(0, *dot) : whole, out);
}

std::size_t vx::directory_length(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

void vx::split_dir(const char *path, char *dir_out, const char **rest_out) {
    const std::string_view whole{path};
    const std::size_t directory = directory_length(whole);
    *rest_out = path + directory;
    if (directory == 0) {
        dir_out[0] = '\0';
        return;
    }
    // The root directory keeps its slash; any other directory loses it.
    copy_text(whole.substr(0, directory == 1 ? 1 : directory - 1), dir_out);
}

void vx::replace_separators(char *text, char replacement, int also_spaces) {
    for (; *text != '\0'; ++text) {
        if (*text == '/' || (also_spaces && *text == ' ')) *text = replacement;
    }
}
