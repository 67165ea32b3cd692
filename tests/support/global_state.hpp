// Puts the library's process-wide settings back to their state at process start.
#pragma once

#include <cstring>

#include <gtest/gtest.h>

#include <vantix/settings.h>

namespace vxtest {

inline void clear_global_options() {
    std::memset(&global_options, 0, sizeof global_options);
}

// A fixture whose tests start from the settings of process start and leave
// them so, whatever flags a test sets.
class fresh_settings : public testing::Test {
  protected:
    void SetUp() override { clear_global_options(); }
    void TearDown() override { clear_global_options(); }
};

} // namespace vxtest
