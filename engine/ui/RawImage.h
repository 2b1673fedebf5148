#pragma once
// A texture drawn in a rectangle through a rectangle of texture coordinates (downloaded
// thumbnails, render targets).
#include <memory>

#include "engine/ui/Canvas.h"
#include "engine/ui/UIMesh.h"

namespace engine {

class ComponentSchema;

class Texture;

class RawImage : public Behaviour<RawImage, Graphic> {
 public:
  // Its fields, for layouts, copies and the UI dump.
  static void Describe(ComponentSchema& schema);
  std::shared_ptr<Texture> texture;
  Rect uvRect{0, 0, 1, 1};  // the part of the texture shown, (0, 0) at its bottom left

  virtual void PopulateMesh(UIMesh& mesh) const;
  // The texture's pixel size over the uv rectangle (zero without a texture).
  Vector2 PreferredSize() const override;
  // Sizes the rectangle to the texture; without a texture nothing changes.
  void SetNativeSize() override;
  void AddLook(UiFingerprint& look) const override;
};

}  // namespace engine
