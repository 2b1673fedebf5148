#pragma once
// The coin label of every screen that shows the balance. It follows every coin change at once;
// a reward screen detaches it before granting (RemoveCoinChangeEventListener) so that it counts
// up with the coin flight (EventCoinFly) instead of jumping. Coin flights land on its icon.
#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"
#include "game/foundation/GameEvents.h"
#include "game/progression/UserInfoManager.h"

namespace engine {
class Button;
class ComponentSchema;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class ItemLabelView : public engine::Behaviour<ItemLabelView> {
 public:
  static void Describe(engine::ComponentSchema& schema);

  UserItemType _itemType = UserItemType::Gold;
  engine::Ref<engine::Image> _imgItemIcon;
  engine::Ref<engine::Text> _txtItemNum;
  engine::Ref<engine::Button> _btnAddItem;  // optional

  void Start() override;
  void OnDestroy() override;

  virtual void OnItemNumChangeEvent(const ChangeItemEvent& e);
  virtual void RefreshItem();
  void OnCoinFlyEvent(const EventCoinFly& e);
  // Runs the shown number up to the balance over `duration` after `delay` (game seconds); nothing
  // when the label does not show a whole number.
  void UpdateToCurrentNum(float duration, float delay);
  void RemoveCoinChangeEventListener();

  engine::RectTransform* GetTargetTrans();
  void SetBtnClickAction(std::function<void()> clickAction);
  void SetBtnActive(bool active);
  void SetBtnClickEnable(bool enable);

 private:
  engine::Tween _countUp;
};

}  // namespace game
