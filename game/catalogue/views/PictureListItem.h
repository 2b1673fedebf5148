#pragma once
// One picture of a list of pictures (the special list, a collection's grid): its thumbnail, its
// number and the mark of its state. Filling it binds its tap, shows the loading mark and asks for
// the thumbnail; a thumbnail that lands after the item was filled again is dropped. The list's own
// item says where the picture and its progress come from, which marks it has and what a tap does.
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class RawImage;
class Text;
class Texture;
}  // namespace engine

namespace game {

enum class ELevelItemState {
  None = 0,
  Lock = 1,
  Download = 2,
  Load = 3,
  WatchADShow = 4,
  NoFinishShow = 5,
  FinishShow = 6,
  FinishButNotGetChest = 7,
  Unlocking = 8,
};

// Where the lists part ways in what the shared steps do.
struct PictureListItemOptions {
  // A thumbnail that did not decode redraws the marks (the loading mark goes), rather than leaving
  // the item as it was until its next filling.
  bool redrawOnFailedThumbnail = false;
};

class PictureListItem : public engine::Component {
 public:
  engine::Ref<engine::Button> itemBtn;
  engine::Ref<engine::RawImage> thumbnail;
  engine::Ref<engine::CanvasGroup> rotateSelfCanvasGroup;  // the spinning mark while loading
  engine::Ref<engine::CanvasGroup> playImageCanvasGroup;
  engine::Ref<engine::CanvasGroup> itemCanvasGroup;  // the whole item
  engine::Ref<engine::GameObject> checkBg;
  engine::Ref<engine::GameObject> rewardBg;
  engine::Ref<engine::GameObject> indexBg;
  engine::Ref<engine::Text> indexText;

  void Hide();
  void SetThumbnail();
  // The state from the picture's progress.
  virtual void SetItemState() = 0;
  // The marks of the current state.
  virtual void RefreshItemView() = 0;
  virtual void OpenLevel() = 0;

  int LevelIndex() const { return _levelIndex; }
  ELevelItemState CurItemState() const { return curItemState; }
  bool IsShown() const;

  ELevelItemState curItemState = ELevelItemState::None;

 protected:
  explicit PictureListItem(PictureListItemOptions options = {}) : _options(options) {}
  PictureListItem(const PictureListItem& other) = default;

  // The picture's thumbnail as its list keeps it. `exists`: there is an asset for the picture;
  // `ready`: the thumbnail is on disk or in memory, so `load` gives it, else `download` queues it and
  // runs its callback once it is on disk.
  struct Thumbnail {
    bool exists = false;
    bool ready = false;
    std::function<void(std::function<void(std::shared_ptr<engine::Texture>)>)> load;
    std::function<void(std::function<void()>)> download;
  };
  virtual Thumbnail PictureThumbnail() = 0;
  // Besides the level, what a download's landing checks the item still shows (the collection).
  virtual std::string ShownList() const { return {}; }
  // The item's own marks, put back to none when it is filled.
  virtual void ClearOwnMarks() {}

  // Fills the item with picture `levelIndex` (its list's data already taken): its tap, its number,
  // the loading mark, then its thumbnail.
  void Fill(int levelIndex, const std::string& indexText);

  static void ShowGroup(engine::CanvasGroup* group, bool on);
  static void ShowObject(engine::GameObject* object, bool on);
  static void PlayClick();

  int _levelIndex = -1;

 private:
  void OnThumbnail(const std::shared_ptr<engine::Texture>& texture);

  PictureListItemOptions _options;
  int _clickListener = 0;
  int _generation = 0;  // a thumbnail that lands after the item was filled again is dropped
};

}  // namespace game
