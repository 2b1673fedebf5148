// The play screen's picture board: building it for each level, the zoom switch, and the hint
// spotlights' place over the board's pictures.
#include <memory>
#include <optional>

#include "engine/assets/AssetBundle.h"
#include "engine/media/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/CircleShaderController.h"
#include "game/catalogue/LevelAsset.h"
#include "game/play/LevelManager.h"
#include "game/play/LevelTouchScale.h"
#include "game/play/PictureBase.h"
#include "game/play/PictureDiff.h"
#include "game/play/UIPool.h"
#include "game/play/views/LevelView.h"
#include "game/play/widgets/LevelRectPictureWidget.h"
#include "game/progression/UserInfoManager.h"

namespace game {
namespace {

constexpr const char* kLoading = "Loading";

// The frames the two pictures are shown in (the "Loading" label goes there while sprites decode).
std::vector<engine::GameObject*> PictureFrames(LevelRectPictureWidget* board) {
  std::vector<engine::GameObject*> frames;
  for (PictureBase* picture : {board->_pictureOrigin.Get(), board->_pictureMix.Get()})
    if (picture && picture->GetGameObject()->Parent()) frames.push_back(picture->GetGameObject()->Parent());
  return frames;
}

}  // namespace

LevelRectPictureWidget* LevelView::Board() const {
  return GetGameObject()->GetComponentInChildren<LevelRectPictureWidget>(true);
}

LevelTouchScale* LevelView::TouchScale() const {
  LevelRectPictureWidget* board = Board();
  return board ? board->TouchScale() : nullptr;
}

void LevelView::SetTouchScaleMoveEnable(bool enable) {
  _zoomEnabled = enable;
  if (LevelTouchScale* scale = TouchScale()) scale->SetEnabled(enable);
  LevelTouchScale::IsTouchOp = false;
}

// Clears the last level's board, then builds this one's once its sprites have decoded on workers.
void LevelView::InitBoard(const std::shared_ptr<LevelAsset>& asset) {
  const uint64_t load = ++_pictureLoad;
  LevelRectPictureWidget* board = Board();
  if (!board) return;
  board->ResetPictureShow();
  UIPool::DespawnLevelPool();
  for (PictureBase* picture : {board->_pictureOrigin.Get(), board->_pictureMix.Get()})
    if (picture) picture->InitPicture(&LevelManager::Instance(), nullptr, nullptr);
  if (LevelTouchScale* scale = TouchScale()) {
    if (!scale->IsInited()) scale->InitTouchScale(this);
    scale->Reset();
    scale->SetEnabled(true);
    // A pan while a hint shows keeps its circle on the difference.
    engine::Ref<LevelView> self(this);
    scale->onPictureMoved = [self] {
      if (!self) return;
      for (CircleShaderController* mask : {self->TopTipMask(), self->BottomTipMask()})
        if (mask && mask->IsEnableTipShader()) mask->UpdateTipShow(false, false);
    };
  }
  LevelTouchScale::IsTouchOp = false;
  for (engine::GameObject* frame : PictureFrames(board))
    if (engine::GameObject* label = frame->Find(kLoading)) engine::Destroy(label);
  if (!asset || !asset->IsAssetLoadComplete() || !asset->Bundle()) return;
  for (engine::GameObject* frame : PictureFrames(board)) {
    engine::GameObject* label = engine::GameObject::Create(kLoading, frame);
    auto* rect = label->GetOrAddComponent<engine::RectTransform>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->sizeDelta = {0, 0};
    auto* text = label->AddComponent<engine::Text>();
    text->text = kLoading;
    text->fontSize = 64;
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->color = engine::Color{0.36f, 0.45f, 0.62f, 1};
    text->raycastTarget = false;
  }
  engine::Ref<LevelView> self(this);
  asset->Bundle()->LoadAllAssetsAsync(typeid(engine::Sprite))->OnCompleted([self, asset, load](const auto&) {
    if (self && self->_pictureLoad == load) self->BuildBoard(asset);
  });
}

void LevelView::BuildBoard(const std::shared_ptr<LevelAsset>& asset) {
  LevelRectPictureWidget* board = Board();
  if (!board) return;
  for (engine::GameObject* frame : PictureFrames(board))
    if (engine::GameObject* label = frame->Find(kLoading)) engine::Destroy(label);
  std::optional<LevelData> data = asset ? asset->GetLevelData() : std::nullopt;
  if (!data || data->DesignSize.x <= 0 || data->DesignSize.y <= 0) return;
  engine::RectTransform* viewport = engine::RectTransform::Of(board->GetGameObject());
  board->Init(this, &LevelManager::Instance(), viewport->Size(), 0);
  board->InitPictureBase(engine::RectTransform::Of(GetGameObject()));
  engine::Ref<LevelView> self(this);
  board->AddZoomClickListener([self] {
    if (LevelTouchScale* scale = self ? self->TouchScale() : nullptr) scale->ResetShowTip(nullptr);
  });
  // Differences found while the sprites decoded show found at once.
  for (int id : _foundDiffs) board->SetDiffShow(id);
}

// A spotlight covers exactly the frame its picture shows in, wherever the board placed it.
void LevelView::CoverPictureFrame(CircleShaderController* mask, int half) const {
  LevelRectPictureWidget* board = Board();
  PictureBase* picture = board ? (half == 0 ? board->_pictureOrigin.Get() : board->_pictureMix.Get()) : nullptr;
  engine::GameObject* frame = picture ? picture->GetGameObject()->Parent() : nullptr;
  if (!mask || !frame) return;
  auto* rect = engine::RectTransform::Of(mask->GetGameObject());
  const engine::Rect world = engine::RectTransform::Of(frame)->WorldRect();
  const engine::RectTransform* parent = rect->ParentRect();
  const engine::Vector3 parentScale = parent ? parent->LossyScale() : engine::Vector3{1, 1, 1};
  if (parentScale.x == 0 || parentScale.y == 0) return;
  rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 0.5f};
  rect->sizeDelta = {world.width / parentScale.x, world.height / parentScale.y};
  rect->SetPosition({world.Center().x, world.Center().y, 0});
}

}  // namespace game
