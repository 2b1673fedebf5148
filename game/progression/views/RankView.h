#pragma once
// The leaderboard screen: world and country tabs, each a RankContent over the boards of
// RankManager. A board still empty at opening is filled within a second of its data arriving;
// when its refresh brings nobody it shows the empty board and asks again while open.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"  // Toggle.h uses it whole
#include "game/foundation/ViewBase.h"

namespace engine {
class ComponentSchema;
class Sprite;
}

namespace game {

class RankContent;

class RankView : public engine::Behaviour<RankView, ViewBase> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  static constexpr const char* kRowTemplate = "RankRow";
  // An empty board shown asks its server again this often (seconds).
  static constexpr float kAskAgainSeconds = 10;

  static void StaticShowTrophyRankView();

  std::string _selectToggleFont;
  std::string _defaultToggleFont;
  engine::Color _selectColor{1, 1, 1, 1};
  engine::Color _defaultColor{0.36f, 0.55f, 0.94f, 1};
  engine::Ref<engine::Text> _worldText;
  engine::Ref<engine::Text> _countryText;
  engine::Ref<engine::Toggle> _toggleWorld;
  engine::Ref<engine::Toggle> _toggleCountry;
  engine::Ref<RankContent> _rankContentWorld;
  engine::Ref<RankContent> _rankContentCountry;
  std::vector<std::shared_ptr<engine::Sprite>> ImgNumbers;  // medals of ranks 1 to 3
  std::shared_ptr<engine::Sprite> selfBgSprite;
  std::shared_ptr<engine::Sprite> selfTxtBgSprite;
  engine::Color selfTxtColor{1, 1, 1, 1};
  engine::Color otherTxtColor{0.2f, 0.24f, 0.33f, 1};
  float _updateTimeCount = 1;

  bool UpdateCheckWorld() const { return _updateCheckWorldRankData; }
  bool UpdateCheckCountry() const { return _updateCheckCountryRankData; }

  void Update() override;

 protected:
  void OnInitView() override;
  void OnShow() override;
  void OnClose() override {}

 private:
  void OnWorldToggleValueChange(bool on);
  void OnCountryToggleValueChange(bool on);
  void StyleTab(engine::Text* label, bool selected);
  void CheckBoard(bool world, bool askAgain);

  bool _updateCheckWorldRankData = false;
  bool _updateCheckCountryRankData = false;
  float _updateTimer = 0;
  float _askAgainTimer = 0;
};

}  // namespace game
