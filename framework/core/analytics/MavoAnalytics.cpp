#include "framework/core/analytics/MavoAnalytics.h"

#include "engine/core/ResetRegistry.h"
#include "framework/core/log/Log.h"
#include "platform/crashlytics/Crashlytics.h"

namespace mavo::sdk::framework {
namespace {

constexpr const char* kTag = "Analytics";
constexpr std::size_t kKeptEvents = 1000;  // a long session keeps its latest events only

std::string ValueText(const ObjectValue& value) {
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  if (const auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
  if (const auto* i = std::get_if<int32_t>(&value)) return std::to_string(*i);
  if (const auto* l = std::get_if<int64_t>(&value)) return std::to_string(*l);
  if (const auto* f = std::get_if<float>(&value)) return std::to_string(*f);
  if (const auto* d = std::get_if<double>(&value)) return std::to_string(*d);
  return "null";
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { MavoAnalytics::Reset(); });

}  // namespace

MavoAnalytics& MavoAnalytics::Instance() {
  static MavoAnalytics instance;
  return instance;
}

void MavoAnalytics::Reset() { Instance() = MavoAnalytics(); }

engine::Task<void> MavoAnalytics::Prepare() {
  _prepared = true;
  co_return;
}

engine::Task<void> MavoAnalytics::Initialize() {
  if (_initialized) {
    Log::I("Analytics already initialized.", kTag);
    co_return;
  }
  _initialized = true;
  Log::I("InternalInitialize", kTag);
}

void MavoAnalytics::LogEvent(std::string_view eventName, const ObjectMap& parameters,
                             std::optional<AppEventOptions> overrideOptions) {
  LoggedEvent event{std::string(eventName), {}, overrideOptions ? overrideOptions->Capabilities : _capabilities};
  std::string text;
  for (const auto& [key, value] : parameters) {
    if (IsNull(value)) continue;
    event.parameters.emplace(key, value);
    text += (text.empty() ? "" : ", ") + key + "=" + ValueText(value);
  }
  Log::D("[EVENT] " + event.name + " {" + text + "} " + event.capabilities.ToString(), kTag);
  if (_events.size() >= kKeptEvents) _events.erase(_events.begin());
  _events.push_back(std::move(event));
}

engine::Task<void> MavoAnalytics::SetUserProperty(std::string_view key, std::string_view value,
                                                  std::optional<AnalyticsCapabilities>) {
  Log::D("[PROPS] " + std::string(key) + "=" + std::string(value), kTag);
  _properties.emplace_back(std::string(key), std::string(value));
  co_return;
}

std::optional<std::string> MavoAnalytics::GetUserProperty(std::string_view key) const {
  for (auto it = _properties.rbegin(); it != _properties.rend(); ++it) {
    if (it->first == key) return it->second;
  }
  return std::nullopt;
}

void MavoAnalytics::LogException(std::exception_ptr exception) {
  if (!exception) return;
  platform::firebase::Crashlytics::Instance().RecordException(exception);
}

void MavoAnalytics::LogException(const engine::ExceptionInfo& exception) {
  platform::firebase::Crashlytics::Instance().RecordException(exception);
}

void MavoAnalytics::LogMavoEvent(std::string_view eventName, const ObjectMap& parameters) {
  LogEvent(eventName, parameters, AppEventOptions{AnalyticsCapabilities(AnalyticsCapabilities::Mavo)});
}

engine::Task<void> MavoAnalytics::RefreshSdkCustomSignals() { co_return; }

}  // namespace mavo::sdk::framework
