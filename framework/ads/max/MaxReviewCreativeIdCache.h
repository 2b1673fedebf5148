#pragma once
// One MAX unit's memory of the review creative ids the SDK reports for its ads, so the displayed,
// clicked, rewarded and revenue bundles carry them: the least recently used entry goes once the
// capacity is reached, and both a store and a successful lookup count as use. An ad is known by
// its unit id, network, network placement, creative id and revenue together. Safe from any
// thread (the SDK's callbacks).
#include <optional>
#include <string>

#include "framework/core/utils/LruCache.h"
#include "platform/adnetwork/MediationSdk.h"

namespace mavo::sdk::framework::ads {

class MaxReviewCreativeIdCache {
 public:
  static constexpr int DefaultCapacity = 10;

  // A capacity of 0 or less raises MaxAdsException InvalidArgument "缓存容量必须大于0" (context "capacity").
  explicit MaxReviewCreativeIdCache(int capacity = DefaultCapacity);

  // Absent ad information, or an empty id, raises InvalidArgument.
  void AddOrUpdate(const platform::adnetwork::AdInfo* ad, const std::string& reviewCreativeId);
  std::optional<std::string> GetReviewedCreativeId(const platform::adnetwork::AdInfo* ad);
  void Clear();
  int Count() const;
  // "{unit}_{network}_{networkPlacement}_{creative}_{revenue}", the revenue as its shortest text.
  static std::string BuildKey(const platform::adnetwork::AdInfo* ad);

 private:
  static int Checked(int capacity);
  LruCache<std::string, std::string> _cache;
};

}  // namespace mavo::sdk::framework::ads
