#pragma once
// One picture board of the play screen: the base picture above, the changed one below, one
// difference item per difference on each (the changed picture's items draw the patches). It
// routes the items' taps to the level manager, shows found frames on both pictures, clears
// itself between levels, and carries the stage banner and the zoom guides of its picture.
//
// Units: a picture is 1500 × 1000 board units; a picture point (x, y) in its design size sits at
// (1500 / width × x, −1000 / height × y) from the picture's top left corner.
#include <functional>
#include <map>
#include <optional>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class CanvasGroup;
class ComponentSchema;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class LevelManager;
class LevelScaleChangeEvent;
class LevelTouchScale;
class LevelView;
class PictureBase;
class PictureDiff;
enum class LevelType : int;

class LevelRectPictureWidget : public engine::Behaviour<LevelRectPictureWidget> {
 public:
  static void Describe(engine::ComponentSchema& schema);

  static constexpr int kFrameSpriteMinDiffs = 15;
  // The scale parent holds both pictures with a gap between them.
  static constexpr float kPictureGap = 40;

  engine::Ref<engine::CanvasGroup> _canvasGroup;
  engine::Ref<engine::RectTransform> _rectPictureContentView;
  engine::Ref<engine::RectTransform> _rectPictureScaleParent;
  engine::Ref<PictureBase> _pictureOrigin;
  engine::Ref<PictureBase> _pictureMix;
  engine::Ref<engine::Button> _btnZoom;
  engine::Ref<engine::Image> _imgTouchScaleGuideOrigin;
  engine::Ref<engine::Image> _imgTouchScaleGuideMix;
  engine::Ref<engine::GameObject> hardLevelStageAnimator;
  engine::Ref<engine::GameObject> superHardLevelStageAnimator;
  engine::Ref<engine::Text> hardLevelStageText;
  engine::Ref<engine::Text> superHardLevelStageText;

  void Init(LevelView* levelView, LevelManager* levelManager, engine::Vector2 size, int hardIndex);
  // The board takes `size` and its pictures fit it again (the play screen's viewport changed).
  void Resize(engine::Vector2 size);
  void InitPictureDiff();
  void DiffClick(PictureDiff& diff);
  void SetDiffShow(int mixID);
  bool IsDiffFind(int diffID) const;
  void ResetPictureShow();
  void InitPictureBase(engine::RectTransform* rect);
  void PlayStageAudio();
  void AddZoomClickListener(std::function<void()> clickAction);
  const std::map<int, engine::Ref<PictureDiff>>& OriginDiffDict() const { return _originDiffDict; }
  const std::map<int, engine::Ref<PictureDiff>>& MixDiffDict() const { return _mixDiffDict; }
  LevelType _levelType() const;
  int HardIndex() const { return _hardIndex; }
  LevelTouchScale* TouchScale() const;

  void OnEnable() override;
  void OnDisable() override;

  // Screen pixels to the picture's design pixels (y down) on the base (0) or changed (1) picture,
  // through the zoom and pan in force; none outside the picture.
  std::optional<engine::Vector2> ScreenToPicture(int picture, engine::Vector2 screen) const;
  // The other way: where a design-pixel point of a picture shows on the screen now.
  engine::Vector2 PictureToScreen(int picture, engine::Vector2 point) const;

 private:
  // The zoom button shows while the pictures are zoomed in.
  void OnScaleChange(const LevelScaleChangeEvent& e);
  engine::RectTransform* PictureRect(int picture) const;
  engine::Vector2 BoardScale() const;  // sx, sy

  std::map<int, engine::Ref<PictureDiff>> _originDiffDict;
  std::map<int, engine::Ref<PictureDiff>> _mixDiffDict;
  engine::Ref<LevelView> _levelView;
  LevelManager* _levelManager = nullptr;
  engine::Ref<engine::RectTransform> _rect;
  int _hardIndex = 0;
};

}  // namespace game
