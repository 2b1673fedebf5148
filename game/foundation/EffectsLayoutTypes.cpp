/*
 * Binds component classes to the names a layout uses for them, and each listed layout key to a
 * member pointer of its class. One function does it all by adding to the engine's shared
 * LayoutRegistry, starting with the play-screen pieces, then the interface widgets and last the
 * flying-item effects. It keeps no state of its own: the registry itself tells whether the list
 * has already been added.
 */
#include "game/foundation/EffectsLayoutTypes.h"

#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/foundation/CheckBannerSafeArea.h"
#include "game/foundation/CheckSafeArea.h"
#include "game/foundation/CircleShaderController.h"
#include "game/foundation/CircleShrinkExpand.h"
#include "game/foundation/HandleOneTouchInputModule.h"
#include "game/foundation/RotateSelf.h"
#include "game/foundation/ScaleSelf.h"
#include "game/foundation/ScaleWithScreenWidth.h"
#include "game/foundation/SliderImage.h"
#include "game/foundation/TextAutoSize.h"
#include "game/foundation/vfx/FlyingCoin.h"
#include "game/foundation/vfx/FlyingItemController.h"
#include "game/foundation/vfx/FlyingStar.h"
#include "game/foundation/vfx/MavoVFXRoot.h"
#include "game/play/DiffFlyItem.h"
#include "game/play/PictureDiff.h"
#include "game/play/PictureMiss.h"

namespace game {

void RegisterEffectsLayoutTypes() {
  using engine::LayoutField;
  using engine::LayoutRegistry;
  // PictureDiff stands for the whole list because it is registered first. A second call finds it
  // and leaves before adding anything, so registering that name anywhere else beforehand would
  // make this call skip every other type.
  if (LayoutRegistry::Find("PictureDiff")) return;

  LayoutRegistry::Register<PictureDiff>("PictureDiff", {LayoutField("ImgFrame", &PictureDiff::ImgFrame)});
  // No fields are listed for this type or the next, so their layouts have no keys bound here.
  LayoutRegistry::Register<PictureMiss>("PictureMiss");
  LayoutRegistry::Register<DiffFlyItem>("DiffFlyItem");

  // This type registers itself, so changes to its layout name or keys belong in TextAutoSize and
  // not here.
  TextAutoSize::RegisterLayoutType();
  LayoutRegistry::Register<CheckSafeArea>("CheckSafeArea", {LayoutField("IsAdapterBottom", &CheckSafeArea::IsAdapterBottom)});
  LayoutRegistry::Register<CheckBannerSafeArea>("CheckBannerSafeArea");
  LayoutRegistry::Register<ScaleWithScreenWidth>("ScaleWithScreenWidth",
                                                 {LayoutField("DesignWidth", &ScaleWithScreenWidth::DesignWidth)});
  LayoutRegistry::Register<HandleOneTouchInputModule>("HandleOneTouchInputModule");
  // The key "isRotate" lacks the underscore of its member _isRotate. Keys are plain strings, so
  // renaming a member leaves the key as it was, while changing the string changes what layouts
  // must write.
  LayoutRegistry::Register<RotateSelf>("RotateSelf", {LayoutField("speed", &RotateSelf::speed),
                                                      LayoutField("isRotate", &RotateSelf::_isRotate)});
  LayoutRegistry::Register<ScaleSelf>("ScaleSelf", {LayoutField("maxScale", &ScaleSelf::maxScale)});
  // Member pointers are formed here, outside the class, so fields such as _shrinkTime must stay
  // accessible to this function; making one private would need a friend declaration.
  LayoutRegistry::Register<CircleShrinkExpand>(
      "CircleShrinkExpand",
      {LayoutField("IsEnable", &CircleShrinkExpand::IsEnable), LayoutField("_shrinkTime", &CircleShrinkExpand::_shrinkTime),
       LayoutField("_shrinkNum", &CircleShrinkExpand::_shrinkNum),
       LayoutField("_expandNum", &CircleShrinkExpand::_expandNum)});
  // "_shrinkNum" is also a key of CircleShrinkExpand, but here it is bound to this class's own
  // member.
  LayoutRegistry::Register<CircleShaderController>(
      "CircleShaderController", {LayoutField("ImgTipFinger", &CircleShaderController::ImgTipFinger),
                                 LayoutField("_shrinkNum", &CircleShaderController::_shrinkNum)});

  // Flying items: the look of a coin or a star is its body, its trail and its animator.
  LayoutRegistry::Register<mavo::vfx::FlyingCoin>(
      "FlyingCoin", {LayoutField("_itemObj", &mavo::vfx::FlyingCoin::_itemObj),
                     LayoutField("_fxTrial", &mavo::vfx::FlyingCoin::_fxTrial),
                     LayoutField("_animator", &mavo::vfx::FlyingCoin::_animator)});
  // Uses the same three keys as FlyingCoin, bound to FlyingStar's own members.
  LayoutRegistry::Register<mavo::vfx::FlyingStar>(
      "FlyingStar", {LayoutField("_animator", &mavo::vfx::FlyingStar::_animator),
                     LayoutField("_itemObj", &mavo::vfx::FlyingStar::_itemObj),
                     LayoutField("_fxTrial", &mavo::vfx::FlyingStar::_fxTrial)});
  using mavo::vfx::FlyingItemController;
  // Scene objects, the item prefab, counts, timing, scales and path settings all come through this
  // one list. A new tunable member of the controller needs an entry here as well.
  LayoutRegistry::Register<FlyingItemController>(
      "FlyingItemController",
      {LayoutField("_startObject", &FlyingItemController::_startObject),
       LayoutField("_endObject", &FlyingItemController::_endObject),
       LayoutField("_autoStart", &FlyingItemController::_autoStart),
       LayoutField("_pathNode", &FlyingItemController::_pathNode),
       LayoutField("_itemPrefab", &FlyingItemController::_itemPrefab),
       LayoutField("_itemNum", &FlyingItemController::_itemNum),
       LayoutField("_maxItemNum", &FlyingItemController::_maxItemNum),
       LayoutField("flyingTime", &FlyingItemController::flyingTime),
       LayoutField("separateRange", &FlyingItemController::separateRange),
       LayoutField("startScalePeak", &FlyingItemController::startScalePeak),
       LayoutField("endScale", &FlyingItemController::endScale),
       LayoutField("_pathPoint", &FlyingItemController::_pathPoint),
       LayoutField("_pathPointRandomRange", &FlyingItemController::_pathPointRandomRange)});
  // The type lives in mavo::vfx, but its layout name carries no namespace.
  LayoutRegistry::Register<mavo::vfx::MavoVFXRoot>(
      "MavoVFXRoot", {LayoutField("_root", &mavo::vfx::MavoVFXRoot::_root),
                      LayoutField("_content", &mavo::vfx::MavoVFXRoot::_content),
                      LayoutField("_fx", &mavo::vfx::MavoVFXRoot::_fx), LayoutField("_top", &mavo::vfx::MavoVFXRoot::_top)});
}

}  // namespace game
