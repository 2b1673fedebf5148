/*
 * Runs one slot of a postcard's grid, from its look to the start of its level. Init fixes its
 * place, difficulty and any picture bound earlier; a tap only selects it, moving the single
 * selection kept in EventView::selectLevelItem. OpenLevel begins the way into play: it binds a
 * cached picture if the slot has none, then OpenEventLevel goes straight to LoadLevel when the
 * bundle is present, or through the loading screen and a download when it is not. LoadLevel
 * records the asset and the slot in statics before it hands over to LevelManager. A won slot can
 * be neither selected nor opened.
 */
#include "game/collections/views/PostcardLevelItem.h"

#include "engine/core/ResetRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/catalogue/EventCacheLevel.h"
#include "game/catalogue/EventLevelManager.h"
#include "game/catalogue/LevelAsset.h"
#include "game/collections/EventGameData.h"
#include "game/collections/PostcardSkinConfig.h"
#include "game/collections/views/EventView.h"
#include "game/foundation/GameAssetManager.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/GroupFaderExtensions.h"
#include "game/foundation/ILConsts.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/NetworkUtil.h"
#include "game/foundation/ViewMgr.h"
#include "game/play/LevelManager.h"
#include "game/play/views/LevelView.h"
#include "game/progression/views/LoadingView.h"
#include "game/progression/views/MainView.h"
#include "game/progression/views/TipView.h"

namespace game {

SPOTDIFF_COMPONENT(PostcardLevelItem, "PostcardLevelItem");

std::shared_ptr<LevelAsset> PostcardLevelItem::currentEventLevel;

namespace {

// Exists only for the registration its initialiser performs. The static asset pointer would
// otherwise survive a reset and keep the last level's asset alive.
[[maybe_unused]] const bool kReset = engine::ResetRegistry::Register([] { PostcardLevelItem::currentEventLevel = nullptr; });

constexpr const char* kTag = "PostcardLevelItem";

engine::RectTransform* RectOf(const engine::Ref<engine::Image>& image) {
  return image ? engine::RectTransform::Of(image->GetGameObject()) : nullptr;
}

}  // namespace

void PostcardLevelItem::Describe(engine::ComponentSchema& schema) {
  schema.Field("itemCg", &PostcardLevelItem::itemCg)
      .Field("button", &PostcardLevelItem::button)
      .Field("bgImage", &PostcardLevelItem::bgImage)
      .Field("lockImage", &PostcardLevelItem::lockImage)
      .Field("scale", &PostcardLevelItem::scale)
      .Field("expansion", &PostcardLevelItem::expansion)
      .Internal("eventName", &PostcardLevelItem::eventName)
      .Internal("index", &PostcardLevelItem::index)
      .Internal("cardIndex", &PostcardLevelItem::cardIndex)
      .Internal("levelNumber", &PostcardLevelItem::levelNumber)
      .Internal("coordinate", &PostcardLevelItem::coordinate);
}

// `size` must be at least 1, which Postcard::Init ensures. Both digits are worked out from index +
// 1 and joined without a separator: at 4 a row, slot 0 gives "11", slot 3 gives "20" and slot 4
// gives "21". The result is also part of what the picture asset is looked up by, so a new format
// would change those lookups.
std::string PostcardLevelItem::Coordinate(int index, int size) {
  return std::to_string((index + 1) / size + 1) + std::to_string((index + 1) % size);
}

// Gives null when there is no asset manager; the callers then leave the slot's sprites and colours
// as they are.
std::shared_ptr<PostcardSkinConfig> PostcardLevelItem::Skin() {
  GameAssetManager* assets = GameAssetManager::InstanceExists() ? GameAssetManager::Instance() : nullptr;
  return assets ? assets->LoadAsset<PostcardSkinConfig>(PostcardSkinConfig::kAssetKey) : nullptr;
}

void PostcardLevelItem::Init(const std::string& name, int card, int slot, LevelDifficulty levelDifficulty,
                             int levelCount, int size, int& levelCounter) {
  eventName = name;
  cardIndex = card;
  index = slot;
  difficulty = levelDifficulty;
  cardLevelCount = levelCount;
  postcardSize = size;
  // Reads `difficulty`, so it has to follow the assignments above.
  UpdateItemColor();
  // Raised before use: a counter that starts at 0 makes the first slot number 1.
  levelNumber = ++levelCounter;
  coordinate = Coordinate(index, postcardSize);
  // A picture bound on an earlier opening is taken up again here, so the slot keeps the same one.
  // Without a binding both the config and the asset stay unset until OpenLevel chooses a picture.
  levelAssetConfig = EventGameData::Instance().GetBindAssetConfig(eventName, cardIndex, cardLevelCount, index);
  if (levelAssetConfig)
    eventPictureAsset =
        EventLevelManager::Instance().GetOrCreateEventPictureAsset(*levelAssetConfig, cardIndex + 1, coordinate);
  if (engine::Button* tap = button.Get()) {
    // Clearing first keeps a repeated Init, or a listener copied with the template, from selecting
    // twice on one tap.
    tap->onClick.RemoveAllListeners();
    engine::Ref<PostcardLevelItem> self(this);
    tap->onClick.AddListener([self] {
      if (PostcardLevelItem* item = self.Get()) item->SelectLevel();
    });
  }
}

bool PostcardLevelItem::IsPass() const {
  return EventGameData::Instance().GetIsPass(eventName, cardIndex, cardLevelCount, index);
}

// Sets the badge for the difficulty. As it writes overrideSprite, it also replaces the selected
// badge when ReSetColor calls it. LevelDifficulty::None changes nothing.
void PostcardLevelItem::UpdateItemColor() {
  auto skin = Skin();
  engine::Image* badge = lockImage.Get();
  if (!skin || !badge) return;
  switch (difficulty) {
    case LevelDifficulty::Low: badge->overrideSprite = skin->easySprite; break;
    case LevelDifficulty::Middle: badge->overrideSprite = skin->normalSprite; break;
    case LevelDifficulty::High: badge->overrideSprite = skin->hardSprite; break;
    case LevelDifficulty::High_P: badge->overrideSprite = skin->hardPlusSprite; break;
    case LevelDifficulty::High_PP: badge->overrideSprite = skin->hardPlusPlusSprite; break;
    case LevelDifficulty::None: break;
  }
}

void PostcardLevelItem::UpdateItemBgColor() {
  auto skin = Skin();
  engine::Image* cover = bgImage.Get();
  if (!skin || !cover) return;
  switch (difficulty) {
    case LevelDifficulty::Low: cover->color = skin->easyBgColor; break;
    case LevelDifficulty::Middle: cover->color = skin->normalBgColor; break;
    case LevelDifficulty::High: cover->color = skin->hardBgColor; break;
    case LevelDifficulty::High_P: cover->color = skin->hardPlusBgColor; break;
    case LevelDifficulty::High_PP: cover->color = skin->hardPlusPlusBgColor; break;
    case LevelDifficulty::None: break;
  }
}

// `isPass` comes from the caller, which has to pass the slot's real state: true makes the cover
// transparent so the picture shows through, false paints it over again.
void PostcardLevelItem::Unlock(bool isPass) {
  if (isPass) {
    if (engine::Image* cover = bgImage.Get()) cover->color = engine::Color{0, 0, 0, 0};
    GroupFaderExtensions::Disable(itemCg.Get());
    return;
  }
  GroupFaderExtensions::Enable(itemCg.Get());
  UpdateItemBgColor();
}

void PostcardLevelItem::SelectLevel() {
  if (IsPass()) return;
  // The old selection is reset before the new look is applied. When the selected slot is tapped
  // again, previous is this same slot, and the reverse order would wipe the look just set.
  if (PostcardLevelItem* previous = NewEvent::EventView::selectLevelItem.Get()) previous->ReSetColor();
  StartAnim();
  if (auto skin = Skin()) {
    if (engine::Image* badge = lockImage.Get()) badge->overrideSprite = skin->selectSprite;
    if (engine::Image* cover = bgImage.Get()) cover->color = skin->selectBgColor;
  }
  NewEvent::EventView::selectLevelItem = engine::Ref<PostcardLevelItem>(this);
}

void PostcardLevelItem::ReSetColor() {
  // A slot won since it was selected must not be repainted, or its cover colour would hide the
  // picture again.
  if (IsPass()) return;
  StopAnim();
  UpdateItemColor();
  UpdateItemBgColor();
}

void PostcardLevelItem::StartAnim() {
  engine::RectTransform* badge = RectOf(lockImage);
  if (!badge) return;
  // Starts from a known state: a tween still running from an earlier selection would fight the new
  // one over the same scale.
  engine::Tweens::KillTweensOf(badge);
  badge->localScale = {1, 1, 1};
  // 1 -> 0.94, then 1.06 and 0.94 in turn for as long as the slot stays selected.
  engine::Ref<engine::RectTransform> target(badge);
  const engine::Vector3 to = expansion;
  // The first tween runs once, from 1 to `scale`; the endless one starts where it ended, so the
  // yoyo swings between `scale` and `expansion` and does not pass back through a jump to 1. The
  // callback holds a Ref to the badge and its own copy of the target size, as the slot may be gone
  // when it runs.
  engine::Tweens::Scale(badge, scale, kPulseSeconds).OnComplete([target, to] {
    if (engine::RectTransform* rect = target.Get())
      engine::Tweens::Scale(rect, to, kPulseSeconds).SetLoops(-1, engine::LoopType::Yoyo);
  });
}

void PostcardLevelItem::StopAnim() {
  engine::RectTransform* badge = RectOf(lockImage);
  if (!badge) return;
  engine::Tweens::KillTweensOf(badge);
  // Killing a tween can leave the badge at any size between the two ends, so full size is set by
  // hand.
  badge->localScale = {1, 1, 1};
}

bool PostcardLevelItem::IsPulsing() const {
  engine::RectTransform* badge = RectOf(lockImage);
  // Counts whatever tween plays on the badge, the opening shrink as well as the endless pulse.
  return badge && engine::Tweens::PlayingCount(badge) > 0;
}

// Ends with a picture bound and its asset in hand, or returns without opening. The binding is made
// on the first opening only; later ones reuse it, so a slot does not change its picture between
// attempts.
void PostcardLevelItem::OpenLevel() {
  if (IsPass()) return;
  StopAnim();
  if (!levelAssetConfig) {
    std::optional<AssetConfig> picture = EventCacheLevel::Instance().GetAssetConfig(difficulty, std::nullopt);
    // Nothing is bound without a picture: an empty binding would shadow the next one after a restart.
    if (!picture) {
      GameLog::LogError(kTag, "no cached picture of difficulty " + std::string(LevelDifficultyName(difficulty)) +
                                  " for slot " + coordinate + " of postcard " + std::to_string(cardIndex + 1));
      return;
    }
    SetLevelAssetAndPicAsset(*picture);
  }
  // Covers a slot that has a binding but did not get its asset in Init.
  if (!eventPictureAsset)
    eventPictureAsset =
        EventLevelManager::Instance().GetOrCreateEventPictureAsset(*levelAssetConfig, cardIndex + 1, coordinate);
  OpenEventLevel();
}

// Tells beforehand whether OpenLevel would find a picture: one already bound, or one waiting in
// the cache for this difficulty. It only looks and binds nothing. A null pointer means the cache
// has no place for the difficulty.
bool PostcardLevelItem::CanGetPicture() const {
  if (levelAssetConfig) return true;
  std::optional<AssetConfig>* cached = EventCacheLevel::Instance().Slot(difficulty);
  return cached && cached->has_value();
}

void PostcardLevelItem::SetLevelAssetAndPicAsset(const AssetConfig& picture) {
  levelAssetConfig = picture;
  // Saved under the same event, postcard, level count and slot index that Init reads, so these
  // keys must stay alike in both places.
  EventGameData::Instance().SetBindAssetConfig(eventName, cardIndex, cardLevelCount, BindingLevel{index, picture});
  eventPictureAsset = EventLevelManager::Instance().GetOrCreateEventPictureAsset(picture, cardIndex + 1, coordinate);
}

void PostcardLevelItem::OpenEventLevel() {
  std::shared_ptr<LevelAsset> asset = eventPictureAsset;
  if (!asset) return;
  // With the bundle already present there is nothing to wait for, and the loading screen is
  // skipped.
  if (asset->ABStatus() == LevelAsset::AssetStatus::Complete) {
    SPOTDIFF_LOG(kTag, "已经存在");
    LoadLevel();
    return;
  }
  ViewMgr* views = ViewMgr::Instance();
  if (!views) return;
  engine::Ref<PostcardLevelItem> self(this);
  // For an event named "Spring", slot number 12 is called "Event_Spring-12".
  const std::string category = "Event_" + eventName;
  const std::string levelName = category + "-" + std::to_string(levelNumber);
  views->ShowView<LoadingView>(
      [self, asset, category, levelName](LoadingView* loading) {
        if (loading) loading->SetData(category, asset->PictureId(), levelName);
        // Offline the loading screen waits out its own time-out.
        if (!NetworkUtil::IsNetAvaliable()) return;
        if (PostcardLevelItem* item = self.Get()) item->dow = true;
        // The action is kept in the asset itself, so a shared pointer captured in it would make
        // the asset hold itself alive.
        std::weak_ptr<LevelAsset> weak = asset;
        asset->SetABAction([self, weak](bool success) {
          std::shared_ptr<LevelAsset> arrived = weak.lock();
          if (arrived) arrived->abAction = nullptr;
          PostcardLevelItem* item = self.Get();
          // Play needs the download to have succeeded, the asset to be alive with its bundle
          // complete, and the slot to exist still. If one of these fails the player gets the
          // time-out tip instead.
          const bool play = success && arrived && arrived->ABStatus() == LevelAsset::AssetStatus::Complete && item;
          // The level starts before the loading screen goes, so its closing finds the play screen up.
          if (play) {
            SPOTDIFF_LOG(kTag, "下载成功");
            item->LoadLevel();
          }
          ViewMgr::Instance()->TryCloseView<LoadingView>();
          if (!play) TipUtil::ShowTip(ILTranslate::Translate(ILConsts::TipInternetTimeOut));
        });
        // Started only after the action is set, so a download that ends at once still finds it.
        asset->DownloadAB();
        asset->SetDowABFirst();
      },
      [] {
        // A level that never came (a time-out, no network) leaves the player on the event screen
        // rather than on no screen at all (the continue of the end screen opens from none).
        ViewMgr* manager = ViewMgr::Instance();
        if (!manager || manager->IsViewShow<LevelView>() || manager->IsViewShow<NewEvent::EventView>() ||
            manager->IsViewShow<MainView>())
          return;
        manager->ShowView<NewEvent::EventView>();
      },
      LoadingViewArgs{asset->AssetsType()});
}

void PostcardLevelItem::LoadLevel() {
  std::shared_ptr<LevelAsset> asset = eventPictureAsset;
  if (!asset) return;
  // Reached both from a bundle already present and from a finished download, so the result is
  // checked here once for the two ways in.
  asset->LoadAsset();
  // A bundle that does not open has been deleted by the load: the next tap fetches it again.
  if (!asset->IsAssetLoadComplete()) {
    GameLog::LogError(kTag, "the picture " + asset->PictureId() + " of slot " + coordinate + " did not load");
    TipUtil::ShowTip(ILTranslate::Translate(ILConsts::TipInternetTimeOut));
    return;
  }
  // Both statics are set only after the picture has loaded, so a failed load leaves the earlier
  // values, and before LoadLevel, so code run by it already finds the new level and slot.
  currentEventLevel = asset;
  NewEvent::EventView::loadEventLevel = engine::Ref<PostcardLevelItem>(this);
  LevelManager::Instance().LoadLevel(
      asset,
      [] {
        // The screens behind are closed from LevelManager's callback rather than here, which keeps
        // them up until it runs.
        ViewMgr* views = ViewMgr::Instance();
        views->TryCloseView<MainView>();
        views->TryCloseView<NewEvent::EventView>();
      },
      false);
}

}  // namespace game
