// Past findings and mended faults, one row each, replayed through the call that
// failed and held to the sound result. A row's input is the file of this
// folder named after what it shows or, where the fault lies in no file's bytes
// (a FIFO, a directory, a list record, a link, a destination), what the row
// makes itself under the same kind of name. README.md, next to this file, says
// for each what went wrong and which commit mended it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vantix/vantix.h>

#include "support/exif_request.hpp"
#include "support/fifo.hpp"
#include "support/full_device.hpp"
#include "support/global_state.hpp"
#include "support/image_builder.hpp"
#include "support/memory_file.hpp"
#include "support/message_capture.hpp"
#include "support/temp_dir.hpp"

namespace {

using testing::StartsWith;
using bytes = std::vector<unsigned char>;

const std::filesystem::path folder = VANTIX_REGRESSIONS_DIR;

// ---- inputs in files ---------------------------------------------------------

// The extension and base-name copiers passed a null pointer to memmove for an
// empty part (the sanitizers' stage reports that).
void extension_of_a_name_without_a_dot(const std::string &path) {
    const std::string name = vxtest::read_file(path);
    std::array<char, FILE_NAME_MAX + 1> out{};
    out.fill('x');
    name_extension(name.c_str(), out.data());
    EXPECT_STREQ(out.data(), "");
    strip_extension(name.c_str(), out.data());
    EXPECT_EQ(out.data(), name);
}

// A positioned read of nothing still seeks, and a refused seek fails it.
void empty_read_past_the_end(const std::string &path) {
    const bytes input = vxtest::as_bytes(vxtest::read_file(path));
    vxtest::memory_file file(input);
    const auto end = static_cast<int32_t>(input.size());
    std::array<unsigned char, 1> buffer{};
    uint32_t got = 77;
    vxtest::message_capture messages;
    EXPECT_EQ(read_at_offset(file, 0, end, buffer.data(), &got), VX_ERR_SEEK);
    EXPECT_EQ(messages.text(), "Internal Error: Attempt to seek past end of memfile (SEEK_SET " +
                                   std::to_string(end) + ")\n");
    EXPECT_EQ(messages.kinds(), "internal");
    EXPECT_EQ(got, 77u); // not set when the seek fails
    EXPECT_EQ(read_at_offset(file, 0, end - 1, buffer.data(), &got), VX_OK);
    EXPECT_EQ(got, 0u);
}

// FF D8 | FF FF E1 (length field at 6, value 16) | FF FF ED (at 26, 16) |
// FF FF DA ...: fill bytes before three markers.
void fill_bytes_before_markers(const std::string &path) {
    const bytes input = vxtest::as_bytes(vxtest::read_file(path));
    vxtest::memory_file file(input);
    block_locations found{};
    vxtest::message_capture messages;
    EXPECT_EQ(locate_image_blocks(file, IFT_JPEG, &found), VX_OK);
    EXPECT_EQ(messages.text(), "");
    EXPECT_EQ(found.exif_offset, 6u);
    EXPECT_EQ(found.exif_length, 16u);
    EXPECT_EQ(vx_exif_check(file, IFT_JPEG, &found), VX_OK);
    EXPECT_EQ(found.app13_offset, 26u);
    EXPECT_EQ(found.app13_length, 16u);
    EXPECT_EQ(found.fpxr_offset, 0u);
}

// The typical request into a device that takes nothing: the start marker and
// the copied block are buffered, and the system's refusal must be the result.
void exif_jpeg_onto_a_full_device(const std::string &path) {
    vxtest::full_device full;
    if (!full.made()) GTEST_SKIP() << full.why_not();
    vxtest::located_image image;
    ASSERT_EQ(vxtest::open_and_locate(path, image).result, VX_OK);
    vxtest::message_capture messages;
    MFILE *out = nullptr;
    EXPECT_EQ(create_output_file(full.path().c_str(), IFT_JPEG, &out), VX_ERR_WRITE);
    ASSERT_NE(out, nullptr);
    // A caller that goes on all the same is told again.
    EXPECT_EQ(exif_copy(image.in, image.type, &image.found, out), VX_ERR_WRITE);
    close_file(out);
    EXPECT_THAT(messages.text(),
                StartsWith("Error: Can't write to file: No space left on device\n"));
}

// A block header that ends on the buffer's last byte: the failed skip lands
// where a good one would have, and was reported twice.
void mrw_block_past_the_buffer_from_its_last_byte(const std::string &path) {
    const bytes input = vxtest::as_bytes(vxtest::read_file(path));
    buffer_reader reader;
    buf_init(&reader, nullptr, input.data(), static_cast<uint32_t>(input.size()), 0);
    reader.byte_order_mm = VX_BYTE_ORDER_MM;
    uint32_t offset = 0, length = 0;
    vxtest::message_capture messages;
    EXPECT_EQ(find_mrw_exif(&reader, &offset, &length), VX_ERR_NO_EXIF);
    EXPECT_EQ(messages.text(), "Error: Attempt to skip past end of buffer(24,441), exiting\n");
}

// ---- made by the row ---------------------------------------------------------

// Opening a FIFO waited for a writer.
void fifo_as_the_image(const std::string &) {
    vxtest::temp_dir dir;
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const uint32_t blocks = exif_alloc_count();
    uint16_t type = 0;
    MFILE *handle = nullptr;
    vxtest::message_capture messages;
    const bool opened = vxtest::opens_fifo(fifo, [&] {
        EXPECT_EQ(open_image_file(fifo.c_str(), "rb", &type, &handle), VX_ERR_NOT_IMAGE);
    });
    EXPECT_EQ(messages.text(), "");
    EXPECT_FALSE(opened);
    EXPECT_EQ(type, IFT_UNKNOWN);
    EXPECT_EQ(exif_alloc_count(), blocks);
}

// A read error in a copy to the end was taken for the end of the source.
void directory_as_a_copy_source(const std::string &) {
    vxtest::temp_dir dir;
    MFILE *source = mfopen(dir.path().c_str(), "rb"); // opens; every read fails
    ASSERT_NE(source, nullptr);
    auto destination = vxtest::memory_file::with_room(100);
    vxtest::message_capture messages;
    EXPECT_EQ(copy_file_data(source, destination, 0), VX_ERR_READ);
    EXPECT_EQ(messages.text(), "Error: Can't read file: Is a directory\n");
    EXPECT_TRUE(destination.content().empty());
    close_file(source);
}

// A count below 0 was read as a full list, so a lookup read every entry.
void negative_created_list_count(const std::string &) {
    file_list *list = file_list_new(__LINE__);
    ASSERT_NE(list, nullptr);
    std::strcpy(list->names[0], "photo.jpg"); // an entry no count covers
    list->count = -1;
    EXPECT_EQ(file_list_contains(list, "photo.jpg"), 0);
    file_list_free(list);
}

// A symbolic link that leads nowhere looked free, and a rename replaced it.
void dangling_link_as_rename_target(const std::string &) {
    vxtest::temp_dir dir;
    vxtest::write_file(dir.file("x.tmp"), "new");
    ASSERT_EQ(symlink("gone.jpg", dir.file("photo.jpg").c_str()), 0);
    std::array<char, FILE_NAME_MAX + 1> target{};
    ASSERT_LT(dir.file("photo(1).jpg").size(), target.size());
    std::strcpy(target.data(), dir.file("photo.jpg").c_str());
    EXPECT_EQ(rename_numbered(dir.file("x.tmp").c_str(), target.data()), 0);
    EXPECT_EQ(target.data(), dir.file("photo(1).jpg"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("photo.jpg")));
}

// A copy to the end whose last pass read nothing skipped its write, so an
// error the destination already reported was taken for success.
void copy_to_the_end_into_a_failed_destination(const std::string &) {
    vxtest::memory_file source(bytes(10, 0x42));
    ASSERT_EQ(mfseek(source, 0, SEEK_END), 0); // nothing left to read
    MFILE *destination = mfopen("/dev/null", "rb");
    ASSERT_NE(destination, nullptr);
    ASSERT_EQ(mfwrite("x", 1, 1, destination), 0u); // sets the stream's error indicator
    vxtest::message_capture messages;
    EXPECT_EQ(copy_file_data(source, destination, 0), VX_ERR_WRITE);
    EXPECT_THAT(messages.text(), StartsWith("Error: Can't write to file: "));
    mfclose(destination);
}

// ---- the table -----------------------------------------------------------------

struct regression {
    std::string_view name; // the input's file name, or what the row makes
    bool made_by_the_row;
    void (*replay)(const std::string &path); // the input's path, empty when made
};

const regression regressions[] = {
    {"extension-of-a-name-without-a-dot.txt", false, extension_of_a_name_without_a_dot},
    {"empty-read-past-the-end.bin", false, empty_read_past_the_end},
    {"fill-bytes-before-markers.jpg", false, fill_bytes_before_markers},
    {"exif-jpeg-onto-a-full-device.jpg", false, exif_jpeg_onto_a_full_device},
    {"mrw-block-past-the-buffer-from-its-last-byte.mrw", false,
     mrw_block_past_the_buffer_from_its_last_byte},
    {"fifo-as-the-image", true, fifo_as_the_image},
    {"directory-as-a-copy-source", true, directory_as_a_copy_source},
    {"negative-created-list-count", true, negative_created_list_count},
    {"dangling-link-as-rename-target", true, dangling_link_as_rename_target},
    {"copy-to-the-end-into-a-failed-destination", true, copy_to_the_end_into_a_failed_destination},
};

void PrintTo(const regression &r, std::ostream *os) {
    *os << r.name;
}

std::string test_name(const testing::TestParamInfo<regression> &info) {
    std::string name(info.param.name);
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

class Regression : public vxtest::fresh_settings, public testing::WithParamInterface<regression> {};

TEST_P(Regression, GivesTheSoundResult) {
    const regression &r = GetParam();
    r.replay(r.made_by_the_row ? std::string() : (folder / r.name).string());
}

INSTANTIATE_TEST_SUITE_P(Past, Regression, testing::ValuesIn(regressions), test_name);

// A finding added to the folder (scripts/fuzz-campaign.sh puts one there) is
// not done until it has its row here and its line in README.md.
TEST(RegressionFolder, EveryInputHasARowAndEveryRowALine) {
    const std::set<std::string> own = {"README.md", "CMakeLists.txt", "regressions_test.cpp"};
    std::set<std::string> with_files;
    for (const regression &r : regressions)
        if (!r.made_by_the_row) with_files.emplace(r.name);
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (own.count(name) != 0) continue;
        EXPECT_EQ(with_files.count(name), 1u)
            << "tests/regressions/" << name
            << " has no row: replay it in regressions_test.cpp through the call that failed";
    }
    const std::string readme = vxtest::read_file((folder / "README.md").string());
    for (const regression &r : regressions) {
        if (!r.made_by_the_row) {
            EXPECT_TRUE(std::filesystem::exists(folder / r.name)) << r.name;
        }
        EXPECT_NE(readme.find("`" + std::string(r.name) + "`"), std::string::npos)
            << r.name << " has no line in tests/regressions/README.md";
    }
}

} // namespace
