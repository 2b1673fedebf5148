/*
 * Sends GDPR requests to the native consent library and turns its JSON answer into an integer
 * status. RequestGdpr registers a handler with ConsentMessenger, calls the agent and returns a
 * task, which OnSDKCallback completes once the library answers. The agent is made at first use and
 * is given the messenger's object and method names as the address for answers. An agent that is
 * not ready and an answer that cannot be read both yield NotAvailable (-100).
 */
#include "framework/core/consent/flow/MavoConsentFlow.h"

#include <exception>

#include "engine/core/ResetRegistry.h"
#include "engine/storage/Json.h"
#include "framework/core/consent/flow/ConsentMessenger.h"
#include "framework/core/log/Log.h"
#include "framework/core/utils/MavoFoundation.h"

namespace mavo::sdk::framework {
namespace {

std::unique_ptr<MavoConsentFlow>& Slot() {
  static std::unique_ptr<MavoConsentFlow> flow;
  return flow;
}

std::shared_ptr<IConsentAgent>& TestAgent() {
  static std::shared_ptr<IConsentAgent> agent;
  return agent;
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { MavoConsentFlow::Reset(); });

}  // namespace

void ConsentAgentAndroid::Init(const std::string& objectName, const std::string& callback) {
  objName = objectName;
  callbackName = callback;
  // Stays false when the Java class is not found, and the agent's other methods then do nothing or
  // return an empty text.
  initSuccess = false;
  try {
    javaConsentClass = platform::native::JavaClass::Find(ConsentAndroidClassName);
    initSuccess = true;
    javaConsentClass.CallStatic("initSDK", objName, callbackName);
  } catch (const std::exception& e) {
    Log::D(e.what(), "Consent");
  }
}

void ConsentAgentAndroid::RequestGDPR(const std::optional<std::string>& deviceId, int debugGeography) {
  if (!initSuccess) return;
  javaConsentClass.CallStatic("requestGDPR", deviceId, static_cast<int32_t>(debugGeography));
}

void ConsentAgentAndroid::ResetGDPR() {
  if (initSuccess) javaConsentClass.CallStatic("resetGDPR");
}

// Empty both when the agent is not initialised and when the Java side returns null.
std::string ConsentAgentAndroid::GetPurposesValue() {
  if (!initSuccess) return "";
  return javaConsentClass.CallStatic<std::optional<std::string>>("getDMAValue").value_or("");
}

MavoConsentFlow& MavoConsentFlow::Instance() {
  if (!Slot()) Slot() = std::make_unique<MavoConsentFlow>();
  return *Slot();
}

void MavoConsentFlow::Reset() {
  // The registered handler captures the flow's raw pointer, so it has to be removed before the
  // flow is destroyed on the next line.
  if (Slot() && Slot()->callbackToken) ConsentMessenger::RemoveCallback(Slot()->callbackToken);
  Slot().reset();
  TestAgent().reset();
}

void MavoConsentFlow::SetAgentForTesting(std::shared_ptr<IConsentAgent> testAgent) {
  TestAgent() = testAgent;
  Instance().agent = std::move(testAgent);
  // Marks the agent as made, so that Agent() does not replace the given one with the Android
  // agent.
  Instance().agentMade = true;
}

IConsentAgent* MavoConsentFlow::Agent() {
  if (!agentMade) {
    // Set before the attempt, so a failed creation is not repeated: later calls return null until
    // Reset() drops the flow.
    agentMade = true;
    try {
      agent = std::make_shared<ConsentAgentAndroid>();
      agent->Init(ConsentMessenger::ObjectName, ConsentMessenger::CallbackName);
    } catch (...) {
      Log::E("create consent agent failed", Tag, std::current_exception());
      agent.reset();
    }
  }
  return agent.get();
}

// Makes only the object that receives answers; the agent waits for its first use.
engine::Task<void> MavoConsentFlow::Init() { co_await ConsentMessenger::EnsureInstance(); }

// A plain function rather than a coroutine: the request goes out during the call, and the returned
// task belongs to gdprResult.
engine::Task<int> MavoConsentFlow::RequestGdpr(std::optional<int> debugGeography, std::optional<std::string> testDeviceId) {
  gdprResult = engine::TaskCompletionSource<int>();
  engine::Task<int> result = gdprResult.GetTask();
  // No value means EEA (1); an explicit 0 is kept as Disabled.
  const int geography = debugGeography.value_or(static_cast<int>(UMPConsentDebugGeography::EEA));
  // Keeps this flow at one handler, since two would each process the same answer. The new one is
  // registered before the library is called, so an early answer is not missed.
  if (callbackToken) ConsentMessenger::RemoveCallback(callbackToken);
  callbackToken = ConsentMessenger::AddCallback([this](const std::string& message) { OnSDKCallback(message); });
  IConsentAgent* consent = Agent();
  // No answer would ever come from an agent that is not ready, so the task is completed at once.
  if (!consent || !consent->InitSuccess()) {
    gdprResult.TrySetResult(static_cast<int>(UMPConsentStatus::NotAvailable));
    return result;
  }
  consent->RequestGDPR(testDeviceId, geography);
  return result;
}

void MavoConsentFlow::OnSDKCallback(const std::string& message) {
  // The first message ends the registration, whatever it contains. The token is zeroed before the
  // removal, so it is not removed twice; the running handler is the messenger's copy and outlives
  // the removal.
  if (callbackToken) ConsentMessenger::RemoveCallback(std::exchange(callbackToken, 0));
  Log::D(std::string(Tag) + " get callback msg:\n" + message, Tag);
  try {
    const engine::Json json = engine::ParseJsonOrThrow(message);
    // Only an object whose action is "gdpr" and whose data is itself an object counts.
    // {"action":"gdpr","data":{"status":3}} completes the task with 3, Obtained, and an empty msg.
    if (json.is_object() && json.value("action", engine::Json()) == "gdpr" && json.contains("data") &&
        json["data"].is_object()) {
      const engine::Json& data = json["data"];
      // A missing or non-numeric status becomes 0, Unknown, which is distinct from the -100 given
      // for a message of the wrong shape.
      const int status = data.contains("status") && data["status"].is_number() ? data["status"].get<int>() : 0;
      const std::string msg = data.contains("msg") && data["msg"].is_string() ? data["msg"].get<std::string>() : "";
      Log::D(std::string(Tag) + " ---  status: " + std::to_string(status) + "    msg: " + msg, Tag);
      gdprResult.TrySetResult(status);
      return;
    }
  } catch (const std::exception& e) {
    Log::E(e.what(), Tag, std::current_exception());
  }
  Log::E(std::string(Tag) + " Parse callback Error", Tag);
  // Reached after a parse error as well as for an unexpected message, so the waiting caller gets a
  // result in both cases.
  gdprResult.TrySetResult(static_cast<int>(UMPConsentStatus::NotAvailable));
}

engine::Task<bool> MavoConsentFlow::ResetGdpr() {
  IConsentAgent* consent = Agent();
  if (!consent) co_return false;
  consent->ResetGDPR();
  co_return true;
}

engine::Task<TrackingAuthorizationStatus> MavoConsentFlow::GetTrackingAuthorizationStatus() {
  // Android has no tracking prompt: tracking is always authorised.
  co_return TrackingAuthorizationStatus::Authorized;
}

engine::Task<std::string> MavoConsentFlow::GetPurposeConsents() {
  IConsentAgent* consent = Agent();
  // Without an agent the answer is an empty text, the same as from an agent that has no value.
  co_return consent ? consent->GetPurposesValue() : std::string();
}

}  // namespace mavo::sdk::framework
