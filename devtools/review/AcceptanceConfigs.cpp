#include "devtools/review/AcceptanceConfigs.h"

#include "engine/storage/Json.h"
#include "game/catalogue/DifferenceLibraryPic.h"

namespace devtools::review {

namespace {

const char* ThumbnailSizeName(ThumbnailSize size) {
  switch (size) {
    case ThumbnailSize::size01: return "size01";
    case ThumbnailSize::size03: return "size03";
    case ThumbnailSize::size05: return "size05";
    case ThumbnailSize::size07: return "size07";
  }
  return "size03";
}

// A text field: absent or null reads as empty; any other type refuses the record.
bool ReadText(const engine::Json& object, const char* key, std::string& out, std::string* error) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return true;
  if (!it->is_string()) {
    if (error) *error = std::string("\"") + key + "\" is not a text";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

bool ReadInt(const engine::Json& object, const char* key, int& out, std::string* error) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return true;
  if (!it->is_number_integer()) {
    if (error) *error = std::string("\"") + key + "\" is not a whole number";
    return false;
  }
  out = it->get<int>();
  return true;
}

engine::Json ParseObject(std::string_view text, std::string* error) {
  engine::Json parsed = engine::Json::parse(text, nullptr, false);
  if (!parsed.is_object()) {
    if (error) *error = parsed.is_discarded() ? "not JSON" : "not a JSON object";
    return {};
  }
  return parsed;
}

}  // namespace

std::optional<CommonAck> CommonAck::Parse(std::string_view text, std::string* error) {
  engine::Json object = ParseObject(text, error);
  if (!object.is_object()) return std::nullopt;
  CommonAck ack;
  if (!ReadInt(object, "err_code", ack.err_code, error) || !ReadText(object, "msg", ack.msg, error) ||
      !ReadText(object, "data", ack.data, error)) {
    return std::nullopt;
  }
  return ack;
}

std::optional<AcceptanceLevelConfig> AcceptanceLevelConfig::Parse(std::string_view text, std::string* error) {
  engine::Json object = ParseObject(text, error);
  if (!object.is_object()) return std::nullopt;
  AcceptanceLevelConfig config;
  auto datas = object.find("datas");
  if (datas == object.end() || datas->is_null()) return config;
  if (!datas->is_array()) {
    if (error) *error = "\"datas\" is not a list";
    return std::nullopt;
  }
  for (const auto& entry : *datas) {
    if (!entry.is_object()) {
      if (error) *error = "a record of \"datas\" is not an object";
      return std::nullopt;
    }
    AcceptanceItemConfig item;
    if (!ReadText(entry, "id", item.id, error) || !ReadText(entry, "android_state", item.android_state, error) ||
        !ReadText(entry, "ios_state", item.ios_state, error) || !ReadInt(entry, "diff", item.diff, error) ||
        !ReadText(entry, "a_g", item.a_g, error) || !ReadText(entry, "i_g", item.i_g, error) ||
        !ReadText(entry, "thum_a_g", item.thum_a_g, error) || !ReadText(entry, "thum_i_g", item.thum_i_g, error)) {
      return std::nullopt;
    }
    config.datas.push_back(std::move(item));
  }
  return config;
}

AcceptanceItemConfig::AcceptanceItemConfig(const game::DifferenceLibraryPic& pic)
    : id(pic.id), diff(pic.diff), a_g(pic.a_g), i_g(pic.i_g) {}

std::string AcceptanceItemConfig::GetAndroidURL() const {
  return "PicAssets/Android/" + id + (a_g.empty() ? std::string() : "?generation=" + a_g);
}

std::string AcceptanceItemConfig::GetIOSURL() const {
  return "PicAssets/iOS/" + id + (i_g.empty() ? std::string() : "?generation=" + i_g);
}

std::string AcceptanceItemConfig::GetThumbnailURL(ThumbnailSize size) const {
  return "PicAssets/thumbnail/" + id + "/base.0." + ThumbnailSizeName(size) + ".thumbnail.jpg";
}

std::string AcceptanceItemConfig::GetThumbnailAssetBundleURL() const { return "PicThumbnailAssets/Android/" + id + "_thum"; }

std::string GetAcceptanceState(int result) {
  switch (result) {
    case 0: return "通过";
    case 2: return "不通过";
    default: return kStateAwaiting;
  }
}

}  // namespace devtools::review
