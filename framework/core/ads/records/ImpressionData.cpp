/*
 * Reads one paid impression into a record, either from JSON text or from key/value entries, and
 * writes the record back as JSON or as a log line. Two small readers, one per source, answer the
 * same three calls, and a single template fills the fields through them, so both sources follow
 * one mapping. The entry reader imitates what a JSON object would have held, which lets that path
 * skip the text.
 */
#include "framework/core/ads/records/ImpressionData.h"

#include <cmath>
#include <type_traits>
#include <variant>

#include "engine/storage/Json.h"
#include "framework/core/log/Log.h"
#include "framework/core/utils/ObjectJson.h"

namespace mavo::sdk::framework {
namespace {

// The members of a JSON object.
struct JsonMembers {
  // Only a reference: the parsed object has to outlive the reader, as it does inside FromJson's
  // return expression.
  const engine::Json& json;

  // A null member counts as absent and gives the fallback, while an empty string is kept as it is.
  // Values of other types come back as their JSON text, so the number 12 reads as "12".
  std::string Text(const char* key, std::string fallback = {}) const {
    auto it = json.find(key);
    if (it == json.end() || it->is_null()) return fallback;
    return it->is_string() ? it->get<std::string>() : engine::DumpJson(*it);
  }
  // The type is tested first because `get` throws on a mismatch. A number sent as text, such as
  // "3", therefore gives 0.
  template <class T>
  T Number(const char* key) const {
    auto it = json.find(key);
    return it != json.end() && it->is_number() ? it->get<T>() : T{};
  }
  void Payload(ObjectMap& out) const {
    for (auto it = json.begin(); it != json.end(); ++it) out[it.key()] = ObjectValueOf(it.value());
  }
};

// Entries read as the JSON object they make would read: the last of a key, a number that is not
// finite as null, a float as the double the object holds.
struct EntryMembers {
  const std::vector<std::pair<std::string, ObjectValue>>& entries;

  // Tells which values a JSON object would hold as null: no value, or a float or double that is
  // NaN or infinite.
  static bool Null(const ObjectValue& value) {
    return std::visit(
        [](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, std::monostate>) return true;
          if constexpr (std::is_floating_point_v<V>) return !std::isfinite(v);
          return false;
        },
        value);
  }
  // Searches from the back so that the last entry of a key wins. A null there ends the search:
  // "id" given as "a" and then as null is absent, not "a".
  const ObjectValue* Find(const char* key) const {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
      if (it->first == key) return Null(it->second) ? nullptr : &it->second;
    return nullptr;
  }
  std::string Text(const char* key, std::string fallback = {}) const {
    const ObjectValue* value = Find(key);
    if (!value) return fallback;
    if (const auto* text = std::get_if<std::string>(value)) return *text;
    return std::visit(
        [](const auto& v) -> std::string {
          using V = std::decay_t<decltype(v)>;
          // These two alternatives never get here, since Find and the test above took them, but
          // the visitor must compile for each type in the variant.
          if constexpr (std::is_same_v<V, std::monostate> || std::is_same_v<V, std::string>) {
            return {};
          } else {
            return engine::DumpJson(engine::Json(v));
          }
        },
        *value);
  }
  template <class T>
  T Number(const char* key) const {
    const ObjectValue* value = Find(key);
    if (!value) return T{};
    return std::visit(
        [](const auto& v) -> T {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, float>) {
            return static_cast<T>(static_cast<double>(v));
          } else if constexpr (std::is_arithmetic_v<V> && !std::is_same_v<V, bool>) {
            // Bools are left out above because JSON does not count them as numbers; like texts
            // they give 0. A fraction asked for as an int is truncated, 2.7 to 2.
            return static_cast<T>(v);
          } else {
            return T{};
          }
        },
        *value);
  }
  void Payload(ObjectMap& out) const {
    for (const auto& [key, value] : entries) {
      // Assigning in entry order lets a later duplicate replace an earlier one, even with null.
      // Numbers are widened so that an int32_t and an int64_t of equal value land in the same
      // alternative of ObjectValue.
      out[key] = std::visit(
          [&](const auto& v) -> ObjectValue {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_floating_point_v<V>) {
              if (!std::isfinite(v)) return std::monostate{};
              return static_cast<double>(v);
            } else if constexpr (std::is_same_v<V, int32_t>) {
              return static_cast<int64_t>(v);
            } else {
              return v;
            }
          },
          value);
    }
  }
};

// `Members` must offer Text, Number and Payload. A new field needs a line here and one in both
// ToJson and ToString, which list the fields separately.
template <class Members>
ImpressionData Read(const Members& m) {
  ImpressionData data;
  data.Platform = m.Text("ad_platform", "MAX");
  data.Id = m.Text("id");
  data.UnitId = m.Text("adunit_id");
  data.Placement = m.Text("placement");
  data.UnitFormat = m.Text("adunit_format");
  data.GroupId = m.Text("adgroup_id");
  data.GroupName = m.Text("adgroup_name");
  data.GroupType = m.Text("adgroup_type");
  data.Currency = m.Text("currency");
  data.Country = m.Text("country");
  data.AppVersion = m.Text("app_version");
  data.GroupPriority = m.template Number<int>("adgroup_priority");
  data.PublisherRevenue = m.template Number<double>("publisher_revenue");
  data.ReviewCreativeId = m.Text("review_creative_id");
  data.NetworkName = m.Text("network_name");
  data.NetworkPlacementId = m.Text("network_placement_id");
  data.Precision = m.Text("precision");
  m.Payload(data.Payload);
  return data;
}

}  // namespace

ImpressionData ImpressionData::FromJson(std::string_view text) {
  if (Log::IsLoggable(1)) Log::D("ImpressionData FromJson " + std::string(text), "Ads");
  std::optional<engine::Json> json = engine::ParseJson(text);
  // Arrays and plain values are refused too, because the reader looks members up by key. The empty
  // record still has "MAX" as its platform.
  if (!json || !json->is_object()) {
    Log::W("deserialized ImpressionData is null", "Ads");
    return ImpressionData{};
  }
  return Read(JsonMembers{*json});
}

ImpressionData ImpressionData::FromEntries(const std::vector<std::pair<std::string, ObjectValue>>& entries) {
  return Read(EntryMembers{entries});
}

// `Payload` is not written, so members without a field of their own are lost when a record goes
// through ToJson and back.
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
  // std::to_string prints six decimals, so a revenue of 0.0000004 shows as 0.000000 here.
  return "ImpressionData{Platform: " + Platform + ", Id: " + Id + ", UnitId: " + UnitId + ", Placement: " + Placement +
         ", UnitFormat: " + UnitFormat + ", GroupId: " + GroupId + ", GroupName: " + GroupName +
         ", GroupType: " + GroupType + ", Currency: " + Currency + ", Country: " + Country +
         ", AppVersion: " + AppVersion + ", GroupPriority: " + std::to_string(GroupPriority) +
         ", PublisherRevenue: " + std::to_string(PublisherRevenue) + ", ReviewCreativeId: " + ReviewCreativeId +
         ", NetworkName: " + NetworkName + ", NetworkPlacementId: " + NetworkPlacementId +
         ", Precision: " + Precision + "}";
}

}  // namespace mavo::sdk::framework
