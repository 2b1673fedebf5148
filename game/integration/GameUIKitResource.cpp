/*
 * Fills the kit's per-module tables from data assets. A Create method awaits the asset at a fixed
 * address, FromAssetText turns its JSON into item lists, and a Set…Object method copies those
 * items into the maps that the getters read. Resource entries load their atlases, templates and
 * sprites during decoding, while texts are translated only when they are copied into the table.
 * The loaded assets are kept as members afterwards: the resource ones hold the templates alive,
 * and the setting texts serve again after a language change.
 */
#include "game/integration/GameUIKitResource.h"

#include <stdexcept>
#include <utility>

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/PrefabAsset.h"
#include "engine/core/Log.h"
#include "engine/media/Texture.h"
#include "engine/storage/Json.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/RecordAssetLoader.h"
#include "uikit/Common/UIEnum.h"
#include "uikit/Util/ResourceTable.h"
#include "uikit/Util/SpriteAtlas.h"

namespace game {

using mavo::ui::MavoModuleType;

namespace {

using mavo::ui::resource_table::Line;
using mavo::ui::resource_table::Lookup;
using mavo::ui::resource_table::Store;

// The asset at `address`, or the loader's error. The handle's reference goes back at once: the
// caller keeps what it uses.
template <class T>
engine::Task<std::shared_ptr<T>> LoadByAddress(std::string_view address) {
  RecordAssetLoader::Ensure<T>();
  engine::AssetCatalogue& catalogue = engine::AssetCatalogue::Default();
  engine::AssetLoadHandle handle = catalogue.LoadAssetAsync<T>(address);
  co_await handle.GetTask();
  // Result and error are both taken out before Release, because the handle is not read after it is
  // given back. From here the shared pointer alone is this function's hold on the asset.
  std::shared_ptr<T> asset = handle.ResultAs<T>();
  std::string error = handle.Error();
  catalogue.Release(handle);
  // The loader's own message wins; without one, the address "a.asset" gives "'a.asset' did not
  // load". The throw ends the coroutine, so whoever awaits it gets the error instead of a null
  // asset.
  if (!asset) throw std::runtime_error(error.empty() ? "'" + std::string(address) + "' did not load" : error);
  co_return asset;
}

// A missing or null member gives nullptr, which callers treat as "no list"; any other non-array
// throws. The pointer goes into `object`, so it must not outlive that JSON value.
const engine::Json* List(const engine::Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  if (!it->is_array()) throw std::runtime_error(std::string("\"") + key + "\" is not a list");
  return &*it;
}

// Missing and null both read as "", so an entry may leave a member out. Nothing is converted: a
// number such as 5 throws rather than becoming "5".
std::string Text(const engine::Json& item, const char* key) {
  auto it = item.find(key);
  if (it == item.end() || it->is_null()) return {};
  if (!it->is_string()) throw std::runtime_error(std::string("\"") + key + "\" is not a text");
  return it->get<std::string>();
}

engine::Json ParseObject(std::string_view text) {
  engine::Json json = engine::ParseJsonOrThrow(text);
  if (!json.is_object()) throw std::runtime_error("a kit data asset is an object");
  return json;
}

}  // namespace

// --- data assets ---

std::string LocalizationItem::GetContent() const { return enable_il ? ILTranslate::Translate(content) : content; }

// One malformed item throws and the whole asset is lost, so a module is never filled from half a
// list. Without "locations" the optional stays unset, and the later fill returns without touching
// the table.
std::shared_ptr<UIKitLocalizationObject> UIKitLocalizationObject::FromAssetText(std::string_view text) {
  const engine::Json json = ParseObject(text);
  auto asset = std::make_shared<UIKitLocalizationObject>();
  if (const engine::Json* items = List(json, "locations")) {
    asset->locations.emplace();
    for (const engine::Json& item : *items) {
      LocalizationItem entry{Text(item, "key"), Text(item, "content"), false};
      auto flag = item.find("enable_il");
      // Null counts as missing and leaves the flag false, so the content is shown as written. The
      // string "true" is not accepted as a boolean and throws.
      if (flag != item.end() && !flag->is_null()) {
        if (!flag->is_boolean()) throw std::runtime_error("\"enable_il\" is not true or false");
        entry.enable_il = flag->get<bool>();
      }
      asset->locations->push_back(std::move(entry));
    }
  }
  return asset;
}

// Wrong JSON types throw, but an entry with an empty path or key is kept with a null object. It
// therefore reaches the registry's setters, which log it under its module and key.
std::shared_ptr<UIKitResourcesObject> UIKitResourcesObject::FromAssetText(std::string_view text) {
  const engine::Json json = ParseObject(text);
  auto asset = std::make_shared<UIKitResourcesObject>();
  auto it = json.find("resource");
  if (it == json.end() || it->is_null()) return asset;
  if (!it->is_object()) throw std::runtime_error("\"resource\" is not an object");
  ResourceModule& module = asset->resource.emplace();
  engine::AssetCatalogue& catalogue = engine::AssetCatalogue::Default();
  if (const engine::Json* items = List(*it, "spriteAtlasList")) {
    module.spriteAtlasList.emplace();
    for (const engine::Json& item : *items) {
      const std::string path = Text(item, "atlas");
      module.spriteAtlasList->push_back({Text(item, "key"), path.empty() ? nullptr : mavo::ui::SpriteAtlas::Load(path)});
    }
  }
  if (const engine::Json* items = List(*it, "prefabList")) {
    module.prefabList.emplace();
    for (const engine::Json& item : *items) {
      const std::string key = Text(item, "obj");
      auto prefab = key.empty() ? nullptr : catalogue.LoadAsset<engine::PrefabAsset>(key);
      // The kit's handle takes a mutable object while the asset exposes its template as const,
      // hence the cast; the object is still the asset's. `obj` must be built before `prefab` is
      // moved into the item on the next line, since the move leaves `prefab` null.
      mavo::ui::Prefab obj(prefab ? const_cast<engine::GameObject*>(prefab->Template()) : nullptr);
      module.prefabList->push_back({Text(item, "key"), obj, std::move(prefab)});
    }
  }
  if (const engine::Json* items = List(*it, "spriteList")) {
    module.spriteList.emplace();
    for (const engine::Json& item : *items) {
      const std::string key = Text(item, "sprite");
      module.spriteList->push_back({Text(item, "key"), key.empty() ? nullptr : catalogue.LoadAsset<engine::Sprite>(key)});
    }
  }
  return asset;
}

// --- resources ---

void GameUIKitResource::RemoveResources(MavoModuleType module) {
  // Only the three lookup tables lose the module. Its entry in _assets stays until the next fill
  // replaces it, so the templates loaded for it are still held.
  RemovePrefab(module);
  RemoveSprite(module);
  RemoveSpriteAtlas(module);
}

void GameUIKitResource::SetPrefab(MavoModuleType module, std::string_view key, mavo::ui::Prefab prefab) {
  // Returning here also protects an earlier entry: an empty template does not overwrite a good one
  // already stored under the same key.
  if (!prefab) {
    engine::Log::Error(Line("DefaultResources SetPrefab not find prefab", module, key));
    return;
  }
  Store(_prefabDic, module, key, std::move(prefab));
}

mavo::ui::Prefab GameUIKitResource::GetPrefab(MavoModuleType module, std::string_view key) {
  return Lookup(_prefabDic, module, key, "DefaultResources GetPrefab not find prefab");
}

void GameUIKitResource::SetSprite(MavoModuleType module, std::string_view key, std::shared_ptr<engine::Sprite> sprite) {
  if (!sprite) {
    engine::Log::Info(Line("DefaultResources SetSprite not find sprite", module, key));
    return;
  }
  Store(_spriteDic, module, key, std::move(sprite));
}

std::shared_ptr<engine::Sprite> GameUIKitResource::GetSprite(MavoModuleType module, std::string_view key) {
  if (key.empty()) return nullptr;
  return Lookup(_spriteDic, module, key, "DefaultResources GetSprite not find sprite");
}

void GameUIKitResource::SetSpriteAtlas(MavoModuleType module, std::string_view key,
                                       std::shared_ptr<mavo::ui::SpriteAtlas> atlas) {
  if (!atlas) {
    engine::Log::Info(Line("DefaultResources SetSpriteAtlas not find sprite atlas", module, key));
    return;
  }
  Store(_spriteAtlasDic, module, key, std::move(atlas));
}

std::shared_ptr<mavo::ui::SpriteAtlas> GameUIKitResource::GetSpriteAtlas(MavoModuleType module, std::string_view key) {
  return Lookup(_spriteAtlasDic, module, key, "DefaultResources GetSpriteAtlas not find sprite atlas");
}

mavo::ui::Prefab GameUIKitResource::GetPrefabV2(const std::string*) {
  throw std::logic_error("GameUIKitResource::GetPrefabV2 is not supported");
}

std::shared_ptr<engine::Sprite> GameUIKitResource::GetSpriteV2(const std::string*, const std::string*) {
  throw std::logic_error("GameUIKitResource::GetSpriteV2 is not supported");
}

// Not a coroutine itself: it passes on the chosen method's task, or an already completed one, so
// awaiting it for another module does not load anything.
engine::Task<void> GameUIKitResource::AsyncCreateResources(MavoModuleType module) {
  if (module == MavoModuleType::Setting) return CreateSettingResources();
  if (module == MavoModuleType::Rating) return CreateRatingResources();
  return engine::CompletedTask();
}

engine::Task<void> GameUIKitResource::CreateSettingResources() {
  // A failed load throws at this await, before the tables are touched, so the module keeps the
  // entries of its previous fill.
  auto asset = co_await LoadByAddress<UIKitResourcesObject>(kSettingResources);
  SetUIKitResourcesObject(MavoModuleType::Setting, asset);
}

engine::Task<void> GameUIKitResource::CreateRatingResources() {
  auto asset = co_await LoadByAddress<UIKitResourcesObject>(kRateResources);
  SetUIKitResourcesObject(MavoModuleType::Rating, asset);
}

void GameUIKitResource::SetUIKitResourcesObject(MavoModuleType module, const std::shared_ptr<UIKitResourcesObject>& asset) {
  if (!asset || !asset->resource) return;
  const ResourceModule& resource = *asset->resource;
  if (resource.spriteAtlasList)
    for (const ResSpriteAtlasItem& item : *resource.spriteAtlasList) SetSpriteAtlas(module, item.key, item.atlas);
  if (resource.prefabList)
    for (const ResGameObjectItem& item : *resource.prefabList) SetPrefab(module, item.key, item.obj);
  if (resource.spriteList)
    for (const ResSpriteItem& item : *resource.spriteList) SetSprite(module, item.key, item.sprite);
  // Done last: entries whose keys are in the new asset already point at its templates when the
  // previous asset's reference is dropped here. Without this the templates would lose their owner
  // once the caller lets go of `asset`.
  _assets[module] = asset;
}

// --- texts ---

void GameUIKitLocalization::SetContent(MavoModuleType module, std::string_view key, std::string content) {
  Store(_contentDic, module, key, std::move(content));
}

std::optional<std::string> GameUIKitLocalization::GetContent(MavoModuleType module, std::string_view key) {
  auto outer = _contentDic.find(module);
  if (outer == _contentDic.end()) return std::nullopt;
  // The inner maps compare with std::less<>, so a string_view key is looked up without building a
  // std::string.
  auto it = outer->second.find(key);
  if (it == outer->second.end()) {
    engine::Log::Info(Line("DefaultLocalization GetContent not find key", module, key));
    return std::nullopt;
  }
  // A copy, so a later fill does not change what the caller holds. A term without a translation
  // was stored as "", and is answered as an empty text rather than as nullopt.
  return it->second;
}

std::string GameUIKitLocalization::GetContentV2(std::string_view) {
  throw std::logic_error("GameUIKitLocalization::GetContentV2 is not supported");
}

engine::Task<void> GameUIKitLocalization::AsyncCreateLocalization(MavoModuleType module) {
  if (module == MavoModuleType::Setting) return CreateSettingLocalization();
  if (module == MavoModuleType::Rating) return CreateRatingLocalization();
  return engine::CompletedTask();
}

engine::Task<void> GameUIKitLocalization::CreateSettingLocalization() {
  // The asset is kept because it holds the untranslated terms, which the table does not. If the
  // load throws, the assignment does not happen and the previous asset remains usable for a
  // language change.
  _localization = co_await LoadByAddress<UIKitLocalizationObject>(kSettingLocalization);
  SetUIKitLocationObject(MavoModuleType::Setting, _localization);
}

engine::Task<void> GameUIKitLocalization::CreateRatingLocalization() {
  _rateLocalization = co_await LoadByAddress<UIKitLocalizationObject>(kRateLocalization);
  SetUIKitLocationObject(MavoModuleType::Rating, _rateLocalization);
}

void GameUIKitLocalization::SetUIKitLocationObject(MavoModuleType module,
                                                   const std::shared_ptr<UIKitLocalizationObject>& asset) {
  if (!asset || !asset->locations) return;
  // GetContent runs now, so the language at this moment is fixed into the table. An item with key
  // "title", content "T1" and enable_il true stores the translation of "T1" under "title"; with
  // the flag false it stores "T1" itself.
  for (const LocalizationItem& item : *asset->locations) SetContent(module, item.key, item.GetContent());
}

void GameUIKitLocalization::ChangeLanguageRsSetUIKitLocationObject(MavoModuleType module) {
  if (module != MavoModuleType::Setting || !_localization) return;
  // Works from the kept terms, not from the stored texts, which are already translated and could
  // not be translated again. No load is needed, so the new texts are in place on return.
  SetUIKitLocationObject(MavoModuleType::Setting, _localization);
}

}  // namespace game
