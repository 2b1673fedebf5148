/*
 * Flies a row of reward pieces from one world position to another. The static entry takes an item
 * from the common pool, resets it, starts the flights and books its return to the pool, then hands
 * the arrival times to the caller. Pieces are moved away and hidden by a flight, so the places
 * recorded at Awake are what makes an item usable again. Reset must therefore run before each
 * Show.
 */
#include "game/play/RewardFlyItem.h"

#include "engine/pool/SpawnPool.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/foundation/SoundDefine.h"
#include "game/foundation/SoundMgr.h"
#include "game/foundation/VibrationController.h"
#include "game/play/UIPool.h"

namespace game {

void RewardFlyItem::DescribeTimes(engine::ComponentSchema& schema) {
  schema.Field("fadeTime", &RewardFlyItem::fadeTime)
      .Field("flyTime", &RewardFlyItem::flyTime)
      .Field("spanTime", &RewardFlyItem::spanTime);
}

void RewardFlyItem::Awake() {
  _initPos.clear();
  // A missing piece still gets an entry, so that index i means the same piece in both lists.
  for (const auto& piece : Pieces())
    _initPos.push_back(piece ? engine::RectTransform::Of(piece->GetGameObject())->anchoredPosition : engine::Vector2{});
}

void RewardFlyItem::Reset() {
  // Flights still running from an earlier use would go on moving the pieces after they are put
  // back.
  for (engine::Sequence& flight : _flights) flight.Kill();
  _flights.clear();
  auto& pieces = Pieces();
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    engine::Image* piece = pieces[i].Get();
    if (!piece) continue;
    engine::RectTransform* rect = engine::RectTransform::Of(piece->GetGameObject());
    // Scale 0 hides the piece until its flight grows it to 1.
    rect->localScale = {0, 0, 1};
    if (i < _initPos.size()) rect->anchoredPosition = _initPos[i];
    // The piece was switched off on its last arrival.
    piece->GetGameObject()->SetActive(true);
  }
}

// With the default timings and 5 pieces this gives 0.8 and 0.8 + 0.1 * 4 = 1.2. It counts `num` as
// asked, even if the item holds fewer pieces.
RewardArrivals RewardFlyItem::ArrivalsOf(int num) const {
  return {fadeTime + flyTime, flyTime + fadeTime + spanTime * static_cast<float>(num - 1)};
}

RewardArrivals RewardFlyItem::Show(int num, engine::Vector3 start, engine::Vector3 end) {
  engine::RectTransform::Of(GetGameObject())->SetPosition(start);
  auto& pieces = Pieces();
  // An item can't show more pieces than its layout has; a larger `num` is cut to that.
  const int count = std::min(num, static_cast<int>(pieces.size()));
  for (int i = 0; i < count; ++i) {
    engine::Image* piece = pieces[static_cast<std::size_t>(i)].Get();
    if (!piece) continue;
    engine::RectTransform* rect = engine::RectTransform::Of(piece->GetGameObject());
    engine::Color clear = piece->color;
    // Only the alpha is cleared, so the piece keeps its tint.
    clear.a = 0;
    piece->color = clear;
    engine::Ref<engine::Image> target(piece);
    engine::Sequence flight = engine::Sequence::Create();
    // Join runs the growth together with the fade-in; the drop and the flight follow in turn. The
    // drop is in anchored units from the recorded place, the flight in world space, so the item's
    // own scale doesn't shift the target.
    flight.Append(engine::Tweens::Alpha(piece, 1, fadeTime * 0.5f))
        .Join(engine::Tweens::Scale(rect, 1.0f, fadeTime * 0.5f))
        .Append(engine::Tweens::AnchorPosY(rect, rect->anchoredPosition.y - 100, fadeTime))
        .Append(engine::Tweens::Position(rect, end, flyTime).SetEase(engine::Ease::InQuart))
        .SetDelay(spanTime * static_cast<float>(i))
        .SetLink(piece->GetGameObject())
        .OnComplete([target, end] {
          // The burst, haptic and sound don't depend on the piece; the weak handle is tested just
          // for switching it off.
          UIPool::SpawnFxExplosion02(end, 1.0f);
          VibrationController::Instance().Vibration_LightImpact();
          if (SoundMgr* sound = SoundMgr::Instance()) sound->PlaySound(SoundDefine::SOUND_COIN_COLLECT);
          if (engine::Image* image = target.Get()) image->GetGameObject()->SetActive(false);
        });
    _flights.push_back(flight);
  }
  return ArrivalsOf(num);
}

RewardArrivals RewardFlyItem::Spawn(const std::string& itemName, int num, engine::Vector3 start, engine::Vector3 end,
                                    float scale, engine::GameObject* parent) {
  UIPool* pools = UIPool::Instance();
  engine::SpawnPool* pool = pools ? pools->commonPool.Get() : nullptr;
  engine::GameObject* object = pool ? pool->Spawn(itemName, parent) : nullptr;
  RewardFlyItem* item = object ? object->GetComponentInChildren<RewardFlyItem>(true) : nullptr;
  // Without a pool, object or component both times are 0, so a caller waiting on them goes on at
  // once.
  if (!item) return {};
  // The component may sit on a child, so scaling and despawning work on the spawned object itself.
  engine::RectTransform::Of(object)->localScale = {scale, scale, 1};
  item->Reset();
  const RewardArrivals times = item->Show(num, start, end);
  pool->Despawn(object, times.last, nullptr);
  return times;
}

}  // namespace game
