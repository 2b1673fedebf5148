/*
 * Pairs each common key with a typed call on the current `AppProperty` and returns that call's
 * task, keeping no state of its own. These are plain functions, not coroutines, so before
 * `Initialize` (and with no mock set) the std::logic_error of `Instance` is thrown from the call
 * itself, not through the task.
 */
#include "framework/core/storage/CommonPropertyExtension.h"

#include "framework/core/storage/AppProperty.h"
#include "framework/core/storage/CommonPropertyKeys.h"
#include "framework/core/utils/TimeUtil.h"
#include "framework/core/utils/Uuid.h"

namespace mavo::sdk::framework::storage {

engine::Task<std::string> CommonPropertyExtension::GetDeviceId() {
  return AppProperty::Instance().GetOrCreateString(CommonPropertyKeys::DeviceId(), [] { return Uuid::NewV4(); });
}

engine::Task<int64_t> CommonPropertyExtension::GetFirstInstallTime() {
  return AppProperty::Instance().GetOrCreateLong(CommonPropertyKeys::FirstInstallTime(),
                                                 [] { return TimeUtil::GetCurrentTimeStamp(); });
}

// Answers 0 while nothing is stored; no yyyyMMdd date is 0, so the first comparison with today
// finds a new day.
engine::Task<int32_t> CommonPropertyExtension::GetLatestLtDate() {
  return AppProperty::Instance().GetInt(CommonPropertyKeys::LatestLtDate(), 0);
}

engine::Task<bool> CommonPropertyExtension::SetLatestLtDate(int32_t date) {
  return AppProperty::Instance().SetInt(CommonPropertyKeys::LatestLtDate(), date);
}

engine::Task<int32_t> CommonPropertyExtension::GetLtDays() { return AppProperty::Instance().GetInt(CommonPropertyKeys::LtDays(), 0); }

engine::Task<bool> CommonPropertyExtension::SetLtDays(int32_t days) {
  return AppProperty::Instance().SetInt(CommonPropertyKeys::LtDays(), days);
}

}  // namespace mavo::sdk::framework::storage
