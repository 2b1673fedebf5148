#include "game/progression/UserInfoManager.h"

#include <algorithm>
#include <cctype>

#include "engine/assets/AssetBundle.h"
#include "engine/media/Texture.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/foundation/EventMgr.h"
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

void UserInfoManager::InitLocalUserData() {
  // An unreadable file is kept beside itself by the store before the fresh record replaces it.
  UserData loaded;
  if (StorageTool::LoadClassFromLocal(loaded)) {
    _data = std::move(loaded);
  } else {
    _data = UserData();
    _data.InitUserData();
  }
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
  _loaded = true;
  SPOTDIFF_LOG("UserInfoManager", "player record loaded, level " + std::to_string(_data.Level()));
}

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

int UserInfoManager::GetItemValue(UserItemType itemType) const {
  return itemType == UserItemType::Gold ? _data.Gold() : -1;
}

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
    _data.SetPlayerGold(_data.Gold() + addValue, true);
    Analytics::EarnVirtualCurrency(category, addValue, _data.Gold());
  }
  EventMgr::Instance().Raise(ChangeItemEvent(itemType, addValue, GetItemValue(itemType)));
}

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

void UserInfoManager::IncreaseUserLevel() {
  _data.SetPlayerLevel(_data.Level() + 1, true);
  Analytics::SetUserProperty(Analytics::PropertyLevel, std::to_string(_data.Level() - 1));
  EventMgr::Instance().Raise(EventPlayerLevelChange());
}

bool UserInfoManager::AddPurchasedAtlas(const std::string& atlasId) { return _data.AddPurchasedAtlas(atlasId); }

void UserInfoManager::UpdateUserNoADProperty(bool isNoAD) {
  _data.SetPlayerNoAD(isNoAD, true);
  Analytics::SetUserProperty(Analytics::PropertyNoAds, TrueFalse(_data.NoAD()));
}

void UserInfoManager::UpdateUserHasBuyProperty(bool value) {
  _data.SetPlayerHasBuyProp(value, true);
  Analytics::SetUserProperty(Analytics::PropertyIsIAPUser, TrueFalse(_data.HasBuyProp()));
}

void UserInfoManager::RefreshUploadUserTime() {
  _local.LastUploadUserTime = TimeUtility::GetCurrentTimeStamp();
  _local.SaveLocalUserData();
}

std::shared_ptr<engine::Sprite> UserInfoManager::GetCountryFlag(const std::string& rankCountry) {
  if (rankCountry.empty()) return nullptr;
  std::string code = rankCountry;
  std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::tolower(c); });
  GameAssetManager* assets = GameAssetManager::Instance();
  if (!assets) return nullptr;
  const std::string path = (engine::Paths::StreamingAssetsPath() / (PlatformUtility::GetPlatformName() + "/flags")).string();
  std::shared_ptr<engine::AssetBundle> flags = assets->LoadAssetBundle(path);
  if (!flags || !flags->Contains(code)) return nullptr;
  return flags->LoadAsset<engine::Sprite>(code);
}

}  // namespace game
