#pragma once
// A console label: a text that hides itself while empty, optionally filled from a content
// function at each refresh. It remembers the style its template gave it and returns to it.
#include <string>

#include "devtools/console/OptionItemData.h"
#include "devtools/console/view/UIOptionComponent.h"
#include "devtools/console/view/VLabelStyle.h"
#include "engine/scene/Ref.h"

namespace engine {
class Text;
}

namespace mavo::varozu::debugger {

class VLabel final : public UIOptionComponent {
 public:
  const std::string& Text() const;
  // Shows the label only for a text that is not empty.
  void SetText(std::string text);
  engine::TextAnchor Align() const { return _align; }
  void SetAlign(engine::TextAnchor align);
  void SetColor(engine::Color color);
  void SetBestFit(bool bestFit);
  void SetResizeTextMaxSize(int size);
  // The text wraps at its rectangle's width.
  bool TextWarp() const;
  void SetContent(StringValueDelegate contentDelegate) { _contentDelegate = std::move(contentDelegate); }
  void SetStyle(const VLabelStyle& style);
  const VLabelStyle& LabelStyle() const { return _initLabelStyle; }
  engine::Text* Label() const;

  void OnCreated() override;
  // The text from the content function, when there is one.
  void Refresh() override;
  // Back to the template's style.
  void Dispose();

 protected:
  void BindParts() override;

 private:
  engine::Ref<engine::Text> _label;
  engine::TextAnchor _align = engine::TextAnchor::MiddleLeft;
  StringValueDelegate _contentDelegate;
  VLabelStyle _initLabelStyle;
};

}  // namespace mavo::varozu::debugger
