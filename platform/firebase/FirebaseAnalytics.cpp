#include "platform/firebase/FirebaseAnalytics.h"

#include <random>

#include "engine/core/ResetRegistry.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"

namespace platform::firebase {
namespace {

constexpr const char* kInstanceIdFile = "firebase_app_instance_id";

// Uppercase digits are refused, and so is a trailing newline, which would make 33 characters.
// GetAppInstanceId replaces a stored text that fails here.
bool IsInstanceId(std::string_view text) {
  if (text.size() != 32) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

[[maybe_unused]] const bool kResetRegistered =
    engine::ResetRegistry::Register([] { FirebaseAnalytics::Instance().Reset(); });

}  // namespace

FirebaseAnalytics& FirebaseAnalytics::Instance() {
  static FirebaseAnalytics instance;
  return instance;
}

// The line of one call, made on the sink's writer thread.
static void WriteRecord(const AnalyticsCall& call, analytics::RecordLine& line) {
  const auto parameters = [&] {
    thread_local analytics::RecordLine object;
    object.Clear();
    for (const auto& p : call.parameters) std::visit([&](const auto& v) { object.Add(p.name, v); }, p.value);
    line.Add("params", object);
  };
  if (call.kind == "event") {
    line.Add("name", call.name);
    parameters();
  } else if (call.kind == "user_property") {
    line.Add("name", call.name);
    line.Add("value", call.value);
  } else if (call.kind == "screen") {
    line.Add("name", call.name);
  } else if (call.kind == "user_id") {
    line.Add("value", call.value);
  } else {
    parameters();
  }
  line.Add("kind", call.kind);
}

void FirebaseAnalytics::Record(AnalyticsCall call) {
  auto kept = std::make_shared<const AnalyticsCall>(std::move(call));
  _file.AppendShared<&WriteRecord>(kept);
  std::lock_guard lock(_mutex);
  _calls.push_back(std::move(kept));
  while (_calls.size() > kMaxCallsInMemory) _calls.pop_front();
}

void FirebaseAnalytics::LogEvent(std::string_view name, std::vector<AnalyticsParameter> parameters) {
  Record(AnalyticsCall{"event", std::string(name), std::move(parameters), {}});
}

void FirebaseAnalytics::SetUserProperty(std::string_view key, std::string_view value) {
  Record(AnalyticsCall{"user_property", std::string(key), {}, std::string(value)});
}

void FirebaseAnalytics::SetScreenName(std::string_view screen) {
  Record(AnalyticsCall{"screen", std::string(screen), {}, {}});
}

void FirebaseAnalytics::SetUserId(std::string_view id) { Record(AnalyticsCall{"user_id", {}, {}, std::string(id)}); }

void FirebaseAnalytics::SetConsent(const std::map<ConsentType, ConsentStatus>& consent) {
  // Indexed by the numeric ConsentType, so the order must match the enum: AdUserData is 2 and
  // picks "ad_user_data". A new enum value needs an entry here.
  static constexpr const char* kTypes[] = {"ad_storage", "analytics_storage", "ad_user_data", "ad_personalization"};
  std::vector<AnalyticsParameter> list;
  // Types missing from the map are not written, so absence is not recorded as "denied".
  for (const auto& [type, status] : consent) {
    list.push_back({kTypes[static_cast<int>(type)], std::string(status == ConsentStatus::Granted ? "granted" : "denied")});
  }
  Record(AnalyticsCall{"consent", {}, std::move(list), {}});
}

std::string FirebaseAnalytics::GetAppInstanceId() {
  // The lock is held through reading and writing the file, so two threads asking first at once
  // cannot make two different ids.
  std::lock_guard lock(_mutex);
  if (!_appInstanceId.empty()) return _appInstanceId;
  const auto path = engine::Paths::PersistentDataPath() / analytics::AnalyticsSinkFile::kFolder / kInstanceIdFile;
  if (auto stored = engine::FileSystem::ReadText(path, 64); stored.Ok() && IsInstanceId(*stored)) {
    _appInstanceId = *stored;
    return _appInstanceId;
  }
  std::random_device device;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 32; ++i) id += kHex[device() & 15];
  // The low four bits of each draw pick one digit, so 32 draws give 128 bits.
  engine::FileSystem::WriteFileAtomic(path, id);
  _appInstanceId = id;
  return _appInstanceId;
}

std::vector<AnalyticsCall> FirebaseAnalytics::Calls() const {
  std::lock_guard lock(_mutex);
  std::vector<AnalyticsCall> calls;
  calls.reserve(_calls.size());
  for (const auto& call : _calls) calls.push_back(*call);
  return calls;
}

void FirebaseAnalytics::Reset() {
  std::lock_guard lock(_mutex);
  _calls.clear();
  // Clears just the cached id. The file remains, so the next request reads the same id back from
  // it.
  _appInstanceId.clear();
}

}  // namespace platform::firebase
