#include "devtools/console/view/MavoDebugView.h"

#include "devtools/console/IDebuggerProxy.h"
#include "devtools/console/OptionLayoutExtension.h"
#include "engine/device/Application.h"
#include "engine/device/DeviceInfo.h"
#include "framework/core/log/Log.h"

namespace mavo::varozu::debugger {
namespace {

using mavo::sdk::framework::Log;
constexpr const char* kTag = "MavoDebugger";
constexpr const char* kCopy = "Copy";

std::string TabUri(const char* tab, const std::string& title) { return std::string(tab) + "/" + title; }

}  // namespace

std::string MavoDebugView::SafeStringField(const std::string& value, const std::string& fallback) {
  return value.empty() ? fallback : value;
}

std::string MavoDebugView::MaskToken(const std::string& token) {
  if (token.empty()) return NotAvailable;
  if (token.size() <= 8) return "****";
  return "****" + token.substr(token.size() - 4);
}

MavoDebugView::MavoDebugView(IDebuggerProxy* proxy, bool registerCallbacks)
    : _proxy(proxy), _debugger(std::make_unique<DebugOptionsController>(proxy)) {
  BuildInfoPage();
  BuildAdsPage();
  if (registerCallbacks) {
    _closedHandle = DebugOptionsController::OnClosed().Add([this] { OnOptionsClosed(); });
    _renderHandle =
        DebugOptionsController::BeforeTabPageRender().Add([this](const std::string& tab) { BeforeTabOpen(tab); });
  }
}

MavoDebugView::~MavoDebugView() {
  DebugOptionsController::OnClosed().Remove(_closedHandle);
  DebugOptionsController::BeforeTabPageRender().Remove(_renderHandle);
}

void MavoDebugView::BuildInfoPage() {
  IDebuggerProxy* proxy = _proxy;
  auto value = [proxy](std::string (IDebuggerProxy::*read)() const) -> StringValueDelegate {
    return [proxy, read] { return SafeStringField((proxy->*read)()); };
  };
  auto copyable = [&](const char* title, std::string (IDebuggerProxy::*read)() const) {
    OptionLayoutExtension::AddCopyButton(AddOption(TabUri(TabBasicInfo, title), value(read)), {}, kCopy);
  };
  AddOption(TabUri(TabBasicInfo, "Mavo SDK"), value(&IDebuggerProxy::SdkVersion));
  AddOption(TabUri(TabBasicInfo, "Name"), value(&IDebuggerProxy::ProductName));
  AddOption(TabUri(TabBasicInfo, "Bundle Id"), value(&IDebuggerProxy::BundleId));
  AddOption(TabUri(TabBasicInfo, "Version"), value(&IDebuggerProxy::AppVersion));
  copyable("Device ID", &IDebuggerProxy::DeviceId);
  // The row shows the token masked; its button copies the whole token.
  AddOption(TabUri(TabBasicInfo, "Push Token"), [proxy] { return MaskToken(proxy->PushToken()); })
      ->AddButton(kCopy, [proxy] { engine::Application::SetClipboardText(proxy->PushToken()); }, {},
                  OptionLayoutExtension::CopyButtonName);
  copyable("Firebase App Id", &IDebuggerProxy::FirebaseId);
  copyable("Adjust Id", &IDebuggerProxy::AdjustId);
  copyable("IDFA", &IDebuggerProxy::Idfa);
  copyable("GSADID", &IDebuggerProxy::GpsAdId);
  AddOption(TabUri(TabBasicInfo, "Debug Mode"), [proxy] { return std::string(proxy->DebugMode() ? "true" : "false"); });
  AddOption(TabUri(TabBasicInfo, "Screen size"), [] {
    const engine::DeviceInfo& device = engine::DeviceInfo::Instance();
    return std::to_string(device.ScreenWidth()) + " x " + std::to_string(device.ScreenHeight());
  });
  for (const OptionSpec& command : proxy->ExtraMainCommands())
    AddOption(command.OptionName, command.ContentDelegate, command.Handler);
  AddOption(TabUri(TabBasicInfo, std::string("Debugger (") + Version + ")"),
            [] { return std::string("Quit Debugger (") + Version + ")"; }, [this] { CloseAll(); });
}

void MavoDebugView::BuildAdsPage() {
  IDebuggerProxy* proxy = _proxy;
  AddOption(TabUri(TabAds, "Banner Id"), [proxy] { return SafeStringField(proxy->BannerId()); });
  AddOption(TabUri(TabAds, "Interstitial Id"), [proxy] { return SafeStringField(proxy->InterstitialId()); });
  AddOption(TabUri(TabAds, "Rewarded Id"), [proxy] { return SafeStringField(proxy->RewardsId()); });
  for (const OptionSpec& command : proxy->AdsPlatformDebuggers())
    AddOption(command.OptionName, command.ContentDelegate, command.Handler);
}

void MavoDebugView::BeforeTabOpen(const std::string& tabName) { Log::I("=== Open Tab: " + tabName + " ===", kTag); }

void MavoDebugView::OnOptionsClosed() {}

void MavoDebugView::ShowMonitor() { _debugger->HideOptions(true); }

void MavoDebugView::HideMonitor(bool autoOpenOptions) { _debugger->HideMonitor(autoOpenOptions); }

void MavoDebugView::ShowOptions() { _debugger->ShowOptions(TabBasicInfo); }

void MavoDebugView::CloseAll() { _debugger->CloseAll(); }

std::shared_ptr<OptionModel> MavoDebugView::AddOption(const std::string& uri, StringValueDelegate contentDel,
                                                      std::function<void()> clickHandler) {
  return _debugger->AddOption(uri, std::move(contentDel), std::move(clickHandler));
}

}  // namespace mavo::varozu::debugger
