#include "platform/remoteconfig/RemoteConfig.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/net/WebRequest.h"
#include "engine/storage/Json.h"

namespace platform::firebase {

RemoteConfig& RemoteConfig::Instance() {
  static RemoteConfig instance;
  return instance;
}

namespace {
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { RemoteConfig::Instance().Reset(); });
}  // namespace

void RemoteConfig::SetDefaults(Entries defaults) {
  std::lock_guard lock(_mutex);
  _defaults = std::move(defaults);
}

void RemoteConfig::SetSource(std::string url) {
  std::lock_guard lock(_mutex);
  _source = std::move(url);
}

std::string RemoteConfig::Source() const {
  std::lock_guard lock(_mutex);
  return _source;
}

bool RemoteConfig::ParseDocument(std::string_view text, Entries& entries, std::string& error) {
  if (text.size() > kMaxDocumentBytes) {
    error = "the document is " + std::to_string(text.size()) + " bytes, more than " + std::to_string(kMaxDocumentBytes);
    return false;
  }
  auto json = engine::ParseJson(text, &error);
  if (!json) return false;
  if (!json->is_object()) {
    error = std::string("the document is not an object but ") + json->type_name();
    return false;
  }
  auto it = json->find("entries");
  if (it == json->end() || !it->is_object()) {
    error = "the document has no object \"entries\"";
    return false;
  }
  if (it->size() > kMaxEntries) {
    error = std::to_string(it->size()) + " entries, more than " + std::to_string(kMaxEntries);
    return false;
  }
  Entries read;
  for (auto entry = it->begin(); entry != it->end(); ++entry) {
    if (!entry.value().is_string()) {
      error = "entries." + entry.key() + " is " + entry.value().type_name() + ", not text";
      return false;
    }
    read[entry.key()] = entry.value().get<std::string>();
  }
  entries = std::move(read);
  error.clear();
  return true;
}

void RemoteConfig::Fetch(FetchCallback done) {
  std::string source;
  std::optional<std::string> scripted;
  bool fail = false;
  {
    std::lock_guard lock(_mutex);
    source = _source;
    scripted = _scripted;
    if (_failures > 0) {
      --_failures;
      fail = true;
    }
  }
  if (fail) {
    Complete(std::nullopt, "scripted failure", std::move(done));
  } else if (scripted) {
    Complete(std::move(scripted), {}, std::move(done));
  } else if (source.empty()) {
    Complete(std::nullopt, "no remote-configuration source", std::move(done));
  } else {
    auto request = engine::WebRequest::Get(source);
    request->SetTimeout(kFetchTimeoutSeconds);
    request->SetMaxBodyBytes(static_cast<std::int64_t>(kMaxDocumentBytes));
    // A reset aborts the transfer and drops its answer.
    _tasks.OnCompleted(request->SendAsync(_tasks.Token()),
                       [this, done = std::move(done)](const engine::Task<engine::WebResponse>& task) mutable {
                         if (!task.IsSucceeded()) {
                           Complete(std::nullopt, "the transfer was canceled", std::move(done));
                           return;
                         }
                         const engine::WebResponse& response = task.Result();
                         if (response.Succeeded()) {
                           Complete(response.body, {}, std::move(done));
                         } else {
                           Complete(std::nullopt,
                                    std::string(engine::WebErrorName(response.errorKind)) + ": " + response.error,
                                    std::move(done));
                         }
                       });
  }
}

void RemoteConfig::Complete(std::optional<std::string> body, std::string error, FetchCallback done) {
  double latency = 0;
  {
    std::lock_guard lock(_mutex);
    latency = _latency;
  }
  // Never inside the caller's frame step: the completion always arrives in a later frame, and a
  // reset before it drops it.
  _timers.After(latency, [this, body = std::move(body), error = std::move(error), done = std::move(done)]() mutable {
    bool ok = false;
    if (body) {
      Entries entries;
      ok = ParseDocument(*body, entries, error);
      if (ok) {
        std::lock_guard lock(_mutex);
        _fetched = std::move(entries);
      }
    }
    {
      std::lock_guard lock(_mutex);
      _info.fetchTimeMs = engine::Engine::Current().GetClock().UtcNowMs();
      _info.lastFetchStatus = ok ? LastFetchStatus::Success : LastFetchStatus::Failure;
      _info.failureReason = ok ? std::nullopt : std::optional<FetchFailureReason>(FetchFailureReason::Error);
    }
    if (!ok) engine::Log::Error("[RemoteConfig] fetch failed: " + error);
    if (done) done(ok, ok ? std::string() : error);
  });
}

bool RemoteConfig::Activate() {
  std::lock_guard lock(_mutex);
  if (!_fetched) return false;
  _active = std::move(*_fetched);
  _fetched.reset();
  return true;
}

void RemoteConfig::FetchAndActivate(FetchCallback done) {
  Fetch([this, done = std::move(done)](bool success, const std::string& error) {
    if (success) Activate();
    if (done) done(success, error);
  });
}

std::optional<std::string> RemoteConfig::GetValue(std::string_view key) const {
  std::lock_guard lock(_mutex);
  if (auto it = _active.find(key); it != _active.end()) return it->second;
  if (auto it = _defaults.find(key); it != _defaults.end()) return it->second;
  return std::nullopt;
}

RemoteConfig::Entries RemoteConfig::ActiveEntries() const {
  std::lock_guard lock(_mutex);
  return _active;
}

void RemoteConfig::SetScriptedDocument(std::optional<std::string> text) {
  std::lock_guard lock(_mutex);
  _scripted = std::move(text);
}

void RemoteConfig::FailNextFetches(int count) {
  std::lock_guard lock(_mutex);
  _failures = count < 0 ? 0 : count;
}

void RemoteConfig::SetLatency(double seconds) {
  std::lock_guard lock(_mutex);
  _latency = seconds < 0 ? 0 : seconds;
}

void RemoteConfig::SetActiveEntries(Entries entries) {
  std::lock_guard lock(_mutex);
  _active = std::move(entries);
  _fetched.reset();
}

RemoteConfig::FetchInfo RemoteConfig::Info() const {
  std::lock_guard lock(_mutex);
  return _info;
}

void RemoteConfig::Reset() {
  _timers.Reset();
  _tasks.Reset();
  std::lock_guard lock(_mutex);
  _info = FetchInfo{};
  _defaults.clear();
  _active.clear();
  _fetched.reset();
  _source.clear();
  _scripted.reset();
  _failures = 0;
  _latency = 0;
}

}  // namespace platform::firebase
