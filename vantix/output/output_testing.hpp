// Test-only control of the safe output: lets a test stand for a file system
// without hard links or without exclusive renames, for a step the system
// refuses, or stop a process in the middle of a backup copy. Not part of the
// public interface.
#pragma once

namespace vx::output_testing {

// Every hard link the output makes fails with `error` (EPERM: a file system
// without hard links) until disarmed with 0.
void fail_links(int error);

// The next rename over a destination fails with `error`; 0 disarms. The
// trigger disarms itself once it has fired.
void fail_next_rename(int error);

// The next rename over a destination takes effect and is then reported as
// failed with `error`, as a network file system may. Disarms itself.
void fail_next_rename_after_it(int error);

// Every exclusive rename (a backup copy onto its name) fails with `error`
// (EINVAL: the system has none) until disarmed with 0.
void fail_exclusive_renames(int error);

// Giving a new file (the output's, a backup copy's) its permissions fails
// with `error` until disarmed with 0.
void fail_modes(int error);

// Every fsync of a file (the output's, then a backup copy's) fails with
// `file_error` once `files_first` of them have succeeded, and every fsync
// of a directory with `directory_error`, until disarmed with 0, 0.
void fail_syncs(int file_error, int directory_error, unsigned files_first = 0);

// The fsync(2) calls made so far on files and directories together, counted
// from process start (not those a failure above stood for).
unsigned syncs_done();

// Calls `hook` with 1, 2, 3 ... after each write of a backup copy, until
// disarmed with nullptr. The hook may end the process.
void after_copy_writes(void (*hook)(unsigned written));

} // namespace vx::output_testing
