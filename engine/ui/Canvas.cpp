/*
 * Sizes the root canvas to the screen, orders root canvases for drawing, and answers what the
 * canvas groups above an object do to its alpha, interaction and raycasts. UpdateRootLayout takes
 * its factor from a CanvasScaler on the same object, or 1 without one, and writes it into the rect
 * transform. Group state is found by climbing parents, either afresh through ForEachGroupUp or
 * from the list CanvasGroupChain keeps. Both routes must apply the same stopping rules, so a
 * change to one belongs in the other too.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/device/DeviceInfo.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiFingerprint.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace engine {

float CanvasScaler::ScaleFactorFor(Vector2 screen) const {
  // Keeps zero or negative sizes out of the divisions and logarithms below; UpdateRootLayout also
  // divides by the result.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  if (screenMatchMode == ScreenMatchMode::Expand)
    return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
  // Blending logarithms makes doubling and halving cancel out: ratios of 2 in width and 0.5 in
  // height give 1 and -1, so a match of 0.5 yields 2^0 = 1, where a plain average would give 1.25.
  float logW = std::log2(screen.x / referenceResolution.x);
  float logH = std::log2(screen.y / referenceResolution.y);
  return std::pow(2.0f, Lerp(logW, logH, Clamp01(matchWidthOrHeight)));
}

Vector2 Canvas::ScreenSize() {
  auto& device = DeviceInfo::Instance();
  return {static_cast<float>(device.ScreenWidth()), static_cast<float>(device.ScreenHeight())};
}

void Canvas::Awake() { UpdateRootLayout(); }

bool Canvas::IsRootCanvas() const {
  GameObject* owner = GetGameObject();
  for (GameObject* p = owner ? owner->Parent() : nullptr; p; p = p->Parent())
    if (p->GetComponent<Canvas>()) return false;
  return true;
}

Canvas* Canvas::RootCanvas() {
  Canvas* root = this;
  GameObject* owner = GetGameObject();
  // Keeps climbing after a hit, so the topmost canvas wins; with none above, the canvas is its own
  // root.
  for (GameObject* p = owner ? owner->Parent() : nullptr; p; p = p->Parent())
    if (auto* c = p->GetComponent<Canvas>()) root = c;
  return root;
}

void Canvas::UpdateRootLayout() {
  if (!IsRootCanvas()) return;
  Vector2 screen = ScreenSize();
  auto* scaler = GetComponent<CanvasScaler>();
  _scaleFactor = scaler ? scaler->ScaleFactorFor(screen) : 1.0f;
  RectTransform* rect = RectTransform::Of(GetGameObject());
  rect->anchorMin = rect->anchorMax = {0, 0};
  rect->pivot = {0.5f, 0.5f};
  // The size is in canvas units and localScale brings it back to pixels: a 540x960 screen against
  // a 1080x1920 reference gives factor 0.5, size 1080x1920, and 540x960 once scaled.
  rect->sizeDelta = screen / _scaleFactor;
  rect->anchoredPosition = screen / 2;
  rect->localScale = {_scaleFactor, _scaleFactor, 1};
  rect->localEulerZ = 0;
}

Canvas* Canvas::Of(const GameObject* object) {
  for (const GameObject* p = object; p; p = p->Parent())
    if (auto* c = p->GetComponent<Canvas>()) return c;
  return nullptr;
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder() {
  return RootCanvasesInDrawOrder(SceneManager::Current().FindObjectsOfType<Canvas>());
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder(const std::vector<Canvas*>& found) {
  std::vector<Canvas*> roots;
  for (Canvas* canvas : found)
    if (canvas->IsRootCanvas() && canvas->IsActiveAndEnabled()) roots.push_back(canvas);
  // Stable, so canvases with equal sortingOrder keep the order in which they were found.
  std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return roots;
}

namespace {
// Visits the enabled groups from the object up, until `visit` returns false or a group ignores its parents.
// Walks the components in place: this runs for every selectable and graphic each frame.
template <class F>
void ForEachGroupUp(const GameObject* object, F&& visit) {
  for (const GameObject* p = object; p; p = p->Parent()) {
    // Returning from the lambda only ends one component's visit, so this flag skips the object's
    // remaining groups and then ends the climb.
    bool stop = false;
    p->ForEachComponent<CanvasGroup>([&](CanvasGroup* group) {
      if (stop || !group->Enabled()) return;
      // The visit comes first, so a group that ignores its parents still counts itself.
      if (!visit(*group) || group->ignoreParentGroups) stop = true;
    });
    if (stop) return;
  }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject* object) {
  float alpha = 1;
  ForEachGroupUp(object, [&](const CanvasGroup& group) {
    // Nested alphas of 0.5 and 0.5 give 0.25, or 0.5 if the lower group ignores its parents.
    alpha *= group.alpha;
    return true;
  });
  return alpha;
}

bool CanvasGroup::IsInteractable(const GameObject* object) {
  bool result = true;
  // The assigned value is also the return value, so the first group that says false ends the walk
  // with that answer.
  ForEachGroupUp(object, [&](const CanvasGroup& group) { return result = group.interactable; });
  return result;
}

bool CanvasGroup::BlocksRaycasts(const GameObject* object) {
  bool result = true;
  ForEachGroupUp(object, [&](const CanvasGroup& group) { return result = group.blocksRaycasts; });
  return result;
}

const std::vector<CanvasGroup*>& CanvasGroupChain::For(const GameObject* object) {
  const uint64_t version = GameObject::HierarchyVersion();
  // Remembers one object only: asking about another rebuilds the list, so a chain pays off when
  // kept per object.
  if (object == _object && version == _version) return _groups;
  _object = object;
  _version = version;
  _groups.clear();
  for (const GameObject* p = object; p; p = p->Parent())
    p->ForEachComponent<CanvasGroup>([&](CanvasGroup* group) { _groups.push_back(group); });
  return _groups;
}

bool CanvasGroupChain::IsInteractable(const GameObject* object) {
  for (const CanvasGroup* group : For(object)) {
    // Disabled groups stay in the cached list and are skipped here, so toggling one takes effect
    // without a rebuild.
    if (!group->Enabled()) continue;
    if (!group->interactable) return false;
    if (group->ignoreParentGroups) break;
  }
  return true;
}

bool CanvasGroupChain::BlocksRaycasts(const GameObject* object) {
  for (const CanvasGroup* group : For(object)) {
    if (!group->Enabled()) continue;
    if (!group->blocksRaycasts) return false;
    if (group->ignoreParentGroups) break;
  }
  return true;
}

RectTransform* Graphic::GetRectTransform() const { return RectTransform::Of(GetGameObject()); }

Canvas* Graphic::GetCanvas() const { return Canvas::Of(GetGameObject()); }

bool Graphic::Raycast(Vector2 screenPoint) const {
  return RectTransformUtility::RectangleContainsScreenPoint(GetRectTransform(), screenPoint);
}

void Graphic::AddLook(UiFingerprint& look) const {
  look.Add(color).Add(raycastTarget).Add(material ? material->Version() : 0);
}

Vector2 Graphic::PreferredSize() const { return GetRectTransform()->GetRect().Size(); }

void Graphic::SetNativeSize() {
  RectTransform* rect = GetRectTransform();
  // Read before the anchors collapse, because the base PreferredSize returns the current
  // rectangle, which depends on them.
  Vector2 size = PreferredSize();
  rect->anchorMax = rect->anchorMin;
  rect->sizeDelta = size;
}

void Canvas::Describe(ComponentSchema& schema) {
  // The scale factor is left out because UpdateRootLayout derives it again.
  schema.Field("sortingOrder", &Canvas::sortingOrder).Field("overrideSorting", &Canvas::overrideSorting);
}
SPOTDIFF_COMPONENT(Canvas, "Canvas");

void CanvasScaler::Describe(ComponentSchema& schema) {
  schema.Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Enum("screenMatchMode", &CanvasScaler::screenMatchMode,
            {{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight}, {"Expand", ScreenMatchMode::Expand}})
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}
SPOTDIFF_COMPONENT(CanvasScaler, "CanvasScaler");

void CanvasGroup::Describe(ComponentSchema& schema) {
  schema.Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}
SPOTDIFF_COMPONENT(CanvasGroup, "CanvasGroup");

void Graphic::Describe(ComponentSchema& schema) {
  schema.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget).Field("material", &Graphic::material);
}

}  // namespace engine
