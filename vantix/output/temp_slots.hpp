// The names of the temporary files open outputs are writing, kept where a
// signal handler can read them: a fixed table of slots, each published to
// vx_output_cleanup once its name is complete and its file exists.
#pragma once

#include <csignal>
#include <cstddef>

namespace vx::output {

// Temporary files known at once: an output's own, and a backup copy's while
// it is being written.
inline constexpr std::size_t temp_slot_count = 64;

// Takes a free slot for a temporary file's name: its number, or -1 when all
// are taken. The slot is not published yet.
[[nodiscard]] int reserve_temp_slot();

// The slot's name, PATH_MAX bytes of room, for the file's name to be written
// in before it is published.
[[nodiscard]] char *temp_slot_name(int slot);

// From now on vx_output_cleanup removes the file the slot names. Called with
// the name complete and the file made (and signals held between the two).
void publish_temp_slot(int slot);

// Gives the slot back, after its file was renamed or removed. A slot of -1
// is ignored.
void release_temp_slot(int slot);

// Blocks every signal that can be blocked for the life of this object: a
// temporary file is made and published as one step, so that a handler never
// finds one made but not yet published.
class signals_held {
  public:
    signals_held();
    ~signals_held();
    signals_held(const signals_held &) = delete;
    signals_held &operator=(const signals_held &) = delete;

  private:
    sigset_t saved_{};
};

} // namespace vx::output
