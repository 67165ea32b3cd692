// Numbered rename targets and backup names among real files.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include <vantix/file_status.h>
#include <vantix/settings.h>

#include "support/global_state.hpp"
#include "support/guarded_buffer.hpp"
#include "support/message_capture.hpp"
#include "support/temp_dir.hpp"

namespace {

// Fixture for renames and backups in a temporary directory. Tests first create the names that are
// to count as taken, then check which name is chosen and which files exist afterwards.
class FreeNames : public vxtest::fresh_settings {
  protected:
    void SetUp() override {
        fresh_settings::SetUp();
        ASSERT_FALSE(dir.path().empty());
        ASSERT_LT(dir.path().size(), 40u); // room for the names below within 99 characters
    }
    // Each file contains its own name, so after a rename the content shows which file ended up
    // under the new name.
    void touch(const std::string &name) const { vxtest::write_file(dir.file(name), name); }
    bool present(const std::string &name) const { return std::filesystem::exists(dir.file(name)); }
    // Creates stem(first).ext .. stem(last).ext.
    void touch_numbered(const std::string &stem, const std::string &ext, int first,
                        int last) const {
        for (int n = first; n <= last; ++n)
            touch(stem + "(" + std::to_string(n) + ")" + ext);
    }
    // Gives a writable 100-byte copy of the full path, because rename_numbered puts the name it
    // chose into the target buffer. The path limit in SetUp keeps this strcpy within the array.
    std::array<char, 100> name_buffer(const std::string &name) const {
        std::array<char, 100> buffer{};
        std::strcpy(buffer.data(), dir.file(name).c_str());
        return buffer;
    }

    vxtest::temp_dir dir;
};

// No number is tried while the wanted name is free, and the buffer still holds that name
// afterwards.
TEST_F(FreeNames, RenameToAFreeNameUsesItUnchanged) {
    touch("x.tmp");
    auto target = name_buffer("photo.jpg");
    EXPECT_EQ(rename_numbered(dir.file("x.tmp").c_str(), target.data()), 0);
    EXPECT_EQ(target.data(), dir.file("photo.jpg"));
    EXPECT_EQ(vxtest::read_file(dir.file("photo.jpg")), "x.tmp");
}

TEST_F(FreeNames, ALinkThatLeadsNowhereIsTakenNotReplaced) {
    touch("x.tmp");
    // The link's target doesn't exist. A check that followed the link would call the name free,
    // and the rename would then replace the link.
    ASSERT_EQ(symlink("gone.jpg", dir.file("photo.jpg").c_str()), 0);
    auto target = name_buffer("photo.jpg");
    EXPECT_EQ(rename_numbered(dir.file("x.tmp").c_str(), target.data()), 0);
    EXPECT_EQ(target.data(), dir.file("photo(1).jpg"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("photo.jpg")));
    EXPECT_EQ(file_exists(dir.file("photo.jpg").c_str()), 1);

    std::array<char, 100> backup{};
    // By now the link holds photo.jpg and the rename above has taken photo(1).jpg, so 2 is the
    // first free number.
    make_backup_name(dir.file("photo.jpg").c_str(), "", backup.data());
    EXPECT_EQ(backup.data(), dir.file("photo(2).jpg"));
}

TEST_F(FreeNames, RenameTakesTheFirstFreeNumberedName) {
    struct numbered_case {
        std::string stem;
        std::vector<std::pair<int, int>> taken; // ranges of numbers already taken
        int takes;                              // the number the rename takes
    };
    // In the first row 1 is taken and 2 is free, so the search stops there and doesn't go on past
    // 3. In the second, 1 to 98 are taken and only 99 is left. The differing stems keep the rows
    // apart in the one directory.
    const numbered_case cases[] = {
        {"photo", {{1, 1}, {3, 3}}, 2}, // the first gap
        {"last", {{1, 98}}, 99},        // the highest number, the only one left
    };
    for (const numbered_case &c : cases) {
        // Created anew for each row, as the rename in the row before moved it away.
        touch("x.tmp");
        touch(c.stem + ".jpg");
        for (const auto &[first, last] : c.taken)
            touch_numbered(c.stem, ".jpg", first, last);
        auto target = name_buffer(c.stem + ".jpg");
        const std::string taken = c.stem + "(" + std::to_string(c.takes) + ").jpg";
        EXPECT_EQ(rename_numbered(dir.file("x.tmp").c_str(), target.data()), 0) << c.stem;
        EXPECT_EQ(target.data(), dir.file(taken));
        EXPECT_EQ(vxtest::read_file(dir.file(taken)), "x.tmp");
        EXPECT_FALSE(present("x.tmp"));
    }
}

// With the plain name and 1 to 99 all taken the rename gives up: the source stays, the target
// buffer keeps the wanted name, and no number 100 is tried.
TEST_F(FreeNames, RenameWithAllNinetyNineNumbersTakenFailsWithEexist) {
    touch("x.tmp");
    touch("photo.jpg");
    touch_numbered("photo", ".jpg", 1, 99);
    auto target = name_buffer("photo.jpg");
    // Reset so that EEXIST can only come from the call under test.
    errno = 0;
    EXPECT_EQ(rename_numbered(dir.file("x.tmp").c_str(), target.data()), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(target.data(), dir.file("photo.jpg"));
    EXPECT_TRUE(present("x.tmp"));
    EXPECT_FALSE(present("photo(100).jpg"));
}

// photo.jpg is taken, so photo(1).jpg is the first candidate, and renaming a missing source to it
// fails with ENOENT. That error is passed on instead of trying further numbers, and the buffer
// keeps the wanted name.
TEST_F(FreeNames, FailedRenameStopsAtTheFirstFreeCandidate) {
    touch("photo.jpg");
    auto target = name_buffer("photo.jpg");
    errno = 0;
    EXPECT_EQ(rename_numbered(dir.file("missing.tmp").c_str(), target.data()), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(target.data(), dir.file("photo.jpg"));

    // The same error comes back when the wanted name itself is free and no number is needed.
    auto free_target = name_buffer("other.jpg");
    EXPECT_EQ(rename_numbered(dir.file("missing.tmp").c_str(), free_target.data()), -1);
    EXPECT_EQ(errno, ENOENT);
}

// The chosen name and the error output of one make_backup_name call, kept together because the
// warning doesn't show in the name.
struct backup_outcome {
    std::string name;
    std::string err;
};

class BackupName : public FreeNames {
  protected:
    // Makes one call with a guarded 100-byte output and captured messages, and copies both texts
    // out before the helpers go away. The guards are checked here, so every test that uses it
    // covers them.
    backup_outcome backup(const std::string &name, const char *suffix) const {
        vxtest::guarded_buffer out(100);
        vxtest::message_capture messages;
        make_backup_name(dir.file(name).c_str(), suffix, out.data());
        backup_outcome o{out.text(), messages.text()};
        EXPECT_TRUE(out.guards_intact());
        return o;
    }
    // The warning names the file to be backed up, not the backup name that was tried last.
    std::string warning(const std::string &name) const {
        return "Warning: Maximum retry count for backup file reached, backup may not be "
               "created for " +
               dir.file(name) + "\n";
    }
};

// The original exists but doesn't matter to the choice; only the name with the suffix has to be
// free.
TEST_F(BackupName, FreeBackupNameIsUsedAsItIs) {
    touch("photo.jpg");
    const auto o = backup("photo.jpg", "_bak");
    EXPECT_EQ(o.name, dir.file("photo_bak.jpg"));
    EXPECT_EQ(o.err, "");
}

TEST_F(BackupName, TakenBackupNameGetsTheFirstFreeNumber) {
    touch("photo_bak.jpg");
    // The number comes after the suffix, since it is added to the finished backup name: photo.jpg,
    // photo_bak.jpg, photo_bak(1).jpg.
    EXPECT_EQ(backup("photo.jpg", "_bak").name, dir.file("photo_bak(1).jpg"));
    touch("photo_bak(1).jpg");
    touch("photo_bak(3).jpg");
    // With 1 and 3 taken the search settles on the gap at 2.
    EXPECT_EQ(backup("photo.jpg", "_bak").name, dir.file("photo_bak(2).jpg"));
}

TEST_F(BackupName, ReachingNumberNinetyNineWarnsWhetherItIsFreeOrNot) {
    touch("photo_bak.jpg");
    // Leaves 99 as the only free number. It is used, but the warning appears all the same, because
    // it depends on reaching 99 and not on finding it taken.
    touch_numbered("photo_bak", ".jpg", 1, 98);
    const auto free99 = backup("photo.jpg", "_bak");
    EXPECT_EQ(free99.name, dir.file("photo_bak(99).jpg"));
    EXPECT_EQ(free99.err, warning("photo.jpg"));

    // Now 99 is taken as well, and the same name and warning come back. The result alone therefore
    // doesn't tell a caller that the name is free.
    touch("photo_bak(99).jpg");
    const auto taken99 = backup("photo.jpg", "_bak");
    EXPECT_EQ(taken99.name, dir.file("photo_bak(99).jpg"));
    EXPECT_EQ(taken99.err, warning("photo.jpg"));

    // Silences the warning through the settings, with the files left as they were.
    global_options.no_warnings = 1;
    EXPECT_EQ(backup("photo.jpg", "_bak").err, "");
}

// The other side of the limit: with 1 to 97 taken the search ends at 98, one short of the number
// that warns.
TEST_F(BackupName, NumberNinetyEightIsNoCauseForWarning) {
    touch("photo_bak.jpg");
    touch_numbered("photo_bak", ".jpg", 1, 97);
    const auto o = backup("photo.jpg", "_bak");
    EXPECT_EQ(o.name, dir.file("photo_bak(98).jpg"));
    EXPECT_EQ(o.err, "");
}

} // namespace
