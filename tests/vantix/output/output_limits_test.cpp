// The lengths a safe output takes, at their exact limits: a destination path
// of PATH_MAX - 1 bytes (and through a symbolic link), a backup path of
// PATH_MAX - 1 bytes, a backup's own name of NAME_MAX characters; one more
// is refused with "File name too long", never cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <vantix/errors.h>
#include <vantix/image_types.h>
#include <vantix/vx_output.h>

#include "output_fixture.hpp"
#include "support/file_state.hpp"
#include "support/message_capture.hpp"
#include "vantix/output/output_testing.hpp"

namespace {

using vxtest::names;
using vxtest::names_in;
using vxtest::soi;
using vxtest::write_output;

class OutputLimits : public vxtest::output_test {
  protected:
    // Makes directories below `under` so that their path followed by '/' has
    // exactly `length` characters; returns that path with its '/'.
    static std::string directory_of_length(const std::string &under, std::size_t length) {
        std::string path = under;
        while (path.size() + 1 < length) {
            const std::size_t gap = length - 1 - path.size(); // '/' and a name, at least 2
            std::size_t name = std::min<std::size_t>(200, gap - 1);
            if (gap - 1 - name == 1) --name; // never leave room for a '/' alone
            path += "/" + std::string(name, 'd');
            EXPECT_EQ(mkdir(path.c_str(), 0755), 0) << path.size();
        }
        EXPECT_EQ(path.size() + 1, length);
        return path + "/";
    }

    // A file's path of exactly `length` characters below `under`, with an own
    // name of `own` characters ending in ".jpg".
    static std::string path_of_length(const std::string &under, std::size_t length,
                                      std::size_t own) {
        return directory_of_length(under, length - own) + std::string(own - 4, 'n') + ".jpg";
    }
};

// A destination of PATH_MAX - 1 bytes is replaced (its own name a little
// longer than a temporary file's, so that the directory is as long as it
// can be), its directory synced; one of PATH_MAX bytes is refused, as given
// or as a relative link's target joined to the link's directory.
TEST_F(OutputLimits, ADestinationPathOfPathMaxMinusOneIsTheLongest) {
    vxtest::message_capture messages;
    const std::string longest = path_of_length(dir.path(), PATH_MAX - 1, 24);
    vxtest::write_file(longest, "old");
    const unsigned syncs = vx::output_testing::syncs_done();
    EXPECT_EQ(write_output(longest, "new"), VX_OK);
    EXPECT_EQ(vx::output_testing::syncs_done(), syncs + 2); // the file and its directory
    EXPECT_EQ(vxtest::read_file(longest), soi + "new");

    const std::string too_long = longest + "x";
    EXPECT_EQ(write_output(too_long, "new"), VX_ERR_OPEN);
    EXPECT_EQ(messages.take(), "Error: Can't open file " + too_long + ": File name too long\n");

    // The link's directory part is kept and its relative target put after it.
    const std::string directory = longest.substr(0, longest.rfind('/') + 1);
    const std::string own = longest.substr(directory.size());
    ASSERT_EQ(symlink(own.c_str(), (directory + "fits").c_str()), 0);
    ASSERT_EQ(symlink((own + "x").c_str(), (directory + "over").c_str()), 0);
    EXPECT_EQ(write_output(directory + "fits", "linked"), VX_OK);
    EXPECT_EQ(vxtest::read_file(longest), soi + "linked");
    EXPECT_EQ(write_output(directory + "over", "linked"), VX_ERR_OPEN);
    EXPECT_EQ(messages.take(),
              "Error: Can't open file " + directory + "over: File name too long\n");
    EXPECT_EQ(names_in(directory), (names{"fits", own, "over"}));
}

// The backup name at its limits: the whole path (PATH_MAX - 1 bytes) and the
// own name (NAME_MAX characters), for the first name (refused by the open
// when too long) and a numbered one (refused by the finish).
TEST_F(OutputLimits, ABackupNameMayReachPathMaxMinusOneAndNameMax) {
    struct limit {
        const char *name;
        std::size_t path_length; // of the destination; 0: in the test's directory
        std::size_t own_length;  // of the destination's own name
        bool first_name_taken;   // "_bak" takes 4 characters, "_bak(1)" 7
        bool fits;
    };
    const std::size_t name_max = NAME_MAX;
    const limit limits[] = {
        {"backup path of PATH_MAX - 1", PATH_MAX - 5, 100, false, true},
        {"backup path of PATH_MAX", PATH_MAX - 4, 100, false, false},
        {"numbered backup path of PATH_MAX - 1", PATH_MAX - 8, 100, true, true},
        {"numbered backup path of PATH_MAX", PATH_MAX - 7, 100, true, false},
        {"own name of NAME_MAX", 0, name_max - 4, false, true},
        {"own name of NAME_MAX + 1", 0, name_max - 3, false, false},
        {"numbered own name of NAME_MAX", 0, name_max - 7, true, true},
        {"numbered own name of NAME_MAX + 1", 0, name_max - 6, true, false},
    };
    vxtest::message_capture messages;
    int case_number = 0;
    for (const limit &c : limits) {
        SCOPED_TRACE(c.name);
        const std::string under = dir.file(std::to_string(++case_number));
        ASSERT_EQ(mkdir(under.c_str(), 0755), 0);
        const std::string path = c.path_length == 0
                                     ? under + "/" + std::string(c.own_length - 4, 'n') + ".jpg"
                                     : path_of_length(under, c.path_length, c.own_length);
        vxtest::write_file(path, "old");
        const std::string base = path.substr(0, path.size() - 4);
        if (c.first_name_taken) vxtest::write_file(base + "_bak.jpg", "taken");
        const std::string backup = base + (c.first_name_taken ? "_bak(1).jpg" : "_bak.jpg");
        vx_output out;
        const int opened = vx_output_open(&out, path.c_str(), IFT_JPEG, VX_OUTPUT_BACKUP);
        if (!c.fits && !c.first_name_taken) {
            EXPECT_EQ(opened, VX_ERR_CREATE);
        } else {
            ASSERT_EQ(opened, VX_OK);
            EXPECT_EQ(vx_output_finish(&out, VX_OK), c.fits ? VX_OK : VX_ERR_CREATE);
        }
        if (c.fits) {
            EXPECT_EQ(messages.take(), "");
            EXPECT_EQ(vxtest::read_file(path), soi);
            EXPECT_EQ(vxtest::read_file(backup), "old");
            ASSERT_NE(vx_output_backup_name(nullptr), nullptr);
            EXPECT_EQ(vx_output_backup_name(nullptr), backup);
        } else {
            EXPECT_EQ(messages.take(),
                      "Error: Can't keep a backup of " + path + ": File name too long\n");
            EXPECT_EQ(vxtest::read_file(path), "old");
            EXPECT_FALSE(vxtest::exists(backup));
        }
    }
}

} // namespace
