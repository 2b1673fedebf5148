/*
 * Keeps a coin label in step with the balance in two ways. A ChangeItemEvent writes the new number
 * at once, while an EventCoinFly starts a tween from the number on screen to the current balance.
 * The second only has something to count if the first listener was removed before the coins were
 * granted; otherwise the label already shows the target. Start subscribes to both events and
 * OnDestroy ends both subscriptions.
 */
#include "game/progression/widgets/ItemLabelView.h"

#include <charconv>
#include <optional>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/foundation/EventMgr.h"

namespace game {

namespace {
// Accepts only text that is an int from start to end: "120" gives 120, while "1,200", "12a", an
// empty text or a number too large for int gives no value.
std::optional<int> ReadWholeNumber(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}
}  // namespace

void ItemLabelView::Describe(engine::ComponentSchema& schema) {
  // "Gold" is the one name mapped here; another item type needs its own entry to be chosen by
  // name.
  schema.Enum("_itemType", &ItemLabelView::_itemType, {{"Gold", UserItemType::Gold}})
      .Field("_imgItemIcon", &ItemLabelView::_imgItemIcon)
      .Field("_txtItemNum", &ItemLabelView::_txtItemNum)
      .Field("_btnAddItem", &ItemLabelView::_btnAddItem);
}
SPOTDIFF_COMPONENT(ItemLabelView, "ItemLabelView");

void ItemLabelView::Start() {
  auto& bus = EventMgr::Instance();
  EventDelegate<ChangeItemEvent> onChange(this, &ItemLabelView::OnItemNumChangeEvent);
  EventDelegate<EventCoinFly> onFly(this, &ItemLabelView::OnCoinFlyEvent);
  // Removing before adding keeps one subscription even if the listener is already on the bus. The
  // delegates are matched by object and method, which is why a newly built one can be used for
  // removal.
  bus.RemoveListener(onChange);
  bus.AddListener(onChange);
  bus.RemoveListener(onFly);
  bus.AddListener(onFly);
}

void ItemLabelView::OnDestroy() {
  // Stops the count first, so that no tween step writes to the label during teardown.
  _countUp.Kill();
  auto& bus = EventMgr::Instance();
  bus.RemoveListener(EventDelegate<ChangeItemEvent>(this, &ItemLabelView::OnItemNumChangeEvent));
  bus.RemoveListener(EventDelegate<EventCoinFly>(this, &ItemLabelView::OnCoinFlyEvent));
}

void ItemLabelView::OnItemNumChangeEvent(const ChangeItemEvent& e) {
  if (e.ChangeItemType != _itemType || !_txtItemNum) return;
  _txtItemNum->text = std::to_string(e.CurrentNumber);
}

void ItemLabelView::RefreshItem() {
  if (_itemType == UserItemType::Gold && _txtItemNum) _txtItemNum->text = std::to_string(UserInfoManager::Instance().Gold());
}

void ItemLabelView::OnCoinFlyEvent(const EventCoinFly& e) { UpdateToCurrentNum(e.duration, e.delay); }

void ItemLabelView::UpdateToCurrentNum(float duration, float delay) {
  if (!_txtItemNum) return;
  // The target is read when the count is set up, not after the delay, so the coins must be granted
  // before this call.
  const int target = UserInfoManager::Instance().Gold();
  const std::optional<int> shown = ReadWholeNumber(_txtItemNum->text);
  if (!shown) return;
  // A count still running stops where it is, and the new one goes on from the number on screen.
  // With 120 shown and a balance of 170, the label runs from 120 to 170.
  _countUp.Kill();
  // The setter keeps its own checked Ref to the text instead of reaching through this component.
  engine::Ref<engine::Text> text = _txtItemNum;
  int current = *shown;
  _countUp = engine::Tweens::To<int>([current] { return current; },
                                     [text](int value) {
                                       if (text) text->text = std::to_string(value);
                                     },
                                     target, duration)
                 .SetDelay(delay)
                 .SetLink(GetGameObject());
}

void ItemLabelView::RemoveCoinChangeEventListener() {
  EventMgr::Instance().RemoveListener(EventDelegate<ChangeItemEvent>(this, &ItemLabelView::OnItemNumChangeEvent));
}

engine::RectTransform* ItemLabelView::GetTargetTrans() {
  return _imgItemIcon ? engine::RectTransform::Of(_imgItemIcon->GetGameObject()) : nullptr;
}

void ItemLabelView::SetBtnClickAction(std::function<void()> clickAction) {
  if (!_btnAddItem || !clickAction) return;
  // Listeners add up: a second call adds its action and does not replace the first.
  _btnAddItem->onClick.AddListener([clickAction = std::move(clickAction)] { clickAction(); });
}

void ItemLabelView::SetBtnActive(bool active) {
  if (_btnAddItem) _btnAddItem->GetGameObject()->SetActive(active);
}

void ItemLabelView::SetBtnClickEnable(bool enable) {
  if (_btnAddItem) _btnAddItem->SetInteractable(enable);
}

}  // namespace game
