/*
 * Keeps one replacement table in use behind a shared pointer and answers level lookups from it.
 * The table is loaded once, on the first Instance call, and stays until an update or ResetInstance
 * changes the pointer. An update parses its download into a separate table and then swaps the
 * pointer, so code still holding the former table can go on reading it. The JSON functions serve
 * the stored, packaged and downloaded forms alike, and their limits apply to all three.
 */
#include "game/catalogue/MainReplaceConfig.h"

#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/ResetRegistry.h"
#include "engine/net/WebRequest.h"
#include "engine/storage/Preferences.h"
#include "game/catalogue/CDNConfig.h"
#include "game/catalogue/CatalogueJson.h"
#include "game/catalogue/ContentLayout.h"
#include "game/catalogue/GameConfig.h"
#include "game/catalogue/MainLevelReplaceRemoteConfig.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/LocalStorageKit.h"
#include "game/foundation/StorageTool.h"

namespace game {

void to_json(engine::Json& j, const ReplacePicConfig& entry) {
  j = engine::Json::object();
  j["level"] = entry.level;
  j["pic"] = entry.pic;
}

// When BeginRecord returns false the entry keeps the values it had.
void from_json(const engine::Json& j, ReplacePicConfig& entry) {
  if (!engine::json_detail::BeginRecord(j, "ReplacePicConfig")) return;
  engine::JsonReadMember(j, "level", entry.level);
  engine::JsonReadMember(j, "pic", entry.pic);
}

void to_json(engine::Json& j, const MainReplaceConfig& config) {
  j = engine::Json::object();
  j["country_codes"] = config.country_codes;
  engine::Json pics = engine::Json::array();
  for (const auto& entry : config.replace_pics) pics.push_back(entry);
  j["replace_pics"] = std::move(pics);
}

void from_json(const engine::Json& j, MainReplaceConfig& config) {
  if (!engine::json_detail::BeginRecord(j, "MainReplaceConfig")) return;
  // The count is checked on the parsed JSON, before the array is turned into strings, so an
  // oversized list is not converted first.
  if (auto it = j.find("country_codes"); it != j.end() && it->is_array()) {
    catalogue_json::CheckCount(it->size(), "country_codes", MainReplaceConfig::kMaxEntries);
  }
  engine::JsonReadMember(j, "country_codes", config.country_codes);
  // The index goes into the name given to CheckText, so the second code is called
  // "country_codes[1]" there.
  for (std::size_t i = 0; i < config.country_codes.size(); ++i) {
    catalogue_json::CheckText(config.country_codes[i], "country_codes[" + std::to_string(i) + "]", 64);
  }
  if (auto it = j.find("replace_pics"); it != j.end() && it->is_array()) {
    catalogue_json::CheckCount(it->size(), "replace_pics", MainReplaceConfig::kMaxEntries);
  }
  engine::JsonReadMember(j, "replace_pics", config.replace_pics);
}

// Scans from the front: with two entries for level 12 the earlier one wins. Without a match `pic`
// is reset to a default PicConfig, so a value the caller had in it does not survive.
bool MainReplaceConfig::TryGetReplaceLevel(int level, PicConfig& pic) const {
  for (const auto& entry : replace_pics) {
    if (entry.level == level) {
      pic = entry.pic;
      return true;
    }
  }
  pic = PicConfig{};
  return false;
}

std::optional<MainReplaceConfig> MainReplaceConfig::Parse(std::string_view text, std::string* error) {
  return catalogue_json::ParseRecord<MainReplaceConfig>(text, kMaxTextBytes, error);
}

std::string MainReplaceConfig::ToJson(bool indented) const {
  engine::Json j = *this;
  return catalogue_json::Dump(j, indented);
}

namespace {

// A null pointer means that no table has been loaded yet. Being a function's static, it is
// constructed on first use, whatever the order in which static objects are initialized.
std::shared_ptr<const MainReplaceConfig>& InUse() {
  static std::shared_ptr<const MainReplaceConfig> table;
  return table;
}

// Only the registration matters; the constant itself is never read.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { MainReplaceConfig::ResetInstance(); });

}  // namespace

// Drops just this reference. The record file and the preference stay, so the next Instance call
// may find the stored table again.
void MainReplaceConfig::ResetInstance() { InUse().reset(); }

// Returns null for an absent, unreadable or refused record, which sends Instance on to the
// packaged table.
std::shared_ptr<MainReplaceConfig> MainReplaceConfig::LoadPersistentConfig() {
  std::string text;
  if (!StorageTool::FileExtsts(kRecordName) || !StorageTool::LoadFileFromLocal(kRecordName, text)) return nullptr;
  std::string error;
  auto table = Parse(text, &error);
  if (!table) {
    GameLog::LogError(kTag, "record file refused: " + error);
    return nullptr;
  }
  return std::make_shared<MainReplaceConfig>(std::move(*table));
}

// Writes what Instance returns, so a new table must be put in use before this is called.
void MainReplaceConfig::SavePersistentConfig() {
  StorageTool::SaveFileToLocal(kRecordName, Instance()->ToJson());
  SPOTDIFF_LOG(kTag, "保存缓存配置到Persistent成功");
}

std::shared_ptr<const MainReplaceConfig> MainReplaceConfig::Instance() {
  auto& table = InUse();
  if (table) return table;
  if (auto stored = LoadPersistentConfig()) {
    SPOTDIFF_LOG(kTag, "从Persistent加载缓存配置成功");
    table = std::move(stored);
    return table;
  }
  try {
    auto asset = engine::Resources::Load<engine::TextAsset>(content::kMainReplaceResource);
    if (!asset) throw std::runtime_error("MainReplaceConfig: no packaged resource " + std::string(content::kMainReplaceResource));
    std::string error;
    auto parsed = Parse(asset->Text(), &error);
    if (!parsed) throw std::runtime_error("MainReplaceConfig: packaged table refused: " + error);
    table = std::make_shared<MainReplaceConfig>(std::move(*parsed));
    SPOTDIFF_LOG(kTag, "从Resources加载配置成功");
  } catch (const std::exception& e) {
    FirebaseExtension::LogException(e);
    // The empty table is kept like a loaded one: later calls return it without trying the resource
    // again, and every lookup answers false.
    table = std::make_shared<MainReplaceConfig>();
  }
  return table;
}

// `parse` is called without a check and must hold a function; either of the two actions may be
// empty. All three are moved into the completion handler, so whatever they capture must stay valid
// until the response arrives.
void RequestStorageConfig(const std::string& url, std::function<bool(std::string_view body, std::string& error)> parse,
                          std::function<void()> onSuccess, std::function<void(const std::string&)> onFailure,
                          bool logFailure) {
  const std::string address = GameConfig::GetConfig<CDNConfig>()->GetUrl(url, false);
  auto request = engine::WebRequest::Get(address);
  request->SetTimeout(MainReplaceConfig::kRequestTimeoutSeconds);
  // The transfer is capped at the size Parse accepts, 4 << 20 = 4194304 bytes.
  request->SetMaxBodyBytes(static_cast<std::int64_t>(MainReplaceConfig::kMaxTextBytes));
  request->Send([address, parse = std::move(parse), onSuccess = std::move(onSuccess), onFailure = std::move(onFailure),
                 logFailure](const engine::WebResponse& response) {
    if (!response.Succeeded()) {
      if (logFailure) GameLog::LogError("HotUpdate", "从 url:" + address + " 获取配置失败");
      if (onFailure) onFailure(response.error);
      return;
    }
    SPOTDIFF_LOG("HotUpdate", "从 url:" + address + " 获取配置资源成功");
    std::string error;
    if (!parse(response.body, error)) {
      GameLog::LogError("HotUpdate", "从 url:" + address + " 的配置无法解析: " + error);
      return;
    }
    if (onSuccess) onSuccess();
  });
}

// Compares addresses, not contents: a changed table served under the address already applied is
// not fetched, so a new table needs a new address.
void MainReplaceConfig::CheckHotUpdateConfig(const std::string& env) {
  const std::string prefKey = PrefKeys::MainReplaceConfig(env);
  const std::string applied = engine::Preferences::Instance().GetString(prefKey, "");
  auto remote = GameConfig::GetConfig<MainLevelReplaceRemoteConfig>();
  if (!remote) return;
  std::string address;
  if (env == "debug") {
    address = remote->debug;
  } else if (env == "release") {
    address = remote->release;
  } else {
    return;
  }
  if (applied == address) {
    SPOTDIFF_LOG(kTag, "playerPrefsKey和云控一致，不需要更新");
    return;
  }
  const std::string rewritten = GameConfig::GetConfig<CDNConfig>()->GetUrl(address, false);
  // Shared by the two actions below: the parse action fills it and the success action publishes
  // it. A refused body leaves both this and the table in use as they were.
  auto received = std::make_shared<MainReplaceConfig>();
  RequestStorageConfig(
      rewritten,
      [received](std::string_view body, std::string& error) {
        auto parsed = Parse(body, &error);
        if (!parsed) return false;
        *received = std::move(*parsed);
        return true;
      },
      [received, rewritten, address, prefKey] {
        // This comes before SavePersistentConfig, which would otherwise write the former table to
        // the record file.
        InUse() = received;
        SPOTDIFF_LOG(kTag, "从" + rewritten + "拉取云控配置成功");
        // Stores the address as the remote record gives it, not the rewritten one, because the
        // next check compares against the remote value.
        engine::Preferences::Instance().SetString(prefKey, address);
        SPOTDIFF_LOG(kTag, "pref key:" + prefKey + "更新值value:" + address);
        SavePersistentConfig();
      },
      [address](const std::string&) { GameLog::LogError("HotUpdate", "从 url:" + address + " 获取配置失败"); },
      true);
}

}  // namespace game
