#pragma once
// The audience segments the engines hand their mediation SDK when they start: numbered keys,
// each with integer values, computed from the player and the device (build, OS version, paid
// user, lifetime days, connection, recent Facebook revenue, country, and the game's "b_play" and
// "b_level" user properties). Each segment is computed on its own; one that cannot be is left
// out with a warning and the others still go. Main thread.
//
//   std::vector<SegmentData> segments = co_await AdsSegmentsProvider::CreateSegmentsAsync();
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Task.h"
#include "framework/core/storage/PropertyKey.h"

namespace mavo::sdk::framework {

struct SegmentData {
  int32_t Key = 0;
  std::vector<int32_t> Values;
  bool operator==(const SegmentData&) const = default;
};

class AdsSegmentsProvider {
 public:
  static constexpr int32_t MinSegmentID = 6;
  static constexpr int32_t MaxSegmentID = 100;
  static constexpr int32_t BuildNumberSegmentID = 6;
  static constexpr int32_t OSVersionSegmentID = 7;
  static constexpr int32_t PaidUserSegmentID = 8;
  static constexpr int32_t KeywordLtSegmentID = 9;
  static constexpr int32_t ConnectionTypeSegmentID = 10;
  static constexpr int32_t FbAdRevenueRecentSegmentID = 11;
  static constexpr int32_t CountryCodeSegmentID = 12;
  static constexpr int32_t BPlaySegmentID = 13;
  static constexpr int32_t BLevelSegmentID = 14;

  // Lifetime-day buckets, ascending.
  static const std::vector<int32_t>& LTSamples();
  // Connection names ("wifi-vpn" …) and their codes.
  static const std::map<std::string, int32_t, std::less<>>& ConnectionSegmentMap();
  // The game's user properties (group and tag "user_property").
  static const storage::PropertyKey& BPlayPropertyKey();
  static const storage::PropertyKey& BLevelPropertyKey();

  // Keys 6 … 14 in order, each that could be computed.
  static engine::Task<std::vector<SegmentData>> CreateSegmentsAsync();
  // Appends the segment; a key outside 6 … 100 or no values is refused with a warning (false).
  static bool AddSegment(std::vector<SegmentData>& segments, int32_t key, std::vector<int32_t> values);

  // --- each step's reading of its fact; none: no segment (the warning logged) ---
  // Eight characters are cut to their third to seventh; then a whole number.
  static std::optional<int32_t> BuildNumberValue(std::string_view buildNumber);
  // "17.2.1" on Android: 10172; 20000 is added on iOS, nothing on another platform.
  static std::optional<int32_t> OSVersionValue(const std::optional<std::vector<std::string>>& parts,
                                               std::string_view deviceType);
  // The count itself when it is a sample, else the next sample up, at most the last.
  static int32_t KeywordLt(int32_t lifetimeDays);
  // 0 for a name not in the map.
  static int32_t ConnectionCode(std::string_view networkName);
  // "US" → 2119, "de" → 405; none for a code that is not two letters A–Z.
  static std::optional<int32_t> CountryCodeValue(std::string_view countryCode);
  // A stored whole number, else −1.
  static int32_t UserPropertyNumber(std::string_view text);
};

}  // namespace mavo::sdk::framework
