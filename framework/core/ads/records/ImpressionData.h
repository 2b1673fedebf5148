#pragma once
// One paid impression as the ad engine reports it (its JSON members in the comments). A member
// the engine left out reads as an empty text (0 for the numbers); `Payload` keeps the whole
// object as read.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/core/utils/ObjectValue.h"

namespace mavo::sdk::framework {

struct ImpressionData {
  std::string Platform = "MAX";     // "ad_platform"
  std::string Id;                   // "id"
  std::string UnitId;               // "adunit_id"
  std::string Placement;            // "placement"
  std::string UnitFormat;           // "adunit_format": "INTER", "REWARDED", "NATIVE", banner names
  std::string GroupId;              // "adgroup_id"
  std::string GroupName;            // "adgroup_name"
  std::string GroupType;            // "adgroup_type"
  std::string Currency;             // "currency"
  std::string Country;              // "country"
  std::string AppVersion;           // "app_version"
  int GroupPriority = 0;            // "adgroup_priority"
  double PublisherRevenue = 0;      // "publisher_revenue"
  std::string ReviewCreativeId;     // "review_creative_id"
  std::string NetworkName;          // "network_name"
  std::string NetworkPlacementId;   // "network_placement_id"
  std::string Precision;            // "precision"
  ObjectMap Payload;

  // An unreadable text gives an empty record (with a warning).
  static ImpressionData FromJson(std::string_view text);
  // What FromJson gives for the JSON object these entries make (a key given twice keeps its last
  // value; a number that is not finite is null), without writing and reading the text.
  static ImpressionData FromEntries(const std::vector<std::pair<std::string, ObjectValue>>& entries);
  std::string ToJson() const;
  std::string ToString() const;
};

}  // namespace mavo::sdk::framework
