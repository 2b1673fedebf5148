#pragma once
// The MAX engine's own audience segments (keys 6 … 12: build, OS version, paid user, lifetime
// days, connection, recent ad revenue, country), for a caller that builds them without the
// framework's provider. The engine's start does not use it: it hands the SDK the provider's
// segments (AdsSegmentsProvider), whose encodings these steps share. Each step catches its own
// failure (a warning, no segment).
#include <cstdint>
#include <vector>

#include "engine/core/Task.h"
#include "framework/core/ads/AdsSegmentsProvider.h"
#include "platform/adnetwork/MediationSdk.h"

namespace mavo::sdk::framework::ads {

struct MaxSegmentCollectionBuilderExtensions {
  static constexpr int32_t MinSegmentID = AdsSegmentsProvider::MinSegmentID;
  static constexpr int32_t MaxSegmentID = AdsSegmentsProvider::MaxSegmentID;
  static constexpr int32_t BuildNumberSegmentID = AdsSegmentsProvider::BuildNumberSegmentID;
  static constexpr int32_t OSVersionSegmentID = AdsSegmentsProvider::OSVersionSegmentID;
  static constexpr int32_t PaidUserSegmentID = AdsSegmentsProvider::PaidUserSegmentID;
  static constexpr int32_t KeywordLtSegmentID = AdsSegmentsProvider::KeywordLtSegmentID;
  static constexpr int32_t ConnectionTypeSegmentID = AdsSegmentsProvider::ConnectionTypeSegmentID;
  static constexpr int32_t FbAdRevenueRecentSegmentID = AdsSegmentsProvider::FbAdRevenueRecentSegmentID;
  static constexpr int32_t CountryCodeSegmentID = AdsSegmentsProvider::CountryCodeSegmentID;

  // A key outside 6 … 100 or no values: a warning and nothing added.
  static platform::adnetwork::SegmentCollection& AddSegment(platform::adnetwork::SegmentCollection& segments,
                                                             int32_t key, std::vector<int32_t> values);
  // The index of `value` in the samples, else minus its insertion point.
  static int NearestLt(const std::vector<int32_t>& samples, int32_t value);
};

class MaxSegmentsManager {
 public:
  static engine::Task<platform::adnetwork::SegmentCollection> CreateMaxSegments();
};

}  // namespace mavo::sdk::framework::ads
