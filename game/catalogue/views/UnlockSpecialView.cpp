/*
 * Shows the picture of the chest record's current special level and starts that level on request.
 * OnInitView connects three buttons to closing and one to PlayUnlockedLevel. OnShow and
 * PlayUnlockedLevel both read the chest record afresh, so the record has to hold the unlocked
 * level for as long as the view is open.
 */
#include "game/catalogue/views/UnlockSpecialView.h"

#include <exception>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/catalogue/CatalogueHooks.h"
#include "game/catalogue/SpecialLevelManager.h"
#include "game/catalogue/SpecialLocalData.h"
#include "game/foundation/GameLog.h"

namespace game {

void UnlockSpecialView::Describe(engine::ComponentSchema& schema) {
  ViewBase::Describe(schema);
  schema.Field("maskBtn", &UnlockSpecialView::maskBtn)
      .Field("closeBtn", &UnlockSpecialView::closeBtn)
      .Field("skipBtn", &UnlockSpecialView::skipBtn)
      .Field("playBtn", &UnlockSpecialView::playBtn)
      .Field("_specialThumbnail", &UnlockSpecialView::_specialThumbnail);
}

void UnlockSpecialView::OnInitView() {
  engine::Ref<UnlockSpecialView> self(this);
  for (engine::Button* button : {maskBtn.Get(), closeBtn.Get(), skipBtn.Get()}) {
    if (button) button->onClick.AddListener([self] {
      if (self) self->CloseSelf();
    });
  }
  if (engine::Button* play = playBtn.Get()) play->onClick.AddListener([self] {
    if (self) self->PlayUnlockedLevel();
  });
}

void UnlockSpecialView::OnShow() {
  engine::Image* image = _specialThumbnail.Get();
  if (!image) return;
  image->GetGameObject()->SetActive(true);
  // Cleared first because the exits below, for no level, no asset or no file, would otherwise
  // leave the previous picture on screen.
  image->sprite.reset();
  try {
    ISpecialChestRecord& chest = SpecialLocalData::Instance().ChestRecord();
    const std::optional<SpecialPicConfig> pic = chest.CurSpecialLevelData();
    if (!pic) return;
    std::shared_ptr<SpecialLevelAsset> asset =
        SpecialLevelManager::Instance().GetOrCreatSpecialLevelAsset(pic->id, chest.CurSpecialLevelIndex());
    if (!asset) return;
    if (asset->IsABAssetExists()) {
      engine::Ref<engine::Image> shown(image);
      // The lambda shares ownership of the asset, which keeps it alive until the load ends, while
      // the image is only referenced and tested, as it may be gone by then.
      asset->LoadAsset([shown, asset] {
        if (shown) shown->sprite = asset->GetBaseSprite();
      });
      // The action runs only on the loading road; a bundle loaded before shows at once.
      if (asset->IsAssetLoadComplete() && !image->sprite) image->sprite = asset->GetBaseSprite();
    } else if (asset->IsThumbnailAssetExists()) {
      image->sprite = asset->GetThumbnailSprite();
    }
  } catch (const std::exception& e) {
    // A failure costs only the picture: the view stays open and its buttons keep working.
    GameLog::LogError("UnlockSpecialView", std::string("获取缩略图出错 ") + e.what());
  }
}

void UnlockSpecialView::PlayUnlockedLevel() {
  ISpecialChestRecord& chest = SpecialLocalData::Instance().ChestRecord();
  const std::optional<SpecialPicConfig> pic = chest.CurSpecialLevelData();
  if (!pic) return;
  engine::Ref<UnlockSpecialView> self(this);
  // The level starts even if this view has gone by the time the load ends; only the closing
  // depends on the reference. The flag is set before StartLevel, so it already holds when the
  // level begins.
  SpecialLevelManager::Instance().LoadLevel(&*pic, chest.CurSpecialLevelIndex(), [self](std::shared_ptr<LevelAsset> asset) {
    SpecialLevelManager::Instance().IsUnlockView2Level = true;
    CatalogueHooks::StartLevel(std::move(asset), {}, false);
    CatalogueHooks::CloseWinScreen();
    if (self) self->CloseSelf();
  });
}

}  // namespace game
