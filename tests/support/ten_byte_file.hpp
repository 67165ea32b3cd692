// A fixture with fresh settings and a temporary file "data.bin" holding the
// ten bytes "0123456789", for tests of transfers on real files.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "support/global_state.hpp"
#include "support/temp_dir.hpp"

namespace vxtest {

class ten_byte_file : public fresh_settings {
  protected:
    void SetUp() override {
        fresh_settings::SetUp();
        ASSERT_FALSE(dir.path().empty());
        write_file(path, "0123456789");
    }

    temp_dir dir;
    std::string path = dir.file("data.bin");
};

} // namespace vxtest
