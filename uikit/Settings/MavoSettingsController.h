/*
 * Keeps the state behind a single settings page and offers several families of calls that add rows
 * to it: by registry key, built-in, with caller-given callbacks, or from assets already resolved.
 * Init takes the container, canvas, setup and host callback that the later steps work with, and
 * the steps that return the controller can be strung onto it. Reports end in ToHost, which calls
 * the stored callback, while page events enter through OnViewEvent. Place is the template step
 * that turns a prefab into an object under a parent and hands back its component. A lifetime token
 * lets hooks left on the page find out that the controller is gone.
 */
#pragma once
// Builds one settings page with chained steps and reports every action on it to the host as one
// text. Two paths for reports: the page path updates the stored record first, the direct path
// goes straight to the host.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/scene/Ref.h"
#include "engine/ui/Canvas.h"
#include "uikit/Settings/MavoSettingsSpec.h"
#include "uikit/Settings/UISettingsModel.h"
#include "uikit/Settings/UISettingsPage.h"
#include "uikit/Util/DefaultResources.h"

namespace mavo::ui {

// Click sink supplied from outside. The controller stores a bare pointer to it and its destructor
// does not delete it, so whoever made the object keeps ownership and must keep it valid while the
// controller may use it.
class IDebugger {
 public:
  virtual ~IDebugger() = default;
  virtual void OnClickTrigger() = 0;
};

// Meant to be subclassed: Dispose, CreateView, PrepareRegistries, RootBackground and OnRefresh are
// virtual, and the steps that return a reference to the controller chain in any mix, for example
// c.MavoAddUITitleSetting().MavoAddUIToggleMusic().MavoAddUIVersion().
class MavoSettingsController {
 public:
  using Callback = std::function<void(const std::string&)>;
  using Action = std::function<void()>;

  MavoSettingsController() = default;
  // Explicit, so an IDebugger pointer does not silently turn into a controller. The default
  // constructor leaves the pointer null, so code that uses _debugger has to test it.
  explicit MavoSettingsController(IDebugger* debugger) : _debugger(debugger) {}
  // Virtual because the class has virtual members and may be deleted through a base pointer. It
  // does not call Dispose, so tear-down that belongs there needs an explicit Dispose or Close.
  virtual ~MavoSettingsController() = default;
  // Deleting the copy operations also suppresses the implicit moves. The controller therefore
  // keeps one address for life, which hooks that capture this depend on, and no second controller
  // can share the _alive token and keep it from expiring.
  MavoSettingsController(const MavoSettingsController&) = delete;
  MavoSettingsController& operator=(const MavoSettingsController&) = delete;

  // Hands out a plain pointer without giving up the page. Fetch it again when needed instead of
  // storing it, since it is null whenever no page is held.
  UISettingsView* view() const { return _view.Get(); }
  // Tests the page first, so it can be called at any time; null means either no page or a page
  // whose scroll view is not set.
  UISettingsScrollView* scrollView() const { return _view ? _view->scrollView.Get() : nullptr; }
  IResources* iResources();
  // Stores the pointer as given and takes no ownership; the object must outlive its use here.
  // RegisterResources is the same call under another name.
  void SetIResources(IResources* resources) { _iResources = resources; }
  ILocalization* iLocalization();
  void SetILocalization(ILocalization* localization) { _iLocalization = localization; }
  void RegisterResources(IResources* resources) { SetIResources(resources); }
  // The pointer leads into the optional held inside this object. It dangles once that optional is
  // reset or the controller is destroyed, so do not keep it across Dispose.
  void RegisterLocalization(ILocalization* localization) { SetILocalization(localization); }
  // The record bound to the page; null before Init and after Dispose.
  UISettingsModel* model() { return _model ? &*_model : nullptr; }
  // The setup is a value member, so this reference is valid even before Init, when it shows a
  // default-constructed spec.
  const MavoSettingsSpec& setup() const { return _setup; }

  MavoSettingsController& Init(engine::GameObject* container, engine::Canvas* canvas,
                               const MavoSettingsSpec* setup, Callback callback);
  MavoSettingsController& RegisterEvent();
  MavoSettingsController& Complete();
  // Takes the same four arguments as Init but returns nothing, so no further step can be chained
  // onto it.
  void Show(engine::GameObject* container, engine::Canvas* canvas, const MavoSettingsSpec* setup, Callback callback);
  void SetVersion(const std::string& version);
  // Enters the page path, as an event from the page would. Use it when the stored record has to
  // follow the event.
  void SendEvent(const std::string& event) { OnViewEvent(event); }
  // Goes straight to the host callback and leaves the record untouched, so model() reads the same
  // before and after unless the callback itself changes it. SendCustomUIEvent behaves identically.
  void SendUIEvent(const std::string& event) { ToHost(event); }
  void SendCustomUIEvent(const std::string& event) { ToHost(event); }
  virtual void Dispose();
  // Calls the virtual Dispose, so a subclass that overrides Dispose covers both ways of closing.
  void Close() { Dispose(); }
  void UseDefaultDebugger() {}

  // Key-based rows: looked up in the registries, recorded nowhere, hooked to nothing.
  UISettingsTitle* AddUISettingTitle(std::string_view prefabName, std::string_view contentKey,
                                     std::string_view spriteName, std::string_view backgroundSpriteName);
  UISettingsItem* AddUISettingItem(std::string_view prefabName, std::string_view iconSpriteName,
                                   std::string_view contentKey, std::string_view nativeSpriteName,
                                   std::string_view backGroundSpriteName);
  // The keys are all string views, so the compiler accepts them in any order. On comes before off,
  // and the background is last.
  UISettingsToggle* AddUISettingToggle(std::string_view prefabName, std::string_view iconSpriteName,
                                       std::string_view contentKey, std::string_view onSpriteName,
                                       std::string_view offSpriteName, std::string_view backGroundSpriteName);
  UISettingsSpliter* AddUISettingsSpliter(std::string_view prefabName, std::string_view contentKey);
  UISettingsGroup* AddUISettingGroup(std::string_view prefabName, std::string_view contentKey,
                                     std::string_view backGroundSpriteName);
  UISettingsGroupFiller* AddUISettingsGroupFiller(std::string_view prefabName, std::string_view splitSpriteName,
                                                  std::string_view bgSpriteName);
  UISettingsFiller* AddUISettingsFiller(std::string_view prefabName, float height);
  // Here the background key is second, not last as in the title, item and toggle calls, and the
  // three text keys follow it.
  UISettingsVersion* AddUISettingVersion(std::string_view prefabName, std::string_view backgroundSpriteName,
                                         std::string_view versionKey, std::string_view privacyContentKey,
                                         std::string_view termsContentKey, bool isInSide);
  void AddUISettingRoot(std::string_view backgroundSpriteName);

  // Built-in rows with the kit's keys, hooked on the page path.
  MavoSettingsController& MavoAddUISettingRoot();
  MavoSettingsController& MavoAddUITitleSetting();
  MavoSettingsController& MavoAddUISpliterPreference();
  MavoSettingsController& MavoAddUISpliterInformation();
  MavoSettingsController& MavoAddUIToggleSoundEffect(MavoSettingsUIAnchor anchor = MavoSettingsUIAnchor::Simple);
  MavoSettingsController& MavoAddUIToggleMusic(MavoSettingsUIAnchor anchor = MavoSettingsUIAnchor::Simple);
  MavoSettingsController& MavoAddUIToggleVibration(MavoSettingsUIAnchor anchor = MavoSettingsUIAnchor::Simple);
  MavoSettingsController& MavoAddUIGroupFiller();
  MavoSettingsController& MavoAddUIItemMessage(MavoSettingsUIAnchor anchor = MavoSettingsUIAnchor::Simple);
  MavoSettingsController& MavoAddUIVersion();
  MavoSettingsController& MavoAddUISettingsFiller(float height);
  // Returns the group instead of the controller, which ends a chain. Keep the pointer and pass it
  // on: auto* g = c.MavoAddUIPreferenceGroup();
  // c.MavoAddUISoundEffectToGroup(g).MavoAddUIMusicToGroup(g);
  UISettingsGroup* MavoAddUIPreferenceGroup();
  UISettingsGroup* MavoAddUIInformationGroup();
  MavoSettingsController& MavoAddUISoundEffectToGroup(UISettingsGroup* group);
  MavoSettingsController& MavoAddUIMusicToGroup(UISettingsGroup* group);
  MavoSettingsController& MavoAddUIVibrationToGroup(UISettingsGroup* group);
  MavoSettingsController& MavoAddUIMessageToGroup(UISettingsGroup* group);

  // Caller-given keys and callbacks.
  MavoSettingsController& MavoAddUITitleSettingWithParam(std::string_view prefabName, std::string_view contentKey,
                                                         std::string_view spriteName,
                                                         std::string_view backgroundSpriteName, Action action);
  MavoSettingsController& MavoAddUISpliterPreferenceWithParam(std::string_view prefabName, std::string_view contentKey);
  MavoSettingsController& MavoAddUISpliterPreferenceV2(std::string_view prefabName, std::string_view contentKey) {
    return MavoAddUISpliterPreferenceWithParam(prefabName, contentKey);
  }
  MavoSettingsController& MavoAddUISpliterInformationWithParam(std::string_view prefabName, std::string_view contentKey);
  // The callback takes a bool because a toggle has two states to tell apart, whereas the title,
  // message and footer steps take an Action without arguments.
  MavoSettingsController& MavoAddUIToggleSoundEffectWithParam(std::string_view prefabName, std::string_view icon,
                                                              std::string_view contentKey, std::string_view on,
                                                              std::string_view off, std::string_view background,
                                                              std::function<void(bool)> action);
  MavoSettingsController& MavoAddUIToggleMusicWithParam(std::string_view prefabName, std::string_view icon,
                                                        std::string_view contentKey, std::string_view on,
                                                        std::string_view off, std::string_view background,
                                                        std::function<void(bool)> action);
  MavoSettingsController& MavoAddUIToggleVibrationWithParam(std::string_view prefabName, std::string_view icon,
                                                            std::string_view contentKey, std::string_view on,
                                                            std::string_view off, std::string_view background,
                                                            std::function<void(bool)> action);
  MavoSettingsController& MavoAddUIItemMessageWithParam(std::string_view prefabName, std::string_view icon,
                                                        std::string_view contentKey, std::string_view arrow,
                                                        std::string_view background, Action action);
  MavoSettingsController& MavoAddUIGroupFillerWithParam(std::string_view prefabName, std::string_view line,
                                                        std::string_view background);
  // The keys run version, privacy, terms, but the callbacks run privacy, terms, version. The three
  // callbacks share one type, so a swapped pair compiles and shows up as the wrong action on a
  // tap.
  MavoSettingsController& MavoAddUIVersionWithParam(std::string_view prefabName, std::string_view background,
                                                    std::string_view versionKey, std::string_view privacyKey,
                                                    std::string_view termsKey, Action onClickPrivacy,
                                                    Action onClickTerms, Action onClickVersion);
  MavoSettingsController& MavoAddUISettingRootWithParam(std::string_view backgroundSpriteName);

  // Host steps: rows reporting on the direct path.
  void CustomAddUISettingRoot(std::string_view backgroundSpriteName) { AddUISettingRoot(backgroundSpriteName); }
  UISettingsTitle* CustomAddUITitleSetting(std::string_view prefabName, std::string_view contentKey,
                                           std::string_view spriteName, std::string_view backgroundSpriteName);
  UISettingsToggle* CustomAddUIToggleSoundEffect(std::string_view prefabName, std::string_view icon,
                                                 std::string_view contentKey, std::string_view on,
                                                 std::string_view off, std::string_view background);
  UISettingsToggle* CustomAddUIToggleVibration(std::string_view prefabName, std::string_view icon,
                                               std::string_view contentKey, std::string_view on,
                                               std::string_view off, std::string_view background);
  UISettingsItem* CustomAddUIItemMessage(std::string_view prefabName, std::string_view icon,
                                         std::string_view contentKey, std::string_view native,
                                         std::string_view background);
  UISettingsVersion* CustomAddUIVersionInside(std::string_view prefabName, std::string_view background,
                                              std::string_view versionKey, std::string_view privacyKey,
                                              std::string_view termsKey);
  UISettingsVersion* CustomAddUIVersionOutside(std::string_view prefabName, std::string_view background,
                                               std::string_view versionKey, std::string_view privacyKey,
                                               std::string_view termsKey);
  // Plain forward to AddUISettingToggle. This wrapper attaches no report of its own, so the row
  // comes back exactly as the key-based call leaves it; the item and group filler wrappers below
  // work the same way.
  UISettingsToggle* CustomAddUISettingToggle(std::string_view prefabName, std::string_view icon,
                                             std::string_view contentKey, std::string_view on, std::string_view off,
                                             std::string_view background) {
    return AddUISettingToggle(prefabName, icon, contentKey, on, off, background);
  }
  UISettingsItem* CustomAddUISettingItem(std::string_view prefabName, std::string_view icon,
                                         std::string_view contentKey, std::string_view native,
                                         std::string_view background) {
    return AddUISettingItem(prefabName, icon, contentKey, native, background);
  }
  UISettingsGroupFiller* CustomAddUIGroupFiller(std::string_view prefabName, std::string_view line,
                                                std::string_view background) {
    return AddUISettingsGroupFiller(prefabName, line, background);
  }

  // Asset-based rows: the template and the resolved sprites and texts given.
  using SpritePtr = std::shared_ptr<engine::Sprite>;
  // SpritePtr has to be declared above this point, because member declarations do not see an alias
  // that comes later in the class. Sprites are shared pointers passed by value, so the call holds
  // its own share of each one.
  UISettingsTitle* _AddUISettingTitle(const Prefab& prefab, const std::string& text, SpritePtr back, SpritePtr bg);
  UISettingsItem* _AddUISettingItem(const Prefab& prefab, SpritePtr icon, const std::string& text, SpritePtr arrow,
                                    SpritePtr bg);
  UISettingsItem* _AddUISettingItemV2(const Prefab& prefab, SpritePtr icon, const std::string& text, SpritePtr arrow,
                                      SpritePtr bg);
  UISettingsToggle* _AddUISettingToggle(const Prefab& prefab, SpritePtr icon, const std::string& text, SpritePtr on,
                                        SpritePtr off, SpritePtr bg);
  UISettingsSpliter* _AddUISettingsSpliter(const Prefab& prefab, const std::string& text);
  // The text is optional, so a group without a text (std::nullopt) stays distinct from one whose
  // text is an empty string.
  UISettingsGroup* _AddUISettingGroup(const Prefab& prefab, const std::optional<std::string>& text, SpritePtr bg);
  UISettingsGroupFiller* _AddUISettingsGroupFiller(const Prefab& prefab, SpritePtr line, SpritePtr bg);
  // Takes the parent from the caller, as _AddUISettingVersion does; the V2 form has no such
  // parameter.
  UISettingsGroupFiller* _AddUISettingsGroupGap(const Prefab& prefab, engine::GameObject* parent, SpritePtr line,
                                                SpritePtr bg);
  UISettingsGroupFiller* _AddUISettingsGroupGapV2(const Prefab& prefab, SpritePtr line, SpritePtr bg);
  UISettingsFiller* _AddUISettingsFiller(const Prefab& prefab, float height);
  UISettingsVersion* _AddUISettingVersion(const Prefab& prefab, engine::GameObject* parent, SpritePtr bg,
                                          const std::string& version, const std::string& privacy,
                                          const std::string& terms);
  void _AddUISettingRoot(SpritePtr sprite);

 protected:
  // Overridable, so a subclass can supply its own page object while the row calls keep working on
  // _view.
  virtual UISettingsView* CreateView();
  // Makes the registries' module available before the page is built.
  virtual void PrepareRegistries();
  virtual SpritePtr RootBackground();
  void OnViewEvent(const std::string& event);
  virtual void OnRefresh(UISettingsModel& model);
  void OnCheckListRange(bool fits);
  void InitView();
  // Calling an empty std::function throws std::bad_function_call, so the test makes a report
  // without a host callback a silent no-op.
  void ToHost(const std::string& event) {
    if (_onUIEvent) _onUIEvent(event);
  }

 protected:
  engine::GameObject* PageRoot() const;
  engine::GameObject* ListContent() const;
  template <class T>
  T* Place(const Prefab& prefab, engine::GameObject* parent);
  engine::GameObject* Container() const { return _container.Get(); }
  // The page may outlive its controller: its hooks check this first.
  std::weak_ptr<int> Alive() const { return _alive; }

 private:
  // A toggle row kept in `slot` of the page, its taps handed to `action`.
  MavoSettingsController& AddToggleWithAction(engine::Ref<UISettingsToggle> UISettingsView::*slot,
                                              std::string_view prefabName, std::string_view icon,
                                              std::string_view contentKey, std::string_view on, std::string_view off,
                                              std::string_view background, std::function<void(bool)> action);
  Prefab Template(std::string_view key);
  SpritePtr Sprite(std::string_view key);
  std::string Text(std::string_view key);
  // Returns a string by value. Passing the result directly as a string_view argument is fine for
  // that call, but a string_view variable set from it would dangle at the end of the statement.
  // Text has the same limit.
  std::string PanelBackgroundKey(MavoSettingsUIAnchor anchor) const;
  // Unlike AddToggleWithAction, it takes two texts in place of a callback and returns the row
  // itself, so the caller can go on working with it.
  UISettingsToggle* AddBuiltInToggle(std::string_view icon, std::string_view contentKey, MavoSettingsUIAnchor anchor,
                                     bool start, std::string_view onText, std::string_view offText);
  void HookFooter(UISettingsVersion* footer);
  // The add function creates the row and returns it as the common base type, so toggles and items
  // can go through the same group handling.
  MavoSettingsController& AddToGroup(UISettingsGroup* group, const std::function<UISettingItemBase*()>& add);

  // Only ownership matters, not the integer. Alive() hands out weak pointers, which expire when
  // this last strong one goes with the controller. A hook captures the weak pointer beside this
  // and returns early if it has expired, before touching any member.
  std::shared_ptr<int> _alive = std::make_shared<int>(0);

  engine::Ref<engine::GameObject> _container;
  engine::Ref<engine::Canvas> _canvas;
  IDebugger* _debugger = nullptr;
  // An optional, so that having no record is a state of its own and not a record full of defaults.
  std::optional<UISettingsModel> _model;
  MavoSettingsSpec _setup;
  engine::Ref<UISettingsView> _view;
  Callback _onUIEvent;
  std::function<void(const std::string&)> OnUIEvent;
  // Borrowed pointers, kept apart from the owned defaults below: replacing one of these frees
  // nothing.
  IResources* _iResources = nullptr;
  ILocalization* _iLocalization = nullptr;
  // Owned here and freed with the controller. The destructor is defaulted in this header, so
  // unique_ptr needs the complete default types, and a forward declaration could not replace their
  // include.
  std::unique_ptr<DefaultResources> _ownResources;
  std::unique_ptr<DefaultLocalization> _ownLocalization;
};

// Defined in the header so that each source file using it can instantiate it. T appears only in
// the return type and must be spelled out, as in Place<UISettingsToggle>(prefab, parent). T has to
// be a component the template carries, because the object is already under its parent when the
// component is looked up.
template <class T>
inline T* MavoSettingsController::Place(const Prefab& prefab, engine::GameObject* parent) {
  // Checked before anything is created: with an empty prefab or no page the result is null and the
  // scene is unchanged. Callers must test for null before they fill the row.
  if (!prefab || !_view) return nullptr;
  engine::GameObject* object = engine::Instantiate(prefab.Get(), parent);
  if (!object) return nullptr;
  // Gives the new object the template's own name, whatever name instantiation left on it, so
  // lookups by template name match.
  object->SetName(prefab->Name());
  return object->GetComponent<T>();
}

}  // namespace mavo::ui
