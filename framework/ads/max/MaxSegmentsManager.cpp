/*
 * Gathers the audience segments for the mediation SDK, one step after another, into a single
 * collection. Each step works out one value and adds it under its own key through AddSegment.
 * Guarded turns a step's exception into a warning, so a failed step costs its own segment and the
 * rest still run. A step with no value to give leaves its segment out.
 */
#include "framework/ads/max/MaxSegmentsManager.h"

#include <cstdlib>

#include "framework/core/ads/AdImpressionController.h"
#include "framework/core/device/PlatformUtils.h"
#include "framework/core/log/Log.h"
#include "framework/core/net/NetworkUtils.h"
#include "framework/core/settings/MavoSettings.h"
#include "framework/core/storage/CommonPropertyExtension.h"
#include "framework/core/storage/DefaultAppPropertyExtension.h"
#include "framework/core/utils/MavoFoundation.h"

namespace mavo::sdk::framework::ads {
namespace {

using Ext = MaxSegmentCollectionBuilderExtensions;
using platform::adnetwork::SegmentCollection;

// Takes the step by value so that the lambda, whose captures its coroutine uses, lives in this
// frame until the await ends.
template <class Step>
engine::Task<void> Guarded(const char* what, Step step) {
  std::exception_ptr failure;
  try {
    co_await step();
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) Log::W(std::string(what) + " error! " + MavoFoundation::MessageOf(failure));
}

}  // namespace

// The provider decides whether the key and values are accepted; on a refusal the collection is
// returned unchanged.
SegmentCollection& Ext::AddSegment(SegmentCollection& segments, int32_t key, std::vector<int32_t> values) {
  std::vector<SegmentData> added;
  if (AdsSegmentsProvider::AddSegment(added, key, std::move(values))) segments.push_back({key, std::move(added[0].Values)});
  return segments;
}

// Binary search over ascending samples. A match gives its index, otherwise the negated position
// where the value would be inserted. With {1, 3, 7}, 5 gives -2 and 9 gives -3; a value below the
// first sample gives 0.
int Ext::NearestLt(const std::vector<int32_t>& samples, int32_t value) {
  int low = 0, high = static_cast<int>(samples.size()) - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    if (samples[middle] == value) return middle;
    if (samples[middle] < value) low = middle + 1;
    else high = middle - 1;
  }
  return -low;
}

engine::Task<SegmentCollection> MaxSegmentsManager::CreateMaxSegments() {
  SegmentCollection segments;
  co_await Guarded("AddBuildNumberSegment", [&]() -> engine::Task<void> {
    if (auto value = AdsSegmentsProvider::BuildNumberValue(MavoSettings::Instance().BuildNumber.Get()))
      Ext::AddSegment(segments, Ext::BuildNumberSegmentID, {*value});
    // Makes the lambda a coroutine, as its body awaits nothing.
    co_return;
  });
  co_await Guarded("AddOSVersionSegment", [&]() -> engine::Task<void> {
    if (auto value = AdsSegmentsProvider::OSVersionValue(PlatformUtils::OSVersionInfoArray(), PlatformUtils::DeviceType()))
      Ext::AddSegment(segments, Ext::OSVersionSegmentID, {*value});
    co_return;
  });
  co_await Guarded("AddPaidUserSegment", [&]() -> engine::Task<void> {
    const bool paid = co_await storage::DefaultAppPropertyExtension::IsPaidUser();
    Ext::AddSegment(segments, Ext::PaidUserSegmentID, {paid ? 1 : 0});
  });
  co_await Guarded("AddLtSegment", [&]() -> engine::Task<void> {
    co_await storage::DefaultAppPropertyExtension::CalculateLtDays();
    const int32_t lifetime = co_await storage::CommonPropertyExtension::GetLtDays();
    const auto& samples = AdsSegmentsProvider::LTSamples();
    // A lifetime between two samples takes the upper one, and one past the end takes the last:
    // with {1, 3, 7}, 5 becomes index 2, and 9 becomes 3, capped to 2.
    const int index = std::min(std::abs(Ext::NearestLt(samples, lifetime)), static_cast<int>(samples.size()) - 1);
    Log::D("AddLtSegment: lt:" + std::to_string(lifetime) + " keywordLt:" + std::to_string(samples[index]));
    Ext::AddSegment(segments, Ext::KeywordLtSegmentID, {samples[index]});
  });
  co_await Guarded("AddNetworkNameSegment", [&]() -> engine::Task<void> {
    const std::string name = NetworkUtils::CurrentNetworkName();
    if (name.empty()) {
      Log::W("NetworkName is empty");
      co_return;
    }
    Ext::AddSegment(segments, Ext::ConnectionTypeSegmentID, {AdsSegmentsProvider::ConnectionCode(name)});
  });
  co_await Guarded("AddFbAdRevenueRecentSegment", [&]() -> engine::Task<void> {
    const std::optional<int32_t> days = co_await AdImpressionController::GetFbAdRevenueTotalDays();
    // With no day count the segment is omitted rather than sent as 0; 2 days gives 1, 3 days gives
    // 0.
    if (days) Ext::AddSegment(segments, Ext::FbAdRevenueRecentSegmentID, {*days < 3 ? 1 : 0});
  });
  co_await Guarded("AddCountryCodeSegment", [&]() -> engine::Task<void> {
    if (auto value = AdsSegmentsProvider::CountryCodeValue(PlatformUtils::CountryCode()))
      Ext::AddSegment(segments, Ext::CountryCodeSegmentID, {*value});
    co_return;
  });
  co_return segments;
}

}  // namespace mavo::sdk::framework::ads
