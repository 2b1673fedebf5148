/*
 * Stores the parts of an account as separate text values in the property store and rebuilds the
 * account from them. Credential keys are derived from the sign-in type's name, so a type has one
 * bound and one discrete slot, and a later save takes the place of the earlier one. LoadAccount
 * reads by tag and needs AuthCredentialManager initialised beforehand to bring back any credential
 * but the anonymous one, which is made from its secret alone. Saving a bound credential also
 * extends the list of past sign-ins, while deleting one leaves that list as it was.
 */
#include "framework/core/account/AppPropertyAccount.h"

#include <stdexcept>

#include "framework/core/account/AnonymousCredential.h"
#include "framework/core/account/AuthCredentialManager.h"
#include "framework/core/log/Log.h"
#include "framework/core/storage/AppProperty.h"
#include "framework/core/storage/PropertyKeys.h"
#include "framework/core/utils/Uuid.h"

namespace mavo::sdk::framework {

using storage::AppProperty;
using storage::PropertyKeys;

namespace {

constexpr const char* kTag = "AppPropertyAccount";
constexpr const char* kAccountTag = "account";

// These words are the stored form, and GetCurrentBindCredentialStrategy compares against the same
// literals, so both must change together or saved strategies read back as none. A value outside
// the enum gives "", which also reads back as none.
const char* StrategyText(BindCredentialStrategy strategy) {
  switch (strategy) {
    case BindCredentialStrategy::ForceBind: return "replace";
    case BindCredentialStrategy::PromptOnConflict: return "conflict";
    case BindCredentialStrategy::IgnoreOnConflict: return "ignore";
  }
  return "";
}

}  // namespace

engine::Task<bool> AppPropertyAccount::SetAccountMavoUser(MavoUser user) {
  Log::D("Set account user: " + user.ToString(), kTag);
  return AppProperty::Instance().SetString(PropertyKeys::AccountSaasUser(), user.ToJson());
}

engine::Task<bool> AppPropertyAccount::SetAccountDevice(DeviceInfo device) {
  return AppProperty::Instance().SetString(PropertyKeys::AccountDevice(), device.ToJson());
}

engine::Task<std::optional<DeviceInfo>> AppPropertyAccount::GetAccountDevice() {
  const std::string text = co_await AppProperty::Instance().GetString(PropertyKeys::AccountDevice(), "");
  // Missing and empty values look the same here because the default is "", and both mean that no
  // device record is saved.
  if (text.empty()) co_return std::nullopt;
  co_return DeviceInfo::FromJson(text);
}

engine::Task<bool> AppPropertyAccount::SetLatestReportDeviceTimestamp(std::int64_t unixMs) {
  return AppProperty::Instance().SetLong(PropertyKeys::LatestReportDeviceTimestamp(), unixMs);
}

engine::Task<std::string> AppPropertyAccount::GetAnonymousSecretKey() {
  return AppProperty::Instance().GetOrCreateString(PropertyKeys::AnonymousSecretKey(), [] { return Uuid::NewV4(); });
}

engine::Task<bool> AppPropertyAccount::ClearAnonymousSecretKey() {
  return AppProperty::Instance().Remove(PropertyKeys::AnonymousSecretKey());
}

// The returned flag reports the credential write alone; the outcome of the history write is not
// part of it. A failure thrown while the history is read or written still fails the task, though
// by then the credential write has finished.
engine::Task<bool> AppPropertyAccount::SaveCredential(std::shared_ptr<Credential> credential) {
  if (!credential) throw std::invalid_argument("credential");
  const std::string name = AuthUtils::GetAuthName(credential->Type());
  const bool saved = co_await AppProperty::Instance().SetString(PropertyKeys::AuthCredential(name), credential->ToJson());
  std::set<std::string> history = co_await GetHistoricalSocialAuths();
  // The insert tells whether the name is new, so signing in again with a known type skips the
  // second write.
  if (history.insert(name).second) co_await SetHistoricalSocialAuths(std::move(history));
  Log::D("Saved credential for " + name, kTag);
  co_return saved;
}

engine::Task<bool> AppPropertyAccount::DeleteCredential(AuthType type) {
  return AppProperty::Instance().Remove(PropertyKeys::AuthCredential(AuthUtils::GetAuthName(type)));
}

// Unlike SaveCredential, this is a plain function that hands on the store's task, so a null
// credential throws at the call itself and not when the task is awaited. The sign-in history is
// not touched.
engine::Task<bool> AppPropertyAccount::SaveDiscreteCredential(std::shared_ptr<Credential> credential) {
  if (!credential) throw std::invalid_argument("credential");
  return AppProperty::Instance().SetString(PropertyKeys::DiscreteAuthCredential(AuthUtils::GetAuthName(credential->Type())),
                                           credential->ToJson());
}

engine::Task<bool> AppPropertyAccount::DeleteDiscreteCredential(AuthType type) {
  return AppProperty::Instance().Remove(PropertyKeys::DiscreteAuthCredential(AuthUtils::GetAuthName(type)));
}

engine::Task<std::set<std::string>> AppPropertyAccount::GetHistoricalSocialAuths() {
  const std::string text = co_await AppProperty::Instance().GetString(PropertyKeys::HistoricalSocialAuths(), "");
  std::set<std::string> names;
  std::size_t start = 0;
  // For "a||b" the parts are "a", then an empty one between the bars that is dropped, then "b",
  // where no further bar ends the loop. With a trailing bar, as in "a|", start becomes 2, equal to
  // the size, which substr still accepts and answers with an empty part.
  while (start <= text.size()) {
    const std::size_t bar = text.find('|', start);
    const std::string part = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    if (!part.empty()) names.insert(part);
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  co_return names;
}

// The set iterates in sorted order, so the text does not depend on insertion order: {"b", "a"} is
// stored as "a|b". A name must not contain the bar, since reading would split it in two. An empty
// set is stored as "" and reads back as an empty set.
engine::Task<bool> AppPropertyAccount::SetHistoricalSocialAuths(std::set<std::string> names) {
  names.erase("");
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : "|") + name;
  return AppProperty::Instance().SetString(PropertyKeys::HistoricalSocialAuths(), joined);
}

engine::Task<std::optional<BindCredentialStrategy>> AppPropertyAccount::GetCurrentBindCredentialStrategy(AuthType type) {
  const std::string text =
      co_await AppProperty::Instance().GetString(PropertyKeys::BindCredentialStrategy(AuthUtils::GetAuthName(type)), "");
  if (text == "replace") co_return BindCredentialStrategy::ForceBind;
  if (text == "conflict") co_return BindCredentialStrategy::PromptOnConflict;
  if (text == "ignore") co_return BindCredentialStrategy::IgnoreOnConflict;
  // Nothing stored and an unknown word both end here, so the caller has to choose its own default.
  co_return std::nullopt;
}

engine::Task<bool> AppPropertyAccount::SetCurrentBindCredentialStrategy(AuthType type, BindCredentialStrategy strategy) {
  return AppProperty::Instance().SetString(PropertyKeys::BindCredentialStrategy(AuthUtils::GetAuthName(type)),
                                           StrategyText(strategy));
}

engine::Task<framework::Account> AppPropertyAccount::LoadAccount() {
  const storage::PropertyBundle bundle = co_await AppProperty::Instance().LoadValuesByTag(kAccountTag);
  std::optional<MavoUser> user;
  if (auto text = bundle.GetString(PropertyKeys::AccountSaasUser()); text && !text->empty()) {
    user = MavoUser::FromJson(*text);
    // A user or device text that is present but unusable stops the load, so it is not mistaken for
    // an account that never had one.
    if (!user) throw std::runtime_error("the saved user does not parse");
  }
  std::optional<DeviceInfo> device;
  if (auto text = bundle.GetString(PropertyKeys::AccountDevice()); text && !text->empty()) {
    device = DeviceInfo::FromJson(*text);
    if (!device) throw std::runtime_error("the saved device record does not parse");
  }
  CredentialMap bound, discrete;
  // Stored credentials can be parsed only by the registered delegates. Without a manager the loop
  // is skipped, and the saved texts stay in the store untouched.
  if (AuthCredentialManager::IsInitialized()) {
    AuthCredentialManager& manager = AuthCredentialManager::Instance();
    for (AuthType type : manager.SupportedAuthTypes()) {
      const std::string name = AuthUtils::GetAuthName(type);
      if (auto text = bundle.GetString(PropertyKeys::AuthCredential(name)); text && !text->empty()) {
        // A null result leaves this type out of the map and the load goes on, which is more
        // lenient than the handling of the user and device above.
        if (auto credential = manager.DeserializeCredential(type, *text)) {
          Log::D("Loaded credential for " + name + " : " + credential->ToString(), kTag);
          bound[type] = std::move(credential);
        }
      }
      if (auto text = bundle.GetString(PropertyKeys::DiscreteAuthCredential(name)); text && !text->empty()) {
        if (auto credential = manager.DeserializeCredential(type, *text)) {
          Log::D("Loaded discrete credential for " + name + " : " + credential->ToString(), kTag);
          discrete[type] = std::move(credential);
        }
      }
    }
  }
  // Runs after the loop so that the credential made from the secret replaces any anonymous entry
  // the loop put in the map. An absent secret is not created here, unlike in
  // GetAnonymousSecretKey.
  if (auto secret = bundle.GetString(PropertyKeys::AnonymousSecretKey()); secret && !secret->empty()) {
    auto credential = std::make_shared<AnonymousCredential>(*secret);
    Log::D("Loaded anonymous credential : " + credential->ToString(), kTag);
    bound[AuthType::Anonymous] = std::move(credential);
  }
  co_return Account::Restore(std::move(user), std::move(device), std::nullopt, std::move(bound), std::move(discrete));
}

engine::Task<bool> AppPropertyAccount::MigrateDeviceSharedData(storage::PropertyBundle oldBundle) {
  storage::PropertyBundle shared;
  for (const auto& [key, value] : oldBundle) {
    // Skipping empty values keeps a blank in the old bundle from being passed on as a write over a
    // value the current store holds.
    if (key.IsDeviceSharedProperty() && !value.empty()) shared.SetString(key, value);
  }
  return AppProperty::Instance().SetProperties(std::move(shared));
}

}  // namespace mavo::sdk::framework
