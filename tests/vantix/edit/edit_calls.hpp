// Each edit call in one form, for the tests that hold for all of them: the
// pictures refused, the outputs that fail, the allocations that fail.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <vantix/vx_edit.h>

#include "support/image_builder.hpp"
#include "support/temp_dir.hpp"
#include "tests/vantix/edit/edit_support.hpp"

namespace vxtest {

struct edit_call {
    const char *name;
    // Edits `image` into `destination`; files it needs besides go into
    // `aside`, a directory of their own.
    std::function<int(const temp_dir &aside, const std::string &image,
                      const std::string &destination, unsigned flags)>
        run;
};

inline const bytes &put_block() {
    static const bytes block = exif_block(100);
    return block;
}

inline std::vector<edit_call> edit_calls() {
    return {
        {"PutExif",
         [](const temp_dir &, const std::string &image, const std::string &destination,
            unsigned flags) {
             return vx_put_exif(image.c_str(), put_block().data(), put_block().size(),
                                destination.c_str(), flags);
         }},
        {"TransplantExif",
         [](const temp_dir &aside, const std::string &image, const std::string &destination,
            unsigned flags) {
             const std::string source = aside.put("exif.jpg", jpeg().app1(put_block()).sos().bytes);
             return vx_transplant_exif(source.c_str(), image.c_str(), destination.c_str(), flags);
         }},
        {"PutIptc",
         [](const temp_dir &, const std::string &image, const std::string &destination,
            unsigned flags) {
             static const bytes stream{0x1C, 2, 0x19, 0, 3, 'k', 'e', 'y'};
             return vx_put_iptc(image.c_str(), stream.data(), stream.size(), destination.c_str(),
                                flags);
         }},
        {"RemoveBlocks",
         [](const temp_dir &, const std::string &image, const std::string &destination,
            unsigned flags) {
             return vx_remove_blocks(image.c_str(), VX_BLOCK_EXIF | VX_BLOCK_COMMENT,
                                     destination.c_str(), flags);
         }},
    };
}

} // namespace vxtest
