/*
 * Forwards each typed read to the shared configuration manager and turns a missing bool, long or
 * double into false, 0 or 0.0, so a caller cannot tell an absent key from a stored zero.
 */
#include "framework/core/legacy/LegacyRemoteConfigImpl.h"

#include "framework/core/remoteconfig/RemoteConfigManager.h"

namespace mavo::sdk::framework {

bool LegacyRemoteConfigImpl::GetRemoteBool(std::string_view key) const {
  return RemoteConfigManager::Instance().GetBool(key).value_or(false);
}

int64_t LegacyRemoteConfigImpl::GetRemoteLong(std::string_view key) const {
  return RemoteConfigManager::Instance().GetLong(key).value_or(0);
}

int32_t LegacyRemoteConfigImpl::GetRemoteInt(std::string_view key) const {
  // No fallback is needed: GetInt already returns a plain number.
  return RemoteConfigManager::Instance().GetInt(key);
}

std::string LegacyRemoteConfigImpl::GetRemoteString(std::string_view key) const {
  return RemoteConfigManager::Instance().GetString(key);
}

double LegacyRemoteConfigImpl::GetRemoteDouble(std::string_view key) const {
  return RemoteConfigManager::Instance().GetDouble(key).value_or(0.0);
}

}  // namespace mavo::sdk::framework
