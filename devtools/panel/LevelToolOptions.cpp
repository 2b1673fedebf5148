/*
 * Supplies the debug panel with test options for levels, tasks, events, atlases, haptics, picture
 * pools, level review, achievements and age signals. RegisterLevelToolOptions hands Table to
 * SROptions, and the rows it returns read and change the game's singletons through small
 * callbacks. Values that belong to the tools alone live in one State object, which the reset
 * registry clears. Where a change must show at once, the callback stores it first and then calls
 * OnPropertyChanged with the row's member name. The age signal rows all end in
 * RequestAgeSignalsAndShow, which asks the consent manager and shows a text report.
 */
#include "devtools/panel/LevelToolOptions.h"

#include <chrono>
#include <ctime>
#include <cstdio>
#include <limits>

#include "devtools/panel/DebugPanel.h"
#include "devtools/panel/OptionRows.h"
#include "devtools/panel/SROptions.h"
#include "devtools/review/AcceptanceLevelGalleryView.h"
#include "devtools/review/FirebaseServerHelper.h"
#include "engine/audio/Haptics.h"
#include "engine/core/Async.h"
#include "engine/core/ResetRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "framework/core/account/AuthCredentialManager.h"
#include "framework/core/consent/ConsentManager.h"
#include "framework/gameservices/GameServicePackage.h"
#include "game/catalogue/DifferenceLibraryManager.h"
#include "game/catalogue/DifferenceLibraryPic.h"
#include "game/catalogue/PlayerFollowUpLevelModel.h"
#include "game/catalogue/PlayerNotUsedPicturePoolModel.h"
#include "game/catalogue/PlayerNotUsedPictureStackModel.h"
#include "game/collections/AtlasLocalData.h"
#include "game/collections/EventGameData.h"
#include "game/collections/EventLevelLibrary.h"
#include "game/collections/views/EventView.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/ViewMgr.h"
#include "game/play/LevelManager.h"
#include "game/play/NLGamePlay.h"
#include "game/progression/AchievementTool.h"
#include "game/progression/TaskManager.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/MessageView.h"

namespace devtools::panel {

namespace fw = mavo::sdk::framework;

namespace {

constexpr const char* CAT_LEVEL = "关卡";
constexpr const char* CAT_DAILY = "每日任务";
constexpr const char* CAT_POSTCARD = "明信片活动";
constexpr const char* CAT_ATLAS = "Atlas";
constexpr const char* CAT_VIBRATION = "振动";
constexpr const char* CAT_PICTURES = "随机关卡库cheat";
constexpr const char* CAT_REVIEW = "关卡验收";
constexpr const char* CAT_ACHIEVEMENTS = "登陆和成就";
constexpr const char* CAT_AGE = "AgeSignals";

// The page's own fields of these options.
struct State {
  // Typed into the AcceptanceLevelId row and read when OpenAcceptanceLevel is pressed.
  std::string acceptanceLevelId;
  // This and the next two fields are a snapshot taken by GetLevelPool. Until it runs, the
  // GetPoolStr row shows type none, score 0 and 0 levels.
  game::PicturePoolType picturePoolType = game::PicturePoolType::none;
  int score = 0;
  int poolLevelCount = 0;
  // How many levels SelectCustomNormalLevel asks for; limited to the size of the stack both when
  // set and when used.
  int selectNewLevelCount = 3;
  // Keeps Table from being added twice; a reset clears it, so the options can be registered again
  // afterwards.
  bool registered = false;
};
// Created on first use and never deleted, so callbacks can reach it at any time, during static
// initialization and exit too.
State& S() {
  static auto* state = new State;
  return *state;
}
// The test hook is cleared together with the state, so a hook set before a reset does not swallow
// messages after it.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] {
  S() = State{};
  ShowMessageForTesting = nullptr;
});

game::UserInfoManager& Users() { return game::UserInfoManager::Instance(); }

const char* PoolTypeName(game::PicturePoolType type) {
  switch (type) {
    case game::PicturePoolType::none: return "none";
    case game::PicturePoolType::diff15: return "diff15";
    case game::PicturePoolType::diff10: return "diff10";
    case game::PicturePoolType::diff5To9: return "diff5To9";
  }
  // Reached only by a value outside the listed ones. With no default case, the compiler can warn
  // when an enumerator is added but not handled.
  return "none";
}

const char* StatusName(fw::AgeSignalsStatus status) {
  switch (status) {
    case fw::AgeSignalsStatus::Unknown: return "Unknown";
    case fw::AgeSignalsStatus::Verified: return "Verified";
    case fw::AgeSignalsStatus::Supervised: return "Supervised";
    case fw::AgeSignalsStatus::SupervisedApprovalPending: return "SupervisedApprovalPending";
    case fw::AgeSignalsStatus::SupervisedApprovalDenied: return "SupervisedApprovalDenied";
    case fw::AgeSignalsStatus::Declared: return "Declared";
    case fw::AgeSignalsStatus::Unsupported: return "Unsupported";
  }
  return "Unknown";
}

// "[a,b,c]"
std::string Bracketed(const std::vector<game::PicConfig>& pics) {
  std::string out = "[";
  for (std::size_t i = 0; i < pics.size(); ++i) out += (i ? "," : "") + pics[i].id;
  return out + "]";
}

// The model may be absent; that counts as an empty stack.
int LevelStackCount() {
  const auto& stack = game::DifferenceLibraryManager::Instance().PlayerNotUsedPictureStackModel();
  return stack ? stack->Count() : 0;
}

// Copies type, score and size out of a freshly loaded pool. The notification comes last, because
// the GetPoolStr row reads these copies.
void GetLevelPool(SROptions& page) {
  const game::PlayerNotUsedPicturePoolModel pool = game::PlayerNotUsedPicturePoolModel::Load();
  S().picturePoolType = pool.poolType;
  S().score = pool.score;
  S().poolLevelCount = static_cast<int>(pool.pics.size());
  page.OnPropertyChanged("GetPoolStr");
}

// Asks first, so callers can use it whether or not the panel is open.
void HidePanel() {
  if (DebugPanel::Instance().IsVisible()) DebugPanel::Instance().Hide();
}

// The confirm dialog with only its claim button, over a hidden debug panel.
void ShowMessage(const std::string& text) {
  // With the hook set, the text goes there and neither the panel nor the dialog is touched.
  if (ShowMessageForTesting) {
    ShowMessageForTesting(text);
    return;
  }
  HidePanel();
  // Shared by two callbacks that run after this function has returned: the first stores the dialog
  // here and the last finds it again.
  auto view = std::make_shared<engine::Ref<game::MessageView>>();
  game::MessageView::ShowMessage(
      [view](game::MessageView* shown) {
        // No dialog was given, so the shared reference stays empty and the last callback does
        // nothing.
        if (!shown) return;
        *view = engine::Ref<game::MessageView>(shown);
        if (engine::Button* claim = shown->BtnClaim.Get()) claim->GetGameObject()->SetActive(true);
        if (engine::Button* stay = shown->BtnStay.Get()) stay->GetGameObject()->SetActive(false);
      },
      text, true, false, false, {}, {}, [view] {
        // Undoes the hiding above, so the dialog does not keep its stay button switched off.
        if (game::MessageView* shown = view->Get())
          if (engine::Button* stay = shown->BtnStay.Get()) stay->GetGameObject()->SetActive(true);
      });
}

// Leaves out a missing value and an empty one alike, so the report has no bare keys.
void AppendLineIfHasValue(std::string& out, const char* key, const std::optional<std::string>& value) {
  if (value && !value->empty()) out += std::string(key) + ": " + *value + "\n";
}
// Tests for presence, not for zero: a userStatus of 0 stands for Verified and must be printed.
void AppendLineIfHasValue(std::string& out, const char* key, std::optional<int> value) {
  if (value) out += std::string(key) + ": " + std::to_string(*value) + "\n";
}

// "2026-12-29T09:13:30.1230000Z": seconds with seven fractional digits, as the store's dates read.
std::string IsoUtc(int64_t milliseconds) {
  std::time_t seconds = static_cast<std::time_t>(milliseconds / 1000);
  int64_t fraction = milliseconds % 1000;
  // Division truncates toward zero, so times before 1970 need a borrow: -1 ms gives second 0 and
  // fraction -1, corrected to second -1 and fraction 999, which reads
  // 1969-12-31T23:59:59.9990000Z.
  if (fraction < 0) {
    fraction += 1000;
    --seconds;
  }
  std::tm utc{};
  // The _r form fills the caller's struct, where gmtime would use a buffer shared by the whole
  // process.
  gmtime_r(&seconds, &utc);
  char text[48];
  // tm counts years from 1900 and months from 0. Three digits of milliseconds and four fixed zeros
  // make up the seven: 123 becomes 1230000.
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d0000Z", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(fraction));
  return text;
}

// Builds an answer with the given status and ages, a fixed install id and the current time as
// approval date, then runs it through the same path as a real request. raw goes beside the answer
// and is printed as userStatus.
engine::Task<void> RequestFakeAgeSignalsAndShow(int raw, fw::AgeSignalsStatus status, std::optional<int> lower,
                                                std::optional<int> upper) {
  fw::AgeSignalsResult answer;
  answer.Status = status;
  answer.AgeLower = lower;
  answer.AgeUpper = upper;
  answer.InstallId = CheatAgeSignalsPlatform::FakeInstallId;
  answer.MostRecentApprovalDateUtc =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  co_await RequestAgeSignalsAndShow(raw, std::make_shared<CheatAgeSignalsPlatform>(answer));
}

// Needs no raw status: AgeSignalsReport returns a fixed text for a network error before it looks
// at any other field.
engine::Task<void> RequestNetworkErrorAgeSignalsAndShow() {
  co_await RequestAgeSignalsAndShow(
      std::nullopt, std::make_shared<CheatAgeSignalsPlatform>(
                        fw::AgeSignalsResult::Failed(fw::AgeSignalsErrorCode::NetworkError, "network error")));
}

// Builds the rows in the order listed. A ValueRow takes a getter and, unless it is ReadOnly, a
// setter; a ButtonRow takes an action. The callbacks look up the singletons when they run, so the
// rows keep no copies of game values.
std::vector<OptionEntry> Table(SROptions& page) {
  std::vector<OptionEntry> o;
  // Captured by the callbacks that notify, so the page must outlive the rows made here.
  SROptions* self = &page;

  // 关卡
  o.push_back(ValueRow("IsFinishLevelScaleGuide", CAT_LEVEL, "是否完成缩放引导", 1, OptionKind::Toggle,
                       [] { return OptionValue(Users().LocalUserData().IsUserOperateLevelScale()); },
                       [self](const OptionValue& v) {
                         Users().LocalUserData().SetIsUserOperateLevelScale(AsBool(v));
                         // The name must match the row's member string exactly, as it is what
                         // identifies the changed row.
                         self->OnPropertyChanged("IsFinishLevelScaleGuide");
                       }));
  o.push_back(ValueRow("IsLevelCheatShowFrame", CAT_LEVEL, "是否显示不同点作弊线框", 1, OptionKind::Toggle,
                       [] { return OptionValue(Users().LocalUserData().IsLevelCheatShowFrame()); },
                       [self](const OptionValue& v) {
                         Users().LocalUserData().SetIsLevelCheatShowFrame(AsBool(v));
                         self->OnPropertyChanged("IsLevelCheatShowFrame");
                       }));
  o.push_back(ButtonRow("RefreshShowNextLevel", CAT_LEVEL, "主线刷新显示下一关", 1, [] {
    game::LevelManager& levels = game::LevelManager::Instance();
    // Acts only while the current gameplay is an NLGamePlay. With no gameplay at all the cast
    // gives null, and the press does nothing.
    if (dynamic_cast<game::NLGamePlay*>(levels.GamePlay.get())) levels.CheatRefreshShowNextLevel();
  }));
  o.push_back(ButtonRow("Secends5", CAT_LEVEL, "倒计时五秒", 1, [] { game::LevelManager::Instance().SetLevelTime(5); }));

  // 每日任务
  o.push_back(ButtonRow("ResetDailyTask", CAT_DAILY, "重置每日任务", std::nullopt, [] { game::TaskManager::RestTasks(); }));

  // 明信片活动
  o.push_back(ValueRow("IsEventTest", CAT_POSTCARD, "是否开启明信片活动测试", std::nullopt, OptionKind::Toggle,
                       [] { return OptionValue(Users().Data().EventTest()); },
                       [self](const OptionValue& v) {
                         Users().Data().SetEventTEst(AsBool(v), true);
                         self->OnPropertyChanged("IsEventTest");
                       }));
  o.push_back(ButtonRow("PassPostcardEventCurrentPage", CAT_POSTCARD, "明信片活动通关", std::nullopt, [] {
    // The order matters: progress is passed first, then an open event view is closed, and only
    // then is the view requested again, so that it opens on the new progress.
    game::EventGameData::Instance().Pass();
    if (game::ViewMgr* views = game::ViewMgr::Instance()) views->TryCloseView<game::NewEvent::EventView>();
    game::EventLevelLibrary::TryShowEventView();
  }));
  // Numbers travel as double in an OptionValue, hence the conversion of the count. The same holds
  // for the other counts below.
  o.push_back(ValueRow("lowLevelCount", CAT_POSTCARD, "活动JX库简单关卡剩余数量", std::nullopt, OptionKind::ReadOnly,
                       [] { return OptionValue(double(game::EventLevelLibrary::JxBucketCount(game::LevelDifficulty::Low))); }));
  o.push_back(ValueRow("middleLevelCount", CAT_POSTCARD, "活动JX库中等关卡剩余数量", std::nullopt, OptionKind::ReadOnly, [] {
    return OptionValue(double(game::EventLevelLibrary::JxBucketCount(game::LevelDifficulty::Middle)));
  }));
  o.push_back(ValueRow("highLevelCount", CAT_POSTCARD, "活动JX库困难关卡剩余数量", std::nullopt, OptionKind::ReadOnly,
                       [] { return OptionValue(double(game::EventLevelLibrary::JxBucketCount(game::LevelDifficulty::High))); }));
  o.push_back(ButtonRow("ClearJxLibrary", CAT_POSTCARD, "清空活动JX库关卡", std::nullopt, [self] {
    game::EventLevelLibrary::ClearJxBuckets();
    // Sent after the buckets are cleared, so the three count rows read the new numbers.
    for (const char* member : {"lowLevelCount", "middleLevelCount", "highLevelCount"}) self->OnPropertyChanged(member);
  }));
  o.push_back(ButtonRow("ClearEventLevel", CAT_POSTCARD, "清空活动自选关卡", std::nullopt, [] { game::EventLevelLibrary::ClearLevel(); }));
  o.push_back(ValueRow("EventTestIndex", CAT_POSTCARD, "活动测试使用的活动序号", std::nullopt, OptionKind::Number,
                       [] { return OptionValue(double(Users().LocalUserData().EventTestIndex())); },
                       [self](const OptionValue& v) {
                         Users().LocalUserData().SetEventTestIndex(AsInt(v));
                         self->OnPropertyChanged("EventTestIndex");
                       }));

  // Atlas
  o.push_back(ButtonRow("AtlasResumePurchase", CAT_ATLAS, "图集恢复购买", std::nullopt, [] {
    game::AtlasLocalData& atlas = game::AtlasLocalData::Instance();
    // Clears only the unlock flag and keeps the records with their other fields, unlike
    // AtlasReset, which drops the records.
    for (auto& record : atlas.AllItemPlayerData.atlasItemPlayerDatas) record.isUnlocked = false;
    atlas.DelaySaveData();
  }));
  o.push_back(ButtonRow("AtlasReset", CAT_ATLAS, "重置图集所有进度", std::nullopt, [] {
    game::AtlasLocalData& atlas = game::AtlasLocalData::Instance();
    // Emptied before InitAtlasLocalData runs, so the set-up starts from a list without old
    // progress.
    atlas.AllItemPlayerData.atlasItemPlayerDatas.clear();
    atlas.InitAtlasLocalData();
  }));

  // 振动
  const std::pair<const char*, engine::HapticType> haptics[] = {
      {"Selection", engine::HapticType::Selection},       {"Success", engine::HapticType::Success},
      {"Warning", engine::HapticType::Warning},           {"Failure", engine::HapticType::Failure},
      {"LightImpact", engine::HapticType::LightImpact},   {"MediumImpact", engine::HapticType::MediumImpact},
      {"HeavyImpact", engine::HapticType::HeavyImpact}};
  for (const auto& [name, type] : haptics) {
    // A plain copy is needed because C++17 does not let a lambda capture a structured binding.
    engine::HapticType pattern = type;
    // The prefix keeps member names distinct from other options: Selection becomes
    // Vibration_Selection, while the label stays Selection.
    o.push_back(ButtonRow(std::string("Vibration_") + name, CAT_VIBRATION, name, std::nullopt, [pattern] { engine::Haptics::Play(pattern); }));
  }

  // 随机关卡库cheat
  o.push_back(ValueRow("CurrentSelectNormalLevel", CAT_PICTURES, "选取普通关卡", std::nullopt, OptionKind::ReadOnly, [] {
    const game::PlayerFollowUpLevelModel* model = game::DifferenceLibraryManager::Instance().PlayerFollowUpLevelModel();
    // No model gives an empty text, while a model without normal levels gives "[]", so the two can
    // be told apart.
    return OptionValue(model ? Bracketed(model->normal_levels) : std::string());
  }));
  o.push_back(ValueRow("CurrentSelectHardLevel", CAT_PICTURES, "选取困难关卡", std::nullopt, OptionKind::ReadOnly, [] {
    const game::PlayerFollowUpLevelModel* model = game::DifferenceLibraryManager::Instance().PlayerFollowUpLevelModel();
    // Hard levels come in groups with their own pictures, and only the first group is shown. The
    // list must be checked for emptiness before front(), which is undefined on an empty vector.
    return OptionValue(model && !model->hard_levels.empty() ? Bracketed(model->hard_levels.front().pics) : std::string());
  }));
  o.push_back(ValueRow("CurrentSelectSuperHardLevel", CAT_PICTURES, "选取的super困难关卡", std::nullopt, OptionKind::ReadOnly, [] {
    const game::PlayerFollowUpLevelModel* model = game::DifferenceLibraryManager::Instance().PlayerFollowUpLevelModel();
    // Same rule as for the hard levels: the first group only, and an empty text when there is
    // none.
    return OptionValue(model && !model->super_hard_levels.empty() ? Bracketed(model->super_hard_levels.front().pics)
                                                                      : std::string());
  }));
  o.push_back(ButtonRow("GetLevelPool", CAT_PICTURES, "刷新关卡池情况", std::nullopt, [self] { GetLevelPool(*self); }));
  // Shows the snapshot in State, not the live pool; press GetLevelPool to bring it up to date.
  o.push_back(ValueRow("GetPoolStr", CAT_PICTURES, "关卡池情况", std::nullopt, OptionKind::ReadOnly, [] {
    return OptionValue(std::string("类型:") + PoolTypeName(S().picturePoolType) + ", 评分:" + std::to_string(S().score) +
                          ", 关卡数量:" + std::to_string(S().poolLevelCount));
  }));
  o.push_back(ValueRow("LevelStackType", CAT_PICTURES, "关卡堆关卡类型", std::nullopt, OptionKind::ReadOnly, [] {
    const auto& stack = game::DifferenceLibraryManager::Instance().PlayerNotUsedPictureStackModel();
    // An absent stack reads as "none", the same text as a stack whose type is none.
    return OptionValue(std::string(PoolTypeName(stack ? stack->poolType : game::PicturePoolType::none)));
  }));
  o.push_back(ValueRow("LevelStackCount", CAT_PICTURES, "关卡堆关卡数量", std::nullopt, OptionKind::ReadOnly,
                       [] { return OptionValue(double(LevelStackCount())); }));
  o.push_back(ValueRow("SelectNewLevelCount", CAT_PICTURES, "挑选关卡数量", std::nullopt, OptionKind::Number,
                       [] { return OptionValue(double(S().selectNewLevelCount)); },
                       [](const OptionValue& v) { S().selectNewLevelCount = std::min(AsInt(v), LevelStackCount()); }));
  o.push_back(ButtonRow("SelectCustomNormalLevel", CAT_PICTURES, "挑选关卡", std::nullopt, [self] {
    // Limited again, because the stack may have shrunk since the number was set, and the default
    // of 3 never went through the setter. With 2 levels left, a stored 3 asks for 2.
    game::DifferenceLibraryManager::Instance().CheatSelectLevel(std::min(S().selectNewLevelCount, LevelStackCount()));
    self->OnPropertyChanged("SelectNewLevelCount");
    // Reloads the pool after the selection, so GetPoolStr shows the result without a further
    // press.
    GetLevelPool(*self);
  }));

  // 关卡验收
  o.push_back(ValueRow("AcceptanceLevelId", CAT_REVIEW, "验收关卡ID", std::nullopt, OptionKind::Text,
                       [] { return OptionValue(S().acceptanceLevelId); },
                       [](const OptionValue& v) { S().acceptanceLevelId = AsText(v); }));
  // The review screens open under the panel: it makes way for them.
  o.push_back(ButtonRow("OpenAcceptanceLevel", CAT_REVIEW, "打开验收关卡", std::nullopt, [] {
    HidePanel();
    // An empty id opens nothing, though the panel has been hidden by then.
    OpenAcceptanceLevel(S().acceptanceLevelId);
  }));
  o.push_back(ButtonRow("EnterAcceptanceView", CAT_REVIEW, "未验收关卡验收[美术使用]", std::nullopt, [] {
    HidePanel();
    review::FirebaseServerHelper::Instance().InitAcceptanceLevelList();
  }));
  o.push_back(ButtonRow("EnterAllLevelAcceptanceView", CAT_REVIEW, "所有关卡验收[策划使用]", std::nullopt, [] {
    HidePanel();
    review::FirebaseServerHelper::Instance().InitAllLevelList();
  }));
  o.push_back(ButtonRow("ClearAcceptanceLevelConfig", CAT_REVIEW, "重置验收关卡配置", std::nullopt,
                        [] { review::FirebaseServerHelper::Instance().ClearLevelList(); }));
  o.push_back(ButtonRow("ClearAcceptanceLevelAsset", CAT_REVIEW, "删除验收关卡资源", std::nullopt,
                        [] { review::FirebaseServerHelper::Instance().RemoveAllLevelAsset(); }));

  // 登陆和成就
  o.push_back(ButtonRow("AllAchievementInc", CAT_ACHIEVEMENTS, "所有成就+1，不要狂点", 1, [] { AllAchievementIncAsync(1); }));
  // The member names are only keys: the one ending in 1 adds 10 and the one ending in 2 adds 100.
  o.push_back(ButtonRow("AllAchievementInc1", CAT_ACHIEVEMENTS, "所有成就+10，不要狂点", 2, [] { AllAchievementIncAsync(10); }));
  o.push_back(ButtonRow("AllAchievementInc2", CAT_ACHIEVEMENTS, "所有成就+100，不要狂点", 3, [] { AllAchievementIncAsync(100); }));
  o.push_back(ButtonRow("LogAchievement", CAT_ACHIEVEMENTS, "打印成就相关日志", 4, [] {
    auto package = fw::gameservices::GameServicePackage::ObtainPackage();
    // Three outcomes: the text stays empty when there is no package, which differs from a package
    // that is not ready.
    const std::string ready = package ? (package->IsGameServiceReady() ? "True" : "False") : "";
    const bool login = fw::AuthCredentialManager::Instance().IsLogin(fw::AuthType::Game);
    game::GameLog::LogError("ready:" + ready + "\nlogin with game: " + (login ? "True" : "False") + "\n\n\n");
  }));

  // AgeSignals
  o.push_back(ButtonRow("GetAgeSignal", CAT_AGE, "get age signal", 0, [] {
    // Removes a test provider that may still be set, so that the platform's own answer is
    // requested.
    fw::ConsentManager::Instance().SetAgeSignalsPlatformForTesting(nullptr);
    // Without a raw status, the report works the number out from the status that comes back.
    RequestAgeSignalsAndShow(std::nullopt);
  }));
  o.push_back(ButtonRow("GetAgeSignalTest", CAT_AGE, "get age signal test", 1,
                        [] { RequestFakeAgeSignalsAndShow(0, fw::AgeSignalsStatus::Verified, std::nullopt, std::nullopt); }));
  // The first argument matches what ToRawUserStatus gives for the status: 1 here, then 2 for
  // pending, 3 for denied and 4 for unknown. Keep the two in step, or the report's userStatus line
  // will contradict its status line.
  o.push_back(ButtonRow("GetAgeSignalSupervised", CAT_AGE, "get age signal supervised", 2,
                        [] { RequestFakeAgeSignalsAndShow(1, fw::AgeSignalsStatus::Supervised, 13, 17); }));
  o.push_back(ButtonRow("GetAgeSignalSupervisedPending", CAT_AGE, "get age signal supervised pending", 3,
                        [] { RequestFakeAgeSignalsAndShow(2, fw::AgeSignalsStatus::SupervisedApprovalPending, 13, 17); }));
  o.push_back(ButtonRow("GetAgeSignalSupervisedDenied", CAT_AGE, "get age signal supervised denied", 4,
                        [] { RequestFakeAgeSignalsAndShow(3, fw::AgeSignalsStatus::SupervisedApprovalDenied, 13, 17); }));
  o.push_back(ButtonRow("GetAgeSignalTestUnknown", CAT_AGE, "get age signal test unknown", 5,
                        [] { RequestFakeAgeSignalsAndShow(4, fw::AgeSignalsStatus::Unknown, std::nullopt, std::nullopt); }));
  o.push_back(ButtonRow("GetAgeSignalTestNetworkError", CAT_AGE, "get age signal test network error", 6,
                        [] { RequestNetworkErrorAgeSignalsAndShow(); }));
  return o;
}

}  // namespace

// Repeated calls add the table once. SROptions gets the function, not finished rows, and passes
// its page in when it calls it.
void RegisterLevelToolOptions() {
  if (S().registered) return;
  S().registered = true;
  SROptions::AddOptionTable(&Table);
}

// Turns a status into the number shown as userStatus. A status without a number, such as
// Unsupported, gives nullopt, and the report then has no such line.
std::optional<int> ToRawUserStatus(fw::AgeSignalsStatus status) {
  switch (status) {
    case fw::AgeSignalsStatus::Verified: return 0;
    case fw::AgeSignalsStatus::Supervised: return 1;
    case fw::AgeSignalsStatus::SupervisedApprovalPending: return 2;
    case fw::AgeSignalsStatus::SupervisedApprovalDenied: return 3;
    case fw::AgeSignalsStatus::Unknown: return 4;
    case fw::AgeSignalsStatus::Declared: return 5;
    default: return std::nullopt;
  }
}

std::string AgeSignalsReport(const fw::AgeSignalsResult& result, std::optional<int> rawUserStatus) {
  // Checked first, so that a network error hides whatever else the result holds.
  if (result.ErrorCode == fw::AgeSignalsErrorCode::NetworkError) return "网络错误\nnetwork error";
  // A number from the caller wins; it is derived from the status only when none was given.
  if (!rawUserStatus) rawUserStatus = ToRawUserStatus(result.Status);
  std::string out;
  // Lines are added only for values that are present. The supervised test starts with "userStatus:
  // 1", "ageLower: 13" and "ageUpper: 17", followed by the install id, the date and the status.
  AppendLineIfHasValue(out, "userStatus", rawUserStatus);
  AppendLineIfHasValue(out, "ageLower", result.AgeLower);
  AppendLineIfHasValue(out, "ageUpper", result.AgeUpper);
  AppendLineIfHasValue(out, "installId", result.InstallId);
  if (result.MostRecentApprovalDateUtc) out += "mostRecentApprovalDateUtc: " + IsoUtc(*result.MostRecentApprovalDateUtc) + "\n";
  // Unsupported is left out, so a result with that status and nothing else ends up empty and gets
  // the fallback text below.
  if (result.Status != fw::AgeSignalsStatus::Unsupported) out += std::string("status: ") + StatusName(result.Status) + "\n";
  if (result.ErrorCode != fw::AgeSignalsErrorCode::None) out += "errorCode: " + fw::AgeSignalsErrorCodeName(result.ErrorCode) + "\n";
  AppendLineIfHasValue(out, "errorMessage", result.ErrorMessage);
  // Tested before the trimming, which removes the newline that the last added line left behind.
  if (out.empty()) return "no age signals data";
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// Completes at once with the answer given to the constructor, the same one for every request.
engine::Task<fw::AgeSignalsResult> CheatAgeSignalsPlatform::RequestAgeSignals() { return engine::FromResult(_result); }

// The parameters are taken by value, so they live in the coroutine's frame and stay valid across
// the wait. Without a test provider, whichever platform the consent manager already has gives the
// answer.
engine::Task<void> RequestAgeSignalsAndShow(std::optional<int> rawUserStatus, std::shared_ptr<fw::IAgeSignalsPlatform> testProvider) {
  fw::ConsentManager& consent = fw::ConsentManager::Instance();
  // Noted before the move below, which leaves testProvider empty; testing the pointer after the
  // wait would skip the restore.
  const bool faked = static_cast<bool>(testProvider);
  if (faked) consent.SetAgeSignalsPlatformForTesting(std::move(testProvider));
  co_await consent.RequestAgeSignals();
  // The test's answer must not become the game's: the real provider answers from here on.
  if (faked) consent.SetAgeSignalsPlatformForTesting(nullptr);
  // The report is made from the result the consent manager stored, so it shows what the game
  // itself would read after this request.
  ShowMessage(AgeSignalsReport(consent.LatestAgeSignals(), rawUserStatus));
}

// Reads the first run of digits and ignores the rest: "a12b7" gives 12. Text without digits gives
// 0, and so does a number too large for int, such as 99999999999.
int FirstNumberIn(const std::string& text) {
  const auto start = text.find_first_of("0123456789");
  if (start == std::string::npos) return 0;
  long long value = 0;
  for (std::size_t i = start; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Checked after each digit, so value never exceeds ten times the int limit plus 9 and cannot
    // overflow long long.
    if (value > std::numeric_limits<int>::max()) return 0;
  }
  return static_cast<int>(value);
}

// Opens the review gallery on one level. The first number in the id selects the library to search,
// so "a12b7" is looked up in the configuration for 12.
void OpenAcceptanceLevel(const std::string& id) {
  if (id.empty()) return;
  const int diff = FirstNumberIn(id);
  game::DifferenceLibraryPic picture;
  // The fallback for an id the library does not list: the gallery still opens, with a picture that
  // carries the id.
  picture.id = id;
  bool found = false;
  if (auto library = game::DifferenceLibraryManager::Instance().LoadDifferenceLibraryConfig(diff)) {
    for (const auto& pic : library->datas) {
      if (pic.id != id) continue;
      // Copied whole, so the picture does not depend on the library, which is released after this
      // block.
      picture = pic;
      found = true;
      break;
    }
  }
  // The number taken from the id only chose the library; a picture that was not found gets 0 and
  // not that number.
  if (!found) picture.diff = 0;
  // Must come before the gallery is opened, since the gallery is to work on this new list.
  review::FirebaseServerHelper::Instance().SetLevelList(picture);
  review::AcceptanceLevelGalleryView::OpenWithNewList();
}

// Raises six achievements by step with a one second pause after each, then perseverance, so a run
// lasts at least six seconds. The label's warning against rapid tapping fits this: another press
// starts another run.
engine::Task<void> AllAchievementIncAsync(int step) {
  using game::AchievementTool;
  for (void (*inc)(int) : {&AchievementTool::IncObjectSeeker, &AchievementTool::IncBoosterExpert,
                           &AchievementTool::IncTreasureHunter, &AchievementTool::IncSearchMaster,
                           &AchievementTool::IncDailyChallenger, &AchievementTool::IncPostcardCollector}) {
    inc(step);
    co_await engine::DelayMs(1000);
  }
  // Comes after the loop, once the sixth pause is over, and needs no pause of its own because
  // nothing follows.
  AchievementTool::IncPerseverance(step);
}

}  // namespace devtools::panel
