#pragma once
// The console's root: one object "__debugger__" made from the layout "ui/debugger_root" and kept
// across scene loads, holding the options page (a tab bar and a page of rows), the confirm
// dialog, the floating ad monitor and a parking node for the element templates and the pooled
// tab buttons and row views. Tab buttons and rows are handed out from their pools first and
// return to them when disposed; their ids keep increasing. A new root shows the monitor, not
// the options page. Only developer builds make one. Main thread.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devtools/console/OptionModel.h"
#include "devtools/console/view/IViewFactory.h"
#include "devtools/console/view/UIOptionComponent.h"
#include "engine/scene/Ref.h"

namespace engine {
class Canvas;
class CanvasGroup;
class EventSystem;
}  // namespace engine

namespace mavo::varozu::debugger {

class AdStatusMonitorView;
class UIOptionBaseItemView;
class UIOptionTabItem;
class VButton;
class VDialog;

class DebuggerViewRoot final : public UIOptionComponent, public IViewFactory, public IWidgetFactory {
 public:
  static constexpr const char* TemplatePath = "ui/debugger_root";
  static constexpr const char* InstanceName = "__debugger__";
  // The height rows are stacked with, and the gap under the last one.
  static constexpr float RowSpacing = 4;

  // The live root, made when there is none; null without the template or in a release run.
  static DebuggerViewRoot* Instance();
  static DebuggerViewRoot* CreateInstance();

  void ShowOptions(bool autoCloseAdStatus);
  void HideOptions(bool autoOpenAdStatus);
  void SetAdStatusVisible(bool visible);
  void ShowAdStatusMonitor() { HideOptions(true); }
  void HideAdStatusMonitor() { ShowOptions(true); }
  AdStatusMonitorView* AdStatusMonitor() const { return _adStatusMoniter; }
  engine::GameObject* Options() const { return _options; }
  VDialog* Dialog() const { return _dialog; }
  VButton* CloseButton() const { return _btnClose; }

  // The tab bar anew: `tabs` in order (none: the labels shown now), `currentTab` selected.
  void RefreshTabs(const std::string& currentTab, const std::optional<std::vector<std::string>>& tabs = std::nullopt);
  UIOptionTabItem* RegisterTab(const std::string& name);
  UIOptionTabItem* GetTab(const std::string& name);
  UIOptionTabItem* BuildTab(const std::string& tabName) override;
  void OnTabClicked(const std::string& name);
  void OnTabRecycle(UIOptionTabItem* tab);

  // A row for `model`, appended to the page.
  UIOptionBaseItemView* RegisterOption(const OptionModel& model);
  // The row shown at `index` reused in place, or a new one appended.
  UIOptionBaseItemView* RegisterOption(std::size_t index, const OptionModel& model);
  UIOptionBaseItemView* GetOptionView();
  UIOptionBaseItemView* BuildOptionView() override;
  void OnOptionRecycle(UIOptionBaseItemView* row);
  void CleanTabs();
  void CleanOptions();
  void Dispose();

  void AddOptionButton(UIOptionBaseItemView& row, const OptionButtonData& data);
  void AddOptionLabel(UIOptionBaseItemView& row, const OptionLabelData& data);
  void AddOptionInput(UIOptionBaseItemView& row, const OptionInputData& data);
  void AddOptionToggle(UIOptionBaseItemView& row, const OptionToggleData& data);
  void AddOptionIcon(UIOptionBaseItemView& row, const OptionIconData& data);

  VLabel* BuildLabel(const std::string& labelName, const std::string& label, StringValueDelegate del,
                     std::optional<engine::TextAnchor> anchor, std::optional<engine::Vector2> size,
                     engine::GameObject* parent) override;
  VButton* BuildButton(const std::string& btnName, const std::string& label, std::function<void()> onClick,
                       engine::GameObject* parent) override;
  VInput* BuildInput(const std::string& inputName, const std::string& content,
                     std::function<void(const std::string&)> onSubmit, engine::GameObject* parent) override;
  VToggle* BuildToggle(const std::string& toggleName, BoolValueDelegate initValueDel,
                       std::function<void(bool)> onValueChanged, engine::ToggleGroup* group,
                       engine::GameObject* parent) override;
  VIcon* BuildIcon(const std::string& iconName, std::function<void()> onClick, std::shared_ptr<engine::Sprite> icon,
                   engine::GameObject* parent) override;

  void ShowDialog(const std::string& title, const std::string& content, const std::string& okLabel,
                  const std::optional<std::string>& cancelLabel, std::function<void(bool)> onResult);

  const std::vector<UIOptionTabItem*>& DisplayedTabs() const { return _displayedTabs; }
  const std::vector<UIOptionBaseItemView*>& DisplayedOptions() const { return _displayedOptions; }
  std::size_t PooledTabs() const { return _tabPools.size(); }
  std::size_t PooledOptions() const { return _optionsPool.size(); }
  // Stacks the shown rows top down by their heights and sizes the page to them (done each frame).
  void LayoutOptions();

  void OnCreated() override;
  void LateUpdate() override;
  void OnCloseBtnEvent();

 protected:
  void BindParts() override;

 private:
  engine::Ref<engine::Canvas> _canvas;
  engine::Ref<engine::CanvasGroup> _canvasGroup;
  engine::GameObject* _options = nullptr;  // objects and components of the root's own tree
  engine::GameObject* _tabContent = nullptr;
  engine::GameObject* _optContent = nullptr;
  engine::GameObject* _binNode = nullptr;
  VDialog* _dialog = nullptr;
  VButton* _btnClose = nullptr;
  AdStatusMonitorView* _adStatusMoniter = nullptr;
  engine::Ref<engine::EventSystem> _eventSystem;
  engine::GameObject* _tabTemplate = nullptr;
  engine::GameObject* _optionTemplate = nullptr;
  engine::GameObject* _buttonTemplate = nullptr;
  engine::GameObject* _labelTemplate = nullptr;
  engine::GameObject* _inputTemplate = nullptr;
  engine::GameObject* _toggleTemplate = nullptr;
  engine::GameObject* _iconTemplate = nullptr;
  std::deque<UIOptionTabItem*> _tabPools;
  std::deque<UIOptionBaseItemView*> _optionsPool;
  std::vector<UIOptionTabItem*> _displayedTabs;
  std::vector<UIOptionBaseItemView*> _displayedOptions;
  std::uint64_t _tabIds = 0, _optIds = 0;
};

}  // namespace mavo::varozu::debugger
