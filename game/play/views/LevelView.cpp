#include "game/play/views/LevelView.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/assets/AssetBundle.h"
#include "engine/media/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/ILConsts.h"
#include "game/foundation/ILTranslate.h"
#include "engine/ui/Text.h"
#include "game/catalogue/ContentLayout.h"
#include "game/catalogue/LevelAsset.h"
#include "game/foundation/ViewMgr.h"
#include "game/foundation/ViewWidgets.h"
#include "game/play/LevelManager.h"
#include "game/progression/UserInfoManager.h"

namespace game {

void LevelView::OnInitView() {
  engine::Ref<LevelView> self(this);
  ViewWidgets::WireClick(this, "SafeArea/TopBar/CloseButton", [self] {
    if (self) self->Back();
  });
}

void LevelView::OnShow(const LevelViewArgs& args) {
  const int level = UserInfoManager::Instance().Level();
  ViewWidgets::SetWordAndNumber(ViewWidgets::FindText(this, "SafeArea/TopBar/Title"),
                                ILTranslate::Translate(ILConsts::Level_Level), level);
  InitBoard(args.asset);
  InitLevelWidgets();
}

void LevelView::Back() {
  if (const auto& play = LevelManager::Instance().GamePlay) play->OnBackBtnClick();
  CloseSelf();
}

}  // namespace game
