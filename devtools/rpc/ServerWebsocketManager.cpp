#include "devtools/rpc/ServerWebsocketManager.h"

#include <exception>

#include "engine/core/ResetRegistry.h"
#include "framework/core/analytics/AnalyticsRecorder.h"
#include "framework/core/log/Log.h"

namespace devtools {
namespace {

[[maybe_unused]] const bool kResetRegistered =
    engine::ResetRegistry::Register([] { ServerWebsocketManager::Instance().Stop(); });

}  // namespace

ServerWebsocketManager& ServerWebsocketManager::Instance() {
  static ServerWebsocketManager instance;
  return instance;
}

void ServerWebsocketManager::Start(Sender sender) {
  std::lock_guard lock(_mutex);
  _sender = std::move(sender);
}

void ServerWebsocketManager::Stop() {
  std::lock_guard lock(_mutex);
  _sender = nullptr;
}

bool ServerWebsocketManager::IsRunning() const {
  std::lock_guard lock(_mutex);
  return static_cast<bool>(_sender);
}

void ServerWebsocketManager::SendLog(const std::string& line) {
  Sender sender;
  {
    std::lock_guard lock(_mutex);
    sender = _sender;
  }
  if (!sender) return;
  try {
    sender(LogEvent, line);
  } catch (const std::exception& e) {
    mavo::sdk::framework::Log::W(std::string("SendLog failed: ") + e.what(), "ServerWebsocket");
  } catch (...) {
    mavo::sdk::framework::Log::W("SendLog failed", "ServerWebsocket");
  }
}

void RegisterAnalyticsLogStream() {
  mavo::sdk::framework::AnalyticsRecorder::SetLineSink(
      [](const std::string& line) { ServerWebsocketManager::Instance().SendLog(line); });
}

}  // namespace devtools
