/*
 * Keeps the sleep timeout in one process-wide atomic, so threads can read and set it without a
 * lock.
 */
#include "engine/device/Screen.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<int> gSleepTimeout{SleepTimeout::SystemSetting};
}

int Screen::SleepTimeoutSeconds() { return gSleepTimeout.load(); }

void Screen::SetSleepTimeout(int value) { gSleepTimeout.store(value); }

}  // namespace engine
