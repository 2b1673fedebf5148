#pragma once
// One page of the event screen: a postcard picture from the event's bundle under a grid of level
// slots. Won slots uncover the picture; when all are won the postcard carries its seal. A
// postcard stays behind its lock cover until the one before it is complete. While the event
// screen shows, the postcard fades as it leaves the screen to the left.
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class AspectRatioFitter;
class CanvasGroup;
class ComponentSchema;
class GameObject;
class GridLayoutGroup;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class PostcardLevelItem;
struct PostcardLevelConfig;
namespace NewEvent {
class EventView;
}

class Postcard : public engine::Behaviour<Postcard> {
 public:
  // The grid's padding and the slots' overlap, in the postcard's units: s cells of
  // (6 s + 926) / s make the postcard 960 wide.
  static constexpr float kGridPadding = 14;
  static constexpr float kCellOverlap = 6;

  static void Describe(engine::ComponentSchema& schema);

  engine::Ref<engine::GameObject> EventLevelOriginal;  // the slot template
  engine::Ref<engine::Image> bg;                       // the picture
  engine::Ref<engine::AspectRatioFitter> bgFitter;     // keeps the picture's shape over the grid
  engine::Ref<engine::GameObject> mask;                // the lock cover
  engine::Ref<engine::GridLayoutGroup> gridLayoutGroup;
  engine::Ref<engine::RectTransform> card;             // the picture's frame, sized to the grid
  engine::Ref<engine::Text> progressText;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::RectTransform> canvasGroupTransform;
  engine::Ref<engine::GameObject> completeSeal;

  std::string eventName;
  int cardIndex = 0;
  int cardLevelCount = 0;
  std::vector<engine::Ref<PostcardLevelItem>> allPostcardLevelItems;
  float w = 0;  // screen width in hundreds of pixels

  int CardIndex() const { return cardIndex; }
  int CardLevelCount() const { return cardLevelCount; }

  // `levelCounter` numbers the slots of the whole event; the picture arrives from the running bundle.
  void Init(const std::string& eventName, int cardIndex, const PostcardLevelConfig& config,
            const std::string& pictureName, int& levelCounter);
  void Show();
  void Refresh();
  void Close();
  bool ThisPageIsLock() const;
  bool ThisPageIsPass() const;
  int ThisPostcardPassLevelCount() const;
  PostcardLevelItem* GetFirstNotPassLevel() const;
  void OnTurningPage(NewEvent::EventView* view = nullptr);
  void RefreshUnlockingItem();
  void UpdateFunction();

  // Cell size of a grid `size` slots wide.
  static float CellSize(int size);
  // The alpha for a postcard whose reference point lies at `x` (hundreds of pixels from the
  // screen's centre, shifted by 3.2) on a screen `w` hundreds of pixels wide; none to keep it.
  static std::optional<float> FadeAlpha(float x, float w);
};

}  // namespace game
