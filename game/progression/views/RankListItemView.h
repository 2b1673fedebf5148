#pragma once
// A leaderboard row, also the pinned own row at the bottom of a board.
#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
class ComponentSchema;
}

namespace game {

class GloryLabel;
class RankContent;
class RankView;
class UserData;

class RankListItemView : public engine::Behaviour<RankListItemView> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  static constexpr const char* kOutsideBoardText = "100+";
  static constexpr const char* kUnknownRankText = "-";
  static constexpr int kUnknownRank = 0;

  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::Image> ImgBg;
  engine::Ref<engine::Image> ImgTextLevelBg;
  engine::Ref<engine::Image> ImgRankNumber;
  engine::Ref<engine::Text> TxtRankNumber;
  engine::Ref<engine::Image> ImgCountryFlag;
  engine::Ref<engine::Text> TxtPlayerName;
  engine::Ref<GloryLabel> GloryLabel;
  engine::Ref<engine::Text> TxtLevel;
  bool IsSelfItem = false;

  // rankNumber -1: not on a full board ("100+"); kUnknownRank: the board is not known ("-").
  void InitItemView(RankView* view, int rankNumber, const UserData& entry, RankContent* content, bool isLastItem,
                    bool isBottomSelf);
  void SetShown(bool shown);

 private:
  engine::Ref<RankView> _parentView;
};

}  // namespace game
