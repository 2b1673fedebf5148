#pragma once
// The postcard event screen: the event's title and time left, its three postcards side by side
// in a paged strip with page dots, and the buttons to play the selected slot, jump to the
// current postcard, go to the next one, open the award showcase and the event's help. Coming
// back from a level that completed a postcard it plays that postcard's award: the award screen,
// the card flying into the trophy button, the move to the next postcard, and the all-postcards
// award after the third. Its set-up runs once per process (the screen is kept).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/TimerOwner.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventInterfaces.h"
#include "game/collections/EventLevelDifficulty.h"
#include "game/collections/PostcardEvent.h"
#include "game/foundation/LinkedAction.h"
#include "game/foundation/ViewBase.h"

namespace engine {
class AssetBundle;
class Button;
class CanvasGroup;
class ComponentSchema;
class GameObject;
class HorizontalLayoutGroup;
class Image;
class RectTransform;
class ScrollRect;
class Sprite;
class Text;
}  // namespace engine

namespace game {

class AwardPostcard;
class EventResource;
class Postcard;
class PostcardLevelItem;

namespace NewEvent {

class EventView;

// The strip's pager: a fast drag turns one page, a slow one snaps to the nearest; the buttons
// turn pages through SetPageAnim.
class MoveScrollRectScript : public engine::Behaviour<MoveScrollRectScript>,
                             public engine::IBeginDragHandler,
                             public engine::IDragHandler,
                             public engine::IEndDragHandler {
 public:
  static constexpr float kPageSeconds = 0.345f;

  static void Describe(engine::ComponentSchema& schema);

  engine::Ref<engine::ScrollRect> scrollRect;
  std::vector<engine::Ref<engine::Image>> images;  // the page dots
  std::vector<engine::Ref<Postcard>> allPostcards;
  engine::Tween tweener;
  float startPos = 0;
  float endPos = 0;
  float V = 0;  // drag speed, pixels a second
  float minV = 150;
  int page = 0;
  int count = 3;
  int lastPage = -1;

  void OnBeginDrag(engine::PointerEventData& data) override;
  void OnDrag(engine::PointerEventData& data) override;
  void OnEndDrag(engine::PointerEventData& data) override;

  // `target` -1 is the page after the current one; `done` runs when the strip has arrived.
  void SetPageAnim(int target, bool refresh, std::function<void()> done = {});
  void SetImageShow(int index, bool refresh);
  // Where a drag that ended at normalized position `end` lands; none when it leaves the pages
  // (the strip springs back by itself and only the dots follow).
  std::optional<int> PageAfterDrag(float end) const;

 private:
  void TweenTo(int target, std::function<void()> done);
};

class EventView : public engine::Behaviour<EventView, ViewBase> {
 public:
  static constexpr int PostcardSize = 960;
  static constexpr int PostcardShowWidth = 30;
  static constexpr float kEffectSeconds = 1.0f;
  static constexpr float kUnblockSeconds = 0.1f;
  static constexpr float kAfterFlightSeconds = 0.5f;
  static constexpr float kFxSeconds = 1.0f;
  static constexpr int kFlightPoints = 10;

  static void Describe(engine::ComponentSchema& schema);
  void Back() override { OnClosButton(); }

  engine::Ref<engine::GameObject> postcardOriginal;
  engine::Ref<engine::RectTransform> postcardOriginalFather;
  engine::Ref<engine::Button> closeButton;
  engine::Ref<engine::Button> trophyBtn;
  engine::Ref<engine::Button> tipBtn;
  engine::Ref<engine::Button> playButton;
  engine::Ref<engine::Button> activeButton;
  engine::Ref<engine::Button> nextButton;
  engine::Ref<engine::Button> completeButton;
  engine::Ref<engine::Text> timeText;
  engine::Ref<engine::Text> eventNameText;
  engine::Ref<engine::RectTransform> mask;
  engine::Ref<engine::HorizontalLayoutGroup> horizontalLayout;
  engine::Ref<MoveScrollRectScript> moveScrollRectScript;
  engine::Ref<engine::Image> bgMaterial;  // its material carries "_MainColor" and "_SecondColor"
  engine::Ref<AwardPostcard> awardPostcard;
  engine::Ref<engine::RectTransform> postcardFlyCenterPos;
  engine::Ref<engine::GameObject> completePostcardParticle;
  engine::Ref<engine::CanvasGroup> controlViewClick;

  // The running event, the slot being played, the selected slot, the screen, the postcard pictures.
  static std::optional<game::PostcardEvent> postcardEvent;
  static engine::Ref<PostcardLevelItem> loadEventLevel;
  static engine::Ref<PostcardLevelItem> selectLevelItem;
  static engine::Ref<EventView> instance;
  static std::map<std::string, std::shared_ptr<engine::Sprite>> Sprites;

  static EventView* Instance() { return instance.Get(); }
  Postcard* CurrentPage() const;
  const std::vector<engine::Ref<Postcard>>& AllPostcards() const { return allPostcards; }
  const LinkedAction& Queue() const { return _queueActions; }

  // The pager turned to `page` (from 1).
  void OnTurningPage(int page);
  void RefreshButton();
  void DisableAllButton(bool disable);
  void DequeueAction();
  void CollectDequeue();
  void IsShowAllAwardView();
  void DequeuePostcardLevelItem();
  void ShowCollectPostcardAnim();
  void OnButtonCilk();
  void OnActiveBtnClick();
  void OnClosButton();
  void ThisUpdate();

  // The remote picture bands, else the built-in ones.
  static EventLevelDifficulty GetLevelDifficulty();
  // "2d 6h " for 2 days 5 h 30 min, "1h " for 45 min, "3d 0h " for 3 days and 10 s.
  static std::string CountdownText(std::int64_t secondsLeft);
  // The strip's spacing and margins for a screen `viewWidth` wide.
  static float StripSpacing(float viewWidth);
  static int StripMargin(float viewWidth);

 protected:
  void OnInitView() override;
  void OnShow() override;
  void OnClose() override;

 private:
  void SetUp();
  void ShowEvent();
  void UnblockOnceOpen();
  void After(float seconds, std::function<void()> action);
  std::function<void()> Step(void (EventView::*step)());
  void ApplyColours(const std::string& text);

  std::shared_ptr<EventResource> eventResource;
  std::shared_ptr<engine::AssetBundle> assetBundle;
  std::vector<engine::Ref<Postcard>> allPostcards;
  engine::Ref<Postcard> currentPage;
  LinkedAction _queueActions{"EventView"};
  std::optional<engine::Vector3> _awardCardStart;
  engine::TimerOwner _timers;  // the award sequence's pauses
};

}  // namespace NewEvent
}  // namespace game
