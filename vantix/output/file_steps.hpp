// The two steps that put files under their final names: a hard link (the
// backup) and the rename over the destination. Tests make them fail through
// output_testing.hpp.
#pragma once

namespace vx::output {

// link(2): 0, or -1 with errno.
int link_file(const char *existing, const char *name);

// rename(2): 0, or -1 with errno.
int rename_file(const char *from, const char *to);

} // namespace vx::output
