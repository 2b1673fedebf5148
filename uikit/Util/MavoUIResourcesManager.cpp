/*
 * Hands the builders one loader per kind from a single shared instance. A getter returns the
 * registered loader or creates a default on demand, and registering later replaces either. A null
 * registration is ignored, so it cannot clear a slot.
 */
#include "uikit/Util/MavoUIResourcesManager.h"

namespace mavo::ui::util {

MavoUIResourcesManager& MavoUIResourcesManager::Instance() {
  static MavoUIResourcesManager instance;
  return instance;
}

void MavoUIResourcesManager::RegisterGameObjectLoad(IGameObjectLoader* loader) {
  if (loader) _gameObjectLoader = loader;
}
void MavoUIResourcesManager::RegisterLocalizationLoad(ILocalizationLoader* loader) {
  if (loader) _localizationLoader = loader;
}
void MavoUIResourcesManager::RegisterSpriteLoad(ISpriteLoader* loader) {
  if (loader) _spriteLoader = loader;
}
void MavoUIResourcesManager::RegisterFontLoad(IFontLoader* loader) {
  if (loader) _fontLoader = loader;
}

namespace {
// The slot is a reference to the pointer, so the default is remembered and later calls return the
// same object.
template <class Slot, class Own>
Slot* OrDefault(Slot*& slot, std::unique_ptr<Own>& own) {
  if (!slot) {
    if (!own) own = std::make_unique<Own>();
    slot = own.get();
  }
  return slot;
}
}  // namespace

IGameObjectLoader* MavoUIResourcesManager::GetGameObjectLoad() { return OrDefault(_gameObjectLoader, _ownGameObject); }
ILocalizationLoader* MavoUIResourcesManager::GetLocalizationLoad() {
  return OrDefault(_localizationLoader, _ownLocalization);
}
ISpriteLoader* MavoUIResourcesManager::GetSpriteLoad() { return OrDefault(_spriteLoader, _ownSprite); }
IFontLoader* MavoUIResourcesManager::GetFontLoad() { return OrDefault(_fontLoader, _ownFont); }

// Move-assigning a fresh manager destroys the defaults it owned, so loader pointers fetched
// earlier must not be used afterwards.
void MavoUIResourcesManager::Reset() { *this = MavoUIResourcesManager(); }

}  // namespace mavo::ui::util
