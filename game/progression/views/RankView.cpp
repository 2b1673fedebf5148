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
  _updateCheckWorldRankData = false;
  _updateCheckCountryRankData = false;
  RankManager& ranks = RankManager::Instance();
  ranks.QueryWorldRank();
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
  if (engine::Toggle* world = _toggleWorld.Get()) world->SetIsOnWithoutNotify(true);
  if (engine::Toggle* country = _toggleCountry.Get()) country->SetIsOnWithoutNotify(false);
  OnWorldToggleValueChange(true);
  OnCountryToggleValueChange(false);
  if (RankContent* world = _rankContentWorld.Get()) world->RefreshActiveCellViews();
}

void RankView::Update() {
  ViewBase::Update();
  if (!IsActived()) return;
  _updateTimer += engine::Engine::Current().Time().deltaTime;
  if (!(_updateTimer > _updateTimeCount)) return;
  _updateTimer = 0;
  RankManager& ranks = RankManager::Instance();
  if (_updateCheckWorldRankData && !ranks.WorldDatas().empty()) {
    _updateCheckWorldRankData = false;
    if (RankContent* world = _rankContentWorld.Get()) world->UpdateDatas();
  }
  if (_updateCheckCountryRankData && !ranks.CountryDatas().empty()) {
    _updateCheckCountryRankData = false;
    if (RankContent* country = _rankContentCountry.Get()) country->UpdateDatas();
  }
}

void RankView::StyleTab(engine::Text* label, bool selected) {
  if (!label) return;
  const std::string& font = selected ? _selectToggleFont : _defaultToggleFont;
  if (!font.empty()) label->font = font;
  label->color = selected ? _selectColor : _defaultColor;
}

void RankView::OnWorldToggleValueChange(bool on) {
  StyleTab(_worldText.Get(), on);
  RankContent* content = _rankContentWorld.Get();
  if (!content) return;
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
