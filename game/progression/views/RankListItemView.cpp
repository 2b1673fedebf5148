/*
 * Fills one leaderboard row from a UserData entry: medal or rank number, highlight, flag, name and
 * level. The same code serves the recycled rows of the list and the pinned own row, told apart by
 * isBottomSelf. A list row that turns out to be the player's reports back to its RankContent,
 * which settles whether the pinned copy is needed. Since a row object is filled again for other
 * entries, InitItemView also undoes the highlight an earlier player row left behind.
 */
#include "game/progression/views/RankListItemView.h"

#include <algorithm>
#include <string>

#include "engine/ui/layout/LayoutRegistry.h"
#include "game/progression/UserData.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/RankContent.h"
#include "game/progression/views/RankView.h"
#include "game/progression/widgets/GloryLabel.h"

namespace game {

void RankListItemView::Describe(engine::ComponentSchema& schema) {
  schema.Field("canvasGroup", &RankListItemView::canvasGroup)
      .Field("ImgBg", &RankListItemView::ImgBg)
      .Field("ImgTextLevelBg", &RankListItemView::ImgTextLevelBg)
      .Field("ImgRankNumber", &RankListItemView::ImgRankNumber)
      .Field("TxtRankNumber", &RankListItemView::TxtRankNumber)
      .Field("ImgCountryFlag", &RankListItemView::ImgCountryFlag)
      .Field("TxtPlayerName", &RankListItemView::TxtPlayerName)
      .Field("GloryLabel", &RankListItemView::GloryLabel)
      .Field("TxtLevel", &RankListItemView::TxtLevel);
}
SPOTDIFF_COMPONENT(RankListItemView, "RankListItemView");

// Hides through the canvas group, so the object itself stays active. Alpha and blocksRaycasts
// change together, or an invisible row could still catch touches.
void RankListItemView::SetShown(bool shown) {
  if (engine::CanvasGroup* group = canvasGroup.Get()) {
    group->alpha = shown ? 1.0f : 0.0f;
    group->blocksRaycasts = shown;
  }
}

void RankListItemView::InitItemView(RankView* view, int rankNumber, const UserData& entry, RankContent* content,
                                    bool isLastItem, bool isBottomSelf) {
  _parentView = engine::Ref<RankView>(view);
  IsSelfItem = false;
  if (engine::Image* bg = ImgBg.Get()) bg->overrideSprite = nullptr;

  engine::Image* medal = ImgRankNumber.Get();
  engine::Text* rankText = TxtRankNumber.Get();
  // The sentinels -1 and 0 fail the lower bound, which keeps the cast and the index rankNumber - 1
  // in range. With only two sprites in ImgNumbers, rank 3 falls back to the text "3".
  const bool hasMedal = view && rankNumber >= 1 && rankNumber <= 3 &&
                        static_cast<std::size_t>(rankNumber) <= view->ImgNumbers.size();
  if (medal) {
    medal->SetEnabled(hasMedal);
    if (hasMedal) medal->sprite = view->ImgNumbers[static_cast<std::size_t>(rankNumber - 1)];
  }
  if (rankText) {
    rankText->SetEnabled(!hasMedal);
    if (!hasMedal) {
      const int size = rankNumber == -1 ? 44 : 70;
      rankText->text = rankNumber == -1             ? kOutsideBoardText
                       : rankNumber == kUnknownRank ? kUnknownRankText
                                                    : std::to_string(rankNumber);
      rankText->fontSize = size;
      rankText->resizeTextForBestFit = true;
      rankText->resizeTextMaxSize = size;
    }
  }

  const UserData& player = UserInfoManager::Instance().Data();
  // Both id and level must match the local data: with the player at level 40, an entry of the same
  // id at level 39 is drawn like anyone else's.
  const bool isPlayer = entry.Level() == player.Level() && entry.UDID() == player.UDID();
  engine::Image* levelBg = ImgTextLevelBg.Get();
  engine::Text* level = TxtLevel.Get();
  if (isPlayer) {
    // Only a list row marks itself and calls back; the pinned row is the copy those calls are
    // about.
    if (!isBottomSelf) {
      IsSelfItem = true;
      if (content) {
        if (isLastItem) {
          content->SelfIsLastItem();
        } else {
          content->HideOrShowSelfItem(false);
        }
      }
    }
    if (view) {
      if (engine::Image* bg = ImgBg.Get()) bg->overrideSprite = view->selfBgSprite;
      if (levelBg) levelBg->overrideSprite = view->selfTxtBgSprite;
      if (level) level->color = view->selfTxtColor;
    }
  } else {
    if (levelBg) levelBg->overrideSprite = nullptr;
    if (level && view) level->color = view->otherTxtColor;
  }

  if (engine::Image* flag = ImgCountryFlag.Get()) {
    flag->sprite = UserInfoManager::Instance().GetCountryFlag(entry.Country());
    flag->SetEnabled(flag->sprite != nullptr);
  }
  if (engine::Text* name = TxtPlayerName.Get()) {
    // Names are other players' input: shown as written, never read as markup.
    name->supportRichText = false;
    name->text = entry.Name();
  }
  if (game::GloryLabel* glory = GloryLabel.Get()) glory->InitGloryShow(entry.Level(), false);
  // The number shown is one below the stored level, so Level() 25 reads "24", while the glory
  // label above receives the stored value.
  if (level) level->text = std::to_string(entry.Level() - 1);
}

}  // namespace game
