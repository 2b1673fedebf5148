/*
 * Forwards notification calls to one agent kept in a function-local static state. Agent() makes
 * the Android agent at its first call, and a flag apart from the pointer lets an agent set to null
 * stay null. Initialize runs the agent's Init once per state, and GetStatus triggers it if that
 * has not happened yet. With a null agent the calls answer "denied" or false, or do nothing.
 */
#include "framework/core/notification/MavoNoification.h"

#include "engine/core/Async.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/notification/NotificationAgentAndroid.h"

namespace mavo::sdk::framework {
namespace {

struct FacadeState {
  bool initOnce = false;
  // Tells "not made yet" from "set to null by a test"; judging by the pointer alone, Agent() would
  // replace the null.
  bool agentMade = false;
  std::shared_ptr<INotificationAgent> agent;
};

FacadeState& State() {
  static FacadeState state;
  return state;
}

void LogMissing() {
  engine::Log::Error(std::string("[SDK][Noti] --- Agent is missing, return default status: ") +
                     MavoNoification::DefaultPermissionStatus);
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { MavoNoification::Reset(); });

}  // namespace

INotificationAgent* MavoNoification::Agent() {
  FacadeState& state = State();
  if (!state.agentMade) {
    state.agentMade = true;
    state.agent = std::make_shared<NotificationAgentAndroid>();
  }
  return state.agent.get();
}

void MavoNoification::SetAgentForTesting(std::shared_ptr<INotificationAgent> agent) {
  State().agentMade = true;
  State().agent = std::move(agent);
}

// Clears both flags and lets go of the agent, so the next call makes a new one and can initialize
// it again.
void MavoNoification::Reset() { State() = FacadeState(); }

void MavoNoification::Initialize() {
  if (State().initOnce) return;
  // Set before Init runs, so a nested call returns at once.
  State().initOnce = true;
  if (INotificationAgent* agent = Agent()) agent->Init();
}

std::string MavoNoification::GetStatus() {
  if (!State().initOnce) Initialize();
  INotificationAgent* agent = Agent();
  if (!agent) {
    LogMissing();
    return DefaultPermissionStatus;
  }
  return agent->GetStatus();
}

void MavoNoification::RequestPermission(std::function<void(const std::string&)> callback) {
  INotificationAgent* agent = Agent();
  if (!agent) {
    LogMissing();
    if (callback) callback(DefaultPermissionStatus);
    return;
  }
  agent->RequestPermission(std::move(callback));
}

void MavoNoification::CreatePushChannels() {
  if (INotificationAgent* agent = Agent()) agent->CreatePushChannels();
}

bool MavoNoification::IsPermissionGranted() {
  INotificationAgent* agent = Agent();
  return agent && agent->IsAllowed();
}

void MavoNoification::ConsumeNotificationRedot() {
  if (INotificationAgent* agent = Agent()) engine::Forget(agent->ConsumeNotificationRedot());
}

void MavoNoification::ClearAllNotifications() {
  if (INotificationAgent* agent = Agent()) engine::Forget(agent->ClearAllNotifications());
}

}  // namespace mavo::sdk::framework
