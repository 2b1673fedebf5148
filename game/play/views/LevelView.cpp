#include "game/play/views/LevelView.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/assets/AssetBundle.h"
#include "engine/media/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/ILConsts.h"
#include "game/foundation/ILTranslate.h"
#include "engine/ui/Text.h"
#include "game/catalogue/ContentLayout.h"
#include "game/catalogue/LevelAsset.h"
#include "game/foundation/ViewMgr.h"
#include "game/foundation/ViewWidgets.h"
#include "game/play/LevelManager.h"
#include "game/progression/UserInfoManager.h"

namespace game {

void LevelView::OnInitView() {
  engine::Ref<LevelView> self(this);
  ViewWidgets::WireClick(this, "SafeArea/TopBar/CloseButton", [self] {
    if (self) self->Back();
  });
}

void LevelView::OnShow(const LevelViewArgs& args) {
  const int level = UserInfoManager::Instance().Level();
  ViewWidgets::SetWordAndNumber(ViewWidgets::FindText(this, "SafeArea/TopBar/Title"),
                                ILTranslate::Translate(ILConsts::Level_Level), level);
  ShowPictures(args.asset);
  InitLevelWidgets();
}

// The original picture above, the changed one (the base with every patch laid over it) below.
void LevelView::ShowPictures(const std::shared_ptr<LevelAsset>& asset) {
  for (const char* path : {"SafeArea/Picture1", "SafeArea/Picture2"}) {
    engine::GameObject* slot = GetGameObject()->Find(path);
    if (!slot) continue;
    for (engine::GameObject* child : slot->Children()) engine::Destroy(child);
    if (auto* image = slot->GetComponent<engine::Image>()) image->overrideSprite = nullptr;
  }
  const uint64_t load = ++_pictureLoad;
  if (!asset || !asset->IsAssetLoadComplete() || !asset->Bundle()) return;
  for (const char* path : {"SafeArea/Picture1", "SafeArea/Picture2"}) {
    engine::GameObject* slot = GetGameObject()->Find(path);
    if (!slot) continue;
    engine::GameObject* label = engine::GameObject::Create("Loading", slot);
    auto* rect = label->GetOrAddComponent<engine::RectTransform>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->sizeDelta = {0, 0};
    auto* text = label->AddComponent<engine::Text>();
    text->text = "Loading";
    text->fontSize = 48;
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->color = engine::Color{0.36f, 0.45f, 0.62f, 1};
    text->raycastTarget = false;
  }
  // Every sprite decodes on a worker; placing them later reads them from the bundle's loaded set.
  engine::Ref<LevelView> self(this);
  asset->Bundle()->LoadAllAssetsAsync(typeid(engine::Sprite))->OnCompleted([self, asset, load](const auto&) {
    if (self && self->_pictureLoad == load) self->PlacePictures(asset);
  });
}

void LevelView::PlacePictures(const std::shared_ptr<LevelAsset>& asset) {
  for (const char* path : {"SafeArea/Picture1", "SafeArea/Picture2"}) {
    if (engine::GameObject* slot = GetGameObject()->Find(path))
      if (engine::GameObject* label = slot->Find("Loading")) engine::Destroy(label);
  }
  const auto& bundle = asset->Bundle();
  if (!bundle || !bundle->IsLoaded()) return;
  auto base = bundle->LoadAsset<engine::Sprite>(content::kBaseSprite);
  std::optional<LevelData> data = asset->GetLevelData();
  if (!base || !data || data->DesignSize.x <= 0 || data->DesignSize.y <= 0) return;
  for (const char* path : {"SafeArea/Picture1", "SafeArea/Picture2"}) {
    engine::GameObject* slot = GetGameObject()->Find(path);
    auto* image = slot ? slot->GetComponent<engine::Image>() : nullptr;
    if (!image) continue;
    image->overrideSprite = base;
    image->color = engine::Color::White();
    image->preserveAspect = true;
    if (std::string_view(path) == "SafeArea/Picture1") continue;
    // Design pixels (y down) to the slot's local units, where the picture is fitted inside the slot.
    const engine::Vector2 slotSize = slot->GetComponent<engine::RectTransform>()->Size();
    const float scale = std::min(slotSize.x / data->DesignSize.x, slotSize.y / data->DesignSize.y);
    for (int n = 1; n <= data->GetDiffCount(); ++n) {
      auto patch = bundle->LoadAsset<engine::Sprite>(content::PatchSpriteName(n));
      if (!patch) continue;
      const engine::Vector2 centre = data->DiffPos[static_cast<std::size_t>(n - 1)];
      engine::GameObject* piece = engine::GameObject::Create(content::PatchSpriteName(n), slot);
      auto* rect = piece->GetOrAddComponent<engine::RectTransform>();
      rect->sizeDelta = {patch->Size().x * scale, patch->Size().y * scale};
      rect->anchoredPosition = {(centre.x - data->DesignSize.x / 2) * scale, (data->DesignSize.y / 2 - centre.y) * scale};
      auto* image = piece->AddComponent<engine::Image>();
      image->sprite = patch;
      image->raycastTarget = false;
    }
  }
  BuildTapAreas(asset);
}

void LevelView::Back() {
  if (const auto& play = LevelManager::Instance().GamePlay) play->OnBackBtnClick();
  CloseSelf();
}

}  // namespace game
