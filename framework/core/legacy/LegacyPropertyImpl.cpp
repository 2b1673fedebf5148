/*
 * Answers the facade's questions about support address, user and device by asking the framework
 * core and the account store anew on each call; no answer is kept here.
 */
#include "framework/core/legacy/LegacyPropertyImpl.h"

#include "engine/device/DeviceInfo.h"
#include "framework/core/account/AccountDataStore.h"
#include "framework/core/startup/RevaRuvCore.h"

namespace mavo::sdk::framework {

std::string LegacyPropertyImpl::SupportEmail() const {
  RevaRuvCore* reva = RevaRuvCore::Instance();
  return reva && reva->GetAppSpec() ? reva->Details().EmailUrl() : std::string();
}

std::string LegacyPropertyImpl::UID() const { return AccountDataStore::Instance().Uid().value_or(""); }

std::string LegacyPropertyImpl::DeviceId() const {
  // A record without a device id falls through to the engine's identifier, just like a missing
  // record.
  if (auto device = AccountDataStore::Instance().CurrentDevice(); device && device->DeviceId) return *device->DeviceId;
  return engine::DeviceInfo::Instance().UniqueDeviceId();
}

}  // namespace mavo::sdk::framework
