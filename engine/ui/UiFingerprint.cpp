#include "engine/ui/UiFingerprint.h"

#include <bit>
#include <functional>
#include <typeinfo>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/media/Texture.h"
#include "engine/scene/ComponentKinds.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace engine {

UiFingerprint& UiFingerprint::Add(float value) {
  // -0 and 0 draw alike; every other float by its bits.
  return Add(static_cast<uint64_t>(std::bit_cast<uint32_t>(value == 0 ? 0.0f : value)));
}

UiFingerprint& UiFingerprint::Add(std::string_view text) {
  return Add(static_cast<uint64_t>(text.size())).Add(static_cast<uint64_t>(std::hash<std::string_view>{}(text)));
}

namespace {

enum class LookKind : uint8_t { Other, Rect, Canvas, Scaler, Group, Mask, RectMask, Graphic };

LookKind ClassifyForLook(const Component& c) {
  if (dynamic_cast<const RectTransform*>(&c)) return LookKind::Rect;
  if (dynamic_cast<const Graphic*>(&c)) return LookKind::Graphic;
  if (dynamic_cast<const Canvas*>(&c)) return LookKind::Canvas;
  if (dynamic_cast<const CanvasScaler*>(&c)) return LookKind::Scaler;
  if (dynamic_cast<const CanvasGroup*>(&c)) return LookKind::Group;
  if (dynamic_cast<const Mask*>(&c)) return LookKind::Mask;
  if (dynamic_cast<const RectMask2D*>(&c)) return LookKind::RectMask;
  return LookKind::Other;
}

// The fields of one component that drawing and hits read; its class is in the plan below.
void AddFields(UiFingerprint& f, const Component& c, LookKind kind) {
  f.Add(c.Enabled());
  switch (kind) {
    case LookKind::Rect: {
      const auto& r = static_cast<const RectTransform&>(c);
      f.Add(r.anchorMin).Add(r.anchorMax).Add(r.pivot).Add(r.sizeDelta).Add(r.anchoredPosition).Add(r.localScale);
      f.Add(r.localEulerZ);
      break;
    }
    case LookKind::Canvas: {
      const auto& canvas = static_cast<const Canvas&>(c);
      f.Add(canvas.sortingOrder).Add(canvas.overrideSorting);
      break;
    }
    case LookKind::Scaler: {
      const auto& scaler = static_cast<const CanvasScaler&>(c);
      f.Add(scaler.referenceResolution).Add(scaler.screenMatchMode).Add(scaler.matchWidthOrHeight);
      break;
    }
    case LookKind::Group: {
      const auto& group = static_cast<const CanvasGroup&>(c);
      f.Add(group.alpha).Add(group.interactable).Add(group.blocksRaycasts).Add(group.ignoreParentGroups);
      break;
    }
    case LookKind::Mask:
      f.Add(static_cast<const Mask&>(c).showMaskGraphic);
      break;
    case LookKind::RectMask:
      f.Add(static_cast<const RectMask2D&>(c).padding);
      break;
    case LookKind::Graphic:
      static_cast<const Graphic&>(c).AddLook(f);
      break;
    case LookKind::Other:
      break;
  }
}

// What only a change of the hierarchy moves (GameObject::HierarchyVersion: parents, sibling order,
// activity, components), digested once, with the live components in hierarchy order whose fields
// each frame reads. A still frame then reads fields alone, not every object, children list and
// class on the way.
struct Plan {
  const void* scenes = nullptr;  // the scene manager it was made for
  uint64_t version = 0;
  uint64_t structure = 0;
  struct Entry {
    const Component* component;
    LookKind kind;
  };
  std::vector<Entry> entries;
};

void PlanObject(UiFingerprint& f, std::vector<Plan::Entry>& entries, const GameObject& object) {
  // An inactive subtree neither draws nor takes hits: only that it is there and off counts.
  f.Add(static_cast<const void*>(&object)).Add(object.ActiveInHierarchy());
  if (!object.ActiveInHierarchy()) return;
  object.ForEachLiveComponent([&](const Component& c) {
    // The class tells apart two components whose fields read alike (and orders the fields).
    f.Add(static_cast<const void*>(&typeid(c)));
    entries.push_back({&c, KindsOfComponent<LookKind, ClassifyForLook>(c)});
  });
  const int children = object.ChildCount();
  f.Add(children);
  for (int i = 0; i < children; ++i) PlanObject(f, entries, *object.GetChild(i));
}

const Plan& CurrentPlan(const SceneManager& scenes) {
  static auto* plan = new Plan;
  const uint64_t version = GameObject::HierarchyVersion();
  if (plan->scenes == &scenes && plan->version == version) return *plan;
  plan->scenes = &scenes;
  plan->version = version;
  plan->entries.clear();
  UiFingerprint f;
  for (Scene* scene : scenes.AllScenes()) {
    f.Add(static_cast<const void*>(scene));
    for (GameObject* root : scene->RootObjects()) PlanObject(f, plan->entries, *root);
  }
  plan->structure = f.Value();
  return *plan;
}

}  // namespace

namespace {
struct Drawn {
  uint64_t look = 0;
  int64_t frame = -1;
};
Drawn gDrawn;
}  // namespace

uint64_t UiFingerprint::Resources() {
  return UiFingerprint().Add(Texture::LatestVersion()).Add(Sprite::MadeCount()).Value();
}

void UiFingerprint::NoteDrawn(uint64_t look, int64_t frame) { gDrawn = {look, frame}; }

std::optional<uint64_t> UiFingerprint::DrawnIn(int64_t frame) {
  if (gDrawn.frame != frame) return std::nullopt;
  return gDrawn.look;
}

uint64_t UiFingerprint::OfLoadedScenes() {
  UiFingerprint f;
  f.Add(Canvas::ScreenSize());
  if (!Engine::TryCurrent()) return f.Value();
  const Plan& plan = CurrentPlan(SceneManager::Current());
  f.Add(plan.structure);
  for (const Plan::Entry& entry : plan.entries) AddFields(f, *entry.component, entry.kind);
  return f.Value();
}

}  // namespace engine
