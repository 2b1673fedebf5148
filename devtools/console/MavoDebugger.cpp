/*
 * Opens the ad monitor through the debug proxy in developer builds, at once or when the framework
 * reports in. Proxy wires the callbacks on first use; a request made too early sets a flag that
 * OnReady reads at the proxy's next snapshot. All of it shares one function-local State.
 */
#include "devtools/console/MavoDebugger.h"

#include <exception>
#include <stdexcept>

#include "engine/core/ResetRegistry.h"
#include "framework/core/LegacySDKProxy.h"
#include "framework/core/log/Log.h"

namespace mavo::varozu::debugger {
namespace {

using mavo::sdk::framework::Log;

struct State {
  DebuggerProxy* proxy = nullptr;
  sdk::framework::MulticastAction<>::Handle readyHandle = 0;
  bool isPendingShow = false;
  sdk::framework::MulticastAction<bool> onVisibleChanged;
};

State& S() {
  static State state;
  return state;
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { MavoDebugger::Reset(); });

}  // namespace

DebuggerProxy& MavoDebugger::Proxy() {
  if (!S().proxy) {
    DebuggerProxy& proxy = DebuggerProxy::Instance();
    S().proxy = &proxy;
    // Set, not added: the facade is never told twice.
    proxy.OnDebuggerVisible = [](bool visible) { S().onVisibleChanged.Invoke(visible); };
    // The snapshot taken during the proxy's construction is not heard here; if the SDK was already
    // up, isReady answers true and no request has to wait.
    S().readyHandle = proxy.OnSDKInitComplete.Add([] { OnReady(); });
  }
  return *S().proxy;
}

// Asking does not create the proxy, so the answer is false until Proxy has run.
bool MavoDebugger::isReady() { return S().proxy && S().proxy->IsSdkReady(); }

void MavoDebugger::SetViewAdapterFactory(DebuggerProxy::ViewAdapterFactory factory) {
  if (!factory) throw std::invalid_argument("factory");
  DebuggerProxy::SetViewAdapterFactory(std::move(factory));
}

void MavoDebugger::ShowAdsMonitor() {
  if (!sdk::framework::LegacySDKProxy::IsDebug()) {
    Log::W("[MavoDebugger] The debug console opens only in developer builds.", DebuggerProxy::Tag);
    return;
  }
  // Has to come before isReady, which needs the stored pointer.
  DebuggerProxy& proxy = Proxy();
  if (isReady()) {
    SafeRun([&proxy] { proxy.ShowMonitor(); });
  } else {
    S().isPendingShow = true;
  }
}

void MavoDebugger::SafeRun(const std::function<void()>& action) {
  try {
    if (action) action();
  } catch (const std::exception& e) {
    Log::E(e.what(), DebuggerProxy::Tag);
  } catch (...) {
    Log::E("unknown failure", DebuggerProxy::Tag);
  }
}

sdk::framework::MulticastAction<bool>& MavoDebugger::OnVisibleChanged() { return S().onVisibleChanged; }

void MavoDebugger::OnReady() {
  // One-shot: later snapshots no longer call OnReady.
  if (S().proxy) S().proxy->OnSDKInitComplete.Remove(S().readyHandle);
  if (S().isPendingShow) {
    ShowAdsMonitor();
    S().isPendingShow = false;
  }
}

void MavoDebugger::Reset() {
  // The pointer is dropped without being used, because the proxy's own reset may already have
  // destroyed it.
  S().proxy = nullptr;
  S().readyHandle = 0;
  S().isPendingShow = false;
  S().onVisibleChanged.Clear();
}

}  // namespace mavo::varozu::debugger
