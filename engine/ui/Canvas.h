#pragma once
// Canvas roots, the scaler that fits the reference resolution to the screen, canvas
// groups and the Graphic base of every drawn widget (with its material).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/media/Material.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class ComponentSchema;
class UiFingerprint;

class Sprite;
class Texture;

// Scales a canvas so the reference resolution fits the screen, blending width and height matching.
class CanvasScaler : public Behaviour<CanvasScaler> {
 public:
  // Its fields, for layouts, copies and the UI dump.
  static void Describe(ComponentSchema& schema);
  // MatchWidthOrHeight blends the two axes by matchWidthOrHeight; Expand scales so the whole
  // reference area stays on screen (full design width on tall screens, full height on wide ones).
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand };
  Vector2 referenceResolution{1080, 1920};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0;  // 0: match width, 1: match height
  float ScaleFactorFor(Vector2 screen) const;
};

// A screen-space overlay canvas. Its rect transform covers the whole screen; canvases draw in
// ascending sorting order, and within one canvas in hierarchy order.
class Canvas : public Behaviour<Canvas> {
 public:
  // Its fields, for layouts, copies and the UI dump.
  static void Describe(ComponentSchema& schema);
  int sortingOrder = 0;
  bool overrideSorting = false;  // a nested canvas with its own order

  void Awake() override;
  // Places the root rect transform over the screen; called by the frame loop's users before layout and drawing.
  void UpdateRootLayout();
  float ScaleFactor() const { return _scaleFactor; }
  bool IsRootCanvas() const;
  Canvas* RootCanvas();
  // The nearest canvas at or above the object.
  static Canvas* Of(const GameObject* object);
  // Every root canvas of the loaded scenes, in drawing order.
  static std::vector<Canvas*> RootCanvasesInDrawOrder();
  // The same, picked from the active canvases already found (SceneManager::FindObjectsOfType order).
  static std::vector<Canvas*> RootCanvasesInDrawOrder(const std::vector<Canvas*>& found);
  static Vector2 ScreenSize();

 private:
  float _scaleFactor = 1;
};

// Fades and locks a subtree: alpha multiplies down the tree, and interactable / blocks-raycasts
// hold for everything below unless a lower group ignores its parents.
class CanvasGroup : public Behaviour<CanvasGroup> {
 public:
  // Its fields, for layouts, copies and the UI dump.
  static void Describe(ComponentSchema& schema);
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  static float EffectiveAlpha(const GameObject* object);
  static bool IsInteractable(const GameObject* object);
  static bool BlocksRaycasts(const GameObject* object);
};

// The canvas groups at and above one object, nearest first, found again only when the hierarchy
// changed (GameObject::HierarchyVersion): a check every frame then reads a few flags instead of
// walking every parent's components. The groups' fields are read live, so a change to one counts
// at once. Answers as CanvasGroup's static checks do.
class CanvasGroupChain {
 public:
  bool IsInteractable(const GameObject* object);
  bool BlocksRaycasts(const GameObject* object);

 private:
  const std::vector<CanvasGroup*>& For(const GameObject* object);
  const GameObject* _object = nullptr;
  uint64_t _version = 0;
  std::vector<CanvasGroup*> _groups;
};

// Base of drawn widgets: colour, raycast target and material.
class Graphic : public Component {
 public:
  // Its fields, for layouts, copies and the UI dump.
  static void Describe(ComponentSchema& schema);
  Color color = Color::White();
  bool raycastTarget = true;
  std::shared_ptr<Material> material;

  RectTransform* GetRectTransform() const;
  Canvas* GetCanvas() const;
  // Whether a screen point hits this graphic (inside its rectangle, by default).
  virtual bool Raycast(Vector2 screenPoint) const;
  // Width and height the content asks for (a sprite's size, a text's measured size).
  virtual Vector2 PreferredSize() const;
  virtual void SetNativeSize();
  // Adds everything of this graphic that its drawing and hit test read (UiFingerprint); a class
  // with fields of its own that change either adds them after its base's.
  virtual void AddLook(UiFingerprint& look) const;

 protected:
  Graphic() = default;
  Graphic(const Graphic& other) = default;
};

}  // namespace engine
