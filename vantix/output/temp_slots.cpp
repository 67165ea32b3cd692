// The table of temporary files that vx_output_cleanup removes: fixed slots of
// PATH_MAX bytes, so that a signal handler reads them without a lock or an
// allocation.
#include "vantix/output/temp_slots.hpp"

#include <array>
#include <atomic>
#include <climits>

#include <pthread.h>
#include <unistd.h>

#include "vantix/output/output.hpp"

namespace {

struct temp_slot {
    // Set once the name is complete and the file exists; the only field a
    // handler trusts.
    volatile sig_atomic_t published = 0;
    bool reserved = false; // taken by an output; read and written outside handlers only
    std::array<char, PATH_MAX> name{};
};

std::array<temp_slot, vx::output::temp_slot_count> slots;

} // namespace

int vx::output::reserve_temp_slot() {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].reserved) continue;
        slots[i].reserved = true;
        slots[i].name[0] = '\0';
        return static_cast<int>(i);
    }
    return -1;
}

char *vx::output::temp_slot_name(int slot) {
    return slots[static_cast<std::size_t>(slot)].name.data();
}

void vx::output::publish_temp_slot(int slot) {
    // The name's bytes are in place before a handler can see the flag.
    std::atomic_signal_fence(std::memory_order_release);
    slots[static_cast<std::size_t>(slot)].published = 1;
}

void vx::output::release_temp_slot(int slot) {
    if (slot < 0) return;
    temp_slot &taken = slots[static_cast<std::size_t>(slot)];
    taken.published = 0;
    // A handler that runs from here on no longer reads the name.
    std::atomic_signal_fence(std::memory_order_release);
    taken.reserved = false;
}

vx::output::signals_held::signals_held() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &saved_);
}

vx::output::signals_held::~signals_held() {
    pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
}

int vx::vx_output_cleanup() {
    // Only unlink(2) and reads of the table: async-signal-safe. The slots
    // stay published: the outputs still own them, and removing a name twice
    // finds nothing the second time.
    int removed = 0;
    for (temp_slot &slot : slots) {
        if (slot.published == 0) continue;
        std::atomic_signal_fence(std::memory_order_acquire);
        if (unlink(slot.name.data()) == 0) ++removed;
    }
    return removed;
}
