#pragma once
// The framework's way to reach the player with the app's own pop-ups: a toast, an alert, a
// standard two-button dialog, the device's settings page and the store's rating request, each
// forwarded to the popup delegate the app registered. Without a delegate (or when it fails) a
// warning is logged and a waiting caller gets the dismissing answer at once, so no caller waits
// for a pop-up that never shows. Main thread.
#include <functional>
#include <memory>
#include <string>

namespace mavo::sdk::framework {

struct PopupDialog {
  std::string Title;
  std::string Message;
  std::string PositiveButton;
  std::string NegativeButton;  // empty: a single button
};

class IPopupDelegate {
 public:
  virtual ~IPopupDelegate() = default;
  virtual void ShowToast(const std::string& message, bool longDuration) = 0;
  // `onClosed` once the player closed it.
  virtual void ShowAlert(const std::string& title, const std::string& message, std::function<void()> onClosed) = 0;
  // `onAnswer` once: true for the positive button, false for the negative one or a dismissal.
  virtual void ShowDialog(const PopupDialog& dialog, std::function<void(bool positive)> onAnswer) = 0;
  virtual void OpenSettings() = 0;
  virtual void RequestRating() = 0;
};

class PopupUtils {
 public:
  static void SetDelegate(std::shared_ptr<IPopupDelegate> delegate);
  static bool HasDelegate();

  static void ShowToast(const std::string& message, bool longDuration = false);
  static void ShowAlert(const std::string& title, const std::string& message, std::function<void()> onClosed = {});
  static void ShowDialog(const PopupDialog& dialog, std::function<void(bool positive)> onAnswer = {});
  static void OpenSettings();
  static void RequestRating();
};

}  // namespace mavo::sdk::framework
