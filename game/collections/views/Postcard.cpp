/*
 * Builds and runs one page of the event strip. Init lays out the grid, asks for the picture and
 * makes the level slots; Show then brings the lock cover, seal, slots and progress text in line
 * with the player's progress and starts the fade update, which Close stops. Lock and win state is
 * not kept here but asked of EventGameData each time, so what is on screen stays as it was until
 * Show or Refresh runs again. Init has to come first, because the other methods work on the event
 * name, index and slot list it fills.
 */
#include "game/collections/views/Postcard.h"

#include <algorithm>
#include <cmath>

#include "engine/device/DeviceInfo.h"
#include "engine/media/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/collections/EventAssetBundleMgr.h"
#include "game/collections/EventGameData.h"
#include "game/collections/PostcardLevelConfig.h"
#include "game/collections/views/EventView.h"
#include "game/collections/views/PostcardLevelItem.h"
#include "game/foundation/CoroutineTools.h"
#include "game/foundation/ExtensionFounction.h"
#include "game/foundation/GameLog.h"

namespace game {

SPOTDIFF_COMPONENT(Postcard, "Postcard");

void Postcard::Describe(engine::ComponentSchema& schema) {
  schema.Field("EventLevelOriginal", &Postcard::EventLevelOriginal)
      .Field("bg", &Postcard::bg)
      .Field("bgFitter", &Postcard::bgFitter)
      .Field("mask", &Postcard::mask)
      .Field("gridLayoutGroup", &Postcard::gridLayoutGroup)
      .Field("card", &Postcard::card)
      .Field("progressText", &Postcard::progressText)
      .Field("canvasGroup", &Postcard::canvasGroup)
      .Field("canvasGroupTransform", &Postcard::canvasGroupTransform)
      .Field("completeSeal", &Postcard::completeSeal)
      .Internal("eventName", &Postcard::eventName)
      .Internal("cardIndex", &Postcard::cardIndex)
      .Internal("cardLevelCount", &Postcard::cardLevelCount)
      .Internal("allPostcardLevelItems", &Postcard::allPostcardLevelItems);
}

// Solves 2 * 14 + size * cell - (size - 1) * 6 = 960 for the cell, so it must change together with
// kGridPadding and kCellOverlap. Four slots a row give 950 / 4 = 237.5, and 28 + 950 - 18 is 960
// again. `size` must not be 0; Init raises it to 1 before calling.
float Postcard::CellSize(int size) {
  return (6.0f * static_cast<float>(size) + 926.0f) / static_cast<float>(size);
}

std::optional<float> Postcard::FadeAlpha(float x, float w) {
  // Beyond the right edge by more than 0.3 the caller leaves the alpha alone. With w = 10 the
  // limit is 5.3.
  if (w * 0.5f + 0.3f < x) return std::nullopt;
  if (x >= 0) return 1.0f;
  // Falls by half for each hundred pixels left of zero: x = -1 gives 0.5, and from x = -2 on the
  // postcard is fully transparent. The max keeps the alpha from going negative.
  return std::max(0.0f, 1.0f - 0.5f * std::fabs(x));
}

void Postcard::Init(const std::string& name, int card_, const PostcardLevelConfig& config,
                    const std::string& pictureName, int& levelCounter) {
  eventName = name;
  cardIndex = card_;
  // The division comes before the cast, so a whole-number width loses its remainder: 1080 pixels
  // give 10, not 10.8. FadeAlpha's right-hand limit is built on this value.
  w = static_cast<float>(engine::DeviceInfo::Instance().ScreenWidth() / 100);

  // The picture's callback may outlive this postcard, so it holds a Ref and checks it instead of
  // using `this`.
  engine::Ref<Postcard> self(this);
  EventAssetBundleMgr::GetRunEventsAsset<engine::Texture>(
      pictureName, [self, pictureName](std::shared_ptr<engine::Texture> texture) {
        // Without it the postcard keeps the layout's picture.
        if (!texture) return;
        std::shared_ptr<engine::Sprite> sprite = ExtensionFounction::Convert2Sprite(texture);
        // Stored before the postcard is checked, so the sprite reaches the shared map even if this
        // page has gone by then.
        NewEvent::EventView::Sprites[pictureName] = sprite;
        Postcard* postcard = self.Get();
        if (!postcard) return;
        if (engine::Image* picture = postcard->bg.Get()) picture->sprite = sprite;
        // The height check keeps the ratio from being divided by zero.
        if (engine::AspectRatioFitter* fitter = postcard->bgFitter.Get(); fitter && texture->Height() > 0)
          fitter->aspectRatio = static_cast<float>(texture->Width()) / static_cast<float>(texture->Height());
      });

  cardLevelCount = static_cast<int>(config.LevelDifficulty.size());
  int size = config.size;
  // A row length below 1 would divide by zero in CellSize, in the row count and in the slots'
  // coordinates.
  if (size < 1) {
    GameLog::LogError("Postcard", "postcard " + std::to_string(cardIndex + 1) + " has row length " +
                                      std::to_string(size) + "; one slot a row is used");
    size = 1;
  }
  const float cell = CellSize(size);
  if (engine::GridLayoutGroup* grid = gridLayoutGroup.Get()) {
    grid->cellSize = {cell, cell};
    grid->spacing = {-kCellOverlap, -kCellOverlap};
    grid->padding = {kGridPadding, kGridPadding, kGridPadding, kGridPadding};
    grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = size;
  }
  // Rounds up so that a part-filled last row counts: 10 levels at 4 a row give 13 / 4 = 3 rows.
  // The frame is then 28 + 3 * 237.5 - 2 * 6 = 728.5 high. With no levels the frame keeps its
  // layout height.
  const int rows = (cardLevelCount + size - 1) / size;
  if (engine::RectTransform* frame = card.Get(); frame && rows > 0)
    frame->sizeDelta.y = 2 * kGridPadding + static_cast<float>(rows) * cell - static_cast<float>(rows - 1) * kCellOverlap;

  engine::GameObject* slotTemplate = EventLevelOriginal.Get();
  engine::GameObject* gridObject = gridLayoutGroup ? gridLayoutGroup->GetGameObject() : nullptr;
  allPostcardLevelItems.clear();
  for (int i = 0; i < cardLevelCount; ++i) {
    engine::GameObject* slot = slotTemplate ? engine::Instantiate(slotTemplate, gridObject) : nullptr;
    PostcardLevelItem* item = slot ? slot->GetComponent<PostcardLevelItem>() : nullptr;
    if (!item) {
      GameLog::LogError("Postcard", "the postcard layout has no level slot template");
      // A missing template fails for every slot alike, so the loop stops after one log line;
      // cardLevelCount still holds the configured number.
      break;
    }
    slot->SetName("Slot" + std::to_string(i));
    slot->SetActive(true);
    // `levelCounter` is passed on by reference and raised by each slot, so postcards must be
    // initialised in order for the numbers to run on from one to the next.
    item->Init(eventName, cardIndex, i, config.LevelDifficulty[static_cast<std::size_t>(i)], cardLevelCount, size,
               levelCounter);
    allPostcardLevelItems.emplace_back(item);
  }
}

void Postcard::Show() {
  const bool locked = ThisPageIsLock();
  if (engine::GameObject* seal = completeSeal.Get()) seal->SetActive(ThisPageIsPass());
  Refresh();
  // A won slot has its cover cleared and its group disabled; the others get their difficulty
  // colour back.
  for (const auto& slot : allPostcardLevelItems)
    if (PostcardLevelItem* item = slot.Get()) item->Unlock(item->IsPass());
  // Reads like "3/12"; a locked postcard hides its total, as in "0/?".
  if (engine::Text* text = progressText.Get())
    text->text = std::to_string(ThisPostcardPassLevelCount()) + "/" + (locked ? std::string("?") : std::to_string(cardLevelCount));
  // The action is identified by this object and method. Close builds the same pair to take it out,
  // so the two must name the same function.
  if (CoroutineTools* tools = CoroutineTools::Instance())
    tools->AddUpdateFunction(CoroutineTools::Action(this, &Postcard::UpdateFunction));
}

void Postcard::Refresh() {
  const bool locked = ThisPageIsLock();
  if (engine::GameObject* cover = mask.Get()) cover->SetActive(locked);
  if (engine::Image* picture = bg.Get()) picture->GetGameObject()->SetActive(!locked);
}

void Postcard::Close() {
  if (CoroutineTools* tools = CoroutineTools::Instance())
    tools->RemoveUpdateFunction(CoroutineTools::Action(this, &Postcard::UpdateFunction));
}

bool Postcard::ThisPageIsLock() const {
  // Locked while the progress is below cardIndex: the first postcard (index 0) is open at progress
  // 0, the second needs 1 and the third 2.
  return cardIndex - 1 >= EventGameData::Instance().GetPostcardCollectionProgres(eventName);
}

bool Postcard::ThisPageIsPass() const {
  // A slot that no longer exists counts as won, and an empty list gives true.
  return std::all_of(allPostcardLevelItems.begin(), allPostcardLevelItems.end(), [](const auto& slot) {
    const PostcardLevelItem* item = slot.Get();
    return !item || item->IsPass();
  });
}

int Postcard::ThisPostcardPassLevelCount() const {
  return EventGameData::Instance().GetPassCount(eventName, cardIndex, cardLevelCount);
}

PostcardLevelItem* Postcard::GetFirstNotPassLevel() const {
  for (const auto& slot : allPostcardLevelItems)
    if (PostcardLevelItem* item = slot.Get(); item && !item->IsPass()) return item;
  return nullptr;
}

void Postcard::OnTurningPage(NewEvent::EventView*) {
  // The selection is shared by the whole event, so turning a page keeps a slot chosen on another
  // postcard. Only when nothing is selected does an open page pick its first slot not yet won.
  if (!NewEvent::EventView::selectLevelItem && !ThisPageIsLock()) RefreshUnlockingItem();
}

void Postcard::RefreshUnlockingItem() {
  if (PostcardLevelItem* first = GetFirstNotPassLevel()) first->SelectLevel();
}

void Postcard::UpdateFunction() {
  engine::RectTransform* reference = canvasGroupTransform.Get();
  if (!reference) return;
  // In hundreds of pixels from the screen's centre, as the fade's numbers are given.
  const float screenWidth = static_cast<float>(engine::DeviceInfo::Instance().ScreenWidth());
  // The 3.2 shift puts a reference point at the screen's centre at x = 3.2. Fading therefore
  // starts once it is 320 pixels left of the centre and ends at 520.
  const float x = (reference->Position().x - screenWidth * 0.5f) / 100.0f + 3.2f;
  if (std::optional<float> alpha = FadeAlpha(x, w))
    ExtensionFounction::SetCanvasGroupAlpha(canvasGroup.Get(), *alpha);
}

}  // namespace game
