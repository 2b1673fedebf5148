/*
 * Turns a picture reference into JSON and back, and builds its download address. The second half
 * holds the helpers that the other catalogue records share: reading and writing the base picture
 * fields, and limit checks that throw JsonFieldError. A reader throws at the first field that
 * breaks a limit, so the fields read before it are already set.
 */
#include "game/catalogue/PicConfig.h"

#include "game/catalogue/CatalogueJson.h"
#include "game/catalogue/ContentLayout.h"
#include "game/catalogue/FirebaseConst.h"

namespace game {

void to_json(engine::Json& j, const PicConfig& pic) {
  j = engine::Json::object();
  catalogue_json::WritePicFields(j, pic);
}

void from_json(const engine::Json& j, PicConfig& pic) {
  if (!engine::json_detail::BeginRecord(j, "PicConfig")) return;
  catalogue_json::ReadPicFields(j, pic);
}

std::string PicConfig::GetStorageLinkUrl() const {
  std::string link = FirebaseConst::CDNRoot() + "/" + content::BundlePath(id);
  // The query pins one stored generation: a_g "17" gives "?generation=17&alt=media". An empty a_g
  // leaves the plain address.
  if (!a_g.empty()) link += "?generation=" + a_g + "&alt=media";
  return link;
}

}  // namespace game

namespace game::catalogue_json {

engine::Json PointToJson(engine::Vector2 point) {
  engine::Json j = engine::Json::object();
  engine::JsonWriteMember(j, "x", point.x);
  engine::JsonWriteMember(j, "y", point.y);
  return j;
}

engine::Vector2 PointFromJson(const engine::Json& j) {
  engine::Vector2 point;
  // Null counts as absent and gives a default point, while any other value that is not an object
  // is refused.
  if (j.is_null()) return point;
  if (!j.is_object()) throw engine::JsonFieldError(std::string("expected an object with x and y, got ") + j.type_name());
  engine::JsonReadMember(j, "x", point.x);
  engine::JsonReadMember(j, "y", point.y);
  return point;
}

void WritePicFields(engine::Json& j, const PicConfig& pic) {
  j["id"] = pic.id;
  j["a_g"] = pic.a_g;
  j["i_g"] = pic.i_g;
  j["diff"] = pic.diff;
}

// Each text is checked right after it is read, so the error names the field that is too long.
void ReadPicFields(const engine::Json& j, PicConfig& pic) {
  engine::JsonReadMember(j, "id", pic.id);
  CheckText(pic.id, "id", content::kMaxContentNameBytes * 2);
  engine::JsonReadMember(j, "a_g", pic.a_g);
  CheckText(pic.a_g, "a_g", content::kMaxContentNameBytes * 2);
  engine::JsonReadMember(j, "i_g", pic.i_g);
  CheckText(pic.i_g, "i_g", content::kMaxContentNameBytes * 2);
  engine::JsonReadMember(j, "diff", pic.diff);
}

void Refuse(std::string reason) { throw engine::JsonFieldError(std::move(reason)); }

void CheckText(const std::string& text, std::string_view path, std::size_t maxBytes) {
  // The limit is in bytes, so a non-ASCII character counts more than once; a text of exactly
  // maxBytes passes.
  if (text.size() > maxBytes) {
    throw engine::JsonFieldError(std::string(path), "the text is longer than " + std::to_string(maxBytes) + " bytes");
  }
}

void CheckCount(std::size_t count, std::string_view path, std::size_t maxCount) {
  // A count equal to the limit is accepted: with a limit of 1000, 1000 entries pass and 1001 are
  // refused.
  if (count > maxCount) {
    throw engine::JsonFieldError(std::string(path), std::to_string(count) + " entries, more than " +
                                                        std::to_string(maxCount));
  }
}

std::string Dump(const engine::Json& j, bool indented) { return engine::DumpJson(j, indented ? 2 : -1); }

}  // namespace game::catalogue_json
