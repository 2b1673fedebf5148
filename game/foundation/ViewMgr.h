#pragma once
// The game scene's screen manager: it knows every declared screen class, creates screen
// objects from their layouts (or takes them from the cache filled at start-up), places each
// on its layer, opens and closes screens, keeps the back stack the back key works on,
// reports the current screen to analytics, and destroys closed screens that are not kept.
//
// C++ has no reflection, so screen classes are declared in code before InitViewMgr, each with
// its constants (ViewAttribute):
//
//   ViewMgr::RegisterViewClass<EventView>("NewEvent.EventView", {.ViewAssetKey = "Views/NewEvent/EventView",
//       .IsPreCache = true, .ViewShow = EViewShow::FullScreen, .DontDestroy = true});
//
// The full name is the class's name with its namespace, dot-separated; the part after the
// last dot is the class name (the analytics name unless the declaration gives one) and the
// component type its layout names. A declaration also lists the screen's layout in the asset
// catalogue ("<key>.layout", label "views") unless a catalogue file lists that key: a new screen
// is its class, its layout file and its registration line. Main thread only.
#include <concepts>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/assets/AssetLoadHandle.h"
#include "engine/scene/Singleton.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/foundation/ViewAttribute.h"
#include "game/foundation/ViewBase.h"

namespace engine {
class AssetCatalogue;
class PrefabAsset;
}  // namespace engine

namespace game {

// One declared screen class.
struct ViewDeclaration {
  std::type_index type = typeid(void);
  std::string fullName;   // with namespace: "NewEvent.EventView"
  std::string className;  // without: "EventView"
  ViewAttribute attribute;
  std::type_index argsType = typeid(NoViewArgs);
  // The arguments of an opening without any; empty when the screen has none or cannot open without them.
  std::function<ViewArgs()> defaultArgs;
};

// A screen class that takes opening arguments (it derives from ViewWithArgs).
template <class T>
concept HasOpeningArgs = !std::is_same_v<typename T::Args, NoViewArgs>;
// A screen class that may open without arguments: it has none, or they all have defaults.
template <class T>
concept OpensWithoutArgs = std::default_initializable<typename T::Args>;

class ViewMgr : public engine::MonoSingleton<ViewMgr> {
 public:
  static engine::MonoSingletonAttribute SingletonAttribute() {
    return {engine::EMonoSingletonType::ExitsInScene, true, "", true};
  }

  using CloseAction = std::function<void()>;
  template <class T>
  using Callback = std::function<void(T*)>;

  // The layer parents, in declaration order (also their drawing order). Roots left empty are
  // made by InitViewMgr under the manager's object; the cache root is kept inactive.
  engine::Ref<engine::RectTransform> ViewLayer_BackgroundRoot;
  engine::Ref<engine::RectTransform> ViewLayer_FixedRoot;
  engine::Ref<engine::RectTransform> ViewLayer_LevelRoot;
  engine::Ref<engine::RectTransform> ViewLayer_PopRoot;
  engine::Ref<engine::RectTransform> ViewLayer_TutorialRoot;
  engine::Ref<engine::RectTransform> ViewLayer_TransitionRoot;
  engine::Ref<engine::RectTransform> ViewLayer_TipRoot;
  engine::Ref<engine::RectTransform> ViewLayer_CacheRoot;

  // While true the back key is ignored.
  static inline bool disableBack = false;

  // --- The registry of screen classes -------------------------------------------
  // Declares T (replacing an earlier declaration of T) and registers its layout component type
  // under the class name, with the fields T describes (ViewBase::Describe unless T has its own).
  template <class T>
  static void RegisterViewClass(std::string fullName, ViewAttribute attribute) {
    static_assert(std::is_base_of_v<ViewBase, T>, "a screen class derives from ViewBase");
    // Screens are copies of their layout's template object; a class that cannot be copied would lose its component.
    static_assert(std::is_copy_constructible_v<T>, "a screen class must be copy-constructible");
    ViewDeclaration declaration{typeid(T), std::move(fullName), {}, std::move(attribute)};
    declaration.className = ClassNameOf(declaration.fullName);
    declaration.argsType = typeid(typename T::Args);
    if constexpr (HasOpeningArgs<T> && OpensWithoutArgs<T>) declaration.defaultArgs = [] { return DefaultArgs<T>(); };
    engine::LayoutRegistry::RegisterDescribed<T>(declaration.className);
    Declare(std::move(declaration));
  }
  // Declarations in registration order.
  static const std::vector<ViewDeclaration>& ViewClasses();
  // The declaration of a screen class (the running manager's registry once built); null when undeclared.
  static const ViewDeclaration* DeclarationOf(std::type_index type);
  // Lists the layout of every declared screen in the catalogue, for keys it does not list already.
  static void CatalogueViews(engine::AssetCatalogue& catalogue);
  // Forgets every declaration (tests); layout types stay registered.
  static void ClearViewClasses();
  static std::string ClassNameOf(const std::string& fullName);

  // --- Screens --------------------------------------------------------------------
  // Fills the layer map, builds the registry from the declarations and starts the pre-creation.
  void InitViewMgr();
  bool IsCacheFinish() const { return _isCacheFinish; }
  engine::GameObject* ViewRoot() const { return GetGameObject(); }
  engine::RectTransform* LayerRoot(EViewLayer layer) const;

  // Opening a screen. A screen's arguments are its own type (`T::Args`, see ViewWithArgs): the forms
  // with `args` take exactly that type; the forms without take none and exist only for screens
  // whose arguments have defaults (an arguments type that is default-constructible).
  template <class T>
    requires OpensWithoutArgs<T>
  void ShowView() {
    Open(typeid(T), {}, {}, DefaultArgs<T>(), false);
  }
  template <class T>
    requires OpensWithoutArgs<T>
  void ShowView(CloseAction closeAction) {
    Open(typeid(T), {}, std::move(closeAction), DefaultArgs<T>(), false);
  }
  template <class T>
    requires OpensWithoutArgs<T>
  void ShowView(Callback<T> callback) {
    Open(typeid(T), Erase(std::move(callback)), {}, DefaultArgs<T>(), false);
  }
  template <class T>
    requires OpensWithoutArgs<T>
  void ShowView(Callback<T> callback, CloseAction closeAction) {
    Open(typeid(T), Erase(std::move(callback)), std::move(closeAction), DefaultArgs<T>(), false);
  }
  template <class T>
    requires HasOpeningArgs<T>
  void ShowView(typename T::Args args) {
    Open(typeid(T), {}, {}, ViewArgs::Of(std::move(args)), false);
  }
  template <class T>
    requires HasOpeningArgs<T>
  void ShowView(CloseAction closeAction, typename T::Args args) {
    Open(typeid(T), {}, std::move(closeAction), ViewArgs::Of(std::move(args)), false);
  }
  template <class T>
    requires HasOpeningArgs<T>
  void ShowView(Callback<T> callback, typename T::Args args) {
    Open(typeid(T), Erase(std::move(callback)), {}, ViewArgs::Of(std::move(args)), false);
  }
  template <class T>
    requires HasOpeningArgs<T>
  void ShowView(Callback<T> callback, CloseAction closeAction, typename T::Args args) {
    Open(typeid(T), Erase(std::move(callback)), std::move(closeAction), ViewArgs::Of(std::move(args)), false);
  }
  // A class known only at run time (the pop-up scheduler, the back stack): it opens without
  // arguments, so a screen whose arguments have no defaults is refused with std::invalid_argument
  // before anything opens. The close action is always set (an empty one clears it); failures of
  // the screen while opening go to crash reporting and do not propagate.
  void ShowViewByType(std::type_index type, CloseAction closeAction);

  template <class T>
  void CloseView() {
    if (ViewBase* view = LiveView(typeid(T))) static_cast<IView*>(view)->Close();
  }
  template <class T>
  void TryCloseView() {
    if (IsViewShow<T>()) CloseView<T>();
  }
  template <class T>
  T* GetView() const {
    return dynamic_cast<T*>(LiveView(typeid(T)));
  }
  template <class T>
  bool IsViewShow() const {
    ViewBase* view = LiveView(typeid(T));
    return view && view->IsActived();
  }

  // At the end of every close (ViewBase): destroys the screen unless it is kept, keeps the back stack in order.
  void RemoveView(ViewBase* t, bool dontDestory);
  // Drops closed or destroyed screens from the top of the back stack.
  void ClearStackTopCloseView();

  // The back stack, bottom first (destroyed entries read null).
  std::vector<ViewBase*> ShowViewStack() const;
  // A pre-created screen not handed out yet, or null.
  ViewBase* CachedView(std::type_index type) const;
  ViewBase* LiveView(std::type_index type) const;
  int CacheCount() const { return _cacheCount; }

  void Awake() override;
  void Update() override;

 private:
  using AnyCallback = std::function<void(ViewBase*)>;
  struct StackEntry {
    std::type_index type;
    engine::Ref<ViewBase> view;
  };

  template <class T>
  static ViewArgs DefaultArgs() {
    if constexpr (HasOpeningArgs<T>) {
      return ViewArgs::Of(typename T::Args{});
    } else {
      return {};
    }
  }
  template <class T>
  static AnyCallback Erase(Callback<T> callback) {
    if (!callback) return {};
    return [callback = std::move(callback)](ViewBase* view) { callback(dynamic_cast<T*>(view)); };
  }
  static void Declare(ViewDeclaration declaration);

  const ViewDeclaration& Declaration(std::type_index type) const;
  const ViewDeclaration* FindDeclaration(std::type_index type) const;
  bool IsTipView(std::type_index type) const;
  void BuildLayers();
  void StartPreCache();
  void PreCacheFrom(std::size_t index);
  void PreCacheLoaded(std::size_t index, const engine::AssetLoadHandle& handle);
  void CountCached();
  void Open(std::type_index type, AnyCallback callback, CloseAction closeAction, ViewArgs args, bool byType);
  // The arguments an opening hands to the screen: the given ones, else the screen's defaults; throws when it needs some.
  static ViewArgs ArgsForOpening(const ViewDeclaration& declaration, ViewArgs args);
  // The screen object made from the layout under the cache root; null (the object destroyed) when it has no ViewBase.
  ViewBase* Instantiate(const engine::PrefabAsset& prefab);
  // Creates the screen object from its loaded layout under its layer; null when it has no ViewBase.
  ViewBase* CreateView(const ViewDeclaration& declaration, const engine::AssetLoadHandle& handle);
  void Place(const ViewDeclaration& declaration, ViewBase* view);
  void OpenView(std::type_index type, ViewBase* view, const AnyCallback& callback, const CloseAction& closeAction,
                const ViewArgs& args, bool byType);
  void ReportScreen(std::type_index type, ViewBase* view);

  std::map<EViewLayer, engine::Ref<engine::RectTransform>> _viewLayerDict;
  std::vector<ViewDeclaration> _viewAttributeDict;
  std::unordered_map<std::type_index, std::size_t> _viewAttributeIndex;
  std::unordered_map<std::type_index, engine::Ref<ViewBase>> _loadedViewDict;
  std::vector<StackEntry> _showViewStack;
  std::unordered_map<std::type_index, engine::Ref<ViewBase>> _cacheViewDict;
  bool _isCacheFinish = false;
  int _cacheCount = 0;
  bool _registryBuilt = false;
  // Screen layouts stay loaded for the rest of the process.
  std::vector<engine::AssetLoadHandle> _loadHandles;
};

}  // namespace game
