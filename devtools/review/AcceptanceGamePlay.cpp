#include "devtools/review/AcceptanceGamePlay.h"

#include "devtools/review/AcceptanceLevelEndView.h"
#include "game/catalogue/LevelAsset.h"
#include "game/foundation/ViewMgr.h"
#include "game/play/views/LevelView.h"
#include "game/progression/views/MainView.h"

namespace devtools::review {

AcceptanceGamePlay::AcceptanceGamePlay(std::shared_ptr<game::LevelAsset> level)
    : _pictureId(level ? level->PictureId() : std::string()) {}

void AcceptanceGamePlay::GameSuccess() {
  game::ViewMgr* views = game::ViewMgr::Instance();
  if (!views) return;
  views->ShowView<AcceptanceLevelEndView>(AcceptanceLevelEndArgs{_pictureId});
  views->CloseView<game::LevelView>();
}

void AcceptanceGamePlay::OnBackBtnClick() {
  if (game::ViewMgr* views = game::ViewMgr::Instance()) views->ShowView<game::MainView>();
}

}  // namespace devtools::review
