// What the tests of the safe output share: a fresh directory, a run of
// vx_output_open/finish in one call, and the check that a run left nothing
// behind (the library's blocks, the process's descriptors, temporary files).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <vantix/alloc.h>
#include <vantix/fileops.h>
#include <vantix/image_types.h>
#include <vantix/vx_output.h>

#include "support/file_state.hpp"
#include "support/global_state.hpp"
#include "support/temp_dir.hpp"
#include "vantix/output/output_testing.hpp"

namespace vxtest {

using names = std::vector<std::string>;

inline const std::string soi = "\xFF\xD8";

// The temporary files of the library (make_temp_name's "vantix_" names) in
// `directory` and below it, as paths relative to it.
inline names temporary_files(const std::string &directory) {
    names found;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(directory)) {
        if (entry.path().filename().string().starts_with("vantix_"))
            found.push_back(std::filesystem::relative(entry.path(), directory));
    }
    return found;
}

// What a run must give back: taken when made, checked by expect_none.
class nothing_left {
  public:
    explicit nothing_left(std::string directory)
        : directory_(std::move(directory)), blocks_(exif_alloc_count()),
          descriptors_(open_descriptors()) {}

    void expect_none() const {
        EXPECT_EQ(exif_alloc_count(), blocks_) << "blocks not given back";
        EXPECT_EQ(open_descriptors(), descriptors_) << "descriptors left open";
        EXPECT_EQ(temporary_files(directory_), names{}) << "temporary files left";
    }

  private:
    std::string directory_;
    std::uint32_t blocks_;
    std::size_t descriptors_;
};

// Every test starts from fresh settings and a fresh directory, and ends with
// the failure hooks disarmed and nothing left behind.
class output_test : public fresh_settings {
  protected:
    temp_dir dir;
    nothing_left before{dir.path()};

    static void disarm_hooks() {
        vx::output_testing::fail_links(0);
        vx::output_testing::fail_next_rename(0);
        vx::output_testing::fail_next_rename_after_it(0);
        vx::output_testing::fail_exclusive_renames(0);
        vx::output_testing::fail_syncs(0, 0);
        vx::output_testing::fail_modes(0);
        vx::output_testing::after_copy_writes(nullptr);
    }

    void TearDown() override {
        disarm_hooks();
        before.expect_none();
        fresh_settings::TearDown();
    }

    std::string put(const std::string &name, const std::string &content, mode_t mode = 0644) {
        const std::string path = dir.put(name, content);
        chmod(path.c_str(), mode);
        return path;
    }
};

// Opens `path`, writes `bytes` and finishes with `code`; returns finish's
// result (or the open's failure).
inline int write_output(const std::string &path, const std::string &bytes, int code = VX_OK,
                        unsigned flags = 0, uint16_t type = IFT_JPEG) {
    vx_output out;
    const int opened = vx_output_open(&out, path.c_str(), type, flags);
    if (opened != VX_OK) return vx_output_finish(&out, opened);
    if (mfwrite(bytes.data(), 1, bytes.size(), out.handle) != bytes.size() && code == VX_OK)
        code = VX_ERR_WRITE;
    return vx_output_finish(&out, code);
}

} // namespace vxtest
