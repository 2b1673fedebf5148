#pragma once
// Opens a web page inside the app: each call makes a new web view object "mavo_webview" (kept
// across scene loads, never hidden or destroyed by the framework: the user closes it with its
// toolbar's done button), framed to the safe area's size against the screen's bottom-right
// corner, shown when the page has finished or at once, with or without a fade. Main thread.
#include <optional>
#include <string>

namespace platform::webview {
class WebViewObject;
}

namespace mavo::sdk::framework {

class MavoWebview {
 public:
  static constexpr const char* ObjectName = "mavo_webview";

  struct PageSetting {
    PageSetting(int screenWidth, int screenHeight, std::optional<float> safeAreaWidth, std::optional<float> safeAreaHeight,
                std::optional<float> fadeDuration, bool showToolbar, bool waitForReady);
    int ScreenWidth;
    int ScreenHeight;
    float SafeAreaWidth;
    float SafeAreaHeight;
    float FadeDuration;
    bool ShowToolbar;
    bool WaitForReady;
    bool IsFadeIn() const { return FadeDuration > 0; }
    // The current screen and its safe area, a 0.35 s fade, the toolbar, waiting for the page.
    static PageSetting CreateDefault();
  };

  static void OpenPage(const std::string& url, std::optional<PageSetting> setting = std::nullopt);
  static platform::webview::WebViewObject* CreateWebView(const PageSetting& setting);
};

}  // namespace mavo::sdk::framework
