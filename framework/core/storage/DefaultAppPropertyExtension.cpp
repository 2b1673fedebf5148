/*
 * Runs the read-compare-write updates of the property store one after another behind a single
 * gate, while the plain flag read passes without it.
 */
#include "framework/core/storage/DefaultAppPropertyExtension.h"

#include "framework/core/log/Log.h"
#include "framework/core/storage/AppProperty.h"
#include "framework/core/storage/CommonPropertyExtension.h"
#include "framework/core/storage/PropertyKeys.h"
#include "framework/core/utils/AsyncSemaphore.h"
#include "framework/core/utils/DateTimeUtils.h"

namespace mavo::sdk::framework::storage {
namespace {

// A semaphore and not a std::mutex, because it stays held across `co_await`: the coroutine may
// resume on another thread, which must not unlock a mutex it did not lock.
AsyncSemaphore& Gate() {
  static AsyncSemaphore gate{1};
  return gate;
}

// Frees the gate on every exit, also when a store task fails and throws. Create it only after
// `WaitAsync` has completed, or it would release a slot that was not taken.
struct GateRelease {
  ~GateRelease() { Gate().Release(); }
};

}  // namespace

engine::Task<void> DefaultAppPropertyExtension::CalculateLtDays() {
  co_await Gate().WaitAsync();
  GateRelease release;
  const int32_t latest = co_await CommonPropertyExtension::GetLatestLtDate();
  int32_t days = co_await CommonPropertyExtension::GetLtDays();
  const int32_t today = DateTimeUtils::yyyyMMddUtcNum();
  // With 20240131 stored, 4 days and today 20240201, this stores 5 and 20240201; a second call
  // that day finds equal dates and writes nothing.
  if (latest != today) {
    ++days;
    co_await CommonPropertyExtension::SetLtDays(days);
    co_await CommonPropertyExtension::SetLatestLtDate(today);
  }
  Log::I("calculateLtDays: latestLtDate:" + std::to_string(latest) + " now:" + std::to_string(today) +
         " lt:" + std::to_string(days));
}

engine::Task<bool> DefaultAppPropertyExtension::IsPaidUser() {
  return AppProperty::Instance().GetBool(PropertyKeys::PaidUser(), false);
}

engine::Task<void> DefaultAppPropertyExtension::UpdateGoogleDma(std::string googleDma) {
  co_await Gate().WaitAsync();
  GateRelease release;
  AppProperty& properties = AppProperty::Instance();
  const std::string stored = co_await properties.GetString(PropertyKeys::GoogleDma(), "");
  if (stored != googleDma) co_await properties.SetString(PropertyKeys::GoogleDma(), googleDma);
}

}  // namespace mavo::sdk::framework::storage
