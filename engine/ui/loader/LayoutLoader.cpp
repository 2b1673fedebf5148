/*
 * Reads layouts through an asset catalogue and turns them into trees of scene objects.
 * ParseLayoutAsset does the part that needs no objects, and LoadLayoutAsset then gives back that
 * Layout or a prefab built from it. Instantiate runs one Instantiation, which walks the nodes,
 * applies the postponed property steps and attaches the root last. Parsed layouts, the replaced
 * resolver and the small sprites share one LoaderState under one mutex, which is released before
 * files are read or resolvers run. The loader has to be registered before a catalogue meets a
 * layout, so both start-up and Load see to it.
 */
#include "engine/ui/loader/LayoutLoader.h"

#include <map>
#include <mutex>
#include <stdexcept>

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/PrefabAsset.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/media/ImageCodec.h"
#include "engine/media/Texture.h"
#include "engine/scene/Singleton.h"
#include "engine/storage/FileSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutInstance.h"

namespace engine {
namespace {

// A field the layout leaves out keeps the value the RectTransform already has; a layout that gives
// only a pivot changes nothing else.
void ApplyRect(const LayoutRectFields& fields, RectTransform& rect) {
  if (fields.anchorMin) rect.anchorMin = *fields.anchorMin;
  if (fields.anchorMax) rect.anchorMax = *fields.anchorMax;
  if (fields.pivot) rect.pivot = *fields.pivot;
  if (fields.sizeDelta) rect.sizeDelta = *fields.sizeDelta;
  if (fields.anchoredPosition) rect.anchoredPosition = *fields.anchoredPosition;
  if (fields.scale) rect.localScale = *fields.scale;
  if (fields.rotation) rect.localEulerZ = *fields.rotation;
}

// Small sprites (plain colours, rounded corners, icons) that many screens name: decoded once
// per catalogue, not again for every screen built. Bounded in pixels per sprite and in bytes in all.
struct SmallSprites {
  // Compared with width times height, not with each side: 256x64 (16384) is kept, 129x128 (16512)
  // is not.
  static constexpr int kMaxPixels = 128 * 128;
  // Room for 64 sprites of the largest size, at 65536 bytes each.
  static constexpr std::size_t kMaxBytes = std::size_t{4} * 1024 * 1024;
  // Weak, so remembering sprites does not keep a closed catalogue alive.
  std::weak_ptr<const void> catalogue;  // whose files these are
  std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites;
  // Sum of the sizes counted in RememberSprite; it has to grow only when an entry is really added.
  std::size_t bytes = 0;
};

// The mutex guards every other member. It is not recursive, so no function here may call another
// that locks it while holding it.
struct LoaderState {
  std::mutex mutex;
  // Keyed by catalogue root and asset key, as composed in Load. Entries stay until ClearCache.
  std::map<std::string, std::shared_ptr<const Layout>> cache;
  std::optional<LayoutResolver> resolver;  // the catalogue's until set
  SmallSprites small;
};

// A function-local static is constructed on first use, so code that runs during static
// initialisation also gets a finished object.
LoaderState& State() {
  static LoaderState state;
  return state;
}

// Returns a copy taken under the lock, so a build keeps one resolver from start to end even if
// SetResolver runs meanwhile.
LayoutResolver CurrentResolver() {
  LoaderState& state = State();
  {
    std::lock_guard lock(state.mutex);
    if (state.resolver) return *state.resolver;
  }
  return LayoutLoader::CatalogueResolver();
}

// Compares the shared control blocks: neither ordered before the other means the same owner. Two
// empty pointers also count as equal, which is why callers test expired() first.
bool SameOwner(const std::weak_ptr<const void>& a, const std::weak_ptr<const void>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

// Null means only "not remembered". Sprites of another catalogue are not given out, because the
// same key may name a different file there.
std::shared_ptr<Sprite> RememberedSprite(AssetCatalogue& catalogue, const std::string& key) {
  LoaderState& state = State();
  std::lock_guard lock(state.mutex);
  SmallSprites& small = state.small;
  if (small.catalogue.expired() || !SameOwner(small.catalogue, catalogue.Life())) return nullptr;
  auto it = small.sprites.find(key);
  return it == small.sprites.end() ? nullptr : it->second;
}

// A null sprite or one without a texture is not recorded, so a failed key is tried again by the
// next build.
void RememberSprite(AssetCatalogue& catalogue, const std::string& key, const std::shared_ptr<Sprite>& sprite) {
  const Texture* texture = sprite ? sprite->GetTexture().get() : nullptr;
  if (!texture || texture->Width() * texture->Height() > SmallSprites::kMaxPixels) return;
  const std::size_t bytes = std::size_t(texture->Width()) * std::size_t(texture->Height()) * 4;
  LoaderState& state = State();
  std::lock_guard lock(state.mutex);
  SmallSprites& small = state.small;
  std::weak_ptr<const void> life = catalogue.Life();
  // Keys do not say which catalogue they belong to, so a new owner starts from an empty set with
  // its byte count at zero.
  if (small.catalogue.expired() || !SameOwner(small.catalogue, life)) small = SmallSprites{std::move(life)};
  // Nothing is evicted: a sprite that no longer fits is simply not kept, though a smaller one
  // later still may be.
  if (small.bytes + bytes > SmallSprites::kMaxBytes) return;
  // When the key is already there emplace changes nothing, and the bytes must not be counted
  // twice.
  if (small.sprites.emplace(key, sprite).second) small.bytes += bytes;
}

// The reason in `why` is dropped here; a null result is reported by Instantiation::Resolve, which
// knows the property that asked.
std::shared_ptr<Texture> PackagedTexture(AssetCatalogue& catalogue, const std::string& path) {
  std::string why;
  auto file = AssetCatalogue::ResolveAssetPath(catalogue.Root(), path, &why);
  if (!file) return nullptr;
  return ImageCodec::DecodeFile(*file, &why);
}

// Builds one tree; the first failure throws and the caller removes what was built.
class Instantiation : public LayoutContext {
 public:
  Instantiation(const Layout& layout, LayoutResolver resolver) : _layout(layout), _resolver(std::move(resolver)) {}

  GameObject* Run(GameObject* parent) {
    const LayoutNode& top = _layout.Root();
    _root = GameObject::Create(top.name, nullptr);
    _root->SetActive(false);
    try {
      // Kept only for its destructor. It has to outlive Build and the postponed steps, since
      // letting go earlier could drop a prefetched sprite before an object holds it.
      std::shared_ptr<void> fetching;
      if (_resolver.prefetchSprites) fetching = _resolver.prefetchSprites(_layout.SpriteKeys());
      Build(top, _root, top.name);
      // Runs when every object exists, so a property can refer to a node that comes later in the
      // file. Build left _where at its last position, so each step restores its own.
      for (auto& step : _deferred) {
        _where = step.where;
        step.apply(*step.component, *this);
      }
      auto* instance = _root->AddComponent<LayoutInstance>();
      instance->SetLayoutName(_layout.Source());
      for (const auto& [name, object] : _templates) instance->AddTemplate(name, object);
    } catch (const std::exception& e) {
      Log::Error("layout '" + _layout.Source() + "': " + _where + ": instantiation failed: " + e.what());
      // The whole tree hangs below the root, so destroying it also removes the children built
      // before the failure.
      DestroyImmediate(_root);
      return nullptr;
    }
    _root->SetParent(parent);
    // Build sets the active flag of children only; the root's own flag takes effect here.
    _root->SetActive(top.active);
    return _root;
  }

  std::shared_ptr<Sprite> ResolveSprite(const std::string& key) override {
    return Resolve(_sprites, _resolver.sprite, key, "sprite");
  }
  std::shared_ptr<Texture> ResolveTexture(const std::string& key) override {
    return Resolve(_textures, _resolver.texture, key, "texture");
  }
  // Paths start at the root of the new tree, not at the object being set up; an empty path is the
  // root itself.
  GameObject* FindObject(const std::string& path) override { return path.empty() ? _root : _root->Find(path); }
  // Logs and returns, so the build goes on; only an exception ends it.
  void Problem(std::string_view message) override {
    Log::Error("layout '" + _layout.Source() + "': " + _where + ": " + std::string(message));
  }

 private:
  struct Deferred {
    Component* component;  // owned by its object in the tree being built
    std::function<void(Component&, LayoutContext&)> apply;
    std::string where;
  };

  // Goes depth first, parent before children and components in file order. `path` grows with each
  // level, as in "Main/Panel/Title", and serves messages only.
  void Build(const LayoutNode& node, GameObject* object, const std::string& path) {
    _where = "object '" + path + "'";
    if (node.isTemplate) _templates.emplace_back(node.name, object);
    ApplyRect(node.rect, *RectTransform::Of(object));
    for (const LayoutComponentEntry& entry : node.components) {
      _where = "object '" + path + "', component " + entry.type->name;
      Component* component = entry.type->create(*object);
      if (!component) throw std::runtime_error("the component could not be added");
      // Set before the properties are applied; without the entry the component keeps its own
      // default.
      if (entry.enabled) component->SetEnabled(*entry.enabled);
      for (const auto& [property, prepared] : entry.properties) {
        _where = "object '" + path + "', property " + entry.type->name + "." + property;
        // A property can have an immediate step, a postponed one or both. The postponed one takes
        // the current _where along for its messages.
        if (prepared.now) prepared.now(*component, *this);
        if (prepared.later) _deferred.push_back({component, prepared.later, _where});
      }
    }
    for (const LayoutNode& child : node.children) {
      GameObject* made = GameObject::Create(child.name, object);
      // A template stays inactive whatever its own flag says; it is still built in full, and
      // LayoutInstance receives it by name.
      made->SetActive(child.active && !child.isTemplate);
      Build(child, made, path + "/" + child.name);
    }
  }

  // Asks the resolver once per key and build. Failures are stored as null too, so a missing key
  // used by ten properties is looked up once but reported ten times, each with its own place. An
  // exception counts as not found and logs its reason first.
  template <class T>
  std::shared_ptr<T> Resolve(std::map<std::string, std::shared_ptr<T>>& memo,
                             const std::function<std::shared_ptr<T>(const std::string&)>& resolve,
                             const std::string& key, const char* what) {
    if (auto it = memo.find(key); it != memo.end()) {
      if (!it->second) Problem(std::string("no ") + what + " '" + key + "'");
      return it->second;
    }
    std::shared_ptr<T> found;
    try {
      if (resolve) found = resolve(key);
    } catch (const std::exception& e) {
      Problem(std::string("resolving the ") + what + " '" + key + "' failed: " + e.what());
    }
    if (!found) Problem(std::string("no ") + what + " '" + key + "'");
    memo.emplace(key, found);
    return found;
  }

  // Not owned: the caller has to keep the layout alive until Run returns.
  const Layout& _layout;
  LayoutResolver _resolver;
  GameObject* _root = nullptr;
  // Place named in messages, updated before each step that may fail.
  std::string _where;
  std::vector<Deferred> _deferred;
  std::vector<std::pair<std::string, GameObject*>> _templates;  // objects of the tree being built
  std::map<std::string, std::shared_ptr<Sprite>> _sprites;
  std::map<std::string, std::shared_ptr<Texture>> _textures;
};

// Reading and parsing build no objects: the catalogue runs this part on a worker.
std::shared_ptr<const void> ParseLayoutAsset(const AssetLoadRequest& request) {
  auto text = FileSystem::ReadText(request.file, Layout::kMaxBytes);
  if (!text) throw std::runtime_error(text.error);
  std::string error;
  // An entry without a key is named by its path.
  const std::string name = request.entry.key.empty() ? request.entry.path : request.entry.key;
  std::shared_ptr<const Layout> layout = Layout::Parse(*text, name, &error);
  if (!layout) throw std::runtime_error(error + " (file '" + request.entry.path + "')");
  return layout;
}

AssetObject LoadLayoutAsset(const AssetLoadRequest& request) {
  // Parses here when no prepared result came with the request.
  std::shared_ptr<const void> prepared = request.prepared ? request.prepared : ParseLayoutAsset(request);
  // The cast holds because ParseLayoutAsset, the source of this pointer, makes nothing but a
  // Layout.
  auto layout = std::static_pointer_cast<const Layout>(prepared);
  const std::string& name = layout->Source();
  // The constness is removed just for the return type. Load hands the same object to many callers,
  // so it must not be changed.
  if (request.requested == typeid(Layout)) return std::const_pointer_cast<Layout>(layout);
  if (!Engine::TryCurrent()) throw std::runtime_error("building a layout's objects needs a running engine");
  GameObject* root = LayoutLoader::Instantiate(*layout, PrefabAsset::Holder());
  if (!root) throw std::runtime_error("layout '" + name + "' could not be instantiated");
  return std::make_shared<PrefabAsset>(root);
}

}  // namespace

void LayoutLoader::InstallAssetLoader() {
  // Start-up and each Load come through here; the flag lets the registration happen once.
  static std::once_flag once;
  std::call_once(once, [] {
    AssetLoader loader;
    loader.type = std::string(kAssetType);
    loader.produces = {typeid(PrefabAsset), typeid(Layout)};
    loader.extensions = {std::string(kFileExtension)};
    loader.mainThreadOnly = true;  // a PrefabAsset is made of scene objects
    loader.needsFile = true;
    loader.load = LoadLayoutAsset;
    loader.prepare = ParseLayoutAsset;
    AssetLoaders::Register(std::move(loader));
    ResetRegistry::Register([] { ClearCache(); });
  });
}

std::shared_ptr<const Layout> LayoutLoader::Load(std::string_view key, std::string* error) {
  return Load(AssetCatalogue::Default(), key, error);
}

std::shared_ptr<const Layout> LayoutLoader::Load(AssetCatalogue& catalogue, std::string_view key, std::string* error) {
  InstallAssetLoader();
  LoaderState& state = State();
  // The newline keeps root "x/ab" with key "c" apart from root "x/a" with key "bc".
  const std::string cacheKey = catalogue.Root().generic_string() + '\n' + std::string(key);
  {
    std::lock_guard lock(state.mutex);
    if (auto it = state.cache.find(cacheKey); it != state.cache.end()) return it->second;
  }
  AssetLoadHandle handle = catalogue.LoadAssetAsync<Layout>(key);
  std::shared_ptr<const Layout> layout = handle.WaitForCompletion().As<Layout>();
  // The error text and the layout pointer are both taken before the handle is released.
  std::string why = handle.Error();
  catalogue.Release(handle);
  if (!layout) {
    // The catalogue has logged the reason it gives.
    if (why.empty()) {
      why = "cannot load the layout '" + std::string(key) + "'";
      Log::Error("LayoutLoader: " + why);
    }
    if (error) *error = std::move(why);
    return nullptr;
  }
  std::lock_guard lock(state.mutex);
  // Two threads may both miss and load the same key. emplace keeps the first result, and both
  // return that one.
  return state.cache.emplace(cacheKey, std::move(layout)).first->second;
}

// `error` is written on failure only; on success it keeps what the caller had in it.
std::shared_ptr<const Layout> LayoutLoader::Parse(std::string_view text, std::string name, std::string* error) {
  std::string why;
  std::shared_ptr<const Layout> layout = Layout::Parse(text, std::move(name), &why);
  if (!layout) {
    Log::Error("LayoutLoader: " + why);
    if (error) *error = std::move(why);
  }
  return layout;
}

GameObject* LayoutLoader::Instantiate(const Layout& layout, GameObject* parent) {
  Engine* engine = Engine::TryCurrent();
  if (!engine || !engine->IsMainThread()) {
    Log::Error("layout '" + layout.Source() + "': instantiate needs the main thread of a running engine");
    return nullptr;
  }
  if (parent && parent->IsDestroyed()) {
    Log::Error("layout '" + layout.Source() + "': the parent to instantiate under is destroyed");
    return nullptr;
  }
  Instantiation instantiation(layout, CurrentResolver());
  return instantiation.Run(parent);
}

GameObject* LayoutLoader::Instantiate(std::string_view key, GameObject* parent) {
  // This local pointer keeps the layout alive during the build, even if ClearCache runs. A failed
  // Load has already logged why.
  std::shared_ptr<const Layout> layout = Load(key);
  return layout ? Instantiate(*layout, parent) : nullptr;
}

// With no resolver set before, the result is a new default one, so passing it back later restores
// the same behaviour.
LayoutResolver LayoutLoader::SetResolver(LayoutResolver resolver) {
  LoaderState& state = State();
  std::optional<LayoutResolver> previous;
  {
    std::lock_guard lock(state.mutex);
    previous = std::exchange(state.resolver, std::move(resolver));
  }
  return previous ? std::move(*previous) : CatalogueResolver();
}

LayoutResolver LayoutLoader::CatalogueResolver() {
  LayoutResolver resolver;
  resolver.sprite = [](const std::string& key) -> std::shared_ptr<Sprite> {
    AssetCatalogue& catalogue = AssetCatalogue::Default();
    if (auto remembered = RememberedSprite(catalogue, key)) return remembered;
    std::shared_ptr<Sprite> sprite;
    // A catalogue entry wins over a file path. If the entry exists but fails to load, the path is
    // not tried.
    if (catalogue.Find(key)) {
      sprite = catalogue.LoadAsset<Sprite>(key);
    } else if (auto texture = PackagedTexture(catalogue, key)) {
      sprite = Sprite::Create(texture, texture->Name());
    }
    RememberSprite(catalogue, key, sprite);
    return sprite;
  };
  // The layout's catalogue sprites are decoded side by side: workers take them from the front while
  // this thread runs the rest from the back, before the tree asks for them one by one.
  resolver.prefetchSprites = [](const std::vector<std::string>& keys) -> std::shared_ptr<void> {
    AssetCatalogue& catalogue = AssetCatalogue::Default();
    std::vector<AssetLoadHandle> handles;
    // Packaged paths and remembered sprites are left to the sprite function, which gets them
    // without a catalogue load.
    for (const std::string& key : keys)
      if (catalogue.Find(key) && !RememberedSprite(catalogue, key)) handles.push_back(catalogue.LoadAssetAsync<Sprite>(key));
    // A single sprite gains nothing from running side by side; its handle is given back and the
    // build loads it when asked.
    if (handles.size() < 2) {
      for (const AssetLoadHandle& handle : handles) catalogue.Release(handle);
      return nullptr;
    }
    for (auto it = handles.rbegin(); it != handles.rend(); ++it) it->WaitForCompletion();
    // The references end once the objects hold their sprites.
    struct Held {
      AssetCatalogue* catalogue = nullptr;
      std::weak_ptr<const void> life;
      std::vector<AssetLoadHandle> handles;
      ~Held() {
        // `catalogue` is a plain pointer, so an expired life means it must not be touched.
        if (life.expired()) return;
        for (const AssetLoadHandle& handle : handles) catalogue->Release(handle);
      }
    };
    auto held = std::make_shared<Held>();
    held->catalogue = &catalogue;
    held->life = catalogue.Life();
    held->handles = std::move(handles);
    return held;
  };
  // Textures have no store like the small sprites; only the memo of one build avoids repeated
  // lookups.
  resolver.texture = [](const std::string& key) -> std::shared_ptr<Texture> {
    AssetCatalogue& catalogue = AssetCatalogue::Default();
    if (catalogue.Find(key)) return catalogue.LoadAsset<Texture>(key);
    return PackagedTexture(catalogue, key);
  };
  return resolver;
}

// Leaves the resolver in place. Layouts and sprites that callers still hold live on; only the
// references kept here go.
void LayoutLoader::ClearCache() {
  LoaderState& state = State();
  std::lock_guard lock(state.mutex);
  state.cache.clear();
  state.small = SmallSprites{};
}

namespace {
// Catalogue entries of type "layout" load as soon as this module is part of the program.
[[maybe_unused]] const bool kInstalled = (LayoutLoader::InstallAssetLoader(), true);
}  // namespace

}  // namespace engine
