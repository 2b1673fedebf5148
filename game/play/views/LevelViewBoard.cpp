// The play screen's picture board: building it for each level, the zoom switch, and the hint mark
// on the board's items.
#include <memory>
#include <optional>

#include "engine/assets/AssetBundle.h"
#include "engine/media/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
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
}

// The hinted difference is outlined on both pictures until the hint closes.
void LevelView::MarkHintOnBoard(int diffId, bool show) {
  LevelRectPictureWidget* board = Board();
  if (!board) return;
  const bool cheat = UserInfoManager::Instance().LocalUserData().IsLevelCheatShowFrame();
  for (const auto* dict : {&board->OriginDiffDict(), &board->MixDiffDict()})
    for (const auto& [id, item] : *dict)
      if (item && !item->IsShow) item->SetCheatFrame(id == diffId ? show || cheat : cheat);
}

}  // namespace game
