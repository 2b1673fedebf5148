/*
 * Keeps the debug flag in one process-wide atomic, so threads can read and set it without a lock,
 * and registers the reset that clears it.
 */
#include "framework/core/settings/DebugBuild.h"

#include <atomic>

#include "engine/core/ResetRegistry.h"

namespace mavo::sdk::framework {
namespace {

std::atomic<bool> gOn{false};

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { gOn = false; });

}  // namespace

bool DebugBuild::IsOn() { return gOn.load(); }
void DebugBuild::Set(bool on) { gOn.store(on); }

}  // namespace mavo::sdk::framework
