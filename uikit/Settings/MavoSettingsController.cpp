/*
 * Builds and runs a settings page from keys: templates and sprites come from a resource provider,
 * texts from a localization provider, and the main rows are remembered in the view's fields. Init
 * comes first, as it prepares the providers, the model and the view; then come the row steps, then
 * RegisterEvent and Complete, in the order Show uses. A row step resolves its keys and hands the
 * results to an underscore helper that places the row. Built-in clicks pass through OnViewEvent,
 * which updates the model before telling the host; the Custom steps tell the host directly.
 * Dispose closes the page and saves the model.
 */
#include "uikit/Settings/MavoSettingsController.h"

#include "engine/core/Log.h"
#include "uikit/Root/MavoUIRoot.h"
#include "uikit/Util/MavoUIKitDefine.h"
#include "uikit/Util/UIUtils.h"

namespace mavo::ui {

namespace {
using D = MavoUIKitDefine;
constexpr auto kModule = MavoModuleType::Setting;
}  // namespace

// Returns the provider already set, or builds the default on first use. The default is owned by
// _ownResources while _iResources only points at it, so resetting the owner alone would leave a
// dangling pointer.
IResources* MavoSettingsController::iResources() {
  if (!_iResources) {
    _ownResources = std::make_unique<DefaultResources>();
    _iResources = _ownResources.get();
  }
  return _iResources;
}

// Same lazy fallback as iResources: the first call stores the default, later calls return that
// same object.
ILocalization* MavoSettingsController::iLocalization() {
  if (!_iLocalization) {
    _ownLocalization = std::make_unique<DefaultLocalization>();
    _iLocalization = _ownLocalization.get();
  }
  return _iLocalization;
}

Prefab MavoSettingsController::Template(std::string_view key) { return iResources()->GetPrefab(kModule, key); }
MavoSettingsController::SpritePtr MavoSettingsController::Sprite(std::string_view key) {
  return iResources()->GetSprite(kModule, key);
}
// A key with no text gives an empty string, so callers can't tell a missing text from an empty
// one. AddUISettingGroup needs that difference and asks GetContent itself.
std::string MavoSettingsController::Text(std::string_view key) {
  return iLocalization()->GetContent(kModule, key).value_or(std::string());
}

// A null setup means the default spec. The spec is copied into _setup, so the caller's object need
// not outlive the call. A view that can't be created is logged and the controller is still
// returned, so the row steps chained after it have to cope with an empty _view.
MavoSettingsController& MavoSettingsController::Init(engine::GameObject* container, engine::Canvas* canvas,
                                                     const MavoSettingsSpec* setup, Callback callback) {
  // The shared root is asked for only when the host left something out, and it fills only the gap:
  // a given container with a null canvas is kept, and just the canvas comes from the root.
  MavoUIRoot* root = (!container || !canvas) ? MavoUIRoot::Instance() : nullptr;
  if (!container && root && root->ContentNode()) container = root->ContentNode()->GetGameObject();
  if (!canvas && root) canvas = root->MavoCanvas();
  _container = engine::Ref<engine::GameObject>(container);
  _canvas = engine::Ref<engine::Canvas>(canvas);
  _onUIEvent = std::move(callback);
  _setup = setup ? *setup : MavoSettingsSpec::Default();
  PrepareRegistries();
  _model = UISettingsModel::Load();
  _model->ApplySpec(&_setup);
  _view = engine::Ref<UISettingsView>(CreateView());
  if (_view) {
    OnUIEvent = [this](const std::string& event) { OnViewEvent(event); };
    InitView();
  } else {
    engine::Log::Error("load settings prefab fail!");
  }
  return *this;
}

// Runs before CreateView, whose template lookup goes through the provider prepared here. The lazy
// getters build the default providers at this point if none were set.
void MavoSettingsController::PrepareRegistries() {
  iResources()->CreateResources(kModule);
  iLocalization()->CreateLocalization(kModule);
}

MavoSettingsController::SpritePtr MavoSettingsController::RootBackground() {
  return Sprite(D::UI_SETTING_SPRITE_NAME_ROOT_BG);
}

// The spec's rootPath, when set, replaces the standard page template. Null comes back for a
// missing template, a failed instantiation or a page without a UISettingsView, and Init logs them
// all with the same message.
UISettingsView* MavoSettingsController::CreateView() {
  Prefab prefab = Template(_setup.rootPath ? std::string_view(*_setup.rootPath) : D::UI_SETTING_VIEW_PREFAB_PATH_NAME);
  if (!prefab) return nullptr;
  engine::GameObject* page = engine::Instantiate(prefab.Get(), _container.Get());
  if (!page) return nullptr;
  page->SetName(prefab->Name());
  return page->GetComponent<UISettingsView>();
}

// Fits the page to the device's safe area, then sets its background and scroll view. Without a
// rect or a canvas the anchors stay as the template has them.
void MavoSettingsController::InitView() {
  engine::RectTransform* rect = engine::RectTransform::Of(_view->GetGameObject());
  if (rect && _canvas) {
    const engine::Rect sa = UIUtils::GetDeviceSafeArea();
    const engine::Vector2 pixels = engine::Canvas::ScreenSize();
    const engine::Rect p = _setup.safeAreaPadding;
    // The screen size is the divisor below, so a zero size leaves the anchors alone.
    if (pixels.x > 0 && pixels.y > 0) {
      // The padding Rect is used as four edges: width is left, height is bottom, x is right, y is
      // top. On a 1000 by 2000 screen with safe area x 0, y 100, width 1000, height 1800 and
      // padding x 10, y 20, width 30, height 40, anchorMin is (30/1000, 140/2000) = (0.03, 0.07)
      // and anchorMax is (990/1000, 1880/2000) = (0.99, 0.94). A bottom padding of exactly 0 takes
      // the page down to the screen's edge, ignoring the safe area's y.
      rect->anchorMin = {(sa.x + p.width) / pixels.x, p.height == 0 ? 0 : (sa.y + p.height) / pixels.y};
      rect->anchorMax = {(sa.x + sa.width - p.x) / pixels.x, (sa.y + sa.height - p.y) / pixels.y};
    }
  }
  if (_view->background) _view->background->sprite = RootBackground();
  if (_view->scrollView) _view->scrollView->SetScrollViewByDevice();
}

// The controller's own reaction comes first and ToHost last: the host hears of a toggle when the
// model already has the new value, and of a back click when the page is already disposed, if
// autoDestroy is set. Without a model, as after Dispose, a toggle event falls through the branches
// and still goes to the host.
void MavoSettingsController::OnViewEvent(const std::string& event) {
  if (event == UISettingsEvents::EventClickBack) {
    if (_setup.autoDestroy) Dispose();
  } else if (_model && (event == UISettingsEvents::EventSoundOn || event == UISettingsEvents::EventSoundOff)) {
    // Both events of a pair share this branch and the comparison gives the value: EventSoundOff is
    // not EventSoundOn, so it stores false.
    _model->SetSoundEnabled(event == UISettingsEvents::EventSoundOn);
  } else if (_model && (event == UISettingsEvents::EventMusicOn || event == UISettingsEvents::EventMusicOff)) {
    _model->SetMusicEnabled(event == UISettingsEvents::EventMusicOn);
  } else if (_model && (event == UISettingsEvents::EventVibrateOn || event == UISettingsEvents::EventVibrateOff)) {
    _model->SetVibrationEnabled(event == UISettingsEvents::EventVibrateOn);
  } else if (event == UISettingsEvents::EventClickVersion) {
    // The debugger is optional; with none set, a version click only goes to the host.
    if (_debugger) _debugger->OnClickTrigger();
  }
  ToHost(event);
}

// Listens for the list's report on whether its rows fit, which picks the footer and hooks its
// clicks. Show calls this before Complete, so the handler is in place when SetBottomInfo runs.
MavoSettingsController& MavoSettingsController::RegisterEvent() {
  // The list may call back after the controller is gone. The alive token is checked first so that
  // the lambda doesn't touch a destroyed object; the click handlers further down use the same
  // guard.
  if (UISettingsScrollView* list = scrollView()) list->OnCheckRange = [this, alive = Alive()](bool fits) {
    if (!alive.expired()) OnCheckListRange(fits);
  };
  return *this;
}

// Finishes the page once the rows are placed. After hooking the model it refreshes by hand, so the
// first layout doesn't wait for a value to change, and the rows are laid out before SetBottomInfo
// works on the list. EventReady goes out last, and is sent even when the model or the list is
// missing.
MavoSettingsController& MavoSettingsController::Complete() {
  if (_model) {
    _model->OnValueChanged = [this](UISettingsModel& model) { OnRefresh(model); };
    OnRefresh(*_model);
  }
  if (UISettingsScrollView* list = scrollView()) list->SetBottomInfo();
  ToHost(std::string(UISettingsEvents::EventReady));
  return *this;
}

// Pushes the model's direction and icon setting into the page, once from Complete and then on each
// OnValueChanged. In each block the flags are set before UpdateLayout, so the layout works with
// the new values. Toggle values and texts are not touched here.
void MavoSettingsController::OnRefresh(UISettingsModel& model) {
  if (!_view) return;
  if (UISettingsTitle* title = _view->settingsTitle.Get()) {
    title->SetIsRTLLayout(model.isRTL);
    title->UpdateLayout();
  }
  if (UISettingsScrollView* list = scrollView()) {
    for (UISettingItemBase* row : list->GetItems()) {
      row->SetIsRTLLayout(model.isRTL);
      row->SetIsShowIcon(model.showIcon);
      row->UpdateLayout();
    }
    for (UISettingsSpliter* header : list->GetSpliters()) {
      header->SetIsRTLLayout(model.isRTL);
      header->UpdateLayout();
    }
  }
  // Show creates no groups, so either entry may be null.
  for (UISettingsGroup* group : {_view->preferenceGroup.Get(), _view->informationGroup.Get()}) {
    if (!group) continue;
    group->SetIsRTLLayout(model.isRTL);
    group->UpdateLayout();
  }
}

// Switches between the two footers. With fits true the outside one, on the page root, is shown and
// the inside one hidden; with fits false the inside one is shown and scrolls with the list. If the
// footer to be shown was not created, the other is still hidden and nothing is hooked.
void MavoSettingsController::OnCheckListRange(bool fits) {
  if (!_view) return;
  UISettingsVersion* outside = _view->versionOutside.Get();
  UISettingsVersion* inside = _view->versionInside.Get();
  if (outside) outside->SetActive(fits);
  if (inside) inside->SetActive(!fits);
  if (UISettingsVersion* shown = fits ? outside : inside) {
    HookFooter(shown);
    shown->UpdateLayout();
  }
}

// Footer clicks go through OnViewEvent, so a version click reaches the debugger as well as the
// host. A later range report assigns the handlers anew; they do not pile up.
void MavoSettingsController::HookFooter(UISettingsVersion* footer) {
  footer->OnClickPrivacy = [this, alive = Alive()] { if (alive.expired()) return; OnViewEvent(std::string(UISettingsEvents::EventClickPrivacy)); };
  footer->OnClickTerms = [this, alive = Alive()] { if (alive.expired()) return; OnViewEvent(std::string(UISettingsEvents::EventClickTerms)); };
  footer->OnClickVersion = [this, alive = Alive()] { if (alive.expired()) return; OnViewEvent(std::string(UISettingsEvents::EventClickVersion)); };
}

// Init must run first, since the row steps read _setup and _view; RegisterEvent and Complete
// follow the last row, since they work on the finished list. Sound takes Top and vibration Bottom
// with a filler between them, so on pads they use the matching upper and lower panels, while the
// message row stands alone as Simple. Music is not included; a host that wants it builds its own
// chain.
void MavoSettingsController::Show(engine::GameObject* container, engine::Canvas* canvas, const MavoSettingsSpec* setup,
                                  Callback callback) {
  Init(container, canvas, setup, std::move(callback));
  MavoAddUISettingRoot();
  MavoAddUITitleSetting();
  MavoAddUISpliterPreference();
  MavoAddUIToggleSoundEffect(MavoSettingsUIAnchor::Top);
  MavoAddUIGroupFiller();
  MavoAddUIToggleVibration(MavoSettingsUIAnchor::Bottom);
  MavoAddUISpliterInformation();
  MavoAddUIItemMessage(MavoSettingsUIAnchor::Simple);
  MavoAddUIVersion();
  RegisterEvent();
  Complete();
}

// Before Init and after Dispose there is no model, and the call is dropped.
void MavoSettingsController::SetVersion(const std::string& version) {
  if (_model) _model->SetVersion(version);
}

// OnValueChanged is cleared before Save, so nothing the model reports while saving can start
// another refresh. A second call finds _view and _model empty and has nothing left to close or
// save. _setup and the providers are kept.
void MavoSettingsController::Dispose() {
  if (UISettingsView* page = _view.Get()) page->Dispose();
  _view.Reset();
  OnUIEvent = nullptr;
  if (_model) {
    _model->OnValueChanged = nullptr;
    _model->Save(true);
  }
  _model.reset();
}

// ---- placing rows

engine::GameObject* MavoSettingsController::PageRoot() const {
  // Parent for the parts that must not scroll, the title and the outside footer. A view without a
  // root node takes them on its own object.
  if (!_view) return nullptr;
  return _view->root ? _view->root->GetGameObject() : _view->GetGameObject();
}

// Parent for the parts that scroll. It is null when there is no scroll view, and that null is
// passed on to Place.
engine::GameObject* MavoSettingsController::ListContent() const {
  UISettingsScrollView* list = scrollView();
  return list ? list->GetContentTransform() : nullptr;
}


// Lower layer, working on a loaded template and ready sprites instead of keys. Like its siblings
// it returns null when Place gives no row, and fills in contents only on a row that exists. The
// sprites are taken by value and moved on, so a caller's own copy is not affected unless it was
// moved in.
UISettingsTitle* MavoSettingsController::_AddUISettingTitle(const Prefab& prefab, const std::string& text,
                                                            SpritePtr back, SpritePtr bg) {
  auto* row = Place<UISettingsTitle>(prefab, PageRoot());
  if (!row) return nullptr;
  row->SetTitleText(text);
  row->SetBtnBackImage(std::move(back));
  row->SetBackground(std::move(bg));
  return row;
}

// The click handler is left to the caller, which decides whether clicks go through OnViewEvent,
// straight to the host or to an action.
UISettingsItem* MavoSettingsController::_AddUISettingItem(const Prefab& prefab, SpritePtr icon, const std::string& text,
                                                          SpritePtr arrow, SpritePtr bg) {
  auto* row = Place<UISettingsItem>(prefab, ListContent());
  if (!row) return nullptr;
  row->SetTxtDesc(text);
  row->SetIconImage(std::move(icon));
  row->SetNativeImage(std::move(arrow));
  row->SetBackground(std::move(bg));
  return row;
}

// Same contents as _AddUISettingItem, but Place gets a null parent instead of the list content.
UISettingsItem* MavoSettingsController::_AddUISettingItemV2(const Prefab& prefab, SpritePtr icon,
                                                            const std::string& text, SpritePtr arrow, SpritePtr bg) {
  auto* row = Place<UISettingsItem>(prefab, nullptr);
  if (!row) return nullptr;
  row->SetTxtDesc(text);
  row->SetIconImage(std::move(icon));
  row->SetNativeImage(std::move(arrow));
  row->SetBackground(std::move(bg));
  return row;
}

// Sets neither value nor click handler. AddBuiltInToggle and the Custom toggle steps set both
// afterwards; AddToggleWithAction sets only the handler.
UISettingsToggle* MavoSettingsController::_AddUISettingToggle(const Prefab& prefab, SpritePtr icon,
                                                              const std::string& text, SpritePtr on, SpritePtr off,
                                                              SpritePtr bg) {
  auto* row = Place<UISettingsToggle>(prefab, ListContent());
  if (!row) return nullptr;
  row->SetTxtDesc(text);
  row->SetIconImage(std::move(icon));
  row->SetToggleImage(std::move(on), std::move(off));
  row->SetBackground(std::move(bg));
  return row;
}

UISettingsSpliter* MavoSettingsController::_AddUISettingsSpliter(const Prefab& prefab, const std::string& text) {
  auto* row = Place<UISettingsSpliter>(prefab, ListContent());
  if (row) row->SetTxtDesc(text);
  return row;
}

// The optional keeps no title and an empty title apart: nullopt reaches SetTxtDesc as a null
// pointer, an empty string as a pointer to that string. The pointer refers to the caller's
// optional and is valid only while that lives.
UISettingsGroup* MavoSettingsController::_AddUISettingGroup(const Prefab& prefab, const std::optional<std::string>& text,
                                                            SpritePtr bg) {
  auto* group = Place<UISettingsGroup>(prefab, ListContent());
  if (!group) return nullptr;
  group->SetTxtDesc(text ? &*text : nullptr);
  group->SetBackgroundImage(std::move(bg));
  return group;
}

UISettingsGroupFiller* MavoSettingsController::_AddUISettingsGroupFiller(const Prefab& prefab, SpritePtr line,
                                                                         SpritePtr bg) {
  return _AddUISettingsGroupGap(prefab, ListContent(), std::move(line), std::move(bg));
}

// The callers differ in the parent: the list content for a filler between plain rows, a group's
// item node from AddToGroup, null from the V2 form.
UISettingsGroupFiller* MavoSettingsController::_AddUISettingsGroupGap(const Prefab& prefab, engine::GameObject* parent,
                                                                      SpritePtr line, SpritePtr bg) {
  auto* row = Place<UISettingsGroupFiller>(prefab, parent);
  if (!row) return nullptr;
  row->SetSplitLineImg(std::move(line));
  row->SetBackground(std::move(bg));
  return row;
}

UISettingsGroupFiller* MavoSettingsController::_AddUISettingsGroupGapV2(const Prefab& prefab, SpritePtr line,
                                                                        SpritePtr bg) {
  return _AddUISettingsGroupGap(prefab, nullptr, std::move(line), std::move(bg));
}

// The height is passed on unchecked, so keeping it in range is up to the caller.
UISettingsFiller* MavoSettingsController::_AddUISettingsFiller(const Prefab& prefab, float height) {
  auto* filler = Place<UISettingsFiller>(prefab, ListContent());
  if (filler) filler->SetFillerRectHeight(height);
  return filler;
}

// Sets background and texts only. Which of the two footers is visible is decided later, by
// OnCheckListRange.
UISettingsVersion* MavoSettingsController::_AddUISettingVersion(const Prefab& prefab, engine::GameObject* parent,
                                                                SpritePtr bg, const std::string& version,
                                                                const std::string& privacy, const std::string& terms) {
  auto* footer = Place<UISettingsVersion>(prefab, parent);
  if (!footer) return nullptr;
  footer->SetBackground(std::move(bg));
  footer->SetVersion(version);
  footer->SetPrivacyContent(privacy);
  footer->SetTermsContent(terms);
  return footer;
}

// Changes the sprite of the existing background image and places nothing; without a view or an
// image the call has no effect.
void MavoSettingsController::_AddUISettingRoot(SpritePtr sprite) {
  if (_view && _view->background) _view->background->sprite = std::move(sprite);
}

// ---- key-based rows

UISettingsTitle* MavoSettingsController::AddUISettingTitle(std::string_view prefabName, std::string_view contentKey,
                                                           std::string_view spriteName,
                                                           std::string_view backgroundSpriteName) {
  // The key-based steps share this pattern: without the template they return null before any text
  // or sprite is looked up. The sprites and texts themselves are not checked, so a key that finds
  // nothing doesn't stop the row from being placed.
  Prefab prefab = Template(prefabName);
  if (!prefab) return nullptr;
  return _AddUISettingTitle(prefab, Text(contentKey), Sprite(spriteName), Sprite(backgroundSpriteName));
}

UISettingsItem* MavoSettingsController::AddUISettingItem(std::string_view prefabName, std::string_view iconSpriteName,
                                                         std::string_view contentKey, std::string_view nativeSpriteName,
                                                         std::string_view backGroundSpriteName) {
  Prefab prefab = Template(prefabName);
  if (!prefab) return nullptr;
  return _AddUISettingItem(prefab, Sprite(iconSpriteName), Text(contentKey), Sprite(nativeSpriteName),
                           Sprite(backGroundSpriteName));
}

UISettingsToggle* MavoSettingsController::AddUISettingToggle(std::string_view prefabName,
                                                             std::string_view iconSpriteName,
                                                             std::string_view contentKey, std::string_view onSpriteName,
                                                             std::string_view offSpriteName,
                                                             std::string_view backGroundSpriteName) {
  Prefab prefab = Template(prefabName);
  if (!prefab) return nullptr;
  return _AddUISettingToggle(prefab, Sprite(iconSpriteName), Text(contentKey), Sprite(onSpriteName),
                             Sprite(offSpriteName), Sprite(backGroundSpriteName));
}

UISettingsSpliter* MavoSettingsController::AddUISettingsSpliter(std::string_view prefabName,
                                                                std::string_view contentKey) {
  Prefab prefab = Template(prefabName);
  if (!prefab) return nullptr;
  return _AddUISettingsSpliter(prefab, Text(contentKey));
}

UISettingsGroup* MavoSettingsController::AddUISettingGroup(std::string_view prefabName, std::string_view contentKey,
                                                           std::string_view backGroundSpriteName) {
  Prefab prefab = Template(prefabName);
  if (!prefab) return nullptr;
  // Text would turn a missing key into an empty string, and the group would then be given a title
  // where there is none.
  return _AddUISettingGroup(prefab, iLocalization()->GetContent(kModule, contentKey), Sprite(backGroundSpriteName));
}

UISettingsGroupFiller* MavoSettingsController::AddUISettingsGroupFiller(std::string_view prefabName,
                                                                        std::string_view splitSpriteName,
                                                                        std::string_view bgSpriteName) {
  Prefab prefab = Template(prefabName);
  if (!prefab) return nullptr;
  return _AddUISettingsGroupFiller(prefab, Sprite(splitSpriteName), Sprite(bgSpriteName));
}

UISettingsFiller* MavoSettingsController::AddUISettingsFiller(std::string_view prefabName, float height) {
  Prefab prefab = Template(prefabName);
  if (!prefab) return nullptr;
  return _AddUISettingsFiller(prefab, height);
}

UISettingsVersion* MavoSettingsController::AddUISettingVersion(std::string_view prefabName,
                                                               std::string_view backgroundSpriteName,
                                                               std::string_view versionKey,
                                                               std::string_view privacyContentKey,
                                                               std::string_view termsContentKey, bool isInSide) {
  Prefab prefab = Template(prefabName);
  if (!prefab) return nullptr;
  // Inside means under the list content, where the footer scrolls with the rows; outside means on
  // the page root, where it stays put.
  return _AddUISettingVersion(prefab, isInSide ? ListContent() : PageRoot(), Sprite(backgroundSpriteName),
                              Text(versionKey), Text(privacyContentKey), Text(termsContentKey));
}

void MavoSettingsController::AddUISettingRoot(std::string_view backgroundSpriteName) {
  _AddUISettingRoot(Sprite(backgroundSpriteName));
}

// ---- built-in rows

std::string MavoSettingsController::PanelBackgroundKey(MavoSettingsUIAnchor anchor) const {
  // Phones use one white panel whatever the anchor; only pads choose by the row's place in its
  // card. The sound row in Show, with Top, thus gets the top panel on a pad and the white one on a
  // phone. DeviceType::None gives an empty key, as does an anchor outside the listed cases.
  switch (UIUtils::GetDeviceType()) {
    case DeviceType::Pad:
      switch (anchor) {
        case MavoSettingsUIAnchor::Simple: return std::string(D::UI_SETTING_SPRITE_NAME_PANEL_BG_SIMPLE);
        case MavoSettingsUIAnchor::Top: return std::string(D::UI_SETTING_SPRITE_NAME_PANEL_BG_TOP);
        case MavoSettingsUIAnchor::Middle: return std::string(D::UI_SETTING_SPRITE_NAME_PANEL_BG_MIDDLE);
        case MavoSettingsUIAnchor::Bottom: return std::string(D::UI_SETTING_SPRITE_NAME_PANEL_BG_BOTTOM);
      }
      return {};
    case DeviceType::Phone: return std::string(D::UI_SETTING_SPRITE_NAME_PANEL_BG_WHITE);
    case DeviceType::None: break;
  }
  return {};
}

MavoSettingsController& MavoSettingsController::MavoAddUISettingRoot() {
  AddUISettingRoot(D::UI_SETTING_SPRITE_NAME_ROOT_BG);
  return *this;
}

// A back click goes through OnViewEvent, so the page disposes itself when autoDestroy is set. The
// title is stored in the view even when null, and OnRefresh checks for that.
MavoSettingsController& MavoSettingsController::MavoAddUITitleSetting() {
  UISettingsTitle* title = AddUISettingTitle(D::UI_SETTING_VIEW_TITLE_PREFAB_PATH_NAME, D::UI_SETTING_CONTENT_SETTINGS,
                                             D::UI_SETTING_SPRITE_NAME_ARROW_BACK, D::UI_SETTING_SPRITE_NAME_TITLE_BG);
  if (_view) _view->settingsTitle = engine::Ref<UISettingsTitle>(title);
  if (title) title->OnClickBack = [this, alive = Alive()] { if (alive.expired()) return; OnViewEvent(std::string(UISettingsEvents::EventClickBack)); };
  return *this;
}

MavoSettingsController& MavoSettingsController::MavoAddUISpliterPreference() {
  return MavoAddUISpliterPreferenceWithParam(D::UI_SETTING_VIEW_SPLITER_PREFAB_PATH_NAME,
                                             D::UI_SETTING_CONTENT_PREFERENCE);
}

MavoSettingsController& MavoSettingsController::MavoAddUISpliterInformation() {
  return MavoAddUISpliterInformationWithParam(D::UI_SETTING_VIEW_SPLITER_PREFAB_PATH_NAME,
                                              D::UI_SETTING_CONTENT_INFORMATION);
}

UISettingsToggle* MavoSettingsController::AddBuiltInToggle(std::string_view icon, std::string_view contentKey,
                                                           MavoSettingsUIAnchor anchor, bool start,
                                                           std::string_view onText, std::string_view offText) {
  // PanelBackgroundKey returns a string by value; the temporary lives until this whole call ends,
  // long enough for the string_view parameter made from it.
  UISettingsToggle* toggle =
      AddUISettingToggle(D::UI_SETTING_VIEW_TOGGLE_PREFAB_PATH_NAME, icon, contentKey, D::UI_SETTING_SPRITE_NAME_SWITCH_ON,
                         D::UI_SETTING_SPRITE_NAME_SWITCH_OFF, PanelBackgroundKey(anchor));
  if (!toggle) return nullptr;
  // Set before the handler is assigned, so the start value can't be reported as a click.
  toggle->SetValue(start);
  // The event names are copied into strings because a string_view may refer to text that is gone
  // by the time of a click.
  toggle->OnClickToggle = [this, alive = Alive(), on = std::string(onText), off = std::string(offText)](bool value) {
    if (!alive.expired()) OnViewEvent(value ? on : off);
  };
  return toggle;
}

// The start state is read from _setup, not from the model. The toggle is kept in the view, where
// MavoAddUISoundEffectToGroup picks it up.
MavoSettingsController& MavoSettingsController::MavoAddUIToggleSoundEffect(MavoSettingsUIAnchor anchor) {
  UISettingsToggle* toggle = AddBuiltInToggle(D::UI_SETTING_SPRITE_NAME_SOUNDS, D::UI_SETTING_CONTENT_SOUND_EFFECT, anchor,
                                              _setup.soundEnabled, UISettingsEvents::EventSoundOn,
                                              UISettingsEvents::EventSoundOff);
  if (_view) _view->toggleSounds = engine::Ref<UISettingsToggle>(toggle);
  return *this;
}

MavoSettingsController& MavoSettingsController::MavoAddUIToggleMusic(MavoSettingsUIAnchor anchor) {
  UISettingsToggle* toggle = AddBuiltInToggle(D::UI_SETTING_SPRITE_NAME_MUSIC, D::UI_SETTING_CONTENT_MUSIC, anchor,
                                              _setup.musicEnable, UISettingsEvents::EventMusicOn,
                                              UISettingsEvents::EventMusicOff);
  if (_view) _view->toggleMusic = engine::Ref<UISettingsToggle>(toggle);
  return *this;
}

MavoSettingsController& MavoSettingsController::MavoAddUIToggleVibration(MavoSettingsUIAnchor anchor) {
  UISettingsToggle* toggle = AddBuiltInToggle(D::UI_SETTING_SPRITE_NAME_SWITCH_SHOCK,
                                              D::UI_SETTING_CONTENT_SOUND_VIBRATION, anchor, _setup.vibrateEnabled,
                                              UISettingsEvents::EventVibrateOn, UISettingsEvents::EventVibrateOff);
  if (_view) _view->toggleVibration = engine::Ref<UISettingsToggle>(toggle);
  return *this;
}

MavoSettingsController& MavoSettingsController::MavoAddUIGroupFiller() {
  return MavoAddUIGroupFillerWithParam(D::UI_SETTING_VIEW_GROUP_FILLER_PREFAB_PATH_NAME,
                                       D::UI_SETTING_SPRITE_NAME_GROUP_FILLER_LINE_BG,
                                       D::UI_SETTING_SPRITE_NAME_GROUP_FILLER_BG);
}

// A click only sends an event: OnViewEvent has no branch for EventClickContactUs, so what happens
// next is up to the host.
MavoSettingsController& MavoSettingsController::MavoAddUIItemMessage(MavoSettingsUIAnchor anchor) {
  UISettingsItem* item = AddUISettingItem(D::UI_SETTING_VIEW_ITEM_PREFAB_PATH_NAME, D::UI_SETTING_SPRITE_NAME_MESSAGE,
                                          D::UI_SETTING_CONTENT_CONTACTUS, D::UI_SETTING_SPRITE_NAME_ARROW,
                                          PanelBackgroundKey(anchor));
  if (_view) _view->itemContactUs = engine::Ref<UISettingsItem>(item);
  if (item) item->OnClickItem = [this, alive = Alive()] { if (alive.expired()) return; OnViewEvent(std::string(UISettingsEvents::EventClickContactUs)); };
  return *this;
}

// The footer is created twice because the choice comes later, when OnCheckListRange learns whether
// the list fits. Neither copy has click handlers yet; HookFooter adds them to the one being shown.
MavoSettingsController& MavoSettingsController::MavoAddUIVersion() {
  UISettingsVersion* inside =
      AddUISettingVersion(D::UI_SETTING_VIEW_VERSION_PREFAB_PATH_NAME, D::UI_SETTING_SPRITE_NAME_VERSION_BG,
                          D::UI_VERSION_CONTENT_VERSION, D::UI_VERSION_CONTENT_PRIVACY, D::UI_VERSION_CONTENT_TERMS, true);
  UISettingsVersion* outside =
      AddUISettingVersion(D::UI_SETTING_VIEW_VERSION_PREFAB_PATH_NAME, D::UI_SETTING_SPRITE_NAME_VERSION_BG,
                          D::UI_VERSION_CONTENT_VERSION, D::UI_VERSION_CONTENT_PRIVACY, D::UI_VERSION_CONTENT_TERMS, false);
  if (_view) {
    _view->versionInside = engine::Ref<UISettingsVersion>(inside);
    _view->versionOutside = engine::Ref<UISettingsVersion>(outside);
  }
  return *this;
}

MavoSettingsController& MavoSettingsController::MavoAddUISettingsFiller(float height) {
  AddUISettingsFiller(D::UI_SETTING_VIEW_FILLER_PREFAB_PATH_NAME, height);
  return *this;
}

// Returns the group instead of the controller, so the host can hand it to the ToGroup steps. The
// view's reference is what OnRefresh uses to lay the group out.
UISettingsGroup* MavoSettingsController::MavoAddUIPreferenceGroup() {
  UISettingsGroup* group = AddUISettingGroup(D::UI_SETTING_VIEW_GROUP_PREFAB_PATH_NAME, D::UI_SETTING_CONTENT_PREFERENCE,
                                             D::UI_SETTING_SPRITE_NAME_GROUP_BG);
  if (_view) _view->preferenceGroup = engine::Ref<UISettingsGroup>(group);
  return group;
}

UISettingsGroup* MavoSettingsController::MavoAddUIInformationGroup() {
  UISettingsGroup* group = AddUISettingGroup(D::UI_SETTING_VIEW_GROUP_PREFAB_PATH_NAME,
                                             D::UI_SETTING_CONTENT_INFORMATION, D::UI_SETTING_SPRITE_NAME_GROUP_BG);
  if (_view) _view->informationGroup = engine::Ref<UISettingsGroup>(group);
  return group;
}

// add runs before the checks, so with a null group the row has still been created and stays where
// add put it, which for the callers below is the list content. A null row leaves the group as it
// is.
MavoSettingsController& MavoSettingsController::AddToGroup(UISettingsGroup* group,
                                                           const std::function<UISettingItemBase*()>& add) {
  UISettingItemBase* row = add();
  if (!group || !row || !group->ItemNode()) return *this;
  engine::GameObject* items = group->ItemNode()->GetGameObject();
  // The gap goes in before AddChild so that it comes ahead of the new row, and only if the node
  // already holds something. With AddChild putting rows into this node, the first row finds 0
  // children and gets no gap, the second finds 1 and the third finds 3, which makes three rows and
  // two gaps.
  if (items->ChildCount() >= 1)
    _AddUISettingsGroupGap(Template(D::UI_SETTING_VIEW_GROUP_FILLER_PREFAB_PATH_NAME), items,
                           Sprite(D::UI_SETTING_SPRITE_NAME_GROUP_FILLER_LINE_BG),
                           Sprite(D::UI_SETTING_SPRITE_NAME_GROUP_FILLER_BG));
  group->AddChild(row);
  return *this;
}

// The chainable step returns the controller, not the row, so the lambda reads the new row back
// from the view's slot. With no view it gives null and AddToGroup stops. The other ToGroup steps
// work the same way.
MavoSettingsController& MavoSettingsController::MavoAddUISoundEffectToGroup(UISettingsGroup* group) {
  return AddToGroup(group, [this]() -> UISettingItemBase* {
    MavoAddUIToggleSoundEffect(MavoSettingsUIAnchor::Simple);
    return _view ? _view->toggleSounds.Get() : nullptr;
  });
}

MavoSettingsController& MavoSettingsController::MavoAddUIMusicToGroup(UISettingsGroup* group) {
  return AddToGroup(group, [this]() -> UISettingItemBase* {
    MavoAddUIToggleMusic(MavoSettingsUIAnchor::Simple);
    return _view ? _view->toggleMusic.Get() : nullptr;
  });
}

MavoSettingsController& MavoSettingsController::MavoAddUIVibrationToGroup(UISettingsGroup* group) {
  return AddToGroup(group, [this]() -> UISettingItemBase* {
    MavoAddUIToggleVibration(MavoSettingsUIAnchor::Simple);
    return _view ? _view->toggleVibration.Get() : nullptr;
  });
}

MavoSettingsController& MavoSettingsController::MavoAddUIMessageToGroup(UISettingsGroup* group) {
  return AddToGroup(group, [this]() -> UISettingItemBase* {
    MavoAddUIItemMessage(MavoSettingsUIAnchor::Simple);
    return _view ? _view->itemContactUs.Get() : nullptr;
  });
}

// ---- caller-given keys and callbacks

MavoSettingsController& MavoSettingsController::MavoAddUITitleSettingWithParam(std::string_view prefabName,
                                                                               std::string_view contentKey,
                                                                               std::string_view spriteName,
                                                                               std::string_view backgroundSpriteName,
                                                                               Action action) {
  // The caller's action takes the place of the back event: OnViewEvent is not called and
  // autoDestroy is not looked at, so closing the page is left to the action.
  UISettingsTitle* title = AddUISettingTitle(prefabName, contentKey, spriteName, backgroundSpriteName);
  if (_view) _view->settingsTitle = engine::Ref<UISettingsTitle>(title);
  if (title) title->OnClickBack = std::move(action);
  return *this;
}

MavoSettingsController& MavoSettingsController::MavoAddUISpliterPreferenceWithParam(std::string_view prefabName,
                                                                                    std::string_view contentKey) {
  UISettingsSpliter* header = AddUISettingsSpliter(prefabName, contentKey);
  if (_view) _view->spliterPreference = engine::Ref<UISettingsSpliter>(header);
  return *this;
}

MavoSettingsController& MavoSettingsController::MavoAddUISpliterInformationWithParam(std::string_view prefabName,
                                                                                     std::string_view contentKey) {
  UISettingsSpliter* header = AddUISettingsSpliter(prefabName, contentKey);
  if (_view) _view->spliterInformation = engine::Ref<UISettingsSpliter>(header);
  return *this;
}

// One body for the sound, music and vibration toggles: slot points to the UISettingsView member
// that remembers the row, for example toggleMusic. Clicks go only to action, so the controller
// doesn't change the model's flags for them.
MavoSettingsController& MavoSettingsController::AddToggleWithAction(
    engine::Ref<UISettingsToggle> UISettingsView::*slot, std::string_view prefabName, std::string_view icon,
    std::string_view contentKey, std::string_view on, std::string_view off, std::string_view background,
    std::function<void(bool)> action) {
  UISettingsToggle* toggle = AddUISettingToggle(prefabName, icon, contentKey, on, off, background);
  if (_view) (*_view).*slot = engine::Ref<UISettingsToggle>(toggle);
  if (toggle) toggle->OnClickToggle = std::move(action);
  return *this;
}

MavoSettingsController& MavoSettingsController::MavoAddUIToggleSoundEffectWithParam(
    std::string_view prefabName, std::string_view icon, std::string_view contentKey, std::string_view on,
    std::string_view off, std::string_view background, std::function<void(bool)> action) {
  return AddToggleWithAction(&UISettingsView::toggleSounds, prefabName, icon, contentKey, on, off, background,
                             std::move(action));
}

MavoSettingsController& MavoSettingsController::MavoAddUIToggleMusicWithParam(
    std::string_view prefabName, std::string_view icon, std::string_view contentKey, std::string_view on,
    std::string_view off, std::string_view background, std::function<void(bool)> action) {
  return AddToggleWithAction(&UISettingsView::toggleMusic, prefabName, icon, contentKey, on, off, background,
                             std::move(action));
}

MavoSettingsController& MavoSettingsController::MavoAddUIToggleVibrationWithParam(
    std::string_view prefabName, std::string_view icon, std::string_view contentKey, std::string_view on,
    std::string_view off, std::string_view background, std::function<void(bool)> action) {
  return AddToggleWithAction(&UISettingsView::toggleVibration, prefabName, icon, contentKey, on, off, background,
                             std::move(action));
}

// The action replaces the EventClickContactUs event, so a click does not pass through OnViewEvent.
MavoSettingsController& MavoSettingsController::MavoAddUIItemMessageWithParam(std::string_view prefabName,
                                                                              std::string_view icon,
                                                                              std::string_view contentKey,
                                                                              std::string_view arrow,
                                                                              std::string_view background,
                                                                              Action action) {
  UISettingsItem* item = AddUISettingItem(prefabName, icon, contentKey, arrow, background);
  if (_view) _view->itemContactUs = engine::Ref<UISettingsItem>(item);
  if (item) item->OnClickItem = std::move(action);
  return *this;
}

MavoSettingsController& MavoSettingsController::MavoAddUIGroupFillerWithParam(std::string_view prefabName,
                                                                              std::string_view line,
                                                                              std::string_view background) {
  AddUISettingsGroupFiller(prefabName, line, background);
  return *this;
}

MavoSettingsController& MavoSettingsController::MavoAddUIVersionWithParam(
    std::string_view prefabName, std::string_view background, std::string_view versionKey, std::string_view privacyKey,
    std::string_view termsKey, Action onClickPrivacy, Action onClickTerms, Action onClickVersion) {
  UISettingsVersion* inside = AddUISettingVersion(prefabName, background, versionKey, privacyKey, termsKey, true);
  UISettingsVersion* outside = AddUISettingVersion(prefabName, background, versionKey, privacyKey, termsKey, false);
  if (_view) {
    _view->versionInside = engine::Ref<UISettingsVersion>(inside);
    _view->versionOutside = engine::Ref<UISettingsVersion>(outside);
  }
  // The actions are copied, not moved, because each footer needs its own set. Either footer may be
  // null if it could not be placed.
  for (UISettingsVersion* footer : {inside, outside}) {
    if (!footer) continue;
    footer->OnClickPrivacy = onClickPrivacy;
    footer->OnClickTerms = onClickTerms;
    footer->OnClickVersion = onClickVersion;
  }
  return *this;
}

MavoSettingsController& MavoSettingsController::MavoAddUISettingRootWithParam(std::string_view backgroundSpriteName) {
  AddUISettingRoot(backgroundSpriteName);
  return *this;
}

// ---- host steps

UISettingsTitle* MavoSettingsController::CustomAddUITitleSetting(std::string_view prefabName,
                                                                 std::string_view contentKey,
                                                                 std::string_view spriteName,
                                                                 std::string_view backgroundSpriteName) {
  // The Custom steps bypass OnViewEvent. A back click here doesn't dispose the page even with
  // autoDestroy set; the host has to call Dispose itself. The row is returned so that the host can
  // go on adjusting it.
  UISettingsTitle* title = AddUISettingTitle(prefabName, contentKey, spriteName, backgroundSpriteName);
  if (_view) _view->settingsTitle = engine::Ref<UISettingsTitle>(title);
  if (title) title->OnClickBack = [this, alive = Alive()] { if (alive.expired()) return; ToHost(std::string(UISettingsEvents::EventClickBack)); };
  return title;
}

// Starts from the spec like the built-in row, but a click only tells the host and leaves the
// model's sound flag as it was, so keeping the new value is the host's part.
UISettingsToggle* MavoSettingsController::CustomAddUIToggleSoundEffect(std::string_view prefabName,
                                                                       std::string_view icon,
                                                                       std::string_view contentKey,
                                                                       std::string_view on, std::string_view off,
                                                                       std::string_view background) {
  UISettingsToggle* toggle = AddUISettingToggle(prefabName, icon, contentKey, on, off, background);
  if (_view) _view->toggleSounds = engine::Ref<UISettingsToggle>(toggle);
  if (!toggle) return nullptr;
  toggle->SetValue(_setup.soundEnabled);
  toggle->OnClickToggle = [this, alive = Alive()](bool value) {
    if (!alive.expired()) ToHost(std::string(value ? UISettingsEvents::EventSoundOn : UISettingsEvents::EventSoundOff));
  };
  return toggle;
}

UISettingsToggle* MavoSettingsController::CustomAddUIToggleVibration(std::string_view prefabName, std::string_view icon,
                                                                     std::string_view contentKey, std::string_view on,
                                                                     std::string_view off,
                                                                     std::string_view background) {
  UISettingsToggle* toggle = AddUISettingToggle(prefabName, icon, contentKey, on, off, background);
  if (_view) _view->toggleVibration = engine::Ref<UISettingsToggle>(toggle);
  // The view's slot is written before this return, so a failed row also replaces an older
  // reference with null.
  if (!toggle) return nullptr;
  toggle->SetValue(_setup.vibrateEnabled);
  toggle->OnClickToggle = [this, alive = Alive()](bool value) {
    if (!alive.expired()) ToHost(std::string(value ? UISettingsEvents::EventVibrateOn : UISettingsEvents::EventVibrateOff));
  };
  return toggle;
}

// Uses the same event name as the built-in message row, so a host callback can treat both alike.
UISettingsItem* MavoSettingsController::CustomAddUIItemMessage(std::string_view prefabName, std::string_view icon,
                                                               std::string_view contentKey, std::string_view native,
                                                               std::string_view background) {
  UISettingsItem* item = AddUISettingItem(prefabName, icon, contentKey, native, background);
  if (_view) _view->itemContactUs = engine::Ref<UISettingsItem>(item);
  if (item) item->OnClickItem = [this, alive = Alive()] { if (alive.expired()) return; ToHost(std::string(UISettingsEvents::EventClickContactUs)); };
  return item;
}

// Fills just the inside slot. A page that creates only this footer shows none when the list fits,
// because OnCheckListRange then hides it and finds no outside one. Click handlers come later from
// HookFooter.
UISettingsVersion* MavoSettingsController::CustomAddUIVersionInside(std::string_view prefabName,
                                                                    std::string_view background,
                                                                    std::string_view versionKey,
                                                                    std::string_view privacyKey,
                                                                    std::string_view termsKey) {
  UISettingsVersion* footer = AddUISettingVersion(prefabName, background, versionKey, privacyKey, termsKey, true);
  if (_view) _view->versionInside = engine::Ref<UISettingsVersion>(footer);
  return footer;
}

// Counterpart for the page root: with only this footer created, none is shown once the list is too
// long to fit.
UISettingsVersion* MavoSettingsController::CustomAddUIVersionOutside(std::string_view prefabName,
                                                                     std::string_view background,
                                                                     std::string_view versionKey,
                                                                     std::string_view privacyKey,
                                                                     std::string_view termsKey) {
  UISettingsVersion* footer = AddUISettingVersion(prefabName, background, versionKey, privacyKey, termsKey, false);
  if (_view) _view->versionOutside = engine::Ref<UISettingsVersion>(footer);
  return footer;
}

}  // namespace mavo::ui
