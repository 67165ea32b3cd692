// Runs an operation again and again with its 1st, 2nd, 3rd ... allocation
// failing, until a run in which it makes fewer allocations than the one armed
// to fail. Every run must give back every block it took, and a run whose
// allocation failed must not report success; the run that got all its memory
// must succeed. The caller then looks at each run's result and messages:
//
//   const auto runs = vxtest::sweep_allocation_failures([&] { return request(); });
//   EXPECT_EQ(runs.size(), 3u);           // 2 allocations, then the clean run
//   EXPECT_EQ(runs[0].result, VX_ERR_OPEN);
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vantix/alloc.h>

#include "support/message_capture.hpp"
#include "vantix/diag/alloc_testing.hpp"

namespace vxtest {

struct allocation_sweep_run {
    std::uint32_t failing = 0; // the allocation armed to fail, counted from 1
    bool failed = false;       // whether the operation got that far
    int result = 0;            // what the operation returned (0: success)
    std::string err;           // what the library said meanwhile
};

// `operation` performs the whole request, releasing whatever it opened, and
// returns 0 for success or an error code. Stops after `limit` runs at most.
inline std::vector<allocation_sweep_run>
sweep_allocation_failures(const std::function<int()> &operation, std::uint32_t limit = 64) {
    std::vector<allocation_sweep_run> runs;
    for (std::uint32_t n = 1; n <= limit; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " failing");
        allocation_sweep_run run;
        run.failing = n;
        const std::uint32_t blocks_before = exif_alloc_count();
        {
            message_capture messages;
            vx::alloc_testing::fail_nth_allocation(n);
            run.result = operation();
            run.failed = !vx::alloc_testing::allocation_failure_pending();
            vx::alloc_testing::fail_nth_allocation(0);
            run.err = messages.text();
        }

        EXPECT_EQ(exif_alloc_count(), blocks_before) << "blocks not given back";
        if (run.failed) {
            EXPECT_NE(run.result, 0) << "success reported without the memory it needed";
            EXPECT_NE(run.err.find("Can't allocate memory: Type="), std::string::npos) << run.err;
        } else {
            EXPECT_EQ(run.result, 0) << "fails with all the memory it asked for: " << run.err;
        }
        runs.push_back(run);
        if (!run.failed) return runs;
    }
    ADD_FAILURE() << "still allocating after " << limit << " runs";
    return runs;
}

} // namespace vxtest
