/*
 * Turns a request for a screen class into a visible screen and keeps the records that closing and
 * the back key rely on. Declarations gather in one process-wide table; InitViewMgr copies it into
 * the manager once, so classes must be declared before that. An opening takes the live screen,
 * else a pre-created one, else loads the layout and builds the screen when the load completes. The
 * three paths meet in OpenView, which pushes the back stack and calls Show. A finished close
 * returns through RemoveView, which destroys or keeps the object and trims the stack.
 */
#include "game/foundation/ViewMgr.h"

#include <stdexcept>

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/PrefabAsset.h"
#include "engine/input/BackKey.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "game/foundation/AreaHooks.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/SerializeTools.h"
#include "engine/core/ResetRegistry.h"

namespace game {
namespace {

// The table is a local static, built on first call, so registrations that run during static
// initialisation find it ready whatever the order of the source files.
std::vector<ViewDeclaration>& DeclarationTable() {
  static std::vector<ViewDeclaration> table;
  return table;
}

// The layers in declaration order, which is also their drawing order.
struct LayerSlot {
  EViewLayer layer;
  // A pointer to member lets BuildLayers fill the manager's separate public root fields in one
  // loop.
  engine::Ref<engine::RectTransform> ViewMgr::*field;
  const char* name;
};

// Compared with the full name, so a class of this name inside a nested namespace would not match.
constexpr const char* kTipViewName = "TipView";
constexpr const char* kLayoutFileExtension = ".layout";
constexpr const char* kViewsLabel = "views";

// Shared text: pre-creation logs it and carries on, while an ordinary opening throws it.
std::string LoadFailure(const std::string& fullName) { return fullName + "界面资源加载异常"; }

std::string NoViewBase(const std::string& fullName) { return fullName + " 创建的对象上没有 ViewBase 组件"; }

}  // namespace

// --- Registry ----------------------------------------------------------------------

namespace {

// Key "Views/QuitLevelView" gets the path "Views/QuitLevelView.layout". A key the catalogue
// already has is left as it is, so repeated calls add nothing and a catalogue file's own entry
// wins.
void CatalogueView(engine::AssetCatalogue& catalogue, const ViewDeclaration& declaration) {
  const std::string& key = declaration.attribute.ViewAssetKey;
  if (key.empty() || catalogue.Find(key)) return;
  engine::AssetEntry entry;
  entry.key = key;
  entry.path = key + kLayoutFileExtension;
  entry.type = "layout";
  entry.labels = {kViewsLabel};
  catalogue.AddEntry(std::move(entry));
}

}  // namespace

void ViewMgr::CatalogueViews(engine::AssetCatalogue& catalogue) {
  for (const ViewDeclaration& declaration : DeclarationTable()) CatalogueView(catalogue, declaration);
}

// With a manager alive the answer comes from its registry. Without one the table is searched, and
// that pointer lasts only until the table grows or is cleared.
const ViewDeclaration* ViewMgr::DeclarationOf(std::type_index type) {
  if (InstanceExists()) return Instance()->FindDeclaration(type);
  for (const auto& declaration : DeclarationTable())
    if (declaration.type == type) return &declaration;
  return nullptr;
}

void ViewMgr::Declare(ViewDeclaration declaration) {
  // Has to come before the moves below, which empty the declaration.
  CatalogueView(engine::AssetCatalogue::Default(), declaration);
  auto& table = DeclarationTable();
  for (auto& existing : table) {
    if (existing.type == declaration.type) {
      // Replacing in place keeps the class's position, and with it the pre-creation order.
      existing = std::move(declaration);
      return;
    }
  }
  table.push_back(std::move(declaration));
}

const std::vector<ViewDeclaration>& ViewMgr::ViewClasses() { return DeclarationTable(); }

void ViewMgr::ClearViewClasses() { DeclarationTable().clear(); }

namespace {
// The initialiser registers the callback at program start; the callback itself runs at a reset. It
// clears the static state, not the registry copy inside an existing manager.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { 
  ViewMgr::ClearViewClasses();
  ViewMgr::disableBack = false;
 });
}  // namespace

std::string ViewMgr::ClassNameOf(const std::string& fullName) {
  // For "NewEvent.EventView" the last dot is at index 8, so the result starts at 9: "EventView". A
  // name without a dot is returned whole.
  std::size_t dot = fullName.rfind('.');
  return dot == std::string::npos ? fullName : fullName.substr(dot + 1);
}

const ViewDeclaration* ViewMgr::FindDeclaration(std::type_index type) const {
  // Once built, the copy is the sole source: a class declared later is not found through this
  // manager.
  if (_registryBuilt) {
    auto it = _viewAttributeIndex.find(type);
    return it == _viewAttributeIndex.end() ? nullptr : &_viewAttributeDict[it->second];
  }
  // Before InitViewMgr the declarations are read where they are.
  for (const auto& declaration : DeclarationTable())
    if (declaration.type == type) return &declaration;
  return nullptr;
}

// The throwing form of FindDeclaration, for paths that cannot go on without a declaration.
const ViewDeclaration& ViewMgr::Declaration(std::type_index type) const {
  const ViewDeclaration* declaration = FindDeclaration(type);
  if (!declaration)
    throw std::out_of_range("ViewMgr: the screen class " + engine::AssetObject::TypeNameOf(type) + " is not declared");
  return *declaration;
}

// Screens matched here stay off the back stack and out of the analytics report; see OpenView. An
// undeclared class counts as an ordinary screen.
bool ViewMgr::IsTipView(std::type_index type) const {
  const ViewDeclaration* declaration = FindDeclaration(type);
  return declaration && declaration->fullName == kTipViewName;
}

// --- Set-up ------------------------------------------------------------------------

void ViewMgr::Awake() {
  // An instance that is already set keeps its place; a second manager does not replace it.
  if (!InstanceExists()) SetInstance(this);
}

// Null before BuildLayers has run, and also when the root object has since been destroyed.
engine::RectTransform* ViewMgr::LayerRoot(EViewLayer layer) const {
  auto it = _viewLayerDict.find(layer);
  return it == _viewLayerDict.end() ? nullptr : it->second.Get();
}

// Can run again without harm: roots that still exist are kept and missing ones are made. Place
// relies on this when a layer has no root.
void ViewMgr::BuildLayers() {
  static const LayerSlot kSlots[] = {
      {EViewLayer::BackgroundLayer, &ViewMgr::ViewLayer_BackgroundRoot, "BackgroundRoot"},
      {EViewLayer::FixedLayer, &ViewMgr::ViewLayer_FixedRoot, "FixedRoot"},
      {EViewLayer::LevelLayer, &ViewMgr::ViewLayer_LevelRoot, "LevelRoot"},
      {EViewLayer::PopLayer, &ViewMgr::ViewLayer_PopRoot, "PopRoot"},
      {EViewLayer::TutorialLayer, &ViewMgr::ViewLayer_TutorialRoot, "TutorialRoot"},
      {EViewLayer::TransitionLayer, &ViewMgr::ViewLayer_TransitionRoot, "TransitionRoot"},
      {EViewLayer::TipLayer, &ViewMgr::ViewLayer_TipRoot, "TipRoot"},
      {EViewLayer::CacheLayer, &ViewMgr::ViewLayer_CacheRoot, "CacheRoot"},
  };
  // New roots are added as children in table order, so reordering the rows changes which layer
  // draws on top.
  for (const LayerSlot& slot : kSlots) {
    engine::Ref<engine::RectTransform>& root = this->*slot.field;
    if (!root) {
      engine::GameObject* object = engine::GameObject::Create(slot.name, GetGameObject());
      engine::RectTransform* rect = engine::RectTransform::Of(object);
      rect->Stretch();
      // Pre-created screens wait here without running or being drawn.
      if (slot.layer == EViewLayer::CacheLayer) object->SetActive(false);
      root = rect;
    }
    // Stored for roots assigned beforehand as well as for those made here, since LayerRoot looks
    // only in this map.
    _viewLayerDict[slot.layer] = root;
  }
}

// The order matters: pre-creation builds under the cache root and loads by catalogue key, so
// layers and catalogue entries come first.
void ViewMgr::InitViewMgr() {
  BuildLayers();
  CatalogueViews(engine::AssetCatalogue::Default());
  if (!_registryBuilt) {
    _viewAttributeDict = DeclarationTable();
    // The index stores positions in the copied list, which is not changed afterwards, so positions
    // and references into it stay valid.
    for (std::size_t i = 0; i < _viewAttributeDict.size(); ++i) _viewAttributeIndex[_viewAttributeDict[i].type] = i;
    _registryBuilt = true;
  }
  StartPreCache();
}

// --- Pre-creation ------------------------------------------------------------------

void ViewMgr::StartPreCache() {
  // The full count is taken before the first load starts, because each completed load lowers it.
  _isCacheFinish = false;
  _cacheViewDict.clear();
  _cacheCount = 0;
  for (const auto& declaration : _viewAttributeDict)
    if (declaration.attribute.IsPreCache) ++_cacheCount;
  SPOTDIFF_LOG("view cacheCount:" + std::to_string(_cacheCount));
  // Nothing to wait for: the splash must not wait for a count that never falls.
  if (_cacheCount <= 0) {
    SPOTDIFF_LOG_WARNING("view cache finish!!!");
    _isCacheFinish = true;
    return;
  }
  PreCacheFrom(0);
}

// Finds the next flagged class at or after `index`. With flags no, yes, no, yes, the calls 0, 2
// and 4 load item 1, load item 3 and then find nothing.
void ViewMgr::PreCacheFrom(std::size_t index) {
  for (std::size_t i = index; i < _viewAttributeDict.size(); ++i) {
    const ViewDeclaration& declaration = _viewAttributeDict[i];
    if (!declaration.attribute.IsPreCache) continue;
    engine::AssetLoadHandle handle =
        engine::AssetCatalogue::Default().LoadAssetAsync<engine::PrefabAsset>(declaration.attribute.ViewAssetKey);
    _loadHandles.push_back(handle);
    // The reference is checked on completion, so a load that ends after the manager is gone does
    // nothing.
    engine::Ref<ViewMgr> self(this);
    handle.OnCompleted([self, i](const engine::AssetLoadHandle& done) {
      if (ViewMgr* manager = self.Get()) manager->PreCacheLoaded(i, done);
    });
    return;  // one load at a time: the next starts when this one is done
  }
}

// A failure is logged and reported instead of thrown, so it neither stops the chain nor leaves the
// count above zero. A screen built here is not yet initialised; Place does that when it is first
// opened.
void ViewMgr::PreCacheLoaded(std::size_t index, const engine::AssetLoadHandle& handle) {
  const ViewDeclaration& declaration = _viewAttributeDict[index];
  // The next screen's file is read on a worker while this one is built here.
  PreCacheFrom(index + 1);
  auto prefab = handle.ResultAs<engine::PrefabAsset>();
  ViewBase* view = prefab ? Instantiate(*prefab) : nullptr;
  if (view) {
    _cacheViewDict[declaration.type] = engine::Ref<ViewBase>(view);
  } else {
    // A screen that cannot be made counts as done, so the pre-creation still finishes.
    std::string message = prefab ? NoViewBase(declaration.fullName) : LoadFailure(declaration.fullName);
    if (!handle.Error().empty()) message += ": " + handle.Error();
    GameLog::LogError("ViewMgr", message);
    FirebaseExtension::LogException(NullReferenceException(message));
  }
  CountCached();
}

// With three flagged screens the count goes 3, 2, 1, 0 and the finish flag is set at 0, even if
// one of them failed.
void ViewMgr::CountCached() {
  --_cacheCount;
  if (_cacheCount <= 0 && !_isCacheFinish) {
    SPOTDIFF_LOG_WARNING("view cache finish!!!");
    _isCacheFinish = true;
  }
}

// --- Opening -----------------------------------------------------------------------

ViewBase* ViewMgr::LiveView(std::type_index type) const {
  // Live means created and placed, not visible: a kept screen that was closed is still found here
  // and reused. A destroyed one reads null and is created again.
  auto it = _loadedViewDict.find(type);
  return it == _loadedViewDict.end() ? nullptr : it->second.Get();
}

ViewBase* ViewMgr::CachedView(std::type_index type) const {
  auto it = _cacheViewDict.find(type);
  return it == _cacheViewDict.end() ? nullptr : it->second.Get();
}

// Used for both new and pre-created screens. Moving the object out of the inactive cache root
// comes before InitView, and the record made at the end lets later openings find the screen.
void ViewMgr::Place(const ViewDeclaration& declaration, ViewBase* view) {
  engine::GameObject* object = view->GetGameObject();
  object->SetName(declaration.fullName);
  engine::RectTransform* layer = LayerRoot(view->ViewLayer());
  if (!layer) {
    BuildLayers();
    layer = LayerRoot(view->ViewLayer());
  }
  // Without a root for the layer, the screen hangs directly under the manager's object.
  object->SetParent(layer ? layer->GetGameObject() : GetGameObject());
  static_cast<IView*>(view)->InitView();
  _loadedViewDict[declaration.type] = engine::Ref<ViewBase>(view);
}

ViewBase* ViewMgr::Instantiate(const engine::PrefabAsset& prefab) {
  // Built under the cache root so that nothing runs before it is placed on its layer.
  engine::RectTransform* cacheRoot = LayerRoot(EViewLayer::CacheLayer);
  engine::GameObject* object = prefab.Instantiate(cacheRoot ? cacheRoot->GetGameObject() : nullptr);
  ViewBase* view = object ? object->GetComponent<ViewBase>() : nullptr;
  // An object without the component is destroyed here, because the caller gets null and could not
  // remove it.
  if (!view && object) engine::Destroy(object);
  return view;
}

// Unlike pre-creation, both failures throw: a layout that did not load and a layout whose object
// has no screen component.
ViewBase* ViewMgr::CreateView(const ViewDeclaration& declaration, const engine::AssetLoadHandle& handle) {
  auto prefab = handle.ResultAs<engine::PrefabAsset>();
  if (!prefab) throw NullReferenceException(LoadFailure(declaration.fullName));
  ViewBase* view = Instantiate(*prefab);
  if (!view) throw NullReferenceException(NoViewBase(declaration.fullName));
  Place(declaration, view);
  return view;
}

ViewArgs ViewMgr::ArgsForOpening(const ViewDeclaration& declaration, ViewArgs args) {
  // A class without arguments gets an empty value whatever was passed in.
  if (declaration.argsType == typeid(NoViewArgs)) return {};
  if (!args.Empty()) return args;
  // Reached by openings by type, which pass nothing; a class whose arguments have no defaults ends
  // at the throw below.
  if (declaration.defaultArgs) return declaration.defaultArgs();
  throw std::invalid_argument("ViewMgr: " + declaration.fullName + " opens with arguments (" +
                              engine::AssetObject::TypeNameOf(declaration.argsType) + "); open it with ShowView<" +
                              declaration.className + ">(arguments), not by type");
}

void ViewMgr::Open(std::type_index type, AnyCallback callback, CloseAction closeAction, ViewArgs args,
                   bool byType) {
  const ViewDeclaration& declaration = Declaration(type);
  // Settled before any screen is looked up or loaded, so a refused opening leaves no object and no
  // stack entry behind.
  args = ArgsForOpening(declaration, std::move(args));
  if (ViewBase* live = LiveView(type)) {
    OpenView(type, live, callback, closeAction, args, byType);
    return;
  }
  if (ViewBase* cached = CachedView(type)) {
    // Taken out of the cache before placing, so the same object is not handed out twice; from here
    // on it counts as live.
    _cacheViewDict.erase(type);
    Place(declaration, cached);
    OpenView(type, cached, callback, closeAction, args, byType);
    return;
  }
  engine::AssetLoadHandle handle =
      engine::AssetCatalogue::Default().LoadAssetAsync<engine::PrefabAsset>(declaration.attribute.ViewAssetKey);
  _loadHandles.push_back(handle);
  engine::Ref<ViewMgr> self(this);
  handle.OnCompleted([self, type, callback = std::move(callback), closeAction = std::move(closeAction),
                      args = std::move(args), byType](const engine::AssetLoadHandle& done) {
    ViewMgr* manager = self.Get();
    if (!manager) return;
    // Looked up again by type: a reference kept across the load could point into the declaration
    // table, which may have grown or been cleared meanwhile.
    const ViewDeclaration& declaration = manager->Declaration(type);
    if (!done.ResultAs<engine::PrefabAsset>()) throw NullReferenceException(LoadFailure(declaration.fullName));
    // An earlier request for the class completed first: it alone opens the screen.
    ViewBase* live = manager->LiveView(type);
    // Two typed openings made while the layout loads give one screen: the second stops here and
    // its callback and close action are dropped. An opening by type goes on and shows the live
    // screen again.
    if (live && !byType) return;
    ViewBase* view = live ? live : manager->CreateView(declaration, done);
    manager->OpenView(type, view, callback, closeAction, args, byType);
  });
}

void ViewMgr::ShowViewByType(std::type_index type, CloseAction closeAction) {
  Open(type, {}, std::move(closeAction), {}, true);
}

void ViewMgr::ReportScreen(std::type_index type, ViewBase* view) {
  const ViewDeclaration* declaration = FindDeclaration(type);
  // The hook may be unset, and then nothing is reported. An undeclared class is reported with an
  // empty class name.
  if (AreaHooks::ScreenShown)
    AreaHooks::ScreenShown(view->ViewName(), declaration ? declaration->className : std::string());
}

void ViewMgr::OpenView(std::type_index type, ViewBase* view, const AnyCallback& callback,
                       const CloseAction& closeAction, const ViewArgs& args, bool byType) {
  // A typed opening without a close action leaves the one set earlier on a reused screen; an
  // opening by type overwrites it even with an empty one.
  if (byType || closeAction) view->SetCloseAction(closeAction);
  auto stackAndShow = [&] {
    if (!IsTipView(type)) {
      ReportScreen(type, view);
      // Pushed before Show, so a screen opened from inside Show lands above this one. Reopening a
      // screen adds another entry for it.
      _showViewStack.push_back({type, engine::Ref<ViewBase>(view)});
    }
    static_cast<IView*>(view)->Show(args);
  };
  if (!byType) {
    stackAndShow();
    // Runs after Show has returned, so the callback receives a screen that has already been asked
    // to open.
    if (callback) callback(view);
    return;
  }
  // Exceptions derived from std::exception end here for openings by type; typed openings let them
  // reach the caller.
  try {
    stackAndShow();
  } catch (const std::exception& e) {
    const ViewDeclaration* declaration = FindDeclaration(type);
    std::string name = declaration ? declaration->fullName : engine::AssetObject::TypeNameOf(type);
    FirebaseExtension::LogMessage("Open " + name + " Error " + e.what());
    FirebaseExtension::LogException(e);
  }
}

// --- Closing -----------------------------------------------------------------------

void ViewMgr::RemoveView(ViewBase* t, bool dontDestory) {
  if (!t) return;
  // The object's real class, which is the key used by the maps and the stack. It is read before
  // the object is destroyed.
  std::type_index type = typeid(*t);
  // A kept screen stays in the live map, which is how the next opening finds it without loading.
  if (!dontDestory) {
    _loadedViewDict.erase(type);
    _cacheViewDict.erase(type);
    if (t->GetGameObject()) engine::Destroy(t->GetGameObject());
  }
  // A screen closed below the top keeps its entry for now. With Main, Shop and Quit stacked,
  // closing Shop changes nothing here; closing Quit then pops it, drops the inactive Shop and
  // reports Main.
  if (!_showViewStack.empty() && _showViewStack.back().type == type) {
    _showViewStack.pop_back();
    ClearStackTopCloseView();
    if (!_showViewStack.empty())
      if (ViewBase* top = _showViewStack.back().view.Get()) ReportScreen(_showViewStack.back().type, top);
  }
}

void ViewMgr::ClearStackTopCloseView() {
  // Stops at the first entry that is still active, so closed screens further down wait until they
  // reach the top.
  while (!_showViewStack.empty()) {
    ViewBase* top = _showViewStack.back().view.Get();
    if (top && !top->IsDestroyed() && top->GetGameObject() && !top->GetGameObject()->IsDestroyed() &&
        top->IsActived())
      return;
    _showViewStack.pop_back();
  }
}

std::vector<ViewBase*> ViewMgr::ShowViewStack() const {
  std::vector<ViewBase*> views;
  views.reserve(_showViewStack.size());
  // Destroyed screens are kept as null, so positions match the stack; callers must check each
  // pointer.
  for (const auto& entry : _showViewStack) views.push_back(entry.view.Get());
  return views;
}

// --- Back key ----------------------------------------------------------------------

void ViewMgr::Update() {
  if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
  // A screen of the phone's over the game (the games service's page) has the key.
  if (engine::BackKey::Claimed()) return;
  if (disableBack) {
    SPOTDIFF_LOG("disableBack true，禁用了后退键处理");
    return;
  }
  // An empty stack means the key press does nothing here.
  if (_showViewStack.empty()) return;
  ViewBase* top = _showViewStack.back().view.Get();
  if (!top || !top->GetGameObject()) return;
  SPOTDIFF_LOG(top->GetGameObject()->Name() + " 点击了返回键，执行后退操作");
  // Comes last because the screen may close itself in response. The entry is not popped here; that
  // happens in RemoveView when the close ends.
  top->Back();
}

}  // namespace game
