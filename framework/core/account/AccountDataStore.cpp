/*
 * Holds the account's state as separate streams for user, device, sign-in credentials and status,
 * in one store created on first use. Writers publish a whole new value into a stream; readers
 * either take the current values or observe them combined into one account. Request headers and
 * the rows of account facts are derived from the same values on demand. A reset completes the
 * streams and puts a fresh store in place.
 */
#include "framework/core/account/AccountDataStore.h"

#include <memory>

#include "engine/core/ResetRegistry.h"
#include "engine/reactive/CombineLatest.h"
#include "framework/core/log/Log.h"
#include "framework/core/net/HttpRequest.h"
#include "framework/core/device/DeviceUtils.h"
#include "framework/core/appspec/MavoSpecFactory.h"
#include "framework/core/startup/RevaRuvCore.h"
#include "framework/core/storage/CommonPropertyExtension.h"

namespace mavo::sdk::framework {
namespace {

constexpr const char* kTag = "Account";

std::unique_ptr<AccountDataStore>& Slot() {
  static std::unique_ptr<AccountDataStore> store;
  return store;
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { AccountDataStore::Reset(); });

// Joins the names in the map's key order with commas and no trailing one; an empty map gives an
// empty text.
std::string TypeNames(const CredentialMap& credentials) {
  std::string names;
  for (const auto& [type, credential] : credentials) names += (names.empty() ? "" : ",") + AuthUtils::GetAuthName(type);
  return names;
}

}  // namespace

AccountDataStore& AccountDataStore::Instance() {
  if (!Slot()) Slot().reset(new AccountDataStore());
  return *Slot();
}

void AccountDataStore::CompleteAll() {
  _device.OnCompleted();
  _user.OnCompleted();
  _status.OnCompleted();
  _firebaseUser.OnCompleted();
  _firebaseRefresh.OnCompleted();
  _credentials.OnCompleted();
  _discrete.OnCompleted();
}

void AccountDataStore::Reset() {
  if (!Slot()) return;
  // Observers get their completion before the old store is destroyed. References obtained from
  // Instance() earlier dangle after the next line, so callers must fetch the store again.
  Slot()->CompleteAll();
  Slot().reset(new AccountDataStore());
}

std::optional<std::string> AccountDataStore::Uid() const {
  const auto user = User();
  if (!user) return std::nullopt;
  return user->Uid;
}

bool AccountDataStore::HasUid() const {
  const auto uid = Uid();
  return uid && !uid->empty();
}

std::optional<std::string> AccountDataStore::MavoToken() const {
  const auto user = User();
  if (!user) return std::nullopt;
  return user->Token;
}

bool AccountDataStore::IsAnonymous() const {
  // No user, or one with an empty uid, counts as anonymous. With a uid, the anonymous credential
  // must be the only one: adding a second credential makes this false, and so does an empty map.
  if (!HasUid()) return true;
  const CredentialMap credentials = Credentials();
  return credentials.size() == 1 && credentials.count(AuthType::Anonymous) == 1;
}

framework::Account AccountDataStore::Account() const {
  return Account::Restore(User(), CurrentDevice(), FirebaseUser(), Credentials(), DiscreteCredentials());
}

engine::Observable<bool> AccountDataStore::ObservableInitialized() const {
  return _status.AsObservable().Select([](const framework::AccountDataStatus& status) {
    return status == AccountDataStatus::Initialized;
  });
}

engine::Observable<framework::Account> AccountDataStore::ObservableAccount() const {
  // Any of the five streams can trigger a new account, always built from the latest value of each.
  // The throttle then merges bursts, so a user and a credential changed within the same 0.1 s
  // window can arrive as one account.
  return engine::CombineLatest(_user.AsObservable(), _device.AsObservable(), _firebaseUser.AsObservable(),
                               _credentials.AsObservable(), _discrete.AsObservable())
      .Select([](const auto& latest) {
        const auto& [user, device, firebaseUser, credentials, discrete] = latest;
        return Account::Restore(user, device, firebaseUser, credentials, discrete);
      })
      .ThrottleLast(0.1);
}

void AccountDataStore::UpdateFirebaseTokenLastRefreshTime(std::optional<TimePoint> time) {
  const std::string text =
      time ? std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(time->time_since_epoch()).count())
           : std::string("null");
  Log::D("Update Firebase Token Last Refresh Time: " + text, kTag);
  // An empty time is published too, which clears the earlier one.
  _firebaseRefresh.OnNext(std::move(time));
}

void AccountDataStore::BindCredential(std::shared_ptr<Credential> credential) {
  if (!credential) return;
  Log::D("Bind Credential: " + credential->ToString(), kTag);
  CredentialMap next = Credentials();
  // A credential of the same type is replaced. Type() is safely read here because std::move is
  // only a cast; the pointer is emptied by the assignment itself.
  next[credential->Type()] = std::move(credential);
  _credentials.OnNext(std::move(next));
}

void AccountDataStore::UnbindCredential(AuthType type) {
  Log::D("Unbind Credential: " + AuthUtils::GetAuthName(type), kTag);
  CredentialMap next = Credentials();
  // Erasing a type that is not bound changes nothing, yet the map is still published.
  next.erase(type);
  _credentials.OnNext(std::move(next));
}

void AccountDataStore::AddDiscreteCredential(std::shared_ptr<Credential> credential) {
  if (!credential) return;
  CredentialMap next = DiscreteCredentials();
  next[credential->Type()] = std::move(credential);
  _discrete.OnNext(std::move(next));
}

void AccountDataStore::DeleteDiscreteCredential(AuthType type) {
  CredentialMap next = DiscreteCredentials();
  next.erase(type);
  _discrete.OnNext(std::move(next));
}

bool AccountDataStore::TransitionTo(framework::AccountDataStatus status,
                                    std::optional<framework::AccountDataStatus> expected) {
  // With an expected status the change happens only from that status; otherwise nothing is
  // published and the caller gets false. Without one the change goes through from any status.
  if (expected && AccountDataStatus() != *expected) return false;
  _status.OnNext(status);
  return true;
}

engine::Task<std::map<std::string, std::string>> AccountDataStore::GenerateApiHeaders() const {
  // Device and user are copied before the first wait, so the token sent is the one held when the
  // call began.
  std::optional<DeviceInfo> device = CurrentDevice();
  const std::optional<MavoUser> user = User();
  // A device built here serves this request only; it is not put into the store.
  if (!device) {
    const std::string deviceId = co_await storage::CommonPropertyExtension::GetDeviceId();
    device = co_await utils::device::DeviceUtils::BuildDeviceInfo(deviceId);
  }
  // The running framework's product description, else the one compiled into the app.
  RevaRuvCore* reva = RevaRuvCore::Instance();
  std::shared_ptr<const AppSpec> appSpec = reva ? reva->GetAppSpec() : nullptr;
  if (!appSpec) appSpec = MavoSpecFactory::Create(MavoSpecFactory::Flavors::main);
  const std::string appId = appSpec ? appSpec->AppDetails().SaasAppId() : std::string();
  // All three headers are present in every case: without a user the token is an empty text, and
  // without a product description the app id is.
  co_return std::map<std::string, std::string>{
      {"X-APP-ID", appId},
      {"X-ACCESS-TOKEN", user ? user->Token : std::string()},
      {"X-DEVICE-INFO", HttpRequest::EscapeDataString(device->ToXDeviceInfo())},
  };
}

std::vector<std::pair<std::string, std::string>> AccountDataStore::ToKvData() const {
  std::vector<std::pair<std::string, std::string>> rows;
  if (HasUid()) rows.emplace_back("User Id", *Uid());
  if (const auto device = CurrentDevice()) {
    // A missing device id still gives a row with an empty text, while the push token row appears
    // only when there is a token.
    rows.emplace_back("Device Id", device->DeviceId.value_or(""));
    if (device->DeviceToken && !device->DeviceToken->empty()) rows.emplace_back("Firebase Push Token", *device->DeviceToken);
  }
  rows.emplace_back("isAnonymous", IsAnonymous() ? "True" : "False");
  if (const CredentialMap credentials = Credentials(); !credentials.empty()) rows.emplace_back("Socials", TypeNames(credentials));
  return rows;
}

}  // namespace mavo::sdk::framework
