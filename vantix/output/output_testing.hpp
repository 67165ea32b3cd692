// Test-only control of the safe output: lets a test stand for a file system
// without hard links, or for a rename the system refuses. Not part of the
// public interface.
#pragma once

namespace vx::output_testing {

// Every hard link the output makes fails with `error` (EPERM: a file system
// without hard links) until disarmed with 0.
void fail_links(int error);

// The next rename over a destination fails with `error`; 0 disarms. The
// trigger disarms itself once it has fired.
void fail_next_rename(int error);

} // namespace vx::output_testing
