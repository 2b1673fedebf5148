/*
 * Turns the collection list and the level lists into JSON text and back, and stores both as files.
 * Parsing runs the from_json overloads, which check a text or number right after reading it;
 * saving runs the matching to_json overloads and dumps the result, so a field added to one side
 * needs adding to the other. The list cache is written at once or from a timer that hands the text
 * to a background write, while a level list is written directly. Write failures are logged and
 * reported, not returned to the caller.
 */
#include "game/collections/AtlasConfig.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "engine/storage/SerialFileWrites.h"
#include "game/catalogue/CatalogueJson.h"
#include "game/catalogue/ContentLayout.h"
#include "game/catalogue/GameDefine.h"
#include "game/collections/AtlasConfigMgr.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameLog.h"

namespace game {

namespace {

constexpr std::size_t kMaxAddressBytes = 4096;
constexpr std::size_t kMaxNameBytes = 1024;

// A language without a text is skipped, so a name may come in only some of them. The languages are
// listed by hand: one added to ILData stays unchecked until it is added here too.
void CheckName(const ILData& name) {
  for (const std::optional<std::string>* text :
       {&name.fr, &name.jp, &name.ko, &name.pt, &name.es, &name.de, &name.ru, &name.it, &name.zh_CN, &name.zh_TW,
        &name.nl, &name.vi, &name.tr, &name.id, &name.pl, &name.ms, &name.th, &name.el, &name.ar, &name.he, &name.sv,
        &name.da, &name.no, &name.fi, &name._is, &name.en})
    if (*text) catalogue_json::CheckText(**text, "nameIL", kMaxNameBytes);
}

}  // namespace

void to_json(engine::Json& j, const AtlasItemConfig& item) {
  j = engine::Json::object();
  j["id"] = item.id;
  j["config_url"] = item.config_url;
  j["thumbnail_url"] = item.thumbnail_url;
  j["levelCount"] = item.levelCount;
  j["nameIL"] = item.nameIL;
  j["price_coin"] = item.price_coin;
}

void from_json(const engine::Json& j, AtlasItemConfig& item) {
  // When BeginRecord returns false the item keeps the values it had.
  if (!engine::json_detail::BeginRecord(j, "AtlasItemConfig")) return;
  engine::JsonReadMember(j, "id", item.id);
  // Only the text is checked here. Whether the id can serve as a file name is decided later by
  // AtlasConfigMgr::DropUnsafeCollections, which leaves out the single entry instead of refusing
  // the list.
  catalogue_json::CheckText(item.id, "id", content::kMaxContentNameBytes * 2);
  engine::JsonReadMember(j, "config_url", item.config_url);
  catalogue_json::CheckText(item.config_url, "config_url", kMaxAddressBytes);
  engine::JsonReadMember(j, "thumbnail_url", item.thumbnail_url);
  catalogue_json::CheckText(item.thumbnail_url, "thumbnail_url", kMaxAddressBytes);
  engine::JsonReadMember(j, "levelCount", item.levelCount);
  // Both ends are allowed: 0 and 10000 pass, -1 and 10001 are refused. The limit is the one that
  // caps the pictures of a level list.
  if (item.levelCount < 0 || item.levelCount > static_cast<int>(AtlasLevelConfig::kMaxPictures))
    catalogue_json::Refuse("levelCount " + std::to_string(item.levelCount) + " is outside 0 to " +
                           std::to_string(AtlasLevelConfig::kMaxPictures));
  engine::JsonReadMember(j, "nameIL", item.nameIL);
  CheckName(item.nameIL);
  engine::JsonReadMember(j, "price_coin", item.price_coin);
}

void to_json(engine::Json& j, const AtlasConfig& config) {
  j = engine::Json::object();
  catalogue_json::WriteList(j, "datas", config.datas);
}

void from_json(const engine::Json& j, AtlasConfig& config) {
  if (!engine::json_detail::BeginRecord(j, "AtlasConfig")) return;
  catalogue_json::ReadCappedList(j, "datas", AtlasConfig::kMaxCollections, config.datas);
}

void to_json(engine::Json& j, const AtlasPic& pic) {
  j = engine::Json::object();
  catalogue_json::WritePicFields(j, pic);
  j["thumbnail"] = pic.thumbnail;
}

void from_json(const engine::Json& j, AtlasPic& pic) {
  if (!engine::json_detail::BeginRecord(j, "AtlasPic")) return;
  // The fields shared with PicConfig are read by the common helper, so only the thumbnail is
  // handled here.
  catalogue_json::ReadPicFields(j, pic);
  engine::JsonReadMember(j, "thumbnail", pic.thumbnail);
  catalogue_json::CheckText(pic.thumbnail, "thumbnail", kMaxAddressBytes);
}

void to_json(engine::Json& j, const AtlasLevelConfig& config) {
  j = engine::Json::object();
  j["id"] = config.id;
  catalogue_json::WriteList(j, "datas", config.datas);
}

void from_json(const engine::Json& j, AtlasLevelConfig& config) {
  if (!engine::json_detail::BeginRecord(j, "AtlasLevelConfig")) return;
  engine::JsonReadMember(j, "id", config.id);
  catalogue_json::CheckText(config.id, "id", content::kMaxContentNameBytes * 2);
  catalogue_json::ReadCappedList(j, "datas", AtlasLevelConfig::kMaxPictures, config.datas);
}

// --- AtlasConfig ---------------------------------------------------------------------

const AtlasItemConfig* AtlasConfig::GetAtlasItemConfig(int index) const {
  if (index < 0 || index >= GetItemCount()) return nullptr;
  // The pointer leads into datas, so it must not be kept across a sort or any other change of the
  // list.
  return &datas[static_cast<std::size_t>(index)];
}

// Searches from the front, so if two entries shared an id the first would be found.
int AtlasConfig::GetAtlasItemIndex(std::string_view atlasId) const {
  for (std::size_t i = 0; i < datas.size(); ++i)
    if (datas[i].id == atlasId) return static_cast<int>(i);
  return -1;
}

std::filesystem::path AtlasConfig::CacheFilePath() {
  return engine::Paths::PersistentDataPath() / std::string(GameDefine::AtlasConfigFile);
}

namespace {
// Serves the immediate save and, as the error callback, the background one. The text is wrapped in
// a runtime_error because LogException is given an exception.
void ReportCacheNotWritten(const std::string& error) {
  GameLog::LogError("AtlasConfig", "the collection list cache was not written: " + error);
  FirebaseExtension::LogException(std::runtime_error("AtlasConfig SaveData: " + error));
}
}  // namespace

void AtlasConfig::SaveData() {
  std::string error;
  if (!engine::SerialFileWrites::Write(CacheFilePath(), ToJson(), &error)) ReportCacheNotWritten(error);
}

void AtlasConfig::DelaySaveData() {
  // One write covers all requests made while it is pending: with calls at 0 s and 2 s, the timer
  // set at 0 s fires at 3 s and saves the list as it is then.
  if (isSaving) return;
  // Without a current engine the list is written at once instead of waiting for a timer.
  if (!engine::Engine::TryCurrent()) {
    SaveData();
    return;
  }
  isSaving = true;
  // The delayed save flushes to disk on a worker: several milliseconds a frame should not pay.
  timers.After(kSaveDelaySeconds, [this] {
    // The JSON text is complete before the call is made, so the background write works on that
    // text and not on datas, which may change meanwhile.
    engine::SerialFileWrites::WriteInBackground(CacheFilePath(), ToJson(), ReportCacheNotWritten);
    // Cleared once the text is handed over, so that a later change starts a new timer.
    isSaving = false;
  });
}

std::optional<AtlasConfig> AtlasConfig::Parse(std::string_view text, std::string* error) {
  return catalogue_json::ParseRecord<AtlasConfig>(text, kMaxTextBytes, error);
}

std::string AtlasConfig::ToJson(bool indented) const {
  // Building the Json runs to_json above, which writes datas alone; isSaving and timers therefore
  // never reach the file.
  engine::Json j = *this;
  return catalogue_json::Dump(j, indented);
}

// --- AtlasLevelConfig ----------------------------------------------------------------

const AtlasPic* AtlasLevelConfig::GetPic(int index) const {
  if (index < 0 || index >= GetPicCount()) return nullptr;
  return &datas[static_cast<std::size_t>(index)];
}

std::filesystem::path AtlasLevelConfig::LocalPath(std::string_view atlasId) {
  // The id becomes part of a file name, so it is tested before the path is built. The empty path
  // tells SaveData that the id was refused.
  if (!content::IsSafeContentName(atlasId)) return {};
  return AtlasConfigMgr::AtlasConfigLocalPath() / "Configs" / (std::string(atlasId) + ".json");
}

void AtlasLevelConfig::SaveData() const {
  const std::filesystem::path path = LocalPath(id);
  if (path.empty()) {
    GameLog::LogError("AtlasLevelConfig", "refused collection id '" + id + "': its level list is not stored");
    return;
  }
  std::string error;
  // Written during the call, unlike the delayed save of the collection list.
  if (!engine::FileSystem::WriteFileAtomic(path, ToJson(true), &error)) {
    GameLog::LogError("AtlasLevelConfig", "the level list of " + id + " was not written: " + error);
    FirebaseExtension::LogException(std::runtime_error("AtlasLevelConfig SaveData: " + error));
  }
}

std::optional<AtlasLevelConfig> AtlasLevelConfig::Parse(std::string_view text, std::string* error) {
  return catalogue_json::ParseRecord<AtlasLevelConfig>(text, kMaxTextBytes, error);
}

std::string AtlasLevelConfig::ToJson(bool indented) const {
  engine::Json j = *this;
  return catalogue_json::Dump(j, indented);
}

}  // namespace game
