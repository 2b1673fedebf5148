#include "game/progression/FireStoreUserData.h"

#include <utility>

#include "game/foundation/GameLog.h"
#include "game/progression/LenientJsonFields.h"

namespace game {

FireStoreUserData FireStoreUserData::FromUserData(UserData& data) {
  FireStoreUserData cloud;
  cloud._udid = data.UDID();
  cloud._name = data.Name();
  cloud._country = data.Country();
  cloud._gold = data.Gold();
  cloud._chestBonusFinishLevel = data.ChestBonusFinishLevel();
  cloud._level = data.Level();
  cloud._noAD = data.NoAD();
  cloud._hasBuyProp = data.HasBuyProp();
  cloud._playLevel = data.PlayLevel();
  cloud._purchasedAtlas = data.PurchasedAtlas();
  return cloud;
}

UserData FireStoreUserData::ToUserData() const {
  engine::Json json = engine::Json::object();
  json["_udid"] = _udid;
  json["_name"] = _name;
  json["_country"] = _country;
  json["_gold"] = _gold;
  json["_chestBonusFinishLevel"] = _chestBonusFinishLevel;
  json["_level"] = _level;
  json["_noAD"] = _noAD;
  json["_hasBuyProp"] = _hasBuyProp;
  json["_playLevel"] = _playLevel;
  if (_purchasedAtlas) json["_purchasedAtlas"] = *_purchasedAtlas;
  return UserData::FromJson(json);
}

engine::Json FireStoreUserData::ToDocument() const {
  engine::Json json = engine::Json::object();
  json["_udid"] = _udid;
  json["_name"] = _name;
  json["_country"] = _country;
  json["_gold"] = _gold;
  json["_chestBonusFinishLevel"] = _chestBonusFinishLevel;
  json["_level"] = _level;
  json["_specialLevel"] = _specialLevel;
  json["_specialLevelState"] = _specialLevelState;
  json["_noAD"] = _noAD;
  json["_hasBuyProp"] = _hasBuyProp;
  json["_playLevel"] = _playLevel;
  json["_purchasedAtlas"] = _purchasedAtlas.value_or(std::vector<std::string>{});
  return json;
}

std::optional<FireStoreUserData> FireStoreUserData::FromDocument(const engine::Json& document) {
  if (!document.is_object()) return std::nullopt;
  FireStoreUserData cloud;
  const LenientJsonFields fields(document);
  const auto text = [&](const char* key, std::string& out) { fields.Text(key, out); };
  const auto number = [&](const char* key, int& out) { fields.Number(key, out); };
  const auto flag = [&](const char* key, bool& out) { fields.Flag(key, out); };
  text("_udid", cloud._udid);
  text("_name", cloud._name);
  text("_country", cloud._country);
  number("_gold", cloud._gold);
  number("_chestBonusFinishLevel", cloud._chestBonusFinishLevel);
  number("_level", cloud._level);
  number("_specialLevel", cloud._specialLevel);
  number("_specialLevelState", cloud._specialLevelState);
  flag("_noAD", cloud._noAD);
  flag("_hasBuyProp", cloud._hasBuyProp);
  number("_playLevel", cloud._playLevel);
  if (auto it = document.find("_purchasedAtlas"); it != document.end() && it->is_array()) {
    std::vector<std::string> ids;
    for (const auto& id : *it)
      if (id.is_string()) ids.push_back(id.get<std::string>());
    cloud._purchasedAtlas = std::move(ids);
  }
  return cloud;
}

std::string FireStoreUserData::ToString() const {
  auto b = [](bool v) { return std::string(v ? "True" : "False"); };
  return detail::GameLogCore::Format(
      "{0}: {1}, {2}: {3}, {4}: {5}, {6}: {7}, {8}: {9}, {10}: {11}, {12}: {13}, {14}: {15}, {16}: {17}, "
      "{18}: {19}, {20}: {21}",
      {"_udid", _udid, "_name", _name, "_country", _country, "_gold", std::to_string(_gold), "_chestBonusFinishLevel",
       std::to_string(_chestBonusFinishLevel), "_level", std::to_string(_level), "_specialLevel",
       std::to_string(_specialLevel), "_specialLevelState", std::to_string(_specialLevelState), "_noAD", b(_noAD),
       "_hasBuyProp", b(_hasBuyProp), "_playLevel", std::to_string(_playLevel)});
}

}  // namespace game
