// The kinds of the field lists' messages: the two about the end of the text
// ("End of string reached ...") are warnings, silenced by no_warnings; every
// other one is an error, silenced by quiet.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "support/message_capture.hpp"

namespace vxtest {

inline void expect_list_message_kinds(const message_capture &messages) {
    for (const message_capture::message &m : messages.messages()) {
        const bool end_of_text = m.line.starts_with("End of string reached");
        EXPECT_EQ(std::string(message_kind_name(m.kind)), end_of_text ? "warning" : "error")
            << m.line;
    }
}

} // namespace vxtest
