#pragma once
// Shows the panel's shell on a full-screen element panel of its own, kept across scene loads:
// the packaged panel settings and element tree, the three shell views bound to their view
// models, and a toast layer. Hiding tears all of it down; the next showing builds it again.
#include <memory>
#include <string>

#include "devtools/diagnostics/AssistantGate.h"
#include "devtools/diagnostics/AssistantShellViews.h"
#include "engine/scene/Ref.h"
#include "uikit/UIToolkit/ResourceLoader.h"

namespace engine {
class GameObject;
}
namespace engine::elements {
class ElementPanel;
class PanelSettingsAsset;
}  // namespace engine::elements

namespace devtools {

enum class AssistantToastKind { Info = 0, Success = 1, Error = 2 };

class AssistantVisualConfig {
 public:
  static constexpr const char* GatePanelSettingsResourcePath = "Assistant/AssistantPanel";
  static constexpr const char* GateVisualTreeResourcePath = "Assistant/AssistantGateView";
  static constexpr const char* GateThemeStyleSheetResourcePath = "Assistant/Theme/AssistantThemeDefault";
};

class AssistantUidocumentHost : public IAssistantUiHost {
 public:
  static constexpr const char* ObjectName = "AssistantGate";

  explicit AssistantUidocumentHost(std::shared_ptr<mavo::ui::toolkit::IResourceLoader> resourceLoader);
  ~AssistantUidocumentHost() override;

  void Show(AssistantGateViewModel& gate, AssistantToolboxViewModel& toolbox, AssistantWindowShellViewModel& window) override;
  void Hide() override;
  void Dispose() override;

  // On the host that is showing; a blank message shows nothing.
  static void ShowToast(const std::string& message, AssistantToastKind kind, double durationSeconds);
  static AssistantUidocumentHost* Current() { return _current; }
  engine::elements::ElementPanel* Panel() const;
  engine::elements::VisualElement* ActiveToast() const { return _activeToast; }

 private:
  void EnsureVisualHost();
  void TearDown();
  void ShowToastHere(const std::string& message, AssistantToastKind kind, double durationSeconds);

  inline static AssistantUidocumentHost* _current = nullptr;
  std::shared_ptr<mavo::ui::toolkit::IResourceLoader> _resourceLoader;
  engine::Ref<engine::GameObject> _object;
  std::shared_ptr<engine::elements::PanelSettingsAsset> _panelSettings;
  std::unique_ptr<AssistantGateView> _gateView;
  std::unique_ptr<AssistantToolboxView> _toolboxView;
  std::unique_ptr<AssistantWindowShellView> _windowShellView;
  engine::elements::VisualElement* _toastRoot = nullptr;
  engine::elements::VisualElement* _activeToast = nullptr;
  std::shared_ptr<engine::elements::ScheduledItem> _toastTimer;
};

}  // namespace devtools
