/*
 * Builds a web view on a new game object, sizes it from a PageSetting and loads a page into it.
 * OpenPage settles the setting, gets the view from CreateWebView, adds the toolbar if wanted, then
 * shows the view at once or leaves that to a page-finished callback. No pointer to the view is
 * kept here beyond the callback's Ref.
 */
#include "framework/core/webview/MavoWebview.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "platform/webview/WebViewObject.h"

namespace mavo::sdk::framework {

// A missing safe area size falls back to the full screen, which gives a frame offset of 0. A
// missing fade means 0.35, while a given 0 turns the fade off.
MavoWebview::PageSetting::PageSetting(int screenWidth, int screenHeight, std::optional<float> safeAreaWidth,
                                      std::optional<float> safeAreaHeight, std::optional<float> fadeDuration,
                                      bool showToolbar, bool waitForReady)
    : ScreenWidth(screenWidth),
      ScreenHeight(screenHeight),
      SafeAreaWidth(safeAreaWidth.value_or(static_cast<float>(screenWidth))),
      SafeAreaHeight(safeAreaHeight.value_or(static_cast<float>(screenHeight))),
      FadeDuration(fadeDuration.value_or(0.35f)),
      ShowToolbar(showToolbar),
      WaitForReady(waitForReady) {}

MavoWebview::PageSetting MavoWebview::PageSetting::CreateDefault() {
  const engine::DeviceInfo& device = engine::DeviceInfo::Instance();
  const auto safe = device.SafeArea();
  return PageSetting(device.ScreenWidth(), device.ScreenHeight(), safe.width, safe.height, 0.35f, true, true);
}

platform::webview::WebViewObject* MavoWebview::CreateWebView(const PageSetting& setting) {
  engine::GameObject* object = engine::GameObject::Create(ObjectName);
  engine::DontDestroyOnLoad(object);
  auto* view = object->AddComponent<platform::webview::WebViewObject>();
  // The whole difference goes to the left: a width of 1000 with a safe width of 900 gives x = 100.
  // A safe area larger than the screen gives 0, not a negative offset.
  const float x = std::max(0.0f, setting.ScreenWidth - setting.SafeAreaWidth);
  const float y = std::max(0.0f, setting.ScreenHeight - setting.SafeAreaHeight);
  view->SetFrame(static_cast<int>(x), static_cast<int>(y), static_cast<int>(setting.SafeAreaWidth),
                 static_cast<int>(setting.SafeAreaHeight));
  view->SetInteractionEnabled(true);
  return view;
}

void MavoWebview::OpenPage(const std::string& url, std::optional<PageSetting> given) {
  const PageSetting setting = given.value_or(PageSetting::CreateDefault());
  engine::Log::Info("---- Mavo Open Url: " + url);
  platform::webview::WebViewObject* view = CreateWebView(setting);
  if (setting.ShowToolbar) {
    view->SetShowNavigationButtons(true);
    view->SetDoneButtonText(" X ");
    view->SetShowToolbar(true);
  }
  const bool fade = setting.IsFadeIn();
  const float duration = setting.FadeDuration;
  if (setting.WaitForReady) {
    // The callback runs after this method may have returned and the view may be gone by then, so
    // it holds a Ref and tests the pointer it yields.
    engine::Ref<platform::webview::WebViewObject> handle(view);
    view->OnPageFinished.push_back([handle, fade, duration](int, const std::string&) {
      // A finish reported while the view is already showing is ignored, so the fade does not start
      // over.
      if (auto* shown = handle.Get(); shown && !shown->IsShowing()) shown->Show(fade, duration);
    });
    // Loading starts after the callback is in place, so an early finish is not missed.
    view->Load(url);
  } else {
    view->Load(url);
    view->Show(fade, duration);
  }
}

}  // namespace mavo::sdk::framework
