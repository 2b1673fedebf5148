#pragma once
// One collection's pictures, two to a row, opened at the picture to play next; a button slides
// back there. Kept when closed, so coming back from a level without data shows the same
// collection again, refreshed from the progress. Leaving it goes back to the collections screen.
#include <memory>
#include <optional>
#include <string>

#include "engine/scene/Ref.h"
#include "game/foundation/ViewBase.h"

namespace engine {
class Button;
class ComponentSchema;
class Text;
}  // namespace engine

namespace game {

class AtlasLevelList;
struct AtlasLevelConfig;

// Both empty: the collection shown last, with its title.
struct AtlasViewArgs {
  std::shared_ptr<AtlasLevelConfig> atlasLevelConfig;
  std::optional<std::string> title;  // as the collection's cell shows its name
};

class AtlasView : public engine::Behaviour<AtlasView, ViewWithArgs<AtlasViewArgs>> {
 public:
  static void Describe(engine::ComponentSchema& schema);

  engine::Ref<AtlasLevelList> _atlasLevelList;
  engine::Ref<engine::Button> _returnBtn;
  engine::Ref<engine::Button> _topBtn;
  engine::Ref<engine::Text> _titleText;

  void Back() override;
  // The slide-back button shows only while the list is away from the place it slides back to,
  // so at rest it covers no picture.
  void Update() override;

  const std::string& AtlasID() const { return _atlasID; }
  const std::shared_ptr<game::AtlasLevelConfig>& LevelConfig() const { return atlasLevelConfig; }

 protected:
  void OnInitView() override;
  void OnShow(const AtlasViewArgs& args) override;
  void OnClose() override {}

 private:
  std::string _atlasID;
  std::shared_ptr<game::AtlasLevelConfig> atlasLevelConfig;
};

}  // namespace game
