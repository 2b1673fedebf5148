#include "framework/core/ads/records/ImpressionData.h"

#include "engine/storage/Json.h"
#include "framework/core/log/Log.h"
#include "framework/core/utils/ObjectJson.h"

namespace mavo::sdk::framework {
namespace {

std::string Text(const engine::Json& json, const char* key, std::string fallback = {}) {
  auto it = json.find(key);
  if (it == json.end() || it->is_null()) return fallback;
  return it->is_string() ? it->get<std::string>() : engine::DumpJson(*it);
}

template <class T>
T Number(const engine::Json& json, const char* key) {
  auto it = json.find(key);
  return it != json.end() && it->is_number() ? it->get<T>() : T{};
}

}  // namespace

ImpressionData ImpressionData::FromJson(std::string_view text) {
  if (Log::IsLoggable(1)) Log::D("ImpressionData FromJson " + std::string(text), "Ads");
  std::optional<engine::Json> json = engine::ParseJson(text);
  return json ? Read(*json) : Read(engine::Json());
}

ImpressionData ImpressionData::FromJsonObject(const engine::Json& json) {
  if (Log::IsLoggable(1)) Log::D("ImpressionData FromJson " + json.dump(), "Ads");
  return Read(json);
}

ImpressionData ImpressionData::Read(const engine::Json& json) {
  if (!json.is_object()) {
    Log::W("deserialized ImpressionData is null", "Ads");
    return ImpressionData{};
  }
  ImpressionData data;
  data.Platform = Text(json, "ad_platform", "MAX");
  data.Id = Text(json, "id");
  data.UnitId = Text(json, "adunit_id");
  data.Placement = Text(json, "placement");
  data.UnitFormat = Text(json, "adunit_format");
  data.GroupId = Text(json, "adgroup_id");
  data.GroupName = Text(json, "adgroup_name");
  data.GroupType = Text(json, "adgroup_type");
  data.Currency = Text(json, "currency");
  data.Country = Text(json, "country");
  data.AppVersion = Text(json, "app_version");
  data.GroupPriority = Number<int>(json, "adgroup_priority");
  data.PublisherRevenue = Number<double>(json, "publisher_revenue");
  data.ReviewCreativeId = Text(json, "review_creative_id");
  data.NetworkName = Text(json, "network_name");
  data.NetworkPlacementId = Text(json, "network_placement_id");
  data.Precision = Text(json, "precision");
  for (auto it = json.begin(); it != json.end(); ++it) data.Payload[it.key()] = ObjectValueOf(it.value());
  return data;
}

std::string ImpressionData::ToJson() const {
  engine::Json json = {{"ad_platform", Platform},
                       {"id", Id},
                       {"adunit_id", UnitId},
                       {"placement", Placement},
                       {"adunit_format", UnitFormat},
                       {"adgroup_id", GroupId},
                       {"adgroup_name", GroupName},
                       {"adgroup_type", GroupType},
                       {"currency", Currency},
                       {"country", Country},
                       {"app_version", AppVersion},
                       {"adgroup_priority", GroupPriority},
                       {"publisher_revenue", PublisherRevenue},
                       {"review_creative_id", ReviewCreativeId},
                       {"network_name", NetworkName},
                       {"network_placement_id", NetworkPlacementId},
                       {"precision", Precision}};
  return engine::DumpJson(json);
}

std::string ImpressionData::ToString() const {
  return "ImpressionData{Platform: " + Platform + ", Id: " + Id + ", UnitId: " + UnitId + ", Placement: " + Placement +
         ", UnitFormat: " + UnitFormat + ", GroupId: " + GroupId + ", GroupName: " + GroupName +
         ", GroupType: " + GroupType + ", Currency: " + Currency + ", Country: " + Country +
         ", AppVersion: " + AppVersion + ", GroupPriority: " + std::to_string(GroupPriority) +
         ", PublisherRevenue: " + std::to_string(PublisherRevenue) + ", ReviewCreativeId: " + ReviewCreativeId +
         ", NetworkName: " + NetworkName + ", NetworkPlacementId: " + NetworkPlacementId +
         ", Precision: " + Precision + "}";
}

}  // namespace mavo::sdk::framework
