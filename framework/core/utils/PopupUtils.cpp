/*
 * Forwards pop-up requests to one process-wide delegate kept behind a mutex. A request takes its
 * own shared reference under the lock and makes the call after releasing it, and a failure comes
 * back as false. Alerts and dialogs use that result to answer the caller themselves, through a
 * wrapper that lets the callback run at most once.
 */
#include "framework/core/utils/PopupUtils.h"

#include <mutex>
#include <utility>

#include "engine/core/ResetRegistry.h"
#include "framework/core/log/Log.h"
#include "framework/core/utils/MavoFoundation.h"

namespace mavo::sdk::framework {
namespace {

constexpr const char* kTag = "PopupUtils";

struct State {
  std::mutex mutex;
  std::shared_ptr<IPopupDelegate> delegate;
};
State& S() {
  static State state;
  return state;
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { PopupUtils::SetDelegate(nullptr); });

std::shared_ptr<IPopupDelegate> Delegate(const char* request) {
  std::shared_ptr<IPopupDelegate> delegate;
  {
    std::lock_guard lock(S().mutex);
    // The copy keeps the delegate alive during the call even if SetDelegate replaces it meanwhile,
    // and lets the delegate call SetDelegate itself without a deadlock.
    delegate = S().delegate;
  }
  if (!delegate) Log::W(std::string("No popup delegate registered: ") + request + " dropped", kTag);
  return delegate;
}

// Runs `call` on the delegate; false when there is none or it failed (the failure logged).
bool Forward(const char* request, const std::function<void(IPopupDelegate&)>& call) {
  auto delegate = Delegate(request);
  if (!delegate) return false;
  bool ok = true;
  MavoFoundation::SafeRun([&] { call(*delegate); }, [&](std::exception_ptr) { ok = false; });
  return ok;
}

}  // namespace

void PopupUtils::SetDelegate(std::shared_ptr<IPopupDelegate> delegate) {
  std::lock_guard lock(S().mutex);
  S().delegate = std::move(delegate);
}

bool PopupUtils::HasDelegate() {
  std::lock_guard lock(S().mutex);
  return S().delegate != nullptr;
}

void PopupUtils::ShowToast(const std::string& message, bool longDuration) {
  Forward("toast", [&](IPopupDelegate& d) { d.ShowToast(message, longDuration); });
}

void PopupUtils::ShowAlert(const std::string& title, const std::string& message, std::function<void()> onClosed) {
  // The caller hears one close, whether the delegate answers or not.
  auto once = std::make_shared<std::function<void()>>(std::move(onClosed));
  // The function is emptied before it runs, so a second close, or one made from inside the
  // callback, finds nothing to call. Copies of this closure share the one function.
  auto close = [once] {
    if (auto f = std::exchange(*once, nullptr)) f();
  };
  if (!Forward("alert", [&](IPopupDelegate& d) { d.ShowAlert(title, message, close); })) close();
}

void PopupUtils::ShowDialog(const PopupDialog& dialog, std::function<void(bool positive)> onAnswer) {
  auto once = std::make_shared<std::function<void(bool)>>(std::move(onAnswer));
  auto answer = [once](bool positive) {
    if (auto f = std::exchange(*once, nullptr)) f(positive);
  };
  // If the delegate answers true and then fails, this false finds the function already taken, so
  // the caller keeps the first answer.
  if (!Forward("dialog", [&](IPopupDelegate& d) { d.ShowDialog(dialog, answer); })) answer(false);
}

void PopupUtils::OpenSettings() {
  Forward("settings", [](IPopupDelegate& d) { d.OpenSettings(); });
}

void PopupUtils::RequestRating() {
  Forward("rating", [](IPopupDelegate& d) { d.RequestRating(); });
}

}  // namespace mavo::sdk::framework
