#pragma once
// One difference on one picture: two tap areas (the patch and a larger one sized to the frame),
// the patch image, the found frame and a developer outline. Finding it on either picture marks it
// on both; a second tap on a found difference only shakes its frame. Items are pooled as
// "PictureDiff" and rebuilt entirely by InitDiff.
#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class ComponentSchema;
class Image;
class Sprite;
}  // namespace engine

namespace game {

class PictureDiff : public engine::Behaviour<PictureDiff> {
 public:
  using ClickAction = std::function<void(PictureDiff&)>;

  // Its fields, for layouts, copies and the UI dump.
  static void Describe(engine::ComponentSchema& schema);

  engine::Ref<engine::Button> _btnDiffPicture;
  engine::Ref<engine::Button> _btnMinRect;
  int DiffID = 0;  // from 1
  bool IsShow = false;
  engine::Ref<engine::Image> ImgDiff;
  engine::Ref<engine::Image> ImgLocalFrame;
  engine::Ref<engine::Image> ImgCheatFrame;
  engine::Ref<engine::Image> curImgFrame;
  bool isLocalFrame = true;

  // The frame in use: the pooled one, else the item's own.
  engine::Image* ImgFrame() const;

  void InitDiff(int id, engine::Vector2 size, engine::Vector2 pos, std::shared_ptr<engine::Sprite> sprite, bool isFound,
                engine::Image* frame, ClickAction clickAction, std::shared_ptr<engine::Sprite> frameSprite);
  // A circle by `length` (drawn at half its native size) or the bundle's frame sprite at its own size.
  void SetFrameSize(float length, const std::shared_ptr<engine::Sprite>& frameSprite);
  void SetMinRectSize(engine::Vector2 size);
  // The frame's place relative to the patch.
  void SetFrameSpritePos(engine::Vector2 pos);
  void ShowFrame(bool putOnTop);
  void ImmediatelyShowFrame();
  void HideFrame();
  void Show();
  void Hide();
  void SetFrameColor(engine::Color color);
  void SetCheatFrame(bool show);
  void ClickDiff();
  // Orders by world x, then world y, both ascending (negative: this one first).
  int CompareTo(const PictureDiff& other) const;
  // Where the difference sits in the world: its patch's place (the item's own object stays at the
  // picture's corner).
  engine::Vector3 WorldPosition() const;

 private:
  void WireButton(engine::Button* button);

  ClickAction _clickAction;
  engine::Vector3 _imgFramePosition;
};

}  // namespace game
