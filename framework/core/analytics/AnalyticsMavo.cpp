/*
 * Stands between the hub and the uploader's agent: it gates calls until the start, passes them on,
 * and turns the library's error messages into audit events. Initialize keeps the bundle and reads
 * the settings, so Apply has to run before it to have an effect. With the error log on, a message
 * goes through OnSDKCallback to ReportWithCodeAndInfo, which filters by code and ends in
 * ReportDevAuditEvent and the bundle's handler. The ready flag, the settings and the instance slot
 * are kept outside the instance, and Reset clears the flag and the slot but leaves the settings.
 */
#include "framework/core/analytics/AnalyticsMavo.h"

#include <cctype>
#include <regex>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceInfo.h"
#include "engine/storage/Json.h"
#include "framework/core/analytics/AnalyticsAgentAndroid.h"
#include "framework/core/analytics/AnalyticsCode.h"
#include "framework/core/analytics/AnalyticsMessenger.h"
#include "framework/core/log/Log.h"
#include "framework/core/utils/ObjectJson.h"

namespace mavo::sdk::framework {
namespace {

constexpr const char* kTag = "AnalyticsMavo";
constexpr std::size_t kErrCut = 96;

bool gReady = false;

AnalyticsMavo::Settings& SettingsStore() {
  static AnalyticsMavo::Settings settings;
  return settings;
}

AnalyticsMavo*& InstanceSlot() {
  static AnalyticsMavo* instance = nullptr;
  return instance;
}

int64_t UtcNowMs() {
  // The engine's clock is preferred while an engine is live; the static clock covers calls made
  // without one.
  if (engine::Engine* live = engine::Engine::TryCurrent()) return live->GetClock().UtcNowMs();
  static engine::Clock systemClock;
  return systemClock.UtcNowMs();
}

// A long error text loses its leading white space and is cut to 96 characters.
std::string ErrText(const std::string& text) {
  if (text.empty()) return "Empty";
  // A text of up to 96 characters is returned untouched, leading white space included; trimming
  // starts at 97.
  if (text.size() < kErrCut + 1) return text;
  std::size_t start = 0;
  while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
  return text.substr(start, kErrCut);
}

// The initialiser registers the reset during static initialisation; the constant itself is never
// read.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { AnalyticsMavo::Reset(); });

}  // namespace

void AnalyticsMavo::Apply(const Settings& settings) { SettingsStore() = settings; }
const AnalyticsMavo::Settings& AnalyticsMavo::CurrentSettings() { return SettingsStore(); }

AnalyticsMavo& AnalyticsMavo::Instance() {
  AnalyticsMavo*& slot = InstanceSlot();
  if (!slot) slot = new AnalyticsMavo();  // lives for the process; Reset makes a fresh one
  return *slot;
}

bool AnalyticsMavo::IsReady() { return gReady; }

void AnalyticsMavo::Reset() {
  AnalyticsMavo*& slot = InstanceSlot();
  // The listener holds a raw `this`, so it has to be removed before the instance is deleted, or a
  // later message would call into freed memory.
  if (slot) AnalyticsMessenger::MsgCallback().Remove(slot->_callbackHandle);
  delete slot;
  slot = nullptr;
  gReady = false;
}

IAnalyticsAgent* AnalyticsMavo::Agent() {
  // The Android agent is made only if none was set, which is why a test's own agent has to be set
  // before the first use.
  if (!_agent) _agent = std::make_shared<AnalyticsAgentAndroid>();
  return _agent.get();
}

void AnalyticsMavo::Initialize(const AnalyticMavoInitBundle& bundle) {
  Log::I(" --- Mavo Analytics [1.0.0] initialing...", kTag);
  // A second call changes nothing: the first bundle, and with it the handlers and the country
  // code, stays in force until Reset.
  if (gReady) return;
  IAnalyticsAgent* agent = Agent();
  if (!agent) {
    Log::E(" Agent is null, please check your implementation of IAnalyticsAgent.", kTag);
    return;
  }
  _bundle = bundle;
  // Without a value the member keeps what it had, false on a new instance, and that is what the
  // agent is told below.
  if (bundle.enableSerialUpload) _serialUpload = *bundle.enableSerialUpload;
  const Settings& settings = CurrentSettings();
  if (!bundle.firebaseId.empty()) agent->SetFirebaseId(bundle.firebaseId);
  _groupId = "not_set";
  _errorLog = false;
  agent->EnableErrorLog(false);
  // Zero lies more than five minutes before any present UTC time, so the first report that gets as
  // far as the audit runs it.
  _lastAuditMs = 0;
  // Set before the agent's Init, so a setter called while Init runs is passed on and not refused.
  gReady = true;
  agent->SetSerialUpload(_serialUpload);
  agent->Init(bundle.appId, bundle.deviceInfo, settings.collectionUrl, settings.uploadAddresses, bundle.revaRUVVersion,
              bundle.isDebug);
  Log::I(" --- Mavo Analytics [1.0.0] initialized.", kTag);
  Log::D(" --- GroupId: " + _groupId, kTag);
}

void AnalyticsMavo::NotReady(std::string_view operation, std::string_view argument) const {
  Log::W("[MA] --- is Not Ready " + std::string(operation) + ": " + std::string(argument), kTag);
}

void AnalyticsMavo::SetScreen(std::string_view name) {
  // An empty name is dropped before the ready check and so leaves no warning; the setters below
  // keep the same order.
  if (name.empty()) return;
  if (!gReady) return NotReady("SetScreen", name);
  Agent()->SetScreen(std::string(name));
}

void AnalyticsMavo::SetAdId(std::string_view id) {
  if (id.empty()) return;
  if (!gReady) return NotReady("SetAdId", id);
  Agent()->SetAdId(std::string(id));
}

void AnalyticsMavo::SetUserProperty(std::string_view key, std::string_view value) {
  if (key.empty() || value.empty()) return;
  if (!gReady) {
    Log::W(" --- is Not Ready SetUserProperty: [" + std::string(key) + "][" + std::string(value) + "] failed", kTag);
    return;
  }
  Agent()->SetUserProperty(std::string(key), std::string(value));
}

void AnalyticsMavo::SetFirebaseId(std::string_view id) {
  if (id.empty()) return;
  if (!gReady) return NotReady("SetFirebaseId", id);
  Agent()->SetFirebaseId(std::string(id));
}

void AnalyticsMavo::SetAdjustId(std::string_view id) {
  if (id.empty()) return;
  if (!gReady) return NotReady("SetAdjustId", id);
  Agent()->SetAdjustId(std::string(id));
}

void AnalyticsMavo::SetDeviceId(std::string_view id) {
  if (id.empty()) return;
  if (!gReady) return NotReady("SetDeviceId", id);
  Agent()->SetDeviceId(std::string(id));
}

void AnalyticsMavo::SetIDFV(std::string_view id) {
  if (id.empty()) return;
  if (!gReady) return NotReady("SetIDFV", id);
  Agent()->SetUserProperty("idfv", std::string(id));
}

void AnalyticsMavo::SetUid(std::string_view uid) {
  if (uid.empty()) return;
  if (!gReady) return NotReady("SetUid", uid);
  Agent()->SetUid(std::string(uid));
}

void AnalyticsMavo::SetAppsflyerId(std::string_view id) { Agent()->SetAppsflyerId(std::string(id)); }

// Neither getter looks at the ready flag, so both may be called before Initialize and will create
// the agent if there is none yet.
std::string AnalyticsMavo::GetUniqueUid() { return Agent()->GetUniqueUid(); }
std::string AnalyticsMavo::GetConstUid() { return Agent()->GetConstUid(); }

void AnalyticsMavo::LogEvent(std::string_view eventName, const ObjectMap& data, int32_t priority) {
  std::string raw;
  if (!data.empty()) {
    try {
      // A failure to write the parameters costs only the parameters: the event is still sent, with
      // an empty text, just as for an empty map.
      raw = ParametersJson(data).dump();
    } catch (const std::exception& e) {
      Log::E(std::string("LogEvent parameters: ") + e.what(), kTag);
      raw.clear();
    }
  }
  if (Log::IsLoggable(1)) {  // the line is built only when some log keeps it
    Log::D(std::string(kTag) + " --- LogEvent MavoAnalytics:" + std::string(eventName) + " | raw: " + raw +
               " | priority: " + std::to_string(priority),
           kTag);
  }
  Agent()->LogEvent(std::string(eventName), raw, priority);
}

void AnalyticsMavo::EnableErrorLog(bool enabled) {
  _errorLog = enabled;
  if (enabled) {
    try {
      auto& callback = AnalyticsMessenger::MsgCallback();
      // The previous listener goes first, so that enabling twice does not report each message
      // twice.
      callback.Remove(_callbackHandle);
      // The listener and the messenger are set up before the agent learns where to send, so the
      // first message already finds them.
      _callbackHandle = callback.Add([this](const std::string& raw) { OnSDKCallback(raw); });
      AnalyticsMessenger::Ensure();
      Agent()->InitCallback(AnalyticsMessenger::ObjectName, AnalyticsMessenger::MethodName);
    } catch (...) {
      // A fault in the setup is handed to the bundle's handler and goes no further; the agent's
      // own switch below is still set.
      if (_bundle.logCrashlyticsHandler) _bundle.logCrashlyticsHandler(std::current_exception());
    }
  } else {
    AnalyticsMessenger::MsgCallback().Remove(_callbackHandle);
    _callbackHandle = 0;
  }
  Agent()->EnableErrorLog(enabled);
}

void AnalyticsMavo::OnSDKCallback(const std::string& raw) {
  // A cheap text search for the quoted action name turns away other messages before any parsing.
  if (raw.empty() || raw.find(std::string("\"") + ActionName + "\"") == std::string::npos) return;
  std::optional<engine::Json> parsed = engine::ParseJson(raw);
  if (parsed && parsed->is_object() && parsed->contains("data") && (*parsed)["data"].is_object()) {
    const engine::Json& data = (*parsed)["data"];
    // Both types are checked because `get` would throw on a wrong one. A message that fails any of
    // these tests falls through to the text search below.
    if (data.contains("code") && data["code"].is_number_integer() && data.contains("msg") && data["msg"].is_string()) {
      ReportWithCodeAndInfo(data["code"].get<int>(), data["msg"].get<std::string>());
      return;
    }
  }
  // Salvages what it can from the raw text. The 5 is the length of "msg" with its quotes; the info
  // then runs from the value's opening quote to the end of the message. If no colon or quote
  // follows, the whole message is kept.
  std::string info = raw;
  const std::size_t key = raw.find("\"msg\"");
  if (key != std::string::npos) {
    const std::size_t quote = raw.find('"', raw.find(':', key + 5));
    if (quote != std::string::npos) info = raw.substr(quote);
  }
  info = "JsonEX:" + info;
  int code = static_cast<int>(AnalyticsCode::GAME_SIDE_ERROR);
  std::smatch match;
  // At most nine digits are taken, so std::stoi cannot overflow an int. A message holding "code":
  // 14 gives 14; without a match the code stays GAME_SIDE_ERROR.
  static const std::regex kCode("\"code\"\\s*:\\s*(-?\\d{1,9})");
  if (std::regex_search(raw, match, kCode)) code = std::stoi(match[1].str());
  ReportWithCodeAndInfo(code, info);
  if (_bundle.logCrashlyticsHandler) _bundle.logCrashlyticsHandler(std::make_exception_ptr(std::runtime_error(info)));
}

void AnalyticsMavo::ReportWithCodeAndInfo(int code, const std::string& info) {
  // Tests the member and not Agent(), which would create an agent just for this report.
  if (!_agent) return;
  if (engine::DeviceInfo::Instance().InternetReachability() == engine::NetworkReachability::NotReachable) return;
  // Runs ahead of the switch, so even a code that is ignored below can trigger the periodic audit.
  Audit();
  switch (code) {
    case static_cast<int>(AnalyticsCode::UPLOAD_FAIL): {
      const int32_t total = Agent()->GetEventCountTotal();
      const int32_t uploaded = Agent()->GetEventCountUploaded();
      // The minimum of 50 also keeps the division below from a zero total. With 100 events
      // counted, 40 uploaded gives 0.4 and is reported, while 70 gives 0.7 and is not. Skipped
      // reports do not use up the limit.
      if (total < 50 || _uploadFailureReports >= kMaxUploadFailureReports) return;
      if (static_cast<float>(uploaded) / static_cast<float>(total) > 0.6f) return;
      ReportDevAuditEvent(code, info, "", {});
      ++_uploadFailureReports;
      return;
    }
    case static_cast<int>(AnalyticsCode::ERROR_LOAD_MARK):
      if (_runtimeErrorReports >= kMaxRuntimeErrorReports) return;
      ReportDevAuditEvent(code, info, "", {});
      ++_runtimeErrorReports;
      return;
    case static_cast<int>(AnalyticsCode::EVENT_LOOKUP): ReportDevAuditEvent(code, info, "ga_dns", {}); return;
    case static_cast<int>(AnalyticsCode::EVENT_SESSION_ACTIVE): ReportDevAuditEvent(code, info, "session_active", {}); return;
    case static_cast<int>(AnalyticsCode::GAME_SIDE_ERROR): ReportDevAuditEvent(code, info, GameSideCategory, {}); return;
    default: return;
  }
}

void AnalyticsMavo::Audit() {
  const int64_t now = UtcNowMs();
  if (now - _lastAuditMs < kAuditIntervalMs) return;
  const std::string snapshot = Agent()->GetAuditSnapshot();
  if (!snapshot.empty()) {
    std::optional<engine::Json> parsed = engine::ParseJson(snapshot);
    if (parsed && parsed->is_object()) {
      ObjectMap extra;
      for (auto it = parsed->begin(); it != parsed->end(); ++it) extra[it.key()] = ObjectValueOf(it.value());
      // Code 0 has no name and the info is empty, so the event starts as "ErrorCode:0" with the
      // error "Empty" before the snapshot's members are added.
      ReportDevAuditEvent(0, "", "analytics_audit", extra);
    } else {
      Log::W("analytics audit snapshot is not a JSON object", kTag);
    }
  }
  // The time is stored even when the snapshot was empty or unreadable, so the next attempt waits
  // the full five minutes as well.
  _lastAuditMs = now;
}

void AnalyticsMavo::ReportDevAuditEvent(int code, const std::string& errorInfo, const std::string& category,
                                        const ObjectMap& extra) {
  ObjectMap map;
  const auto name = AnalyticsCodeName(code);
  // A known code goes by its name, 14 as "UPLOAD_FAIL"; any other number is kept in the text.
  map["item_name"] = name ? std::string(*name) : "ErrorCode:" + std::to_string(code);
  map["country"] = _bundle.countryCode;
  map["network"] = std::string(engine::NetworkReachabilityName(engine::DeviceInfo::Instance().InternetReachability()));
  map["exp"] = _groupId;
  if (!category.empty()) map["item_category"] = category;
  map["err"] = ErrText(errorInfo);
  // Copied last, so a member of `extra` named like one of the fixed keys, such as "country",
  // replaces it.
  for (const auto& [key, value] : extra) map[key] = value;
  if (_bundle.logDevAuditHandler) _bundle.logDevAuditHandler(map);
}

}  // namespace mavo::sdk::framework
