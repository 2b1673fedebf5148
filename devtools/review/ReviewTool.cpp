#include "devtools/review/ReviewTool.h"

#include "devtools/review/FirebaseServerHelper.h"
#include "game/foundation/ViewMgr.h"
#include "game/play/views/AcceptanceLevelGalleryView.h"
#include "game/play/views/AcceptanceLoadingView.h"
#include "game/progression/views/TipView.h"

namespace devtools::review {

void RegisterReviewTool() {
  FirebaseServerHelper::SetScreens({
      [] {
        if (game::ViewMgr* views = game::ViewMgr::Instance()) views->ShowView<game::AcceptanceLoadingView>();
      },
      [] {
        if (game::ViewMgr* views = game::ViewMgr::Instance()) views->CloseView<game::AcceptanceLoadingView>();
      },
      [](const std::vector<AcceptanceItemConfig>&) {
        if (game::ViewMgr* views = game::ViewMgr::Instance()) views->ShowView<game::AcceptanceLevelGalleryView>();
      },
      [](const std::string& tip) { game::TipUtil::ShowTip(tip); },
  });
}

}  // namespace devtools::review
