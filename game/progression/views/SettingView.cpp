/*
 * Builds the settings page from the kit's rows and carries out what the player picks there.
 * OnInitView starts a coroutine that waits for the kit's resources and texts, and BuildRows then
 * creates the rows and keeps pointers to those that need new labels later. Clicks and switches
 * become event strings that meet in OnSettingEvents, which calls the matching action. A language
 * change relabels the existing rows in place, and the name row follows the player's name while the
 * page is open.
 */
#include "game/progression/views/SettingView.h"

#include "engine/core/Async.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "framework/core/LegacySDKProxy.h"
#include "framework/core/settings/MavoAppVersion.h"
#include "framework/core/webview/MavoWebview.h"
#include "game/foundation/EventMgr.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/ILConsts.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/NetworkUtil.h"
#include "game/foundation/SoundMgr.h"
#include "game/foundation/VibrationController.h"
#include "game/foundation/ViewMgr.h"
#include "game/integration/Analytics.h"
#include "game/integration/GameUIKitResource.h"
#include "game/integration/UISettingEditorItem.h"
#include "game/progression/MailUtil.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/SetNameView.h"
#include "game/progression/views/TipView.h"
#include "platform/auth/FirebaseAuth.h"
#include "uikit/Root/MavoUIRoot.h"
#include "uikit/Settings/MavoSettingsController.h"
#include "uikit/Settings/UISettingsItem.h"
#include "uikit/Settings/UISettingsScrollView.h"
#include "uikit/Settings/UISettingsSpliter.h"
#include "uikit/Settings/UISettingsTitle.h"
#include "uikit/Settings/UISettingsToggle.h"
#include "uikit/Settings/UISettingsVersion.h"
#include "uikit/Util/MavoUIKitDefine.h"

namespace game {
namespace {

using D = mavo::ui::MavoUIKitDefine;
using mavo::sdk::framework::LegacySDKProxy;
using mavo::sdk::framework::MavoWebview;
const engine::Color kWhite{1, 1, 1, 1};
// Row texts sit on the light card plates: ink, as white would vanish on them.
const engine::Color kInk{0x24 / 255.0f, 0x33 / 255.0f, 0x5A / 255.0f, 1};

void LightHaptic() { VibrationController::Instance().Vibration_LightImpact(); }

// Translations of a right-to-left language arrive in display order: the page's texts must not
// reorder them again.
void MarkDisplayOrder(engine::GameObject* page) {
  // This overwrites the flag on the page's texts, the player's name included, so both callers set
  // the name's text back to typing order afterwards.
  const bool rtl = ILTranslate::CurrentIsRTLLanguage();
  for (engine::Text* text : page->GetComponentsInChildren<engine::Text>(true)) text->visualOrder = rtl;
}

}  // namespace

// The page belongs to the screen object it was built for: a copy (the layout template's) starts bare.
SettingView::SettingView(const SettingView& other) : engine::Behaviour<SettingView, ViewBase>(other) {}

// Only a screen whose OnInitView ran has registered the listener. The delegate refers to this
// object, so leaving it registered would let a later language change call into a destroyed view.
SettingView::~SettingView() {
  if (!_listening) return;
  EventMgr::Instance().RemoveListener(EventDelegate<EventChangeLanguage>(this, &SettingView::OnChangeLanguage));
}

void SettingView::OnInitView() {
  // Registered from here until destruction, unlike the name listener that OnShow and OnClose pair
  // up, so a language change while the page is closed still relabels it. One that arrives before
  // the rows exist finds null pointers and skips them.
  EventMgr::Instance().AddListener(EventDelegate<EventChangeLanguage>(this, &SettingView::OnChangeLanguage));
  _listening = true;
  engine::Forget(BuildPageAsync(engine::Ref<SettingView>(this)));
}

engine::Task<void> SettingView::BuildPageAsync(engine::Ref<SettingView> self) {
  try {
    // The coroutine holds its own reference next to _settings, so the controller outlives both
    // waits even if the screen is destroyed meanwhile.
    auto settings = std::make_shared<mavo::ui::MavoSettingsController>();
    self->_settings = settings;
    GameUIKitResource& resources = GameUIKitResource::Instance();
    GameUIKitLocalization& texts = GameUIKitLocalization::Instance();
    co_await resources.AsyncCreateResources(mavo::ui::MavoModuleType::Setting);
    // The screen may have gone during the wait. self is tested after each co_await, before
    // anything goes on to use the view.
    if (!self) co_return;
    settings->SetIResources(&resources);
    co_await texts.AsyncCreateLocalization(mavo::ui::MavoModuleType::Setting);
    if (!self) co_return;
    settings->SetILocalization(&texts);
    self->BuildRows();
  } catch (const std::exception& e) {
    // The rows made so far stay.
    GameLog::LogError(std::string("SettingView build failed: ") + e.what());
    LegacySDKProxy::LogException(e);
  }
  // Reached after a failed build as well, so the rows made before an exception also get the right
  // text order. The view is tested again because the catch path arrives here without a check.
  if (!self) co_return;
  MarkDisplayOrder(self->GetGameObject());
  // The name is the player's typing, not a translation.
  if (self->_settingEditorItem && self->_settingEditorItem->_txtName) self->_settingEditorItem->_txtName->visualOrder = false;
}

// Creates the whole page in one pass, after BuildPageAsync has given the controller its resources
// and texts. Init comes first, since the calls after it work on the page it sets up. Within each
// card the plates go top, center, bom for first, middle and last row, so moving or adding a row
// means choosing the plates again.
void SettingView::BuildRows() {
  engine::GameObject* container = GetGameObject();
  engine::RectTransform* popRoot = ViewMgr::Instance()->LayerRoot(EViewLayer::PopLayer);
  engine::Canvas* canvas = popRoot ? popRoot->GetGameObject()->GetComponentInParent<engine::Canvas>() : nullptr;
  mavo::ui::MavoSettingsSpec setup = mavo::ui::MavoSettingsSpec::Default();
  setup.isRTL = ILTranslate::CurrentIsRTLLanguage();
  engine::Ref<SettingView> self(this);
  _settings->Init(container, canvas, &setup, [self](const std::string& e) {
    if (self) self->OnSettingEvents(e);
  });
  mavo::ui::MavoSettingsController& page = *_settings;

  page.CustomAddUISettingRoot(D::UI_SETTING_SPRITE_NAME_ROOT_BG);
  page.AddUISettingsFiller(D::UI_SETTING_VIEW_FILLER_PREFAB_PATH_NAME, 40);
  // Makes a click handler that sends a fixed event. It keeps the pointer and not a copy of the
  // text, so the event must be a string that outlives the row, such as a literal or a constant.
  auto navigate = [self](const char* event) {
    return [self, event] {
      if (self) self->OnSettingEvents(event);
    };
  };
  // The game's own row, straight into the list.
  mavo::ui::Prefab editor = page.iResources()->GetPrefab(mavo::ui::MavoModuleType::Setting, "EditorItem");
  mavo::ui::UISettingsScrollView* list = page.scrollView();
  engine::GameObject* content = list ? list->GetContentTransform() : nullptr;
  // With the prefab or the list missing, the name row is left out and the rest of the page is
  // still built; later uses of _settingEditorItem test for null.
  if (editor && content) {
    engine::GameObject* row = engine::Instantiate(editor.Get(), content);
    row->SetName(editor->Name());
    _settingEditorItem = row->GetComponent<UISettingEditorItem>();
  }
  if (_settingEditorItem) _settingEditorItem->OnClickItem = navigate(EventEditorName);
  // OnShow may already have run while the resources were loading, when there was no row to fill,
  // so the name is written here too.
  ShowPlayerName();
  _preferenceSpliter = page.AddUISettingsSpliter("m_UI_SETTING_VIEW_SPLITER_PREFAB_PATH_NAME", "preference");
  if (_preferenceSpliter) _preferenceSpliter->SetSpliterRectOffset(50);

  // Adds a switch row and returns it, or null if the kit made none. The on and off event names are
  // captured as pointers, under the same lifetime rule as in navigate.
  auto toggle = [&](const char* icon, const char* text, const char* background, bool start, const char* on,
                    const char* off) {
    mavo::ui::UISettingsToggle* row = page.CustomAddUISettingToggle(D::UI_SETTING_VIEW_TOGGLE_PREFAB_PATH_NAME, icon, text,
                                                                    "Set_switch_on", "Set_switch_off", background);
    if (!row) return row;
    row->SetTxtDescColor(kInk);
    row->SetIconImageColor(kWhite);
    // The starting value is set before the handler is assigned, so showing the saved state can't
    // be taken for a tap and trigger the action with its vibration.
    row->SetValue(start);
    row->OnClickToggle = [self, on, off](bool value) {
      if (self) self->OnSettingEvents(value ? on : off);
    };
    return row;
  };
  auto gap = [&] {
    page.AddUISettingsGroupFiller("m_UI_SETTING_VIEW_GROUP_FILLER_PREFAB_PATH_NAME", "Set_line", "Set_plate_center");
  };
  SoundMgr* sound = SoundMgr::Instance();
  const LocalUserInfo& local = UserInfoManager::Instance().LocalUserData();
  // The settings hold "muted" and "disabled" while the switches show "enabled", hence the
  // negations here and in the two rows below. Without a SoundMgr the bracket is false and the
  // sound and music switches start as on.
  _soundToggle = toggle("Set_ic_audio", "audio", "Set_plate_top", !(sound && sound->IsSoundMute()), EventSoundOn,
                        EventSoundOff);
  gap();
  _musicToggle = toggle("Set_ic_music", "music", "Set_plate_center", !(sound && sound->IsMusicMute()), EventMusicOn,
                        EventMusicOff);
  gap();
  _vibrationToggle = toggle("Set_ic_vibration", "vibration", "Set_plate_bom", !local.IsDisableVibration(),
                            EventVibrateOn, EventVibrateOff);
  _informationSpliter = page.AddUISettingsSpliter("m_UI_SETTING_VIEW_SPLITER_PREFAB_PATH_NAME", "information");
  if (_informationSpliter) _informationSpliter->SetSpliterRectOffset(50);
  gap();

  // Like toggle, but for rows that open something: the tap sends one fixed event through navigate,
  // and the row may come back null.
  auto item = [&](const char* icon, const char* text, const char* background, const char* event) {
    mavo::ui::UISettingsItem* row =
        page.AddUISettingItem(D::UI_SETTING_VIEW_ITEM_PREFAB_PATH_NAME, icon, text, "Set_ic_arrow", background);
    if (!row) return row;
    row->SetTxtDescColor(kInk);
    row->SetIconImageColor(kWhite);
    row->SetNativeImageColor(kWhite);
    row->OnClickItem = navigate(event);
    return row;
  };
  _restoreProgressItem = item("Set_ic_progress", "restore_progress", "Set_plate_top", EventClickProgress);
  gap();
  _contactUsItem = item("set_ic_contact", "contact_us", "Set_plate_center", EventClickContactUs);
  gap();
  _translateItem = item("Set_ic_translate", "translate", "Set_plate_bom", EventClickVolunteer);

  _settingVersionInside = page.CustomAddUIVersionInside("m_UI_SETTING_VIEW_VERSION_PREFAB_PATH_NAME", "",
                                                        D::UI_VERSION_CONTENT_VERSION, "link_policy", "link_service");
  _settingVersionOutside = page.CustomAddUIVersionOutside("m_UI_SETTING_VIEW_VERSION_PREFAB_PATH_NAME",
                                                          D::UI_SETTING_SPRITE_NAME_VERSION_BG,
                                                          D::UI_VERSION_CONTENT_VERSION, "link_policy", "link_service");
  mavo::ui::UISettingsTitle* title =
      page.CustomAddUITitleSetting(D::UI_SETTING_VIEW_TITLE_PREFAB_PATH_NAME, "settings", "Common_ic_back", "Set_bg_tit");
  if (title) title->SetBtnBackImageColor(kWhite);

  const std::string version =
      LegacySDKProxy::UID() + "    " + mavo::sdk::framework::MavoAppVersion::Load().ToString();
  // Both footers get the same text, the user id and app version four spaces apart, so they agree
  // whichever one the player sees.
  for (mavo::ui::UISettingsVersion* footer : {_settingVersionInside, _settingVersionOutside}) {
    if (footer) footer->SetVersion(version);
  }
  // The hidden developer switch hangs on a child of the title bar. A missing title, inside footer,
  // child or button just leaves it unwired, and the page works without it.
  if (title && _settingVersionInside) {
    if (engine::GameObject* cheat = title->GetGameObject()->Find("btn_cheat")) {
      if (auto* button = cheat->GetComponent<engine::Button>()) {
        button->onClick.AddListener([self] {
          if (self) self->OnSettingEvents("clk_version");
        });
      }
    }
  }
  page.RegisterEvent().Complete();
  if (mavo::ui::UISettingsScrollView* list = page.scrollView()) {
    if (engine::ScrollRect* rect = list->scrollRect()) rect->movementType = engine::ScrollRect::MovementType::Clamped;
  }
}

// Safe to call before the page is built, as it returns when there is no row yet. Both label and
// name are written each time, so the one method serves opening, renaming and a language change.
void SettingView::ShowPlayerName() {
  if (!_settingEditorItem) return;
  _settingEditorItem->SetTxtDesc(ILTranslate::Translate("setting_username"));
  _settingEditorItem->SetName(UserInfoManager::Instance().Data().Name());
}

void SettingView::OnShow() {
  Analytics::SettingImp();
  // Listening only between OnShow and OnClose is enough, because the name is read afresh right
  // below and a change made while closed shows at the next opening.
  EventMgr::Instance().AddListener(EventDelegate<PlayerNameChangeEvent>(this, &SettingView::OnPlayerNameChange));
  ShowPlayerName();
  if (mavo::ui::MavoUIRoot* root = mavo::ui::MavoUIRoot::Instance()) root->GetGameObject()->SetActive(true);
}

void SettingView::OnClose() {
  // The kit's root object is switched off with the page and on again in OnShow. It is fetched
  // through Instance() each time and may be null.
  if (mavo::ui::MavoUIRoot* root = mavo::ui::MavoUIRoot::Instance()) root->GetGameObject()->SetActive(false);
  // The delegate is built anew from the same object and method as in OnShow. The two must stay the
  // same, or the listener would remain registered after closing.
  EventMgr::Instance().RemoveListener(EventDelegate<PlayerNameChangeEvent>(this, &SettingView::OnPlayerNameChange));
}

void SettingView::OnPlayerNameChange(const PlayerNameChangeEvent&) { ShowPlayerName(); }

void SettingView::OnChangeLanguage(const EventChangeLanguage&) {
  GameUIKitLocalization& texts = GameUIKitLocalization::Instance();
  // Must come before the lookups below: text() reads from this same localization object, and would
  // otherwise return the old language.
  texts.ChangeLanguageRsSetUIKitLocationObject(mavo::ui::MavoModuleType::Setting);
  const bool rtl = ILTranslate::CurrentIsRTLLanguage();
  auto text = [&](std::string_view key) {
    // A key without a translation yields an empty label and doesn't throw, so one gap can't stop
    // the remaining rows from updating.
    return texts.GetContent(mavo::ui::MavoModuleType::Setting, key).value_or(std::string());
  };
  // Direction and text are set before UpdateLayout, so the layout is computed from the new values.
  // Rows that were not created are skipped. The keys must match those given in BuildRows, or a row
  // would change its meaning with the language.
  auto relabel = [&](mavo::ui::UISettingItemBase* row, std::string_view key) {
    if (!row) return;
    row->SetIsRTLLayout(rtl);
    row->SetTxtDesc(text(key));
    row->UpdateLayout();
  };
  relabel(_preferenceSpliter, "preference");
  relabel(_informationSpliter, "information");
  // The name row doesn't go through relabel, as its label comes from ILTranslate and its other
  // text is the player's name; ShowPlayerName writes both.
  if (_settingEditorItem) {
    _settingEditorItem->SetIsRTLLayout(rtl);
    ShowPlayerName();
    _settingEditorItem->UpdateLayout();
  }
  relabel(_soundToggle, "audio");
  relabel(_musicToggle, "music");
  relabel(_vibrationToggle, "vibration");
  relabel(_restoreProgressItem, "restore_progress");
  relabel(_contactUsItem, "contact_us");
  if (_translateItem) {
    _translateItem->SetIsRTLLayout(rtl);
    _translateItem->UpdateLayout();
  }
  for (mavo::ui::UISettingsVersion* footer : {_settingVersionInside, _settingVersionOutside}) {
    if (!footer) continue;
    footer->SetPrivacyContent(text("link_policy"));
    footer->SetTermsContent(text("link_service"));
    footer->UpdateLayout();
  }
  MarkDisplayOrder(GetGameObject());
  // Has to follow MarkDisplayOrder, which has just given the name the order meant for
  // translations.
  if (_settingEditorItem && _settingEditorItem->_txtName) _settingEditorItem->_txtName->visualOrder = false;
}

// The one place where events become actions, for the kit's own callback, the rows and the title's
// hidden button alike. For a switch, either event of the pair enters the branch and the comparison
// with the "on" name gives the new state, so EventSoundOff calls SetSoundEnable(false). An unknown
// event is ignored.
void SettingView::OnSettingEvents(const std::string& e) {
  if (e == EventSoundOn || e == EventSoundOff) SetSoundEnable(e == EventSoundOn);
  else if (e == EventMusicOn || e == EventMusicOff) SetMusicEnable(e == EventMusicOn);
  else if (e == EventVibrateOn || e == EventVibrateOff) SetVibrationEnable(e == EventVibrateOn);
  else if (e == EventEditorName) ViewMgr::Instance()->ShowView<SetNameView>();
  else if (e == EventClickProgress) OnRestoreProgressClick();
  else if (e == EventClickContactUs) OnContactUsClick();
  else if (e == EventClickVolunteer) OnTranslateClick();
  else if (e == "clk_privacy") OnPrivacyPolicyClick();
  else if (e == "clk_terms") OnTeamsOfServicesClick();
  else if (e == "clk_back") OnBackClick();
  else if (e == "clk_version") OnCheatBtnClick();
}

void SettingView::SetSoundEnable(bool isOn) {
  if (SoundMgr* sound = SoundMgr::Instance()) sound->SetSoundMute(!isOn);
  LightHaptic();
}

void SettingView::SetMusicEnable(bool isOn) {
  if (SoundMgr* sound = SoundMgr::Instance()) sound->SetMusicMute(!isOn);
  LightHaptic();
}

void SettingView::SetVibrationEnable(bool isOn) {
  // The stored flag means "disabled", so switching vibration on stores false.
  UserInfoManager::Instance().LocalUserData().SetIsDisableVibration(!isOn);
  LightHaptic();
}

// Starts a sync only with a network connection and a signed-in user. The connection is tested
// first, so an offline player is told about that and not about a missing account.
void SettingView::OnRestoreProgressClick() {
  if (!NetworkUtil::IsNetAvaliable()) {
    TipUtil::ShowTip(ILTranslate::Translate(ILConsts::TipNoInternet));
    return;
  }
  if (!FirebaseExtension::IsEnable() || !platform::firebase::FirebaseAuth::Instance().CurrentUser()) {
    TipUtil::ShowTip(ILTranslate::Translate(ILConsts::TipNoUserID));
    return;
  }
  // The callbacks capture nothing from the view, so the sync may end after the page is closed. On
  // success the event tells the rest of the game that progress was restored; on failure only a tip
  // appears.
  UserInfoManager::Instance().SyncUserData(
      [] {
        TipUtil::ShowTip(ILTranslate::Translate(ILConsts::TipSyncSuccess));
        EventMgr::Instance().Raise(EventRestoreProgress());
      },
      [] { TipUtil::ShowTip(ILTranslate::Translate(ILConsts::TipSyncFail)); });
}

void SettingView::OnContactUsClick() { MailUtil::SendContactUsMail(); }

void SettingView::OnTranslateClick() { MailUtil::OpenLink(kVolunteerUrl, kVolunteerUrl, "translate"); }

void SettingView::OnPrivacyPolicyClick() { MavoWebview::OpenPage(LegacySDKProxy::PrivacyUrl()); }

void SettingView::OnTeamsOfServicesClick() { MavoWebview::OpenPage(LegacySDKProxy::TermsUrl()); }

void SettingView::OnBackClick() { CloseSelf(); }

void SettingView::OnCheatBtnClick() {
  // Developer mode and all it opens exist only in developer builds.
  if (!LegacySDKProxy::IsDebug()) return;
  // Every tap restarts the pause timer that Update runs, so the limit applies to the gap between
  // taps and not to the whole series.
  _cheatTimeCounter = 0;
  _enableCheatCounter = true;
  // The switch needs one tap more than _cheatClickTotal: if that were 5, taps one to five return
  // here and the sixth goes on. The count then starts again, so the same series turns the mode
  // off.
  if (++_cheatClickCount <= _cheatClickTotal) return;
  _cheatClickCount = 0;
  LocalUserInfo& local = UserInfoManager::Instance().LocalUserData();
  local.SetIsCheatModule(!local.IsCheatModule());
  // The flag is read again after the change, so the tip names the new state.
  TipUtil::ShowTip(local.IsCheatModule() ? "CheatModule is open" : "CheatModule is close");
}

void SettingView::Update() {
  if (!_enableCheatCounter) return;
  _cheatTimeCounter += engine::Engine::Current().Time().deltaTime;
  // A pause longer than _cheatTimeDelta forgets the taps so far. If that were 1 second, taps 0.8
  // seconds apart keep adding up, while a gap of 1.2 seconds starts from zero. Update then idles
  // until the next tap.
  if (_cheatTimeCounter > _cheatTimeDelta) {
    _cheatTimeCounter = 0;
    _cheatClickCount = 0;
    _enableCheatCounter = false;
  }
}

}  // namespace game
