/*
 * Stores and looks up review creative ids under a text key built from an ad's details. Storing and
 * looking up both go through BuildKey, so an id is found again only when the SDK reports the same
 * five values, revenue included. Missing ad information is raised as an error, while an unknown ad
 * is an ordinary empty answer.
 */
#include "framework/ads/max/MaxReviewCreativeIdCache.h"

#include <charconv>

#include "framework/ads/max/MaxAdsException.h"

namespace mavo::sdk::framework::ads {
namespace {

std::string ShortestText(double value) {
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

}  // namespace

// Runs in the constructor's initialiser list, so a bad capacity raises before the cache is built.
int MaxReviewCreativeIdCache::Checked(int capacity) {
  if (capacity <= 0)
    throw MaxAdsException::Create(MaxAdsErrorCode::InvalidArgument, "", "", "缓存容量必须大于0",
                                  {{"capacity", std::to_string(capacity)}});
  return capacity;
}

MaxReviewCreativeIdCache::MaxReviewCreativeIdCache(int capacity) : _cache(Checked(capacity)) {}

void MaxReviewCreativeIdCache::AddOrUpdate(const platform::adnetwork::AdInfo* ad, const std::string& reviewCreativeId) {
  if (!ad)
    throw MaxAdsException::Create(MaxAdsErrorCode::InvalidArgument, "", "", "广告信息不能为空",
                                  {{"method", "AddOrUpdate"}, {"operation", "add"}});
  if (reviewCreativeId.empty())
    throw MaxAdsException::Create(
        MaxAdsErrorCode::InvalidArgument, "", "", "广告创意ID不能为空",
        {{"method", "AddOrUpdate"}, {"operation", "add"}, {"adUnitId", ad->adUnitId}, {"networkName", ad->networkName}});
  _cache.Set(BuildKey(ad), reviewCreativeId);
}

std::optional<std::string> MaxReviewCreativeIdCache::GetReviewedCreativeId(const platform::adnetwork::AdInfo* ad) {
  if (!ad)
    throw MaxAdsException::Create(MaxAdsErrorCode::InvalidArgument, "", "", "广告信息不能为空",
                                  {{"method", "GetReviewedCreativeId"}, {"operation", "get"}});
  std::string id;
  if (!_cache.TryGet(BuildKey(ad), id)) return std::nullopt;
  return id;
}

void MaxReviewCreativeIdCache::Clear() { _cache.Clear(); }

int MaxReviewCreativeIdCache::Count() const { return _cache.Count(); }

std::string MaxReviewCreativeIdCache::BuildKey(const platform::adnetwork::AdInfo* ad) {
  // The callers above check first to name their own method in the error; this check serves direct
  // callers of the static method.
  if (!ad)
    throw MaxAdsException::Create(MaxAdsErrorCode::InvalidArgument, "", "", "广告信息不能为空", {{"method", "BuildKey"}});
  return ad->adUnitId + "_" + ad->networkName + "_" + ad->networkPlacement + "_" + ad->creativeId + "_" +
         ShortestText(ad->revenue);
}

}  // namespace mavo::sdk::framework::ads
