#pragma once
// A tab button of the console's options page: its page name, a selected look (purple) or not
// (gray). A click flips the look and tells `OnClicked` the page name.
#include <cstdint>
#include <functional>
#include <string>

#include "devtools/console/view/UIOptionComponent.h"

namespace mavo::varozu::debugger {

class VButton;

class UIOptionTabItem final : public UIOptionComponent {
 public:
  std::function<void(const std::string&)> OnClicked;
  std::function<void(UIOptionTabItem*)> OnRecycle;

  // Names the object "tab_<gid>" and its button "_btn".
  void InitWithData(std::uint64_t gid, const std::string& label);
  const std::string& Label() const { return _label; }
  void SetLabel(const std::string& label);
  bool Selected() const { return _selected; }
  void SetSelected(bool selected);
  VButton* Btn() const { return _btn; }

  void OnCreated() override;
  void Refresh() override;
  void OnTabClickedEvent();
  // Back to the pool.
  void Dispose();

 private:
  VButton* _btn = nullptr;  // on the same object
  std::string _label;
  bool _selected = false;
};

}  // namespace mavo::varozu::debugger
