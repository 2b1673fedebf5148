#pragma once
// A sprite drawn in a rectangle: stretched (simple), nine-sliced, tiled or partly filled
// (progress bars, radial timers). The image builds the triangles the renderer draws.
#include <memory>

#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/UIMesh.h"

namespace engine {

class ComponentSchema;

class Sprite;

class Image : public Behaviour<Image, Graphic>, public ILayoutElement {
 public:
  // Its fields, for layouts, copies and the UI dump.
  static void Describe(ComponentSchema& schema);
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  // Values of `fillOrigin` by fill method.
  enum class OriginHorizontal { Left = 0, Right = 1 };
  enum class OriginVertical { Bottom = 0, Top = 1 };
  enum class Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
  enum class Origin180 { Bottom = 0, Left = 1, Top = 2, Right = 3 };
  enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

  // Sprite pixels per canvas unit at a sprite's own pixels-per-unit.
  static constexpr float kReferencePixelsPerUnit = 100;

  std::shared_ptr<Sprite> sprite;
  // Drawn instead of `sprite` while set (state sprites of buttons, temporary pictures).
  std::shared_ptr<Sprite> overrideSprite;
  Type type = Type::Simple;
  // Simple and filled images keep the sprite's aspect inside the rectangle, placed by the pivot.
  bool preserveAspect = false;
  bool fillCenter = true;  // sliced: draw the middle part
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  float pixelsPerUnitMultiplier = 1;  // sliced and tiled: scales the borders and tiles
  // Above 0, a pointer hits only where the sprite's alpha reaches this value (readable textures only).
  float alphaHitTestMinimumThreshold = 0;

  const std::shared_ptr<Sprite>& ActiveSprite() const { return overrideSprite ? overrideSprite : sprite; }
  float FillAmount() const { return _fillAmount; }
  void SetFillAmount(float amount);
  // Sprite pixels per rectangle unit.
  float PixelsPerUnit() const;
  bool HasBorder() const;
  // Where a simple or filled image draws inside its rectangle (rectangle space).
  Rect DrawingRect() const;

  // The triangles to draw, in rectangle space.
  virtual void PopulateMesh(UIMesh& mesh) const;
  // The sprite's corners in mesh texture coordinates: (u left, v bottom, u right, v top); the whole
  // texture without a sprite. Inner: the same inside the nine-slice borders.
  Vector4 OuterUV() const;
  Vector4 InnerUV() const;
  // Borders (left, bottom, right, top) in rectangle units, shrunk when `rect` is smaller than both
  // borders of an axis.
  Vector4 AdjustedBorders(const Rect& rect) const;

  // The sprite's size in rectangle units (zero without a sprite).
  Vector2 PreferredSize() const override;
  // Sizes the rectangle to the sprite; without a sprite nothing changes.
  void SetNativeSize() override;
  bool Raycast(Vector2 screenPoint) const override;
  void AddLook(UiFingerprint& look) const override;

  float MinWidth() const override { return 0; }
  float MinHeight() const override { return 0; }
  float PreferredWidth() const override;
  float PreferredHeight() const override;

 private:
  void PopulateSimple(UIMesh& mesh) const;
  void PopulateSliced(UIMesh& mesh) const;
  void PopulateTiled(UIMesh& mesh) const;
  void PopulateFilled(UIMesh& mesh) const;
  bool PassesAlphaTest(Vector2 local) const;

  float _fillAmount = 1;
};

}  // namespace engine
