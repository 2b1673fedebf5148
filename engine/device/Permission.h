#pragma once
// Runtime permissions of the phone. From API level 33 (`--device android-sdk=`) a request for a
// permission not yet granted shows the system prompt over the game ("Allow" / "Don't allow"); a
// second refusal is final: later requests are denied for good without a prompt. Requests for one
// permission made while its prompt is up share that prompt. Below 33 the notification permission
// does not exist: nothing is prompted, it reads as not held and its request is denied at once.
// The answers are kept in the data folder ("system/permissions.json"), as the phone keeps them
// across launches. Callbacks run on the main thread. Main thread.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

struct PermissionCallbacks {
  std::function<void(const std::string&)> PermissionGranted;
  std::function<void(const std::string&)> PermissionDenied;
  std::function<void(const std::string&)> PermissionDeniedAndDontAskAgain;
};

class Permission {
 public:
  static constexpr const char* kPostNotifications = "android.permission.POST_NOTIFICATIONS";
  static constexpr int kRuntimeNotificationSdk = 33;
  // The prompt's root object.
  static constexpr const char* kPromptName = "SystemPermissionPrompt";

  static void RequestUserPermission(std::string_view permission, PermissionCallbacks callbacks = {});
  static bool HasUserAuthorizedPermission(std::string_view permission);
  // Every request made, in order.
  static std::vector<std::string> Requested();
  // The prompt's two answers, as the buttons give them.
  static void AnswerPrompt(bool allow);
  static bool PromptShowing();
  static void Reset();

  // Draws the prompt for a permission, its buttons calling AnswerPrompt, and gives its root object
  // (destroyed once answered). The engine installs the system sheet's; a reset keeps it.
  using PromptPresenter = GameObject* (*)(const std::string& permission);
  static void SetPromptPresenter(PromptPresenter presenter);
};

}  // namespace engine
