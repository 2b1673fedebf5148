/*
 * Caps a group of best-fit texts at the smallest size among their separate fits, checked at each
 * late update. Refresh caches one measurement per text and reports whether anything changed; Apply
 * then takes the minimum and writes it to resizeTextMaxSize. That write replaces the layout's own
 * maximum, so each Label remembers it for later measurements.
 */
#include "game/foundation/SharedTextSize.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace game {

void SharedTextSize::Describe(engine::ComponentSchema&) {}
SPOTDIFF_COMPONENT(SharedTextSize, "SharedTextSize");

void SharedTextSize::LateUpdate() { Apply(); }

bool SharedTextSize::Refresh() {
  bool changed = false;
  // The labels below are looked for again only when the hierarchy changed; a row at rest walks nothing.
  if (const uint64_t version = engine::GameObject::HierarchyVersion(); version != _foundVersion) {
    _foundVersion = version;
    _found = GetGameObject()->GetComponentsInChildren<engine::Text>(true);
  }
  std::vector<engine::Text*>& texts = _fitting;
  texts.clear();
  for (engine::Text* text : _found)
    if (text->resizeTextForBestFit) texts.push_back(text);
  if (texts.size() != _labels.size()) {
    std::vector<Label> labels;
    for (engine::Text* text : texts) {
      // A known label is copied whole: its widget's maximum may already be the shared size, which
      // would be wrong as `largest`.
      auto known = std::find_if(_labels.begin(), _labels.end(), [&](const Label& l) { return l.text.Get() == text; });
      labels.push_back(known != _labels.end() ? *known : Label{engine::Ref<engine::Text>(text), text->resizeTextMaxSize});
    }
    _labels = std::move(labels);
    changed = true;
  }
  for (std::size_t i = 0; i < _labels.size(); ++i) {
    Label& label = _labels[i];
    engine::Text* text = label.text.Get();
    if (text != texts[i]) {
      label = Label{engine::Ref<engine::Text>(texts[i]), texts[i]->resizeTextMaxSize};
      text = texts[i];
    }
    const engine::Vector2 box = text->GetRectTransform()->GetRect().Size();
    if (label.fit != 0 && label.measured == text->text && label.box == box) continue;
    const int shared = text->resizeTextMaxSize;
    // Under the shared cap a fit could never grow again, so the remembered maximum is restored
    // while measuring. An empty text counts as its maximum and does not pull longer-lived
    // neighbours down.
    text->resizeTextMaxSize = label.largest;
    label.fit = text->text.empty() ? label.largest : text->DrawnFontSize();
    text->resizeTextMaxSize = shared;
    label.measured = text->text;
    label.box = box;
    changed = true;
  }
  return changed;
}

void SharedTextSize::Apply() {
  if (!Refresh() && _shared != 0) return;
  int shared = 0;
  // Fits of 30, 22 and 26 give 22; the starting 0 only means no fit taken yet.
  for (const Label& label : _labels)
    if (label.text && label.fit > 0) shared = shared == 0 ? label.fit : std::min(shared, label.fit);
  _shared = shared;
  if (shared == 0) return;
  for (const Label& label : _labels)
    if (engine::Text* text = label.text.Get(); text && text->resizeTextMaxSize != shared) text->resizeTextMaxSize = shared;
}

}  // namespace game
