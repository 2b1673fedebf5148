/*
 * Changes the player record in memory, keeps its numbers in bounds and writes it whole to local
 * storage. Setters assign a field, some also tell analytics, the SDK or event listeners, and then
 * pass their flag to SaveUserData, the one place that writes the file. Records from outside go
 * through Normalise, which clamps silently; OutOfRange must run before it if the caller wants to
 * know what was wrong. SetServerUserData merges a cloud copy field by field, so local progress is
 * not lost.
 */
#include "game/progression/UserData.h"

#include <algorithm>
#include <exception>

#include "engine/storage/RecordJson.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/foundation/EventMgr.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/GetRandomName.h"
#include "game/foundation/StorageTool.h"
#include "game/integration/Analytics.h"
#include "game/progression/ProgressionHooks.h"

namespace game {

using mavo::sdk::framework::LegacySDKProxy;

UserData::UserData() : _country(LegacySDKProxy::Device::CountryCode()) {}

// Even a read through this accessor creates the list, after which HasPurchasedAtlasList answers
// true.
std::vector<std::string>& UserData::PurchasedAtlas() {
  if (!_purchasedAtlas) _purchasedAtlas.emplace();
  return *_purchasedAtlas;
}

void UserData::SetPurchasedAtlas(std::vector<std::string> atlas) {
  _purchasedAtlas = std::move(atlas);
  SaveUserData(true);
}

void UserData::SetIsNewOldEventIsTest(bool value) {
  _isNewOldEventIsTest = value;
  SaveUserData(true);
}

void UserData::SetIsEventNewOld(bool value) {
  _isEventNewOld = value;
  SaveUserData(true);
}

// Meant for a freshly built record: fields not set here, such as the chest bonus level and the
// purchased list, keep what they hold. IsNewUser tests for the same 10 coins and level 1, so
// change them together.
void UserData::InitUserData() {
  _udid.clear();
  _name = GetRandomName::Create(8);
  _country = LegacySDKProxy::Device::CountryCode();
  _noAD = false;
  _hasBuyProp = false;
  _isNoUseTaskButton = false;
  _gold = 10;
  _level = 1;
  _playLevel = 0;
  SaveUserData(true);
}

// Passing false lets a caller change several fields and write the file once at the end.
void UserData::SaveUserData(bool isSave) {
  if (isSave) StorageTool::SaveClassToLocal(*this);
}

void UserData::SetPlayerID(const std::string& udid, bool isSave) {
  _udid = udid;
  SaveUserData(isSave);
}

void UserData::SetPlayerName(const std::string& name, bool isSave) {
  _name = name;
  SaveUserData(isSave);
}

void UserData::SetPlayerCountry(const std::string& country, bool isSave) {
  _country = country;
  SaveUserData(isSave);
}

void UserData::SetEventTEst(bool eventTest, bool isSave) {
  _eventTest = eventTest;
  SaveUserData(isSave);
}

void UserData::Normalise(bool ownRecord) {
  // Coins are never negative, whatever a copy says.
  _gold = std::clamp(_gold, 0, kMaxGold);
  // A copy without a level (a cloud document missing the field) says 0; the player's own record
  // starts at the first level, since level 0 or below left the play button with no level to start.
  _level = std::clamp(_level, ownRecord ? 1 : 0, kMaxLevel);
  _playLevel = std::clamp(_playLevel, 0, kMaxLevel);
  _chestBonusFinishLevel = std::clamp(_chestBonusFinishLevel, 0, kMaxLevel);
}

// Normalises a copy and compares, so the bounds live in Normalise alone. A level of 0 is reported
// as "_level 0" for the player's own record, but is in range for any other copy.
std::string UserData::OutOfRange(bool ownRecord) const {
  UserData bounded = *this;
  bounded.Normalise(ownRecord);
  std::string out;
  const auto add = [&out](const char* name, int value, int inRange) {
    if (value == inRange) return;
    out += (out.empty() ? "" : ", ") + std::string(name) + " " + std::to_string(value);
  };
  add("_level", _level, bounded._level);
  add("_gold", _gold, bounded._gold);
  add("_playLevel", _playLevel, bounded._playLevel);
  add("_chestBonusFinishLevel", _chestBonusFinishLevel, bounded._chestBonusFinishLevel);
  return out;
}

void UserData::SetPlayerGold(int gold, bool isSave) {
  _gold = std::clamp(gold, 0, kMaxGold);
  Analytics::SetUserProperty(Analytics::PropertyCoin, std::to_string(_gold));
  SaveUserData(isSave);
}

// The SDK gets the levels finished, one less than the level to play: level 5 is sent as 4.
// Listeners run before the save, so they see the new level while the file still holds the old one.
void UserData::SetPlayerLevel(int level, bool isSave) {
  level = std::clamp(level, 1, kMaxLevel);
  _level = level;
  LegacySDKProxy::SetUserBLevel(level - 1);
  EventMgr::Instance().Raise(EventPlayedLevelCountChange(level));
  SaveUserData(isSave);
}

// Stops at kMaxLevel instead of growing past the range Normalise accepts.
void UserData::AddPlayerPlayLevel(bool isSave) {
  _playLevel = std::min(_playLevel + 1, kMaxLevel);
  LegacySDKProxy::SetUserBPlay(_playLevel);
  SaveUserData(isSave);
}

void UserData::DebugPlayLevel(int playLevel, bool isSave) {
  _playLevel = std::clamp(playLevel, 0, kMaxLevel);
  LegacySDKProxy::SetUserBPlay(_playLevel);
  SaveUserData(isSave);
}

void UserData::SetPlayerNoAD(bool noAD, bool isSave) {
  _noAD = noAD;
  SaveUserData(isSave);
}

void UserData::SetPlayerChestBonusFinishLevel(int value, bool isSave) {
  SPOTDIFF_LOG("UserData", "宝箱完成关卡 _chestBonusFinishLevel:" + std::to_string(value));
  _chestBonusFinishLevel = value;
  SaveUserData(isSave);
}

void UserData::SetPlayerHasBuyProp(bool hasBuyProp, bool isSave) {
  _hasBuyProp = hasBuyProp;
  SaveUserData(isSave);
}

void UserData::SetIsNoUesTaskButton(bool b) {
  _isNoUseTaskButton = b;
  SaveUserData(true);
}

bool UserData::AddPurchasedAtlas(const std::string& atlasId) {
  auto& list = PurchasedAtlas();
  if (std::find(list.begin(), list.end(), atlasId) != list.end()) return false;
  list.push_back(atlasId);
  return true;
}

// Each number takes the higher side on its own: local level 12 with 50 coins and cloud level 9
// with 80 coins give level 12 with 80 coins. Name, id, country and chest bonus level stay local.
void UserData::SetServerUserData(const UserData& data) {
  _gold = std::max(_gold, data._gold);
  _level = std::max(_level, data._level);
  _playLevel = std::max(_playLevel, data._playLevel);
  _noAD = _noAD || data._noAD;
  // Uses the merged _noAD from the line above, so a record without ads also counts as a buyer.
  _hasBuyProp = _noAD ? true : (_hasBuyProp || data._hasBuyProp);
  try {
    const std::vector<std::string> cloud = data._purchasedAtlas.value_or(std::vector<std::string>{});
    // Gets the cloud's ids before they are merged here, including ones already held locally, and
    // an empty list when the cloud has none.
    ProgressionHooks::CollectionsRestored(cloud);
    for (const auto& id : cloud) {
      if (!_purchasedAtlas) {
        GameLog::LogError("_purchasedAtlas == null");
        _purchasedAtlas.emplace();
      }
      if (std::find(_purchasedAtlas->begin(), _purchasedAtlas->end(), id) != _purchasedAtlas->end()) continue;
      _purchasedAtlas->push_back(id);
      SaveUserData(true);
    }
  } catch (const std::exception& e) {
    GameLog::LogError(std::string("恢复图集出错:") + e.what());
  }
  // Also reached after a failure in the collections part, so the merged numbers and flags are
  // still stored.
  SaveUserData(true);
}

// Negative means this record sorts first: level 20 against level 5 gives -1. Equal levels give 0,
// whatever the other fields say.
int UserData::CompareTo(const UserData& other) const {
  if (_level == other._level) return 0;
  return _level > other._level ? -1 : 1;
}

engine::Json UserData::ToJson() const { return engine::RecordToJson(*this, engine::RecordForms::Json); }

UserData UserData::FromJson(const engine::Json& json) {
  UserData data;
  engine::RecordFromJson(json, data, engine::RecordForms::Json);
  // Treated as someone else's copy, so a stored level of 0 stays 0 and -3 becomes 0.
  data.Normalise();
  return data;
}

}  // namespace game
