/*
 * Loads the player record and the device record at start-up, then routes coin, level and purchase
 * changes through them together with their analytics and events. InitLocalUserData has to run
 * first, because uploads are refused until it has set _loaded. An upload reads the cloud copy,
 * compares levels and only then writes, with _isUploading held across both requests so that two
 * never overlap. SyncUserData goes the other way and merges the cloud copy into the local record.
 */
#include "game/progression/UserInfoManager.h"

#include <algorithm>
#include <cctype>

#include "engine/assets/AssetBundle.h"
#include "engine/media/Texture.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/catalogue/FireStoreConfig.h"
#include "game/catalogue/GameConfig.h"
#include "game/catalogue/MainLevelManager.h"
#include "game/foundation/EventMgr.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameLoopCoroutine.h"
#include "game/foundation/NetworkUtil.h"
#include "game/progression/FireStoreUserData.h"
#include "game/progression/FirebaseFireStoreUtil.h"
#include "engine/storage/FileSystem.h"
#include "game/foundation/GameAssetManager.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/PlatformUtility.h"
#include "game/foundation/StorageTool.h"
#include "game/foundation/TimeUtility.h"
#include "game/integration/Analytics.h"

namespace game {

namespace {
const char* TrueFalse(bool value) { return value ? "true" : "false"; }
}  // namespace

// The player record is settled before the device record, whose level check needs the player's
// level. _loaded is set last, once both are in place.
void UserInfoManager::InitLocalUserData() {
  // An unreadable file is kept beside itself by the store before the fresh record replaces it.
  UserData loaded;
  if (StorageTool::LoadClassFromLocal(loaded)) {
    // No play of ours stores such numbers: the file is damaged. A copy keeps it as it was, since
    // the record saved next holds the numbers brought into range.
    if (const std::string damaged = loaded.OutOfRange(/*ownRecord=*/true); !damaged.empty()) {
      std::string why;
      // Built from the record's schema name, so it follows the name given in DescribeRecord.
      const auto file = StorageTool::BasePath() /
                        (std::string(RecordSchema<UserData>::Get().ClassName()) + StorageTool::FileTag + ".data");
      // Has to happen before the country is saved below, since that save overwrites the file. With
      // move off, the original stays where it is.
      const auto kept = engine::FileSystem::KeepAside(file, /*move=*/false, 3, &why);
      StorageTool::ReportDamaged(file.filename().string());
      GameLog::LogError("UserInfoManager", "the player record is damaged (" + damaged + " out of range); " +
                                               (kept ? "kept as " + kept->string() : "no copy kept: " + why) +
                                               "; play goes on with the numbers brought into range");
    }
    // Takes the same ownRecord value as the check above, so the numbers logged are the ones
    // changed here: a level of 0 is reported and becomes 1.
    loaded.Normalise(/*ownRecord=*/true);
    _data = std::move(loaded);
  } else {
    _data = UserData();
    _data.InitUserData();
  }
  // Refreshed at each start, so the record follows the device's country. For a loaded record this
  // save is also what puts the normalised numbers on disk.
  _data.SetPlayerCountry(mavo::sdk::framework::LegacySDKProxy::Device::CountryCode(), true);

  LocalUserInfo local;
  if (StorageTool::LoadClassFromLocal(local)) {
    _local = std::move(local);
  } else {
    _local = LocalUserInfo();
    _local.InitLocalUserData();
  }
  _local.InitUserGapDay();
  _local.CheckLevelEndSuccessCount(_data.Level());
  _local.CheckTchValue();
  ReconcileDeveloperMode();
  const GameLoopCoroutine::Action tick(this, &UserInfoManager::OnLoopUploadUserData);
  // Removing the same object and method first keeps a second call of this method from subscribing
  // the tick twice.
  GameLoopCoroutine::OnBackUpdateEvent.Unsubscribe(tick);
  GameLoopCoroutine::OnBackUpdateEvent.Subscribe(tick);
  _loaded = true;
  SPOTDIFF_LOG("UserInfoManager", "player record loaded, level " + std::to_string(_data.Level()));
}

// A missing preference reads as 0, so a record with the mode off and no stored preference already
// agree and nothing is written.
void UserInfoManager::ReconcileDeveloperMode() {
  // The device record and the preference are two files written at different moments; a kill
  // between the two writes leaves them apart. The record is written at once, so it decides.
  auto& prefs = engine::Preferences::Instance();
  const int stored = _local.IsCheatModule() ? 1 : 0;
  if (prefs.GetInt(kCheatPreference, 0) == stored) return;
  SPOTDIFF_LOG_WARNING("UserInfoManager", std::string("developer mode differed between the device record and the "
                                                     "preferences; the record's ") +
                                             (stored ? "on" : "off") + " is kept");
  prefs.SetInt(kCheatPreference, stored);
  prefs.Save();
}

// Only gold has a balance here; any other kind answers -1, and that value also goes out in the
// change events.
int UserInfoManager::GetItemValue(UserItemType itemType) const {
  return itemType == UserItemType::Gold ? _data.Gold() : -1;
}

// Gold is counted twice: in the device record's running total by source, and in the balance.
// Adding 50 bought coins to a balance of 100 raises iap_coin by 50 and the balance to 150.
void UserInfoManager::AddItem(UserItemType itemType, int addValue, const std::string& category,
                              const std::string& /*productID*/) {
  if (itemType == UserItemType::Gold) {
    if (category == Analytics::EarnIAPCategory) {
      _local.iap_coin += addValue;
      Analytics::SetUserProperty(Analytics::PropertyIAPCoin, std::to_string(_local.iap_coin));
    } else {
      _local.noniap_coin += addValue;
      Analytics::SetUserProperty(Analytics::PropertyNonIAPCoin, std::to_string(_local.noniap_coin));
    }
    _local.SaveLocalUserData();
    // Comes before the analytics call and the event below, which both read the new balance.
    _data.SetPlayerGold(_data.Gold() + addValue, true);
    Analytics::EarnVirtualCurrency(category, addValue, _data.Gold());
  }
  EventMgr::Instance().Raise(ChangeItemEvent(itemType, addValue, GetItemValue(itemType)));
}

// Spending the exact balance is allowed: with 30 coins, a cost of 30 leaves 0, while 31 returns
// false with no event and no change. For kinds other than gold nothing is deducted, but the event
// is raised and the result is true.
bool UserInfoManager::CostItem(UserItemType itemType, int costValue, const std::string& category) {
  if (itemType == UserItemType::Gold) {
    // Callers check the balance first; one that did not must not get the rest for free.
    if (costValue > _data.Gold()) {
      SPOTDIFF_LOG_WARNING("UserInfoManager", "spending " + std::to_string(costValue) + " coins (" + category +
                                                 ") refused: the balance is " + std::to_string(_data.Gold()));
      return false;
    }
    _data.SetPlayerGold(_data.Gold() - costValue, true);
    Analytics::SpendVirtualCurrency(category, costValue, _data.Gold());
  }
  EventMgr::Instance().Raise(ChangeItemEvent(itemType, -costValue, GetItemValue(itemType)));
  return true;
}

// Two events go out: the record's setter raises the level count change, then the player level
// change follows once the record is saved. Analytics gets the levels finished, so moving from 7 to
// 8 reports 7.
void UserInfoManager::IncreaseUserLevel() {
  _data.SetPlayerLevel(_data.Level() + 1, true);
  Analytics::SetUserProperty(Analytics::PropertyLevel, std::to_string(_data.Level() - 1));
  EventMgr::Instance().Raise(EventPlayerLevelChange());
}

// An id already owned starts no upload.
bool UserInfoManager::AddPurchasedAtlas(const std::string& atlasId) {
  if (!_data.AddPurchasedAtlas(atlasId)) return false;
  UploadUserData();
  return true;
}

void UserInfoManager::UpdateUserNoADProperty(bool isNoAD) {
  _data.SetPlayerNoAD(isNoAD, true);
  Analytics::SetUserProperty(Analytics::PropertyNoAds, TrueFalse(_data.NoAD()));
}

void UserInfoManager::UpdateUserHasBuyProperty(bool value) {
  _data.SetPlayerHasBuyProp(value, true);
  Analytics::SetUserProperty(Analytics::PropertyIsIAPUser, TrueFalse(_data.HasBuyProp()));
}

// Stored in the device record, so the upload interval carries on across restarts.
void UserInfoManager::RefreshUploadUserTime() {
  _local.LastUploadUserTime = TimeUtility::GetCurrentTimeStamp();
  _local.SaveLocalUserData();
}

// The interval is in hours and the time stamps are compared in seconds: an interval of 2 makes an
// upload due after 7200. A failed attempt does not move the stored time, so the next tick tries
// again.
void UserInfoManager::OnLoopUploadUserData() {
  const long long interval = GameConfig::GetConfig<FireStoreConfig>()->upload_interval;
  if (static_cast<long long>(TimeUtility::GetCurrentTimeStamp()) - _local.LastUploadUserTime >= interval * 3600) {
    UploadUserData();
  }
}

// Each check below ends the attempt with a log line, and `callback` is not told. It runs only
// after a successful write.
void UserInfoManager::UploadUserData(std::function<void()> callback) {
  constexpr const char* kFail = "[上传用户数据失败] ";
  if (!NetworkUtil::IsNetAvaliable()) {
    SPOTDIFF_LOG_WARNING(std::string(kFail) + "网络异常无法上传");
    return;
  }
  if (!FirebaseExtension::IsEnable()) {
    SPOTDIFF_LOG_WARNING(std::string(kFail) + "firebase初始化异常，无法上传");
    return;
  }
  const std::optional<std::string> userId = FirebaseExtension::CurrentAuthUserID();
  if (!userId) {
    SPOTDIFF_LOG_WARNING(std::string(kFail) + "firebase auth异常，无法上传");
    return;
  }
  // Before start-up has read the record it holds only defaults, which a merge write would
  // put over the player's cloud copy.
  if (!_loaded) {
    SPOTDIFF_LOG_WARNING(std::string(kFail) + "用户数据为空");
    return;
  }
  if (_isUploading) {
    SPOTDIFF_LOG(std::string(kFail) + "之前上传操作未完成");
    return;
  }
  // One past the last level is the normal state after winning it: with 500 levels, level 501 still
  // uploads and 502 does not.
  if (_data.Level() > MainLevelManager::MaxLevel() + 1) {
    SPOTDIFF_LOG(std::string(kFail) + "超出配置最大关卡数不上传");
    return;
  }
  // From here every way out has to clear the flag, or later uploads would be refused: the higher
  // cloud level, the read error, the exception and the end of the write each do so.
  _isUploading = true;
  try {
    FirebaseFireStoreUtil::GetDocumentDataAsync<FireStoreUserData>(
        kUsersCollection, *userId,
        [this, id = *userId, callback](std::optional<FireStoreUserData> cloud) {
          // Only levels are compared. Cloud 40 against local 35 leaves the cloud alone, and
          // refreshing the time makes the loop wait a full interval before asking again. An equal
          // level or a missing document goes on to the write.
          if (cloud && cloud->Level() > _data.Level()) {
            RefreshUploadUserTime();
            _isUploading = false;
            SPOTDIFF_LOG("[上传用户数据失败] 远端进度比本地进度高");
            return;
          }
          // The flag stays set here; the write clears it when it ends.
          UploadUserData2FireStore(id, callback);
        },
        [this](const std::string& error) {
          _isUploading = false;
          GameLog::LogError(error);
        },
        "FireStoreUserData");
  } catch (const std::exception& e) {
    _isUploading = false;
    FirebaseExtension::LogException(e, "[上传用户数据失败] 上传异常");
  }
}

// Relies on the caller having set _isUploading. The document is built from the record as it is
// now, so changes made while the cloud copy was being read are included. Merging leaves cloud
// fields that are not in this document untouched.
void UserInfoManager::UploadUserData2FireStore(const std::string& userId, std::function<void()> callback) {
  try {
    FirebaseFireStoreUtil::FireStore_SetData(kUsersCollection, userId,
                                             FireStoreUserData::FromUserData(_data).ToDocument(),
                                             platform::firebase::SetOptions::MergeAll, [this, callback](bool ok) {
                                               if (ok) {
                                                 RefreshUploadUserTime();
                                                 // Runs while _isUploading is still set, so an upload
                                                 // started directly from the callback is turned away.
                                                 if (callback) callback();
                                               }
                                               _isUploading = false;
                                             });
  } catch (const std::exception& e) {
    _isUploading = false;
    FirebaseExtension::LogException(e);
  }
}

// A missing document counts as a failure, just like no signed-in user or a read error, so a player
// who never uploaded gets failCallBack.
void UserInfoManager::SyncUserData(std::function<void()> successCallBack, std::function<void()> failCallBack) {
  const std::optional<std::string> userId = FirebaseExtension::IsEnable() ? FirebaseExtension::CurrentAuthUserID()
                                                                          : std::nullopt;
  if (!userId) {
    if (failCallBack) failCallBack();
    return;
  }
  FirebaseFireStoreUtil::GetDocumentData<FireStoreUserData>(
      kUsersCollection, *userId,
      [this, successCallBack, failCallBack](std::optional<FireStoreUserData> cloud) {
        if (!cloud) {
          if (failCallBack) failCallBack();
          return;
        }
        // Merges and saves in one step. It writes the fields directly instead of through the
        // setters, so the properties below are sent here from the merged values.
        _data.SetServerUserData(cloud->ToUserData());
        Analytics::SetUserProperty(Analytics::PropertyNoAds, TrueFalse(_data.NoAD()));
        Analytics::SetUserProperty(Analytics::PropertyIsIAPUser, TrueFalse(_data.HasBuyProp()));
        Analytics::SetUserProperty(Analytics::PropertyLevel, std::to_string(_data.Level() - 1));
        Analytics::SetUserProperty(Analytics::PropertyPlayLevel, std::to_string(_data.PlayLevel()));
        // Brings the device record's count in line with the merged play count, which may have
        // grown from the cloud.
        _local.SetLevelEndSuccessCount(_data.PlayLevel());
        if (successCallBack) successCallBack();
      },
      [failCallBack](const std::string&) {
        if (failCallBack) failCallBack();
      },
      "FireStoreUserData");
}

// Returns null when the country is empty, the asset manager is not there, or the bundle or the
// flag in it is missing, so callers must handle a row without a flag.
std::shared_ptr<engine::Sprite> UserInfoManager::GetCountryFlag(const std::string& rankCountry) {
  if (rankCountry.empty()) return nullptr;
  std::string code = rankCountry;
  // Flags are looked up in lower case, so "US" becomes "us". The unsigned char parameter matters
  // because tolower is undefined for negative values.
  std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::tolower(c); });
  GameAssetManager* assets = GameAssetManager::Instance();
  if (!assets) return nullptr;
  const std::string path = (engine::Paths::StreamingAssetsPath() / (PlatformUtility::GetPlatformName() + "/flags")).string();
  std::shared_ptr<engine::AssetBundle> flags = assets->LoadAssetBundle(path);
  if (!flags || !flags->Contains(code)) return nullptr;
  return flags->LoadAsset<engine::Sprite>(code);
}

}  // namespace game
