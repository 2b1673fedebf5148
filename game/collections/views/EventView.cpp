/*
 * Shows the running event's three postcards on a horizontal strip and plays the awards for
 * completed ones. SetUp reads the event's bundle, initialises the level library and creates the
 * cards. The pager, MoveScrollRectScript, snaps the strip to a page and reports the turn through
 * EventView::Instance(), which sets the current page and its buttons. Each showing queues the
 * award steps and, last, a step that gives input back. An award step has to end in DequeueAction
 * on every path, or the later steps never run and the buttons stay off.
 */
#include "game/collections/views/EventView.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "engine/ui/layout/LayoutValue.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/catalogue/RemoteConfigManager.h"
#include "game/collections/EventAssetBundleMgr.h"
#include "game/collections/EventGameData.h"
#include "game/collections/EventLevelLibrary.h"
#include "game/collections/EventResource.h"
#include "game/collections/PostcardLevelConfig.h"
#include "game/collections/views/AwardPostcard.h"
#include "game/collections/views/DisplayCaseView.h"
#include "game/collections/views/EventAllAwardView.h"
#include "game/collections/views/EventAwardView.h"
#include "game/collections/views/EventTipView.h"
#include "game/collections/views/Postcard.h"
#include "game/collections/views/PostcardLevelItem.h"
#include "game/foundation/CoroutineTools.h"
#include "game/foundation/CurveManager.h"
#include "game/foundation/CurveUtil.h"
#include "game/foundation/DateTime.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/GroupFaderExtensions.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/SerializeTools.h"
#include "game/foundation/ViewMgr.h"
#include "game/foundation/ViewWidgets.h"
#include "game/play/UIPool.h"
#include "game/play/views/LevelView.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/MainView.h"

namespace game::NewEvent {

SPOTDIFF_COMPONENT(MoveScrollRectScript, "MoveScrollRectScript");

std::optional<game::PostcardEvent> EventView::postcardEvent;
engine::Ref<PostcardLevelItem> EventView::loadEventLevel;
engine::Ref<PostcardLevelItem> EventView::selectLevelItem;
engine::Ref<EventView> EventView::instance;
std::map<std::string, std::shared_ptr<engine::Sprite>> EventView::Sprites;

namespace {

constexpr const char* kTag = "EventView";

// These statics outlive any one screen, so the registered function empties them all together; a
// new static field needs its line here too.
[[maybe_unused]] const bool kReset = engine::ResetRegistry::Register([] {
  EventView::postcardEvent.reset();
  EventView::loadEventLevel = {};
  EventView::selectLevelItem = {};
  EventView::instance = {};
  EventView::Sprites.clear();
});

void SetShown(engine::Component* component, bool shown) { ViewWidgets::SetShown(component, shown); }

engine::RectTransform* RectOf(engine::Component* component) {
  return component ? engine::RectTransform::Of(component->GetGameObject()) : nullptr;
}

// Returns null when there is no curve manager, and the caller then uses its own fallback numbers.
const CurveManager* Curves() { return CurveManager::InstanceExists() ? CurveManager::Instance() : nullptr; }

}  // namespace

// --- The pager -----------------------------------------------------------------------------

void MoveScrollRectScript::Describe(engine::ComponentSchema& schema) {
  schema.Field("scrollRect", &MoveScrollRectScript::scrollRect)
      .Field("images", &MoveScrollRectScript::images)
      .Field("minV", &MoveScrollRectScript::minV)
      .Internal("page", &MoveScrollRectScript::page)
      .Internal("lastPage", &MoveScrollRectScript::lastPage);
}

// The start position later tells PageAfterDrag the direction of the drag. The tween is killed
// because it would keep writing the strip's position against the finger.
void MoveScrollRectScript::OnBeginDrag(engine::PointerEventData&) {
  if (scrollRect) startPos = scrollRect->HorizontalNormalizedPosition();
  tweener.Kill();
}

void MoveScrollRectScript::OnDrag(engine::PointerEventData& data) {
  const float dt = engine::Engine::Current().Time().deltaTime;
  // Speed without direction: 12 units in a frame of 0.02 s give 600. A frame with no elapsed time
  // would divide by zero, so the previous speed stays.
  if (dt > 0) V = std::fabs(data.delta.x / dt);
}

// A fast drag moves one page in its direction, limited to the first and last page, wherever it
// ended. A slow one goes to the nearest page: with three pages an end at 0.3 gives p = 0.6 and
// page 1, while 0.25 gives exactly 0.5 and stays on page 0. A slow end outside the strip, such as
// 1.1 with p = 2.2, gives no page at all.
std::optional<int> MoveScrollRectScript::PageAfterDrag(float end) const {
  if (end <= startPos && V > minV) return std::max(0, page - 1);
  if (end > startPos && V > minV) return std::min(count - 1, page + 1);
  const float p = end * static_cast<float>(count - 1);
  if (p > static_cast<float>(count - 1) || p < 0) return std::nullopt;
  const int whole = static_cast<int>(p);
  return whole + (p - static_cast<float>(whole) > 0.5f ? 1 : 0);
}

void MoveScrollRectScript::OnEndDrag(engine::PointerEventData&) {
  if (!scrollRect) return;
  endPos = scrollRect->HorizontalNormalizedPosition();
  std::optional<int> target = PageAfterDrag(endPos);
  if (!target) {
    // Past either end the strip springs back by itself; only the dots follow.
    page = endPos < 0 ? 0 : count - 1;
    SetImageShow(page, false);
    return;
  }
  page = *target;
  SetImageShow(page, false);
  TweenTo(page, {});
}

// A target of -1 means the page after the current one. The clamp makes that the same page when
// already on the last, and the done callback is still handed on, so a queue waiting for it
// continues.
void MoveScrollRectScript::SetPageAnim(int target, bool refresh, std::function<void()> done) {
  if (target == -1) target = page + 1;
  page = std::clamp(target, 0, count - 1);
  SetImageShow(page, refresh);
  TweenTo(page, std::move(done));
}

// Slides the strip to a page and calls done at the end. Without a strip, done runs at once,
// because the award queue relies on it to move on.
void MoveScrollRectScript::TweenTo(int target, std::function<void()> done) {
  tweener.Kill();
  engine::ScrollRect* strip = scrollRect.Get();
  if (!strip) {
    if (done) done();
    return;
  }
  // Leftover scroll movement from the drag would work against the tween.
  strip->StopMovement();
  engine::Ref<engine::ScrollRect> ref(strip);
  // Pages are spread evenly over the range 0 to 1: of three pages, page 1 lies at 1 / 2 = 0.5. A
  // single page would divide by zero, so it uses 0.
  const float to = count > 1 ? static_cast<float>(target) / static_cast<float>(count - 1) : 0;
  tweener = engine::Tweens::To<float>([ref] { return ref ? ref->HorizontalNormalizedPosition() : 0.0f; },
                                      [ref](float value) {
                                        if (engine::ScrollRect* s = ref.Get()) s->SetHorizontalNormalizedPosition(value);
                                      },
                                      to, kPageSeconds)
                .SetLink(GetGameObject())
                .OnComplete([done = std::move(done)] {
                  if (done) done();
                });
}

// Makes a page the shown one: tells its postcard, lights its dot and informs the screen. A
// repeated call for the same page returns at once, so refresh has an effect only when the page
// really changes.
void MoveScrollRectScript::SetImageShow(int index, bool refresh) {
  if (index < 0 || index == lastPage) return;
  try {
    lastPage = index;
    if (index < static_cast<int>(allPostcards.size())) {
      if (Postcard* postcard = allPostcards[static_cast<std::size_t>(index)].Get()) {
        if (refresh) postcard->Refresh();
        postcard->OnTurningPage(EventView::Instance());
      }
    }
    for (std::size_t i = 0; i < images.size(); ++i)
      if (engine::Image* dot = images[i].Get()) dot->color = {1, 1, 1, static_cast<int>(i) == index ? 1.0f : 0.3f};
    // Pages count from 0 in the pager and from 1 in the screen's OnTurningPage.
    if (EventView* view = EventView::Instance()) view->OnTurningPage(index + 1);
  } catch (const std::exception& e) {
    GameLog::LogError("MoveScrollRectScript", std::string("SetImageShow: ") + e.what());
    mavo::sdk::framework::LegacySDKProxy::LogException(e);
  }
}

// --- The screen ----------------------------------------------------------------------------

void EventView::Describe(engine::ComponentSchema& schema) {
  ViewBase::Describe(schema);
  schema.Field("postcardOriginal", &EventView::postcardOriginal)
      .Field("postcardOriginalFather", &EventView::postcardOriginalFather)
      .Field("closeButton", &EventView::closeButton)
      .Field("trophyBtn", &EventView::trophyBtn)
      .Field("tipBtn", &EventView::tipBtn)
      .Field("playButton", &EventView::playButton)
      .Field("activeButton", &EventView::activeButton)
      .Field("nextButton", &EventView::nextButton)
      .Field("completeButton", &EventView::completeButton)
      .Field("timeText", &EventView::timeText)
      .Field("eventNameText", &EventView::eventNameText)
      .Field("mask", &EventView::mask)
      .Field("horizontalLayout", &EventView::horizontalLayout)
      .Field("moveScrollRectScript", &EventView::moveScrollRectScript)
      .Field("bgMaterial", &EventView::bgMaterial)
      .Field("awardPostcard", &EventView::awardPostcard)
      .Field("postcardFlyCenterPos", &EventView::postcardFlyCenterPos)
      .Field("completePostcardParticle", &EventView::completePostcardParticle)
      .Field("controlViewClick", &EventView::controlViewClick)
      .Internal("allPostcards", &EventView::allPostcards)
      .Internal("currentPage", &EventView::currentPage);
}

Postcard* EventView::CurrentPage() const { return currentPage.Get(); }

// The gap between cards is the side margin less PostcardShowWidth, so that much of the
// neighbouring card stays visible. Supposing a view 1000 wide, a card of 800 and a show width of
// 40, the margin is 100, the gap 60, and 40 of the neighbour show at the edge.
float EventView::StripSpacing(float viewWidth) { return (viewWidth - PostcardSize) * 0.5f - PostcardShowWidth; }

int EventView::StripMargin(float viewWidth) { return static_cast<int>((viewWidth - PostcardSize) / 2); }

// Hours are rounded up when whole minutes remain: 93784 seconds are 1 day, 2 hours and 3 minutes,
// shown as "1d 3h ". Seconds below a minute are dropped, the day part is left out at zero, and a
// time already past reads "0h ".
std::string EventView::CountdownText(std::int64_t secondsLeft) {
  const std::int64_t r = std::max<std::int64_t>(0, secondsLeft);
  const std::int64_t days = r / 86400;
  const std::int64_t hours = r % 86400 / 3600;
  const std::int64_t minutes = r % 3600 / 60;
  std::string text;
  if (days > 0) text = std::to_string(days) + "d ";
  return text + std::to_string(hours + (minutes != 0 ? 1 : 0)) + "h ";
}

// The difficulty comes from the remote configuration. An empty or unreadable value falls back to
// the built-in default, so a bad configuration does not stop the screen from opening.
EventLevelDifficulty EventView::GetLevelDifficulty() {
  const std::string text = RemoteConfigManager::Instance().EventLevelDifficulty();
  if (text.empty()) return EventLevelDifficulty::DefData();
  try {
    return SerializeTools::StringToObj<EventLevelDifficulty>(text);
  } catch (const std::exception& e) {
    FirebaseExtension::LogException(e);
    return EventLevelDifficulty::DefData();
  }
}

// Wraps a method for the queue. The wrapper holds a reference, not the bare pointer, so a step
// that runs after the screen is gone does nothing.
std::function<void()> EventView::Step(void (EventView::*step)()) {
  engine::Ref<EventView> self(this);
  return [self, step] {
    if (EventView* view = self.Get()) (view->*step)();
  };
}

void EventView::After(float seconds, std::function<void()> action) { _timers.After(seconds, std::move(action)); }

void EventView::OnInitView() {
  // Set before SetUp, because the pager's first page call there reaches the screen through
  // EventView::Instance().
  instance = engine::Ref<EventView>(this);
  // The postcard's state shows one of these; none without postcards.
  for (engine::Button* button : {activeButton.Get(), nextButton.Get(), completeButton.Get()}) SetShown(button, false);
  ViewWidgets::Bind(closeButton.Get(), this, &EventView::OnClosButton);
  const float viewWidth = GetViewSize().x;
  if (engine::HorizontalLayoutGroup* strip = horizontalLayout.Get()) {
    // Equal margins let the first and the last card stand in the middle of the view; the gap
    // follows from the same width.
    strip->spacing = StripSpacing(viewWidth);
    const float margin = static_cast<float>(StripMargin(viewWidth));
    strip->padding.left = margin;
    strip->padding.right = margin;
  }
  if (engine::Button* next = nextButton.Get()) {
    engine::Ref<EventView> self(this);
    next->onClick.AddListener([self] {
      if (EventView* view = self.Get(); view && view->moveScrollRectScript) view->moveScrollRectScript->SetPageAnim(-1, false);
    });
  }
  // The trophy and the complete button share this handler. It captures nothing, so it needs no
  // reference to the screen.
  auto showcase = [] { ViewMgr::Instance()->ShowView<DisplayCaseView>(DisplayCaseViewArgs{"event"}); };
  if (trophyBtn) trophyBtn->onClick.AddListener(showcase);
  if (tipBtn) tipBtn->onClick.AddListener([] { ViewMgr::Instance()->ShowView<EventTipView>(); });
  SetUp();
  ViewWidgets::Bind(playButton.Get(), this, &EventView::OnButtonCilk);
  ViewWidgets::Bind(activeButton.Get(), this, &EventView::OnActiveBtnClick);
  if (completeButton) completeButton->onClick.AddListener(showcase);
}

// Reads one colour per line, the first for "_MainColor" and the second for "_SecondColor". A line
// that does not parse leaves its property as it was, and further lines are ignored.
void EventView::ApplyColours(const std::string& text) {
  engine::Image* backdrop = bgMaterial.Get();
  if (!backdrop) return;
  if (!backdrop->material) backdrop->material = std::make_shared<engine::Material>();
  std::size_t start = 0;
  for (const char* property : {"_MainColor", "_SecondColor"}) {
    if (start > text.size()) break;
    std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // After the last line the start is put one past the text's size, which ends the loop above. In
    // "#ff0000\r\n#00ff00", 16 characters long, the second line starts at 9 and the next start is
    // 17. The carriage return is cut off below so that both line endings parse.
    start = end == std::string::npos ? text.size() + 1 : end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (std::optional<engine::Color> colour = engine::ParseHexColor(line)) backdrop->material->SetColor(property, *colour);
  }
}

// Builds the screen's content from the loaded bundle. Without the bundle or the event it logs and
// returns with no cards, which is why later methods test the current page for null. Missing
// difficulty data, fewer than three postcards or a missing template throw instead, since the
// screen cannot be built from them.
void EventView::SetUp() {
  eventResource = EventResource::NeedLoadEventResource();
  if (eventResource) postcardEvent = eventResource->GetPostcardEvent();
  assetBundle = EventAssetBundleMgr::RunAssetBundle();
  if (!assetBundle || !postcardEvent) {
    GameLog::LogError(kTag, "the running event's bundle is not loaded: no postcards");
    return;
  }
  const std::string& eventName = postcardEvent->GetEventID();
  if (auto colours = assetBundle->LoadAsset<engine::TextAsset>("color")) ApplyColours(colours->Text());

  auto difficultText = assetBundle->LoadAsset<engine::TextAsset>("level_difficulty");
  if (!difficultText) {
    GameLog::LogError(kTag, "difficultTextAsset is null");
    throw std::runtime_error("difficultTextAsset is null");
  }
  // The cards need the configuration per postcard, the library one flat list of difficulties in
  // postcard order. A parse failure is only logged here, but it leaves postcards empty and so ends
  // in the count check further down.
  std::vector<PostcardLevelConfig> postcards;
  std::vector<LevelDifficulty> difficulties;
  try {
    postcards = SerializeTools::StringToObj<std::vector<PostcardLevelConfig>>(difficultText->Text());
    for (const PostcardLevelConfig& postcard : postcards)
      difficulties.insert(difficulties.end(), postcard.LevelDifficulty.begin(), postcard.LevelDifficulty.end());
  } catch (const std::exception& e) {
    GameLog::LogError(kTag, std::string("PostcardLevelConfig Serialize Exception ") + e.what());
  }

  // The library is initialised before the cards, with the bundle's difficulties and those from the
  // remote configuration.
  if (auto library = assetBundle->LoadAsset<engine::TextAsset>("event_library")) {
    EventLevelLibrary::Init(eventName, library->Text(), difficulties, GetLevelDifficulty());
  } else {
    GameLog::LogError(kTag, "libraryTextAsset is null");
  }

  if (postcards.size() < 3)
    throw std::runtime_error("the event " + eventName + " lists " + std::to_string(postcards.size()) +
                             " postcards of the three its screen shows");
  engine::GameObject* original = postcardOriginal.Get();
  engine::GameObject* father = postcardOriginalFather ? postcardOriginalFather->GetGameObject() : nullptr;
  int levelCounter = 0;
  allPostcards.clear();
  for (int card = 0; card < 3; ++card) {
    engine::GameObject* object = original ? engine::Instantiate(original, father) : nullptr;
    Postcard* postcard = object ? object->GetComponent<Postcard>() : nullptr;
    if (!postcard) throw std::runtime_error("the event screen's layout has no postcard template");
    object->SetName("Postcard" + std::to_string(card + 1));
    object->SetActive(true);
    // The card index runs from 0 to 2 while the name passed along runs from "1" to "3"; the
    // lookups of pictures and sprites elsewhere use the second form.
    postcard->Init(eventName, card, postcards[static_cast<std::size_t>(card)], std::to_string(card + 1), levelCounter);
    allPostcards.emplace_back(postcard);
  }
  // The pager gets its list and count before the first page is set, because SetImageShow looks the
  // postcard up in that list.
  if (MoveScrollRectScript* pager = moveScrollRectScript.Get()) {
    pager->allPostcards = allPostcards;
    pager->count = static_cast<int>(allPostcards.size());
    pager->SetImageShow(0, false);
  }
  // Covers a layout without a pager, and a first page call that returned early: the first card
  // then still becomes the current page.
  if (!currentPage) OnTurningPage(1);
}

void EventView::OnShow() {
  try {
    ShowEvent();
  } catch (const std::exception& e) {
    GameLog::LogError(kTag, std::string("活动界面打开出错 ") + e.what());
    mavo::sdk::framework::LegacySDKProxy::LogException(e);
    // The same way out as the close button: the main view is opened first, and this screen closes
    // from its callback.
    ViewMgr* views = ViewMgr::Instance();
    views->TryCloseView<LevelView>();
    engine::Ref<EventView> self(this);
    views->ShowView<MainView>([self](MainView*) {
      if (EventView* view = self.Get()) view->CloseSelf();
    });
  }
}

void EventView::ShowEvent() {
  // Steps and timers left from an earlier showing must not run into this one.
  _queueActions.Clear();
  _timers.Reset();
  if (eventResource && eventResource->IlData() && eventNameText) {
    eventNameText->text = eventResource->IlData()->GetIL();
    eventNameText->visualOrder = false;
  }
  if (CoroutineTools* tools = CoroutineTools::Instance())
    tools->AddUpdateFunction(CoroutineTools::Action(this, &EventView::ThisUpdate));
  // Called once by hand so that the countdown text is set before the first regular update.
  ThisUpdate();
  mavo::sdk::framework::LegacySDKProxy::HideBanner();

  for (const auto& card : allPostcards)
    if (Postcard* postcard = card.Get()) postcard->Show();
  if (completePostcardParticle) completePostcardParticle->SetActive(false);
  Postcard* page = CurrentPage();
  // The page is null when SetUp found no bundle; the play button is then hidden.
  SetShown(playButton.Get(), page && !page->ThisPageIsPass() && !page->ThisPageIsLock());
  if (page && !page->ThisPageIsLock()) page->RefreshUnlockingItem();
  if (AwardPostcard* award = awardPostcard.Get()) award->HideCard();
  // Input stays off through all the awards; the last queued step turns it on again.
  DisableAllButton(true);

  // A postcard's award writes its picture into the history, so each plays once.
  if (postcardEvent)
    for (const auto& card : allPostcards) {
      Postcard* postcard = card.Get();
      // One award step is queued for each completed postcard whose picture has not been copied
      // yet. The step does not remember the card: it works on the page that is current when it
      // runs, and CollectDequeue turns the page in between.
      if (!postcard || !EventGameData::Instance().ThisEventPageIsPass(postcard->CardIndex())) continue;
      if (EventAssetBundleMgr::HasCopyPostcardEventRes(*postcardEvent, std::to_string(postcard->CardIndex() + 1)))
        continue;
      _queueActions.EnqueueAction(Step(&EventView::DequeuePostcardLevelItem));
    }
  engine::Ref<EventView> self(this);
  // Queued after the awards, so input returns only once they have played. With no award pending it
  // is the sole step and runs first.
  _queueActions.EnqueueAction([self] {
    if (EventView* view = self.Get()) view->After(kUnblockSeconds, [view] { view->UnblockOnceOpen(); });
  });
  DequeueAction();
}

// Tests again after each delay until the opening animation is over, and only then lifts the
// shield.
void EventView::UnblockOnceOpen() {
  // A screen still opening ignores its closing, so a level started from it then would play under it.
  if (IsPlayingAnimation()) {
    After(kUnblockSeconds, [this] { UnblockOnceOpen(); });
    return;
  }
  DisableAllButton(false);
}

// Undoes what ShowEvent started: the per-frame update is removed and each card that was shown is
// closed.
void EventView::OnClose() {
  if (CoroutineTools* tools = CoroutineTools::Instance())
    tools->RemoveUpdateFunction(CoroutineTools::Action(this, &EventView::ThisUpdate));
  for (const auto& card : allPostcards)
    if (Postcard* postcard = card.Get()) postcard->Close();
}

void EventView::ThisUpdate() {
  if (!eventResource || !timeText) return;
  const std::int64_t left = (eventResource->EndDateTime().Ticks() - DateTime::Now().Ticks()) / DateTime::kTicksPerSecond;
  std::string text = CountdownText(left);
  // The label changes rarely compared with the frame rate, so the text is assigned only when it
  // differs.
  if (timeText->text != text) timeText->text = std::move(text);
}

// Takes page numbers from 1 and ignores those out of range, so the current page is not replaced by
// a missing card.
void EventView::OnTurningPage(int pageNumber) {
  if (pageNumber < 1 || pageNumber > static_cast<int>(allPostcards.size())) return;
  currentPage = allPostcards[static_cast<std::size_t>(pageNumber - 1)];
  RefreshButton();
}

// Picks one button from the page's state. A completed page offers the next page or, on the third
// card, the display case; an open one offers play, and a locked one the button leading to the
// postcard in progress.
void EventView::RefreshButton() {
  Postcard* page = CurrentPage();
  if (!page) return;
  const bool locked = page->ThisPageIsLock();
  if (page->ThisPageIsPass()) {
    SetShown(playButton.Get(), false);
    SetShown(activeButton.Get(), false);
    const bool last = page->CardIndex() >= 2;
    SetShown(nextButton.Get(), !last);
    SetShown(completeButton.Get(), last);
  } else {
    SetShown(nextButton.Get(), false);
    SetShown(completeButton.Get(), false);
    SetShown(playButton.Get(), !locked);
    SetShown(activeButton.Get(), locked);
  }
  if (!locked) page->RefreshUnlockingItem();
}

// Passes the shield's own alpha back in, so its look stays the same and only the two flags change.
void EventView::DisableAllButton(bool disable) {
  if (engine::CanvasGroup* shield = controlViewClick.Get())
    GroupFaderExtensions::SetData(shield, shield->alpha, disable, disable);
}

void EventView::DequeueAction() { _queueActions.PlayQueueAction(); }

// First part of an award: the particles play for kEffectSeconds, then the award view opens, and
// its callback starts the card's flight. If the current page is not completed, the step goes
// straight to CollectDequeue to keep the queue moving.
void EventView::DequeuePostcardLevelItem() {
  Postcard* page = CurrentPage();
  if (!page || !page->ThisPageIsPass()) {
    CollectDequeue();
    return;
  }
  if (completePostcardParticle) completePostcardParticle->SetActive(true);
  const int card = page->CardIndex() + 1;
  engine::Ref<EventView> self(this);
  After(kEffectSeconds, [this, self, card] {
    if (completePostcardParticle) completePostcardParticle->SetActive(false);
    ViewMgr::Instance()->ShowView<EventAwardView>(
        [self] {
          if (EventView* v = self.Get()) v->ShowCollectPostcardAnim();
        },
        EventAwardViewArgs{card});
  });
}

// Second part of an award: the card flies from its place through the centre to the trophy button,
// which swells and shrinks back. If one of the needed objects is missing, the flight is skipped
// and the queue goes on.
void EventView::ShowCollectPostcardAnim() {
  AwardPostcard* award = awardPostcard.Get();
  Postcard* page = CurrentPage();
  engine::RectTransform* card = RectOf(award);
  engine::RectTransform* trophy = RectOf(trophyBtn.Get());
  if (!award || !page || !card || !trophy) {
    CollectDequeue();
    return;
  }
  // Remembered once, before the first flight moves the card, so that later awards start from the
  // same place.
  if (!_awardCardStart) _awardCardStart = card->Position();
  // Sprites are keyed by card number from "1". A missing entry passes null and the flight still
  // takes place.
  auto sprite = Sprites.find(std::to_string(page->CardIndex() + 1));
  award->ShowCard(sprite == Sprites.end() ? nullptr : sprite->second);
  // Without a centre marker the middle point of the curve is the card's own start.
  const engine::Vector3 centre = postcardFlyCenterPos ? postcardFlyCenterPos->Position() : card->Position();
  const std::vector<engine::Vector3> path =
      CurveUtil::GetBezierPoints({card->Position(), centre, trophy->Position()}, kFlightPoints);
  engine::Ref<EventView> self(this);
  award->PlayCollectAnim(path, [self] {
    EventView* view = self.Get();
    if (!view) return;
    engine::RectTransform* trophyRect = RectOf(view->trophyBtn.Get());
    if (trophyRect) {
      const CurveManager* curves = Curves();
      const engine::Vector3 rest = trophyRect->localScale;
      // A tween still running on the trophy would compete with the new one for its scale.
      engine::Tweens::KillTweensOf(trophyRect);
      engine::Ref<engine::RectTransform> target(trophyRect);
      const float back = curves ? curves->scaleTime2 : 0.15f;
      engine::Tweens::Scale(trophyRect, curves ? curves->endScale1 : engine::Vector3{1.5f, 1.5f, 1},
                            curves ? curves->scaleTime1 : 0.15f)
          .OnComplete([target, rest, back] {
            if (engine::RectTransform* rect = target.Get()) engine::Tweens::Scale(rect, rest, back);
          });
      UIPool::SpawnFxExplosion02(trophyRect->Position(), kFxSeconds);
    }
    UserInfoManager::Instance().LocalUserData().IsShowEventTrophyRedDot = true;
    // Hidden first, then put back at its start and at full size, ready for the next award.
    if (AwardPostcard* card = view->awardPostcard.Get()) {
      card->HideCard();
      if (engine::RectTransform* rect = RectOf(card); rect && view->_awardCardStart) {
        rect->SetPosition(*view->_awardCardStart);
        rect->localScale = {1, 1, 1};
      }
    }
    view->After(kAfterFlightSeconds, [view] { view->CollectDequeue(); });
  });
}

// Last part of an award. After the first or second card it turns to the next page with refresh
// set, so that card updates itself, and the queue continues when the turn is complete: index 0
// leads to page 1. Otherwise it goes on to the check for the final award.
void EventView::CollectDequeue() {
  Postcard* page = CurrentPage();
  if (page && page->CardIndex() <= 1 && page->ThisPageIsPass() && moveScrollRectScript) {
    engine::Ref<EventView> self(this);
    moveScrollRectScript->SetPageAnim(page->CardIndex() + 1, true, [self] {
      if (EventView* view = self.Get()) view->DequeueAction();
    });
    return;
  }
  if (page) page->RefreshUnlockingItem();
  IsShowAllAwardView();
}

// Opens the final award when all three postcards are collected, and otherwise just moves the queue
// on. In the first case the queue waits for the award view's callback, which also refreshes the
// buttons.
void EventView::IsShowAllAwardView() {
  const int progress = postcardEvent ? EventGameData::Instance().GetPostcardCollectionProgres(postcardEvent->GetEventID()) : 0;
  if (progress < 3) {
    DequeueAction();
    return;
  }
  engine::Ref<EventView> self(this);
  ViewMgr::Instance()->ShowView<EventAllAwardView>([self] {
    if (EventView* view = self.Get()) {
      view->RefreshButton();
      view->DequeueAction();
    }
  });
}

// A level the player has selected goes first if it is not yet passed. Otherwise the current page's
// first unpassed level opens; a locked page opens nothing.
void EventView::OnButtonCilk() {
  PostcardLevelItem* selected = selectLevelItem.Get();
  if (selected && !selected->IsPass()) {
    selected->OpenLevel();
    return;
  }
  Postcard* page = CurrentPage();
  if (!page || page->ThisPageIsLock()) return;
  if (PostcardLevelItem* first = page->GetFirstNotPassLevel()) first->OpenLevel();
}

void EventView::OnActiveBtnClick() {
  if (!postcardEvent || !moveScrollRectScript) return;
  // The number of collected postcards is also the index of the next one to work on: with one
  // collected, the strip moves to page 1, the second card. At three there is no such page.
  const int progress = EventGameData::Instance().GetPostcardCollectionProgres(postcardEvent->GetEventID());
  if (progress <= 2) moveScrollRectScript->SetPageAnim(progress, false);
}

void EventView::OnClosButton() {
  ViewMgr* views = ViewMgr::Instance();
  views->TryCloseView<LevelView>();
  engine::Ref<EventView> self(this);
  // This screen closes only from the main view's callback, so it stays up until that view has been
  // brought in.
  views->ShowView<MainView>([self](MainView*) {
    if (EventView* view = self.Get()) view->CloseSelf();
  });
}

}  // namespace game::NewEvent
