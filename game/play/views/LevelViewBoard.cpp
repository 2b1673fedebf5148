// The play screen's picture boards: one for a single-picture level, one per picture of a hard or
// super-hard stage side by side in the scroll view; building them for each level, the current
// board and its zoom, and the hint spotlights' place over the board's pictures.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "engine/assets/AssetBundle.h"
#include "engine/media/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/foundation/CircleShaderController.h"
#include "game/catalogue/LevelAsset.h"
#include "game/play/HardLevelGamePlay.h"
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

void ClearLoadingLabels(LevelRectPictureWidget* board) {
  for (engine::GameObject* frame : PictureFrames(board))
    if (engine::GameObject* label = frame->Find(kLoading)) engine::Destroy(label);
}

void ShowLoadingLabels(LevelRectPictureWidget* board) {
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
}

void SetBoardZoom(LevelRectPictureWidget* board, bool enabled) {
  if (LevelTouchScale* scale = board ? board->TouchScale() : nullptr) scale->SetEnabled(enabled);
}

}  // namespace

LevelRectPictureWidget* LevelView::Board() const {
  if (_curLevelRectPictureWidget) return _curLevelRectPictureWidget.Get();
  if (_rectPictureWidget) return _rectPictureWidget.Get();
  return GetGameObject()->GetComponentInChildren<LevelRectPictureWidget>(true);
}

LevelTouchScale* LevelView::TouchScale() const {
  LevelRectPictureWidget* board = Board();
  return board ? board->TouchScale() : nullptr;
}

engine::ScrollRect* LevelView::PictureScroll() const {
  return _rectPictureScroll ? _rectPictureScroll->GetGameObject()->GetComponent<engine::ScrollRect>() : nullptr;
}

std::vector<LevelRectPictureWidget*> LevelView::Boards() const {
  std::vector<LevelRectPictureWidget*> boards;
  for (const auto& board : _levelRectPictureWidgetList)
    if (board) boards.push_back(board.Get());
  return boards;
}

void LevelView::SetTouchScaleMoveEnable(bool enable) {
  _zoomEnabled = enable;
  if (LevelTouchScale* scale = TouchScale()) scale->SetEnabled(enable);
  LevelTouchScale::IsTouchOp = false;
}

engine::Vector2 LevelView::BoardSize() const {
  if (_rectPictureScroll) return _rectPictureScroll->Size();
  LevelRectPictureWidget* board = Board();
  return board ? engine::RectTransform::Of(board->GetGameObject())->Size() : engine::Vector2{};
}

// Boards stand side by side, each the viewport's size; the scroll content is as wide as all of them.
void LevelView::LayoutBoards() {
  const engine::Vector2 size = BoardSize();
  _laidOutBoardSize = size;
  engine::RectTransform* content = _rectPictureScrollContent.Get();
  if (!content || !_rectPictureScroll) return;
  const int n = std::max<int>(1, static_cast<int>(_levelRectPictureWidgetList.size()));
  engine::ScrollRect* scroll = PictureScroll();
  const engine::Vector2 at = scroll ? scroll->NormalizedPosition() : engine::Vector2{};
  content->anchorMin = {0, 0};
  content->anchorMax = {0, 1};
  content->pivot = {0, 0.5f};
  content->sizeDelta = {size.x * static_cast<float>(n), 0};
  content->anchoredPosition.y = 0;
  for (std::size_t i = 0; i < _levelRectPictureWidgetList.size(); ++i) {
    LevelRectPictureWidget* board = _levelRectPictureWidgetList[i].Get();
    if (!board) continue;
    auto* rect = engine::RectTransform::Of(board->GetGameObject());
    rect->anchorMin = {0, 0};
    rect->anchorMax = {0, 1};
    rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = {size.x * (static_cast<float>(i) + 0.5f), 0};
    board->Resize(size);
  }
  if (scroll) scroll->SetNormalizedPosition(at);
}

void LevelView::InitPictureScale() {
  if (LevelRectPictureWidget* board = Board()) board->Resize(BoardSize());
}

// Clears the last level's boards and sets up this one's; each board is built once its picture's
// sprites have decoded on workers.
void LevelView::SetLevelRectPictureWidget() {
  const uint64_t load = ++_pictureLoad;
  LevelManager& manager = LevelManager::Instance();
  LevelRectPictureWidget* first = _rectPictureWidget ? _rectPictureWidget.Get() : Board();
  _levelRectPictureWidgetList.clear();
  if (!first) return;
  std::vector<LevelRectPictureWidget*> all;
  if (_rectPictureScrollContent)
    all = _rectPictureScrollContent->GetGameObject()->GetComponentsInChildren<LevelRectPictureWidget>(true);
  if (all.empty()) all.push_back(first);
  for (LevelRectPictureWidget* board : all) {
    board->ResetPictureShow();
    ClearLoadingLabels(board);
  }
  UIPool::DespawnLevelPool();
  auto* stage = dynamic_cast<HardLevelGamePlay*>(manager.GamePlay.get());
  int current = 0;
  if (stage && stage->HardLevelLength() > 0) {
    for (LevelRectPictureWidget* board : all) board->GetGameObject()->SetActive(false);
    const int n = stage->HardLevelLength();
    current = std::clamp(stage->CurHardLevelIndex, 0, n - 1);
    for (int i = 0; i < n; ++i) {
      LevelRectPictureWidget* board = nullptr;
      if (i < static_cast<int>(all.size())) {
        board = all[static_cast<std::size_t>(i)];
      } else {
        // Copies stay under the scroll content for later stages.
        engine::GameObject* copy = engine::Instantiate(first->GetGameObject(), _rectPictureScrollContent->GetGameObject());
        copy->SetName(first->GetGameObject()->Name() + std::to_string(i + 1));
        board = copy->GetComponent<LevelRectPictureWidget>();
      }
      board->GetGameObject()->SetActive(true);
      _levelRectPictureWidgetList.emplace_back(board);
    }
  } else {
    // Boards made for an earlier stage stay hidden.
    for (LevelRectPictureWidget* board : all)
      if (board != first) board->GetGameObject()->SetActive(false);
    _levelRectPictureWidgetList.emplace_back(first);
  }
  _curLevelRectPictureWidget = _levelRectPictureWidgetList[static_cast<std::size_t>(current)];
  _curLevelRectPictureWidget->GetGameObject()->SetActive(true);
  LayoutBoards();
  if (engine::ScrollRect* scroll = PictureScroll()) scroll->SetNormalizedPosition({0, 0});
  for (std::size_t i = 0; i < _levelRectPictureWidgetList.size(); ++i) {
    LevelRectPictureWidget* board = _levelRectPictureWidgetList[i].Get();
    const int index = static_cast<int>(i);
    // Until it is built a board shows empty pictures and the loading label.
    for (PictureBase* picture : {board->_pictureOrigin.Get(), board->_pictureMix.Get()})
      if (picture) picture->InitPicture(&manager, nullptr, nullptr);
    if (board->_btnZoom) board->_btnZoom->GetGameObject()->SetActive(false);
    SetBoardZoom(board, false);
    std::shared_ptr<LevelAsset> asset = manager.PictureAsset(index);
    if (!asset || !asset->IsAssetLoadComplete() || !asset->Bundle()) continue;
    ShowLoadingLabels(board);
    engine::Ref<LevelView> self(this);
    engine::Ref<LevelRectPictureWidget> target(board);
    asset->Bundle()->LoadAllAssetsAsync(typeid(engine::Sprite))->OnCompleted([self, target, index, load](const auto&) {
      if (self && target && self->_pictureLoad == load) self->BuildBoard(target.Get(), index);
    });
  }
  SetPictureWidget(Board());
  if (LevelTouchScale* scale = TouchScale()) scale->Reset();
  LevelTouchScale::IsTouchOp = false;
}

void LevelView::BuildBoard(LevelRectPictureWidget* board, int index) {
  ClearLoadingLabels(board);
  std::shared_ptr<LevelAsset> asset = LevelManager::Instance().PictureAsset(index);
  std::optional<LevelData> data = asset ? asset->GetLevelData() : std::nullopt;
  if (!data || data->DesignSize.x <= 0 || data->DesignSize.y <= 0) return;
  board->Init(this, &LevelManager::Instance(), BoardSize(), index);
  board->InitPictureBase(engine::RectTransform::Of(GetGameObject()));
  if (board != Board()) return;
  // Differences found while the sprites decoded show found at once.
  for (int id : _foundDiffs) board->SetDiffShow(id);
}

// The board being played: its zoom, its zoom button, the spotlights following its pans.
void LevelView::SetPictureWidget(LevelRectPictureWidget* board) {
  if (!board) return;
  for (LevelRectPictureWidget* other : Boards())
    if (other != board) SetBoardZoom(other, false);
  LevelTouchScale* scale = board->TouchScale();
  if (scale) {
    // A copied board's zoom still points at the pictures it was copied from.
    scale->InitTouchScale(this);
    scale->SetEnabled(_zoomEnabled);
    // A pan while a hint shows keeps its circle on the difference.
    engine::Ref<LevelView> self(this);
    scale->onPictureMoved = [self] {
      if (!self) return;
      for (CircleShaderController* mask : {self->TopTipMask(), self->BottomTipMask()})
        if (mask && mask->IsEnableTipShader()) mask->UpdateTipShow(false, false);
    };
  }
  engine::Ref<LevelView> self(this);
  board->AddZoomClickListener([self] {
    if (LevelTouchScale* zoom = self ? self->TouchScale() : nullptr) zoom->ResetShowTip(nullptr);
  });
}

// The viewport follows the screen's shape (a resized window, a rotated device).
void LevelView::FollowBoardSize() {
  const engine::Vector2 size = BoardSize();
  if (size.x == _laidOutBoardSize.x && size.y == _laidOutBoardSize.y) return;
  LayoutBoards();
}

void LevelView::HideBoards() {
  for (LevelRectPictureWidget* board : Boards()) board->GetGameObject()->SetActive(false);
  if (engine::ScrollRect* scroll = PictureScroll()) scroll->SetNormalizedPosition({0, 0});
  _levelRectPictureWidgetList.clear();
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
