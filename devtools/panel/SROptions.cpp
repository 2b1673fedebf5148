/*
 * Builds the rows of the developer options page and carries out what they do when read, changed or
 * pressed. OnStartup creates the one page and hands it to the debug panel; Options then makes the
 * page's own rows afresh at each call and appends those of the registered table factories. A row's
 * callbacks go straight to the service that owns the value, and many setters finish with
 * OnPropertyChanged, which tells both subscriber lists the name of the changed member. The page
 * pointer and the factories sit in one process-wide record that Reset clears, while the subscriber
 * lists are replaced whole rather than edited, so they can be read without a lock.
 */
#include "devtools/panel/SROptions.h"

#include <algorithm>
#include <atomic>

#include "engine/core/Async.h"
#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/ads/AdsManager.h"
#include "framework/core/runtime/CoroutineHelper.h"
#include "engine/device/Application.h"
#include "engine/storage/Preferences.h"
#include "framework/core/LegacySDKProxy.h"
#include "framework/core/settings/MavoSettings.h"
#include "devtools/console/MavoDebugger.h"
#include "devtools/panel/OptionRows.h"
#include "devtools/watermark/MavoBundleChecker.h"
#include "game/catalogue/FirebaseConst.h"
#include "game/catalogue/GameConfig.h"
#include "game/catalogue/MainLevelManager.h"
#include "game/catalogue/MainReplaceConfig.h"
#include "game/catalogue/SpecialLevelManager.h"
#include "game/catalogue/SpecialRemoteLevelConfig.h"
#include "game/collections/AltasRemoteConfig.h"
#include "game/collections/AtlasConfig.h"
#include "game/collections/AtlasConfigMgr.h"
#include "game/collections/AtlasLocalData.h"
#include "game/foundation/ViewMgr.h"
#include "game/play/views/LevelView.h"
#include "game/progression/views/RateView.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/ILLanguage.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/TimeUtility.h"
#include "game/integration/JixGameAdsBuilder.h"
#include "game/play/PlayerChestData.h"
#include "game/progression/GlorySystem.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/TipView.h"

namespace devtools::panel {

using mavo::sdk::framework::LegacySDKProxy;
using mavo::sdk::framework::MavoSettings;

namespace {

// These keys name values kept in the preferences. Renaming one orphans what was saved under the
// old name, and the switch then reads its default of 0, which means off.
constexpr const char* kOpenCheatKey = "Cheat_IsOpenCheat";
constexpr const char* kMainReplaceKey = "IsCheatEnableMainReplace";
constexpr const char* kDayOffsetKey = "PROFILE_DAY_OFFSET";

// What outlives a single page object: the page in use and the factories that add rows to it.
// Factories may be registered before the page exists, because Options looks at them only when it
// is called.
struct Statics {
  std::shared_ptr<SROptions> current;
  std::vector<SROptions::TableFactory> tables;
};

// Built on first use, so static initialisers elsewhere can register tables whatever order they run
// in. The object is deliberately left allocated, so no destructor runs at exit while other statics
// might still reach it.
Statics& TheStatics() {
  static auto* statics = new Statics;
  return *statics;
}

// An installed ShowTip hook replaces the game's tip screen altogether; the two are not both
// called.
void Tip(const std::string& text) {
  if (SROptions::ShowTip) SROptions::ShowTip(text);
  else game::TipUtil::ShowTip(text);
}

game::UserInfoManager& Users() { return game::UserInfoManager::Instance(); }

// The play screen's debug button, when the play screen is loaded.
engine::Button* LevelDebugButton() {
  // Each step can come up empty: no view manager, no loaded play screen, or a screen without the
  // button. Callers must therefore check the result for null.
  game::ViewMgr* views = game::ViewMgr::Instance();
  game::LevelView* level = views ? views->GetView<game::LevelView>() : nullptr;
  return level ? level->DebugButton() : nullptr;
}

// Searches the root objects of all scenes and measures the first child of the first banner found.
// A banner without children is passed over and the search goes on. The result is 0 when there is
// no engine or no such banner.
float BannerHeight() {
  engine::Engine* engine = engine::Engine::TryCurrent();
  if (!engine) return 0;
  for (engine::Scene* scene : engine->Scenes().AllScenes())
    for (engine::GameObject* root : scene->RootObjects()) {
      // The banner may itself be a scene root or be found through one, so both places are tried
      // for every root.
      engine::GameObject* banner = root->Name() == "BannerBottom(Clone)" ? root : root->Find("BannerBottom(Clone)");
      if (!banner || banner->ChildCount() == 0) continue;
      return engine::RectTransform::Of(banner->GetChild(0))->Size().y;
    }
  return 0;
}

void FetchSpecial(const std::string& address) {
  game::SpecialLevelManager::Instance().FetchConfigFromStorage(address, {}, {});
}

// The collection list from one address of the remote record, downloaded on the next frame.
void FetchAtlasConfig(bool debug) {
  auto record = game::GameConfig::GetConfig<game::AltasRemoteConfig>();
  const std::string address = record ? (debug ? record->debug_url : record->release_url) : std::string();
  // The address is captured by copy because the callback runs after this function has returned and
  // its locals are gone.
  mavo::sdk::framework::CoroutineHelper::Instance()->StartDelayed(engine::YieldInstruction{}, [address] {
    game::AtlasConfigMgr::Instance().RequestStorageConfig<game::AtlasConfig>(address, [](game::AtlasConfig config) {
      // The local data must be refreshed first: the next line moves the config into shared
      // ownership and leaves this object without dependable contents.
      game::AtlasLocalData::Instance().RefreshAtlasData(config);
      game::AtlasConfigMgr::Instance().SetAtlasConfig(std::make_shared<game::AtlasConfig>(std::move(config)));
    });
  });
}

// The flag exists for the side effect of its initialiser, which hooks Reset into the registry
// during static initialisation. Nothing reads it, hence the attribute.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { SROptions::Reset(); });

}  // namespace

// A handle of 0 means that FetchRemoteConfig was not used on this page. Otherwise the handler has
// to go with the page, or a page created after a Reset would add a second one and each successful
// fetch would show its tip twice.
SROptions::~SROptions() {
  if (_fetchTipHandle != 0) LegacySDKProxy::Callbacks::Remote::OnRemoteFetchComplete.Remove(_fetchTipHandle);
}

// Repeated calls do nothing while a page exists. The page has to be owned by a shared pointer,
// because SubscribeChanges takes a weak pointer to it; a page built on the stack would give an
// empty one, and its unsubscribe function would do nothing.
void SROptions::OnStartup() {
  Statics& statics = TheStatics();
  if (statics.current) return;
  statics.current = std::make_shared<SROptions>();
  DebugPanel::Instance().AddOptionContainer(statics.current);
}

// Null before OnStartup and again after Reset. The pointer does not keep the page alive, so look
// it up when needed instead of storing it for a later callback.
SROptions* SROptions::Current() { return TheStatics().current.get(); }

bool SROptions::IsOpenCheat() { return engine::Preferences::Instance().GetInt(kOpenCheatKey, 0) == 1; }
void SROptions::SetIsOpenCheat(bool on) { engine::Preferences::Instance().SetInt(kOpenCheatKey, on ? 1 : 0); }
bool SROptions::IsCheatEnableMainReplace() { return engine::Preferences::Instance().GetInt(kMainReplaceKey, 0) == 1; }
void SROptions::SetIsCheatEnableMainReplace(bool on) {
  engine::Preferences::Instance().SetInt(kMainReplaceKey, on ? 1 : 0);
}

// Empty factories are dropped here because Options calls each stored one without a check, and
// calling an empty std::function throws.
void SROptions::AddOptionTable(TableFactory factory) {
  if (factory) TheStatics().tables.push_back(std::move(factory));
}

// Clears process state only: the preferences keep their stored switches. The page object itself is
// destroyed once its last shared owner lets go, which may be later than this call.
void SROptions::Reset() {
  Statics& statics = TheStatics();
  statics.current.reset();
  statics.tables.clear();
  ShowTip = nullptr;
  isCloseBanner = false;
}

// The page's own rows come first, then each table's in registration order. A factory must not call
// AddOptionTable while it runs, since growing the vector could invalidate the loop that is walking
// it.
std::vector<OptionEntry> SROptions::Options() {
  std::vector<OptionEntry> options = OwnOptions();
  for (const TableFactory& factory : TheStatics().tables) {
    std::vector<OptionEntry> more = factory(*this);
    options.insert(options.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  }
  return options;
}

// Adapts the two-argument property handler to a listener that wants the name alone. The returned
// function holds the page weakly, so it may be called after the page is gone and then does
// nothing.
std::function<void()> SROptions::SubscribeChanges(std::function<void(const std::string&)> changed) {
  const int id = SubscribePropertyChanged([changed](const SROptions&, const std::string& name) { changed(name); });
  std::weak_ptr<SROptions> weak = weak_from_this();
  return [weak, id] {
    if (auto self = weak.lock()) self->UnsubscribePropertyChanged(id);
  };
}

// Adds by copy and swap: it copies the current list, appends to the copy and publishes it only if
// no other thread has replaced the list meanwhile. The id counter is shared by both lists and
// starts at 1, so if the first subscription gets 1, one made next on the other list gets 2.
int SROptions::Subscribe(std::shared_ptr<const List>& list, Handler handler) {
  static std::atomic<int> lastId{0};
  const int id = ++lastId;
  std::shared_ptr<const List> seen = std::atomic_load(&list);
  for (;;) {
    auto next = std::make_shared<List>(seen ? *seen : List());
    // The handler is copied, not moved, because a failed exchange runs this line again and would
    // otherwise append an empty handler.
    next->push_back({id, handler});
    // On failure the exchange loads the list now in place into seen, so the next round builds on
    // the other thread's change instead of losing it. The weak form may also fail for no reason,
    // which the loop absorbs.
    if (std::atomic_compare_exchange_weak(&list, &seen, std::shared_ptr<const List>(std::move(next)))) return id;
  }
}

// Same copy and swap as Subscribe, with the entry removed from the copy. An unknown id changes
// nothing visible: an equal list is swapped in.
void SROptions::Unsubscribe(std::shared_ptr<const List>& list, int id) {
  std::shared_ptr<const List> seen = std::atomic_load(&list);
  for (;;) {
    if (!seen) return;
    auto next = std::make_shared<List>(*seen);
    std::erase_if(*next, [id](const Subscriber& s) { return s.id == id; });
    // The last removal stores null instead of an empty list, so Raise can return at once when
    // nobody listens.
    std::shared_ptr<const List> replacement = next->empty() ? nullptr : std::shared_ptr<const List>(std::move(next));
    if (std::atomic_compare_exchange_weak(&list, &seen, replacement)) return;
  }
}

// Works on a snapshot, so handlers may subscribe or unsubscribe while they run. A handler removed
// during the round can still be called once more in it, and one added during the round waits for
// the next.
void SROptions::Raise(const std::shared_ptr<const List>& list, const SROptions& self, const std::string& name) {
  std::shared_ptr<const List> snapshot = std::atomic_load(&list);
  if (!snapshot) return;
  for (const Subscriber& s : *snapshot) s.handler(self, name);
}

int SROptions::SubscribePropertyChanged(Handler handler) { return Subscribe(_propertyChanged, std::move(handler)); }
void SROptions::UnsubscribePropertyChanged(int id) { Unsubscribe(_propertyChanged, id); }
int SROptions::SubscribeInterfacePropertyChanged(Handler handler) {
  return Subscribe(_interfacePropertyChanged, std::move(handler));
}
void SROptions::UnsubscribeInterfacePropertyChanged(int id) { Unsubscribe(_interfacePropertyChanged, id); }

// The name is the member name of the row whose value changed, such as "Coin". Set the value before
// calling this, because handlers run inside the call and may read the option straight away.
void SROptions::OnPropertyChanged(const std::string& name) const {
  Raise(_propertyChanged, *this, name);
  Raise(_interfacePropertyChanged, *this, name);
}

// Every change of the shift goes through a read first, so each launch starts at 0 whatever
// "PROFILE_DAY_OFFSET" holds.
int SROptions::TimeOffset() {
  InitTimeOffset();
  return game::TimeUtility::CHEAT_TIME_OFFSET.load();
}

// Call this only after TimeOffset or InitTimeOffset has run on the page. Otherwise the first later
// read would still see the flag unset and put the live shift back to 0, losing the value stored
// here.
void SROptions::SetTimeOffset(int value) {
  engine::Preferences::Instance().SetInt(kDayOffsetKey, value);
  game::TimeUtility::CHEAT_TIME_OFFSET.store(value);
}

// Zeroes the live shift once per page and leaves the stored preference alone. Later calls return
// at the flag, so they cannot wipe a shift made since.
void SROptions::InitTimeOffset() {
  if (_initTimeOffset) return;
  game::TimeUtility::CHEAT_TIME_OFFSET.store(0);
  _initTimeOffset = true;
}

// Rebuilds the text that the GameTime row shows; until the first call that text is empty. It is a
// snapshot and does not tick on by itself.
void SROptions::RefreshGameTime() {
  static constexpr const char* kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  const game::DateTime now = game::TimeUtility::START_TIME().AddSeconds(game::TimeUtility::GetCurrentTimeStamp());
  // The table starts on Sunday, so day 0 is Sunday, and the remainder keeps the index inside the
  // seven names. Hours and minutes are not padded: five past nine on a Monday gives "Monday 9:5".
  _gameTime = std::string(kDays[now.DayOfWeek() % 7]) + " " + std::to_string(now.Hour()) + ":" +
              std::to_string(now.Minute());
  OnPropertyChanged("GameTime");
}

// Adds the amount from the Offset row to the shift. With an amount of 3600, the first press reads
// 0 and stores 3600, and the second stores 7200. With the initial amount of 0 the shift stays as
// it is, though the time text is still refreshed.
void SROptions::AddOffset() {
  SetTimeOffset(TimeOffset() + offset);
  OnPropertyChanged("TimeOffset");
  RefreshGameTime();
}

// The counterpart of AddOffset, with no lower bound: an amount of 3600 taken from a shift of 0
// leaves -3600, which puts the shift into the past.
void SROptions::MinusOffset() {
  SetTimeOffset(TimeOffset() - offset);
  OnPropertyChanged("TimeOffset");
  RefreshGameTime();
}

// One handler for the whole launch: pressing again only fetches again.
void SROptions::FetchRemoteConfig() {
  if (_fetchTipHandle == 0)
    _fetchTipHandle = LegacySDKProxy::Callbacks::Remote::OnRemoteFetchComplete.Add([](bool success) {
      // A failed fetch is passed over without a tip.
      if (success) Tip("RemoteConfig拉取成功");
    });
  // The handler is already in place at this point, so a fetch that completes at once is reported
  // too.
  LegacySDKProxy::FetchAll();
}

// Makes a new set of rows at each call. Values are read when a row's getter runs, not when the row
// is built, so existing rows keep showing current values. Callbacks that need page state use the
// captured pointer; the others reach their service directly.
std::vector<OptionEntry> SROptions::OwnOptions() {
  std::vector<OptionEntry> o;
  // The rows capture the page raw: the page outlives the panel's rows, which it owns through the panel.
  SROptions* self = this;

  // 常用功能
  o.push_back(ButtonRow("DebugView", Top, "中台debugview", 0, [] {
    MavoSettings::Instance().DebugMode.Set(true);
    mavo::varozu::debugger::MavoDebugger::ShowAdsMonitor();
    MavoSettings::Instance().DebugMode.Set(true);
  }));
  o.push_back(ValueRow("IsNoAD", Top, "是否关闭广告", 1, OptionKind::Toggle, [] { return OptionValue(Users().IsNoAD()); },
                       [self](const OptionValue& v) {
                         Users().Data().SetPlayerNoAD(AsBool(v), true);
                         self->OnPropertyChanged("IsNoAD");
                       }));
  o.push_back(ValueRow("IsOpenLevelDebugBtn", Top, "显示一键通关的按钮", 3, OptionKind::Toggle,
                       [] {
                         // With the play screen loaded, the row shows whether its button is
                         // active. Without it, the row falls back to the stored developer-mode
                         // switch, and the setter has no button to act on.
                         engine::Button* button = LevelDebugButton();
                         return OptionValue(button ? button->GetGameObject()->ActiveSelf() : IsOpenCheat());
                       },
                       [](const OptionValue& v) {
                         if (engine::Button* button = LevelDebugButton()) button->GetGameObject()->SetActive(AsBool(v));
                       }));
  o.push_back(ValueRow("MainLevel", Top, "解锁主线进度", 4, OptionKind::Number,
                       [] { return OptionValue(static_cast<double>(Users().Level())); },
                       [self](const OptionValue& v) {
                         // Keeps the level between 1 and the last main level: 0 and -5 both become
                         // 1, and with 500 main levels 900 becomes 500. The event comes after all
                         // the updates, so a listener reads the level that was really set, not the
                         // one typed.
                         int level = AsInt(v);
                         if (level < 2) level = 1;
                         level = std::min(level, game::MainLevelManager::MaxLevel());
                         Users().Data().DebugPlayLevel(level, true);
                         Users().Data().SetPlayerLevel(level, true);
                         game::GlorySystem::CheatRefreshPlayerGrade();
                         self->OnPropertyChanged("MainLevel");
                       },
                       1.0));
  o.push_back(ValueRow("Coin", Top, "增减coin道具", 5, OptionKind::Number,
                       [] { return OptionValue(static_cast<double>(Users().Gold())); },
                       [self](const OptionValue& v) {
                         // The entered number is the whole new amount, not a difference. Fractions
                         // are cut by AsInt, so 1500.9 becomes 1500.
                         Users().Data().SetPlayerGold(AsInt(v), true);
                         self->OnPropertyChanged("Coin");
                       },
                       1000.0));
  o.push_back(ValueRow("Debris", Top, "解锁特殊关卡的碎片", 6, OptionKind::Number,
                       [] { return OptionValue(static_cast<double>(game::PlayerChestData::Instance().LevelDebris())); },
                       [](const OptionValue& v) { game::PlayerChestData::Instance().SetLevelDebris(AsInt(v)); }, 1000.0));
  {
    OptionEntry language = ValueRow(
        "CurrentLanguage", Top, "游戏语言", 7, OptionKind::Enum,
        [] { return OptionValue(static_cast<double>(static_cast<int>(game::ILTranslate::CurrentLanguage))); },
        [self](const OptionValue& v) {
          game::ILTranslate::ChangeLanguage(static_cast<game::ILLanguage>(AsInt(v)));
          self->OnPropertyChanged("CurrentLanguage");
        });
    // The row's value is the language's enum number and also the position in this list, so the
    // names must be added in enum order without gaps; value 2 selects the third name.
    for (int i = 0; i < game::kILLanguageCount; ++i)
      language.choices.emplace_back(game::ILLanguageName(static_cast<game::ILLanguage>(i)));
    o.push_back(std::move(language));
  }
  o.push_back(ButtonRow("FetchRemoteConfig", Top, "拉取RemoteConfig", 8, [self] { self->FetchRemoteConfig(); }));
  o.push_back(ButtonRow("CopyEventPrefix", Top, "拷贝事件前缀", 9, [] { engine::Application::SetClipboardText("[AAA]"); }));

  // 基础信息
  o.push_back(ValueRow("UID", CAT_INFO, "中台UID", std::nullopt, OptionKind::ReadOnly,
                       [] { return OptionValue(LegacySDKProxy::UID()); }));
  o.push_back(ValueRow("UserID", CAT_INFO, "Firebase Auth UserID", std::nullopt, OptionKind::ReadOnly,
                       [] { return OptionValue(game::FirebaseExtension::CurrentAuthUserID().value_or("")); }));
  o.push_back(ValueRow("DeviceID", CAT_INFO, "", std::nullopt, OptionKind::ReadOnly,
                       [] { return OptionValue(LegacySDKProxy::DeviceId()); }));
  o.push_back(ButtonRow("CopyDeviceID", CAT_INFO, "拷贝设备ID", std::nullopt,
                        [] { engine::Application::SetClipboardText(LegacySDKProxy::DeviceId()); }));
  o.push_back(ValueRow("AB_ID", CAT_INFO, "", std::nullopt, OptionKind::ReadOnly,
                       [] { return OptionValue(game::FirebaseExtension::FirebaseABTestID()); }));
  o.push_back(ButtonRow("GetABID", CAT_INFO, "获取AB测ID", std::nullopt, [] {
    game::FirebaseExtension::InitFirebaseABID([] {
      // The page is looked up when the answer arrives instead of being captured, because it may
      // have been reset by then; with no page there is nobody to tell.
      if (SROptions* page = Current()) page->OnPropertyChanged("AB_ID");
    });
  }));
  o.push_back(ButtonRow("CopyABID", CAT_INFO, "拷贝AB测ID", std::nullopt,
                        [] { engine::Application::SetClipboardText(game::FirebaseExtension::FirebaseABTestID()); }));
  o.push_back(ButtonRow("Cheat_OpenWatermark", CAT_INFO, "Android打开水印", std::nullopt,
                        [] { mavo::MavoBundleChecker::ShowWatermarks(); }));
  o.push_back(ButtonRow("Cheat_CloseWatermark", CAT_INFO, "Android关闭水印", std::nullopt,
                        [] { mavo::MavoBundleChecker::HideWatermarks(); }));
  o.push_back(ValueRow("EnableMainReplace", CAT_INFO, "允许主线替换关卡", std::nullopt, OptionKind::Toggle,
                       [] { return OptionValue(IsCheatEnableMainReplace()); },
                       [](const OptionValue& v) { SetIsCheatEnableMainReplace(AsBool(v)); }));
  o.push_back(ButtonRow("MavoCheat_ShowDebugger", CAT_INFO, "中台-显示Debugger面板", std::nullopt,
                        [] { MavoSettings::Instance().DebugMode.Set(true); }));

  // 玩家数值
  o.push_back(ValueRow("LevelEndSuccessNum", CAT_PLAYER_NUM, "LevelEndSuccessNum打点数值调整", 0, OptionKind::Number,
                       [] { return OptionValue(static_cast<double>(Users().LocalUserData().LevelEndSuccessCount())); },
                       [self](const OptionValue& v) {
                         Users().LocalUserData().SetLevelEndSuccessCount(AsInt(v));
                         self->OnPropertyChanged("LevelEndSuccessNum");
                       },
                       1.0));
  o.push_back(ButtonRow("UploadUserData", CAT_PLAYER_NUM, "上传用户数据", 0,
                        [] { Users().UploadUserData([] { Tip("上传用户数据成功!!"); }); }));

  // 广告
  o.push_back(ValueRow("CurrentAdsGroup", CAT_AD, "当前 AdsGroup:", 0, OptionKind::ReadOnly,
                       [] { return OptionValue(game::JixGameAdsBuilder::Instance().CurrentAndNextAdsGroupInfo()); }));
  o.push_back(ButtonRow("ChangeAdsGroup", CAT_AD, "切换 AdsGroup", 1, [self] {
    // The old name has to be read before the change, or the tip would show the new group on both
    // sides of the arrow.
    const std::string old = game::JixGameAdsBuilder::NextLaunchAdsGroupName();
    const std::string next = game::JixGameAdsBuilder::DebugChangeGroupName();
    Tip("AdsGroup: " + old + " -> " + next + ", 重启后生效");
    self->OnPropertyChanged("CurrentAdsGroup");
  }));
  o.push_back(ButtonRow("ResetAdsGroup", CAT_AD, "重置 AdsGroup缓存", 2, [self] {
    game::JixGameAdsBuilder::DebugResetGroupName();
    Tip("AdsGroup缓存已重置, 下次启动使用默认MAX");
    self->OnPropertyChanged("CurrentAdsGroup");
  }));
  // Shows what was last chosen here, not whether a banner is really on screen. The choice is kept
  // in memory only and goes back to false on Reset.
  o.push_back(ValueRow("IsNoBanner", CAT_AD, "关闭banner", 3, OptionKind::Toggle, [] { return OptionValue(isCloseBanner); },
                       [](const OptionValue& v) {
                         isCloseBanner = AsBool(v);
                         if (isCloseBanner) LegacySDKProxy::HideBanner();
                         else LegacySDKProxy::ShowBanner("");
                       }));

  o.push_back(ValueRow("BannerHeight2", CAT_AD, "banner高度2", 5, OptionKind::ReadOnly,
                       [] { return OptionValue(static_cast<double>(BannerHeight())); }));
  o.push_back(ButtonRow("ADCheat", CAT_AD, "Max广告调试界面", 6, [] {
    // A button's action returns nothing and cannot wait, so the task is handed to Forget to run on
    // its own. Without an ads manager the press does nothing.
    if (auto* ads = mavo::sdk::framework::AdsManager::Instance()) engine::Forget(ads->OpenDebugger());
  }));

  // 评分
  o.push_back(ValueRow("GapDays", CAT_RATE, "用户登陆天数", std::nullopt, OptionKind::Number,
                       [] { return OptionValue(static_cast<double>(Users().LocalUserData().GapDays())); },
                       [self](const OptionValue& v) {
                         Users().LocalUserData().SetGapDays(AsInt(v));
                         self->OnPropertyChanged("GapDays");
                       },
                       1.0));
  o.push_back(ValueRow("LastRateTime", CAT_RATE, "评分间隔时间", std::nullopt, OptionKind::Number,
                       [self] {
                         // The first read is remembered and shown from then on, until the setter
                         // replaces it; days that pass later do not alter the number on this page.
                         if (!self->_lastRateTime) self->_lastRateTime = Users().LocalUserData().GetLastPopGapPassDays();
                         return OptionValue(static_cast<double>(*self->_lastRateTime));
                       },
                       [self](const OptionValue& v) {
                         game::LocalUserInfo& local = Users().LocalUserData();
                         // The days passed are read afresh rather than taken from the remembered
                         // number, which may be out of date and would shift the date by the wrong
                         // amount.
                         const int passed = local.GetLastPopGapPassDays();
                         const int value = AsInt(v);
                         self->_lastRateTime = value;
                         // Moves the date of the last rating prompt so that the wanted number of
                         // days has passed since. With 3 days passed and 10 entered, the date
                         // moves by -7 days; with 1 entered it moves forward by 2.
                         local.SetLastPopRateGameTime(local.LastPopRateGameTime().AddDays(passed - value));
                         self->OnPropertyChanged("LastRateTime");
                       },
                       1.0));

  o.push_back(ButtonRow("ShowRateView", CAT_RATE, "显示评分界面", std::nullopt, [] {
    if (game::ViewMgr* views = game::ViewMgr::Instance()) views->ShowView<game::RateView>();
  }));

  // 游戏配置
  o.push_back(ValueRow("MainMaxLevel", CAT_CONFIG, "主线关卡数", std::nullopt, OptionKind::ReadOnly,
                       [] { return OptionValue(static_cast<double>(game::MainLevelManager::MaxLevel())); }));
  {
    OptionEntry env = ValueRow("ConfigEnv", CAT_CONFIG, "配置环境", std::nullopt, OptionKind::Enum,
                               [self] { return OptionValue(static_cast<double>(static_cast<int>(self->_cheatEnv))); },
                               [self](const OptionValue& v) {
                                 // Only 1 selects debug; any other number counts as release, so
                                 // the stored environment is always one of the two.
                                 self->_cheatEnv = AsInt(v) == 1 ? CheatEnv::debug : CheatEnv::release;
                                 self->OnPropertyChanged("ConfigEnv");
                               });
    // The order must follow the enum numbers, release 0 and debug 1, because the row's value is
    // the position in this list.
    env.choices = {"release", "debug"};
    o.push_back(std::move(env));
  }

  // The environment is read at the press, so a change of ConfigEnv applies to the next fetch
  // without rebuilding the rows. Without a remote record nothing is fetched.
  o.push_back(ButtonRow("FetchSpecialConfig", CAT_CONFIG, "拉取特殊配置", std::nullopt, [self] {
    auto record = game::GameConfig::GetConfig<game::SpecialRemoteLevelConfig>();
    if (record) FetchSpecial(self->_cheatEnv == CheatEnv::debug ? record->debug : record->release);
  }));
  // Japan's and Korea's lists live on the game's content host under fixed paths.
  o.push_back(ButtonRow("FetchSpecialJPConfig", CAT_CONFIG, "拉取日本特殊关卡配置", std::nullopt, [self] {
    FetchSpecial(game::FirebaseConst::CDNRoot() +
                 (self->_cheatEnv == CheatEnv::debug ? "/Level/special_jp_debug.json" : "/Level/special_jp.json"));
  }));
  o.push_back(ButtonRow("FetchSpecialKRConfig", CAT_CONFIG, "拉取韩国特殊关卡配置", std::nullopt, [self] {
    FetchSpecial(game::FirebaseConst::CDNRoot() +
                 (self->_cheatEnv == CheatEnv::debug ? "/Level/special_kr_debug.json" : "/Level/special_kr.json"));
  }));
  // The collection and main-replacement fetches have one button per environment and take no notice
  // of ConfigEnv.
  o.push_back(ButtonRow("AtlasConfig_Debug", CAT_CONFIG, "拉取图集主配置_Debug", std::nullopt, [] { FetchAtlasConfig(true); }));
  o.push_back(ButtonRow("AtlasConfig_Release", CAT_CONFIG, "拉取图集主配置_Release", std::nullopt, [] { FetchAtlasConfig(false); }));
  o.push_back(ButtonRow("FetchMainReplaceDebugConfig", CAT_CONFIG, "主线替换关卡debug配置", std::nullopt,
                        [] { game::MainReplaceConfig::CheckHotUpdateConfig("debug"); }));
  o.push_back(ButtonRow("FetchMainReplaceReleaseConfig", CAT_CONFIG, "主线替换关卡release配置", std::nullopt,
                        [] { game::MainReplaceConfig::CheckHotUpdateConfig("release"); }));

  // 游戏时间
  o.push_back(ValueRow("TimeOffset", CAT_TIME, "游戏偏移时间", std::nullopt, OptionKind::ReadOnly,
                       [self] { return OptionValue(static_cast<double>(self->TimeOffset())); }));
  o.push_back(ValueRow("GameTime", CAT_TIME, "游戏时间(偏移后)", std::nullopt, OptionKind::ReadOnly,
                       [self] { return OptionValue(self->_gameTime); }));
  // Changes only the amount that the next AddOffset or MinusOffset press will use; the game clock
  // does not move yet.
  o.push_back(ValueRow("Offset", CAT_TIME, "偏移修改值", std::nullopt, OptionKind::Number,
                       [self] { return OptionValue(static_cast<double>(self->offset)); },
                       [self](const OptionValue& v) { self->offset = AsInt(v); }, 3600.0));
  o.push_back(ButtonRow("RefreshGameTime", CAT_TIME, "刷新游戏时间", std::nullopt, [self] { self->RefreshGameTime(); }));
  o.push_back(ButtonRow("AddOffset", CAT_TIME, "添加偏移", std::nullopt, [self] { self->AddOffset(); }));
  o.push_back(ButtonRow("MinusOffset", CAT_TIME, "减少偏移", std::nullopt, [self] { self->MinusOffset(); }));
  // Has an effect only while the shift has not been read on this page; after that the flag turns
  // the press into a no-op, so it cannot serve to clear a shift.
  o.push_back(ButtonRow("InitTimeOffset", "", "", std::nullopt, [self] { self->InitTimeOffset(); }));
  return o;
}

}  // namespace devtools::panel
