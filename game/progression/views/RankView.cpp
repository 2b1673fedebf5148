/*
 * Runs the leaderboard screen: it asks RankManager for both boards, hands arriving rows to the two
 * RankContent tabs and switches between them. OnInitView wires the toggles and prepares the tabs
 * once, and OnShow starts from the world tab. A board that is empty at that moment sets a waiting
 * flag, which CheckBoard polls from Update until rows arrive. The toggle handlers style the
 * labels, report an impression and turn their tab on or off.
 */
#include "game/progression/views/RankView.h"

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/foundation/ViewMgr.h"
#include "game/foundation/ViewWidgets.h"
#include "game/integration/Analytics.h"
#include "game/progression/RankManager.h"
#include "game/progression/views/RankContent.h"

namespace game {

void RankView::Describe(engine::ComponentSchema& schema) {
  ViewBase::Describe(schema);
  schema.Field("_selectToggleFont", &RankView::_selectToggleFont)
      .Field("_defaultToggleFont", &RankView::_defaultToggleFont)
      .Field("_selectColor", &RankView::_selectColor)
      .Field("_defaultColor", &RankView::_defaultColor)
      .Field("_worldText", &RankView::_worldText)
      .Field("_countryText", &RankView::_countryText)
      .Field("_toggleWorld", &RankView::_toggleWorld)
      .Field("_toggleCountry", &RankView::_toggleCountry)
      .Field("_rankContentWorld", &RankView::_rankContentWorld)
      .Field("_rankContentCountry", &RankView::_rankContentCountry)
      .Field("ImgNumbers", &RankView::ImgNumbers)
      .Field("selfBgSprite", &RankView::selfBgSprite)
      .Field("selfTxtBgSprite", &RankView::selfTxtBgSprite)
      .Field("selfTxtColor", &RankView::selfTxtColor)
      .Field("otherTxtColor", &RankView::otherTxtColor)
      .Field("_updateTimeCount", &RankView::_updateTimeCount);
}

void RankView::StaticShowTrophyRankView() { ViewMgr::Instance()->ShowView<RankView>(); }

void RankView::OnInitView() {
  ViewWidgets::WireClose(this, "SafeArea/TopBar/CloseButton");
  // The listeners capture a Ref and test it on each call, so a toggle event arriving after the
  // view is gone does nothing.
  engine::Ref<RankView> self(this);
  if (engine::Toggle* world = _toggleWorld.Get()) {
    world->onValueChanged.AddListener([self](bool on) {
      if (self) self->OnWorldToggleValueChange(on);
    });
  }
  if (engine::Toggle* country = _toggleCountry.Get()) {
    country->onValueChanged.AddListener([self](bool on) {
      if (self) self->OnCountryToggleValueChange(on);
    });
  }
  // Both tabs receive the same template object, so a change made to it would show in both boards.
  engine::GameObject* rowTemplate = GetGameObject()->Find(kRowTemplate);
  if (RankContent* world = _rankContentWorld.Get()) {
    world->UpdateActive(true);
    world->InitRankContent(this, rowTemplate, true);
  }
  if (RankContent* country = _rankContentCountry.Get()) {
    country->UpdateActive(false);
    country->InitRankContent(this, rowTemplate, false);
  }
}

void RankView::OnShow() {
  _askAgainTimer = 0;
  _updateCheckWorldRankData = false;
  _updateCheckCountryRankData = false;
  RankManager& ranks = RankManager::Instance();
  ranks.QueryWorldRank();
  // Rows already held are shown at once, even though a query was just requested. Only an empty
  // board sets its flag, and without that flag CheckBoard leaves the tab alone.
  if (ranks.WorldDatas().empty()) {
    _updateCheckWorldRankData = true;
  } else if (RankContent* world = _rankContentWorld.Get()) {
    world->UpdateDatas();
  }
  ranks.QueryCountryRank();
  if (ranks.CountryDatas().empty()) {
    _updateCheckCountryRankData = true;
  } else if (RankContent* country = _rankContentCountry.Get()) {
    country->UpdateDatas();
  }
  // The toggles are set silently and the handlers then called by hand, so each runs here whatever
  // state its toggle was in. With notifying setters, a toggle that changed would run its handler
  // twice and could report the impression twice.
  if (engine::Toggle* world = _toggleWorld.Get()) world->SetIsOnWithoutNotify(true);
  if (engine::Toggle* country = _toggleCountry.Get()) country->SetIsOnWithoutNotify(false);
  OnWorldToggleValueChange(true);
  OnCountryToggleValueChange(false);
  if (RankContent* world = _rankContentWorld.Get()) world->RefreshActiveCellViews();
}

void RankView::Update() {
  ViewBase::Update();
  if (!IsActived()) return;
  const float dt = engine::Engine::Current().Time().deltaTime;
  _updateTimer += dt;
  _askAgainTimer += dt;
  // Boards are checked once per _updateTimeCount, and the ask-again timer is read only at such a
  // check. With checks about a second apart, a timer reaching 10 between two of them waits for the
  // next. It restarts at that point even if no board is waiting.
  if (!(_updateTimer > _updateTimeCount)) return;
  _updateTimer = 0;
  const bool askAgain = _askAgainTimer >= kAskAgainSeconds;
  if (askAgain) _askAgainTimer = 0;
  CheckBoard(true, askAgain);
  CheckBoard(false, askAgain);
}

// A board waiting for rows is filled once they arrive. Its refresh over with nobody on it, it
// shows the empty board instead of loading for good, and asks again now and then while shown.
void RankView::CheckBoard(bool world, bool askAgain) {
  RankManager& ranks = RankManager::Instance();
  // A reference, so clearing it below ends the polling of this board in the member itself.
  bool& waiting = world ? _updateCheckWorldRankData : _updateCheckCountryRankData;
  RankContent* content = (world ? _rankContentWorld : _rankContentCountry).Get();
  const bool empty = (world ? ranks.WorldDatas() : ranks.CountryDatas()).empty();
  const bool querying = world ? ranks.IsQueryingWorld() : ranks.IsQueryingCountry();
  if (!waiting || !content) return;
  if (!empty) {
    waiting = false;
    content->UpdateDatas();
    return;
  }
  // While a query runs, an empty list doesn't yet mean an empty board, so the notice has to wait.
  if (querying) return;
  if (!content->IsDataShown()) content->UpdateDatas();
  content->RefreshEmptyState();
  // The waiting flag stays set on this path, so rows brought by the repeated query are picked up
  // by a later check.
  if (askAgain) world ? ranks.QueryWorld() : ranks.QueryCountry();
}

void RankView::StyleTab(engine::Text* label, bool selected) {
  if (!label) return;
  const std::string& font = selected ? _selectToggleFont : _defaultToggleFont;
  // An unset font name leaves the label with the font it already has; the colour changes either
  // way.
  if (!font.empty()) label->font = font;
  label->color = selected ? _selectColor : _defaultColor;
}

void RankView::OnWorldToggleValueChange(bool on) {
  StyleTab(_worldText.Get(), on);
  RankContent* content = _rankContentWorld.Get();
  if (!content) return;
  // An impression counts only when the tab is turned on over a board with rows. OnShow calls this
  // handler too, so opening the screen on a filled world board reports one without a tap.
  if (on && !RankManager::Instance().WorldDatas().empty())
    Analytics::RankImp(Analytics::RankType::World, std::to_string(content->SelfRankNumber));
  content->UpdateActive(on);
}

void RankView::OnCountryToggleValueChange(bool on) {
  StyleTab(_countryText.Get(), on);
  RankContent* content = _rankContentCountry.Get();
  if (!content) return;
  if (on && !RankManager::Instance().CountryDatas().empty())
    Analytics::RankImp(Analytics::RankType::Country, std::to_string(content->SelfRankNumber));
  content->UpdateActive(on);
}

}  // namespace game
