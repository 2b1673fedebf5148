#pragma once
// The manager of the player record and the device-only record. InitLocalUserData loads
// both at start-up, before any screen shows. Coins are granted and spent only here, each
// change announced with ChangeItemEvent.
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Singleton.h"
#include "game/progression/LocalUserInfo.h"
#include "game/progression/UserData.h"

namespace engine {
class Sprite;
}  // namespace engine

namespace game {

enum class UserItemType : int { Gold = 0 };

class UserInfoManager : public engine::Singleton<UserInfoManager> {
 public:
  // Reads both records (a new player's and a default device record when none can be read),
  // takes the device country and runs the start-up counters. Start-up guards the call.
  void InitLocalUserData();
  bool IsLoaded() const { return _loaded; }

  // True on the first start: main level 1, the tutorial level, comes next.
  bool IsFirstLevelUser() const { return _data.Level() == 1; }
  int Level() const { return _data.Level(); }
  static int level() { return Instance().Level(); }
  static int chest_finish_level() { return Instance()._data.ChestBonusFinishLevel(); }
  int Gold() const { return _data.Gold(); }
  bool IsNoUseTaskButton() const { return _data.IsNoUseTaskButton(); }
  bool IsUserCheat() const { return _local.IsCheatUser(); }
  bool IsNoAD() const { return _data.NoAD(); }
  bool IsBuyProp() const { return _data.HasBuyProp(); }
  // The coin balance for Gold, else -1.
  int GetItemValue(UserItemType itemType) const;

  UserData& Data() { return _data; }
  LocalUserInfo& LocalUserData() { return _local; }

  // Grants coins under an earn category; productID is not used.
  void AddItem(UserItemType itemType, int addValue, const std::string& category, const std::string& productID = {});
  // Spends coins. More than the balance spends nothing and answers false.
  bool CostItem(UserItemType itemType, int costValue, const std::string& category);
  void IncreaseUserLevel();
  // Records a collection bought with coins and, when it is new, uploads the record; the
  // purchase's coin payment saves it.
  bool AddPurchasedAtlas(const std::string& atlasId);
  void UpdateUserNoADProperty(bool isNoAD);
  void UpdateUserHasBuyProperty(bool value);
  void RefreshUploadUserTime();

  // The 60 s tick: uploads once the remote upload interval has passed since the last stamp.
  void OnLoopUploadUserData();
  // Reads the cloud copy, then writes the record unless the cloud is ahead. Refused (with its
  // log line) offline, before the cloud services are on, with nobody signed in, before the record
  // was read, while an upload runs, or beyond the configured levels. `callback` runs after a successful write.
  void UploadUserData(std::function<void()> callback = {});
  // Merges the cloud copy into the record. A read that fails or finds no document runs
  // failCallBack (a restore with nothing to restore must not look like a success).
  void SyncUserData(std::function<void()> successCallBack, std::function<void()> failCallBack);
  bool IsUploading() const { return _isUploading; }
  static constexpr const char* kUsersCollection = "users";
  // The flag of a country code (any case) from the packaged "flags" bundle; null for an empty code
  // or one the bundle lacks.
  std::shared_ptr<engine::Sprite> GetCountryFlag(const std::string& rankCountry);

 private:
  static constexpr const char* kCheatPreference = "Cheat_IsOpenCheat";
  void ReconcileDeveloperMode();
  void UploadUserData2FireStore(const std::string& userId, std::function<void()> callback);

  UserData _data;
  LocalUserInfo _local;
  bool _loaded = false;
  bool _isUploading = false;
};

}  // namespace game
