#pragma once
// Handing a link to the system: on a desktop the user's handler for its scheme (xdg-open),
// started directly without a shell, the link as its one argument. Only mailto, http and https
// links without control characters are handed on. Every link asked for is recorded; test
// programs and headless runs switch launching off, so nothing opens and the log names the link
// (without its query) instead. The clipboard a player copies a link's address to.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Application {
 public:
  // False when the link was refused, launching is off or the handler could not be started. When
  // the handler starts but cannot open the link (no program for its scheme), `notOpened` runs on
  // the main thread once it has said so.
  static bool OpenURL(std::string_view url, std::function<void()> notOpened = {});

  // Puts `text` on the desktop's clipboard where a window is open, and keeps it for ClipboardText.
  static void SetClipboardText(const std::string& text);
  static std::string ClipboardText();

  static void SetLaunchEnabled(bool enabled);
  // Starts a link in place of xdg-open while launching is on (tests); false = could not open.
  using Launcher = std::function<bool(const std::string& url)>;
  static void SetLauncher(Launcher launcher);
  static bool LaunchEnabled();
  static std::vector<std::string> OpenedUrls();
  static void ClearOpenedUrls();
  static bool IsAllowedUrl(std::string_view url);
};

}  // namespace engine
