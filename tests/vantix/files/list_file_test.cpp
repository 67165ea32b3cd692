// Reading file list files and standard input, with and without conversion.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <fcntl.h>
#include <unistd.h>

#include <vantix/alloc.h>
#include <vantix/charset.h>
#include <vantix/file_lists.h>
#include <vantix/settings.h>

#include "support/allocation_sweep.hpp"
#include "support/global_state.hpp"
#include "support/guarded_buffer.hpp"
#include "support/message_capture.hpp"
#include "support/temp_dir.hpp"
#include "vantix/diag/alloc_testing.hpp"

namespace {

// Calls read_list_file on small lists and checks the returned count, the text left in the buffer
// and the messages. ListFile::read() does this with guard bytes behind the buffer and packs the
// results into a read_outcome. Whether a list is converted depends on the global character sets
// cs_cmd and cs_cmd_files, which a test sets before it reads. Allocation failures are armed by
// number ahead of the call, and the teardown compares block counts, so a leak fails a test that
// looks at nothing but the text. For standard input a pipe takes the place of descriptor 0.
struct read_outcome {
    uint32_t result;
    std::string text;
    std::string err;
};

class ListFile : public vxtest::fresh_settings {
  protected:
    // The count is taken after the base SetUp, so blocks held by the base belong to the baseline
    // and don't show up as leaks.
    void SetUp() override {
        fresh_settings::SetUp();
        ASSERT_FALSE(dir.path().empty());
        allocated_before = exif_alloc_count();
    }
    void TearDown() override {
        // Allocations are numbered from 1, so 0 leaves no failure armed. The count is then
        // compared before the base teardown, mirroring the order in SetUp.
        vx::alloc_testing::fail_nth_allocation(0);
        EXPECT_EQ(exif_alloc_count(), allocated_before) << "a block was not released";
        fresh_settings::TearDown();
    }

    // File names handed on in UTF-8, the command line in ISO-8859-1.
    static void convert_latin1_to_utf8() {
        ASSERT_EQ(cs_register("UTF-8", &global_options.cs_cmd_files), 1);
        ASSERT_EQ(cs_register("ISO-8859-1", &global_options.cs_cmd), 1);
    }

    // Reads path into a buffer of size bytes followed by guard bytes.
    static read_outcome read(const std::string &path, uint32_t size) {
        vxtest::guarded_buffer buffer(size);
        // Capturing starts right before the call, so err holds the messages of this read and none
        // from building the list.
        vxtest::message_capture messages;
        const uint32_t result = read_list_file(path.c_str(), buffer.data(), size);
        read_outcome o{result, {}, messages.text()};
        EXPECT_TRUE(buffer.guards_intact());
        // With size 0 there is no byte for a terminator, so text stays empty and the guard bytes
        // alone are checked.
        if (size > 0) {
            EXPECT_TRUE(buffer.terminated()) << "not terminated";
            o.text = buffer.text();
        }
        return o;
    }

    std::string list_with(const std::string &content) const {
        const std::string path = dir.file("list.txt");
        vxtest::write_file(path, content);
        return path;
    }

    vxtest::temp_dir dir;
    uint32_t allocated_before = 0;
};

TEST_F(ListFile, ReadsTheWholeFileAndTerminatesIt) {
    const auto o = read(list_with("a.jpg\nb.jpg\n"), 100);
    // Two names of 5 bytes and two newlines make 12; the terminator isn't counted.
    EXPECT_EQ(o.result, 12u);
    EXPECT_EQ(o.text, "a.jpg\nb.jpg\n");
    EXPECT_EQ(o.err, "");
}

TEST_F(ListFile, FileLargerThanTheBufferIsReadUpToSizeLessOne) {
    // 16 bytes for a buffer of 10: 9 are read and the last place is kept for the terminator.
    const auto o = read(list_with("0123456789abcdef"), 10);
    EXPECT_EQ(o.result, 9u);
    EXPECT_EQ(o.text, "012345678");
}

TEST_F(ListFile, OneByteBufferReadsNothing) {
    const auto o = read(list_with("abc"), 1);
    EXPECT_EQ(o.result, 0u);
    EXPECT_EQ(o.text, "");
}

TEST_F(ListFile, ZeroSizeBufferIsNeverWritten) {
    // A terminator written at index 0 would already hit the guard bytes, which read() checks.
    EXPECT_EQ(read(list_with("abc"), 0).result, 0u);
}

TEST_F(ListFile, MissingFileReportsAndLeavesTheBufferEmpty) {
    const std::string missing = dir.file("missing.txt");
    const auto o = read(missing, 50);
    EXPECT_EQ(o.result, 0u);
    EXPECT_EQ(o.text, "");
    EXPECT_EQ(o.err,
              "Error: Can't open file list file " + missing + ": " + std::strerror(ENOENT) + "\n");
    global_options.quiet = 1;
    EXPECT_EQ(read(missing, 50).err, "");
}

TEST_F(ListFile, MissingFileWithConversionReleasesTheConversionBuffer) {
    // With conversion on, a block is allocated before the file is opened, so the failed open has
    // something to give back.
    convert_latin1_to_utf8();
    const auto o = read(dir.file("missing.txt"), 50);
    EXPECT_EQ(o.result, 0u);
    EXPECT_EQ(o.text, "");
    // The fixture checks that the "CB" block went back.
}

TEST_F(ListFile, DifferentCharacterSetsConvertTheList) {
    convert_latin1_to_utf8();
    const uint32_t sequence = vx::alloc_testing::next_sequence();
    // 8 bytes in ISO-8859-1 become 10 in UTF-8, since each E9 turns into C3 A9.
    const auto o = read(list_with("\xE9t\xE9.jpg\n"), 50);
    EXPECT_EQ(o.result, 8u); // counted before the conversion
    EXPECT_EQ(o.text, "\xC3\xA9t\xC3\xA9.jpg\n");
    EXPECT_EQ(vx::alloc_testing::next_sequence(), sequence + 2); // "CB" and the handle
}

TEST_F(ListFile, SameCharacterSetReadsStraightIntoTheBuffer) {
    ASSERT_EQ(cs_register("ISO-8859-1", &global_options.cs_cmd), 1);
    // Equal values in both settings turn the conversion off, so no "CB" block is expected below.
    global_options.cs_cmd_files = global_options.cs_cmd;
    const uint32_t sequence = vx::alloc_testing::next_sequence();
    const auto o = read(list_with("\xE9.jpg"), 50);
    EXPECT_EQ(o.text, "\xE9.jpg");
    EXPECT_EQ(vx::alloc_testing::next_sequence(), sequence + 1); // the handle only
}

TEST_F(ListFile, ConvertedListThatOutgrowsTheBufferIsCutAtAWholeCharacter) {
    convert_latin1_to_utf8();
    // Three E9 bytes need 6 bytes in UTF-8, but a buffer of 6 has room for 5 and the terminator.
    // Two characters take 4; the fifth byte stays unused, as half a character would be invalid.
    // The result remains the 3 bytes read.
    const auto o = read(list_with("\xE9\xE9\xE9"), 6);
    EXPECT_EQ(o.result, 3u);
    EXPECT_EQ(o.text, "\xC3\xA9\xC3\xA9");
    EXPECT_THAT(o.err, testing::HasSubstr("Warning: Error converting EXIF character string: "));
}

TEST_F(ListFile, WithoutAConversionBufferTheListIsReadUnconverted) {
    convert_latin1_to_utf8();
    vx::alloc_testing::fail_nth_allocation(1); // the conversion buffer
    const auto o = read(list_with("\xE9.jpg"), 50);
    EXPECT_EQ(o.result, 5u);
    EXPECT_EQ(o.text, "\xE9.jpg");
    // A result of 0 from rfind with start 0 means that err begins with this text; what follows the
    // type up to the size is left open.
    EXPECT_EQ(o.err.rfind("Can't allocate memory: Type=CB, ", 0), 0u) << o.err;
    EXPECT_NE(o.err.find(", Size=50\n"
                         "Warning: Can't allocate file conversion buffer, no conversion will be "
                         "done.\n"),
              std::string::npos)
        << o.err;

    global_options.no_warnings = 1;
    // An armed failure hits once, so the second read needs its own.
    vx::alloc_testing::fail_nth_allocation(1);
    const auto silent = read(list_with("\xE9.jpg"), 50);
    EXPECT_THAT(silent.err, testing::Not(testing::HasSubstr("Warning")));
    EXPECT_EQ(silent.text, "\xE9.jpg");
}

TEST_F(ListFile, FailedHandleAllocationReportsTheOpenAndReleasesTheConversionBuffer) {
    // Allocation 1 is the conversion buffer, allocation 2 the file's handle.
    convert_latin1_to_utf8();
    const std::string path = list_with("a.jpg");
    vx::alloc_testing::fail_nth_allocation(2);
    const auto o = read(path, 50);
    EXPECT_EQ(o.result, 0u);
    EXPECT_EQ(o.text, "");
    // Searched for rather than compared whole, because the allocator's own messages are in err
    // too.
    EXPECT_NE(o.err.find("Error: Can't open file list file " + path + ": Cannot allocate memory\n"),
              std::string::npos)
        << o.err;
    // The next run, with all its memory, converts as usual.
    EXPECT_EQ(read(path, 50).text, "a.jpg");
}

// Standard input replaced by the read end of a pipe for the life of the object.
class piped_stdin {
  public:
    // The content is written before anything reads, so it must fit into the pipe's buffer or
    // write() would block. Callers must check ok() first: it stays false if the pipe can't be made
    // or takes less than the whole content.
    explicit piped_stdin(const std::string &content) {
        std::array<int, 2> ends{};
        if (pipe(ends.data()) != 0) return;
        const auto written = write(ends[1], content.data(), content.size());
        // With the write end closed a reader meets end of file after the content; left open, it
        // would wait for more.
        close(ends[1]);
        // dup2 closes the real standard input, so a duplicate is kept for the destructor to put
        // back.
        saved_ = dup(STDIN_FILENO);
        dup2(ends[0], STDIN_FILENO);
        close(ends[0]);
        ok_ = written == static_cast<ssize_t>(content.size());
    }
    ~piped_stdin() {
        dup2(saved_, STDIN_FILENO);
        close(saved_);
        // dup2 leaves the stream's end-of-file flag alone, and a flag set by this pipe would end
        // later reads from stdin at once.
        std::clearerr(stdin);
    }
    // A copy would restore and close the same saved descriptor a second time.
    piped_stdin(const piped_stdin &) = delete;
    piped_stdin &operator=(const piped_stdin &) = delete;
    bool ok() const { return ok_; }

  private:
    int saved_ = -1;
    bool ok_ = false;
};

TEST_F(ListFile, DashReadsStandardInputAndLeavesItOpen) {
    const piped_stdin input("x.jpg\ny.jpg\n");
    ASSERT_TRUE(input.ok());
    // The list has 12 bytes: 9 fit beside the terminator now, and 3 are left for the next call.
    const auto first = read("-", 10);
    EXPECT_EQ(first.result, 9u);
    EXPECT_EQ(first.text, "x.jpg\ny.j");
    // Standard input is still open: the rest of the list comes next.
    const auto rest = read("-", 10);
    EXPECT_EQ(rest.result, 3u);
    EXPECT_EQ(rest.text, "pg\n");
    // F_GETFD fails with -1 on a closed descriptor.
    EXPECT_NE(fcntl(STDIN_FILENO, F_GETFD), -1);
}

TEST_F(ListFile, StandardInputIsConvertedToo) {
    convert_latin1_to_utf8();
    const piped_stdin input("\xE9.jpg");
    ASSERT_TRUE(input.ok());
    const auto o = read("-", 20);
    EXPECT_EQ(o.result, 5u);
    EXPECT_EQ(o.text, "\xC3\xA9.jpg");
}

// Each allocation of a read failing in turn, for a file and for standard
// input, with and without conversion. Results of a run: 0 the list read as
// asked, 1 nothing read, 2 the list read unconverted.
TEST_F(ListFile, EveryAllocationFailingInTurnIsReportedAndReleased) {
    struct sweep_case {
        const char *name;
        bool from_stdin;
        bool convert;
        std::vector<int> results; // per run, the last one the run with all its memory
    };
    // One run per allocation, then one without a failure. Unconverted, the handle is the sole
    // allocation: 1, 0. Converted, the conversion buffer comes first and its loss still gives the
    // plain list: 2, 1, 0.
    const std::vector<sweep_case> cases = {
        {"file, same character sets", false, false, {1, 0}},
        {"file, converted", false, true, {2, 1, 0}},
        {"standard input, converted", true, true, {2, 1, 0}},
    };
    const std::string content = "\xE9.jpg\n";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets both character sets: converting or not.
        if (c.convert)
            convert_latin1_to_utf8();
        else
            global_options.cs_cmd = global_options.cs_cmd_files;
        const std::string expected = c.convert ? "\xC3\xA9.jpg\n" : content;
        const std::string path = c.from_stdin ? "-" : list_with(content);
        const auto runs = vxtest::sweep_allocation_failures([&] {
            // Made anew in each run, since the run before may have emptied the pipe.
            const piped_stdin input(content);
            vxtest::guarded_buffer buffer(50);
            const uint32_t got = read_list_file(path.c_str(), buffer.data(), 50);
            EXPECT_TRUE(buffer.guards_intact());
            // 3 stands for an outcome that no case expects, so it fails the comparison below.
            if (got == 0) return buffer.data()[0] == '\0' ? 1 : 3;
            // This test must come before the one against content: without conversion the two are
            // equal, and the run has to count as 0, not 2.
            if (buffer.text() == expected) return 0;
            return buffer.text() == content ? 2 : 3;
        });
        // Must stop here on a mismatch, as the indexes below rely on the number of runs.
        ASSERT_EQ(runs.size(), c.results.size());
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].result, c.results[i]) << "run " << i + 1 << ": " << runs[i].err;
        }
        // The handle's failure: the allocator's messages, and for a file the open's.
        const std::string &handle_err = runs[runs.size() - 2].err;
        // The handle is the last allocation, so its failure is the last run but one: index 0 of 2
        // runs, index 1 of 3.
        EXPECT_THAT(handle_err, testing::HasSubstr("Can't allocate memory: Type=FH, "));
        EXPECT_THAT(handle_err, testing::HasSubstr("Error: Can't allocate MFILE handle\n"));
        const bool open_reported =
            handle_err.find("Error: Can't open file list file " + path +
                            ": Cannot allocate memory\n") != std::string::npos;
        EXPECT_EQ(open_reported, !c.from_stdin) << handle_err;
        if (c.convert) {
            EXPECT_NE(runs[0].err.find("Warning: Can't allocate file conversion buffer, no "
                                       "conversion will be done.\n"),
                      std::string::npos)
                << runs[0].err;
        }
    }
}

} // namespace
