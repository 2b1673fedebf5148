/*
 * Turns facts about the player and the device into numbered integer segments. CreateSegmentsAsync
 * runs the steps one after another on a single list: a step fetches its fact, a static helper
 * reduces it to a number or to none, and AddSegment checks the key before appending. Guarded wraps
 * each step, so an exception costs only that step's segment. The steps that read the property
 * store first go through Store, which throws while the store is not open.
 */
#include "framework/core/ads/AdsSegmentsProvider.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "framework/core/ads/AdImpressionController.h"
#include "framework/core/ads/AdsStore.h"
#include "framework/core/device/PlatformUtils.h"
#include "framework/core/log/Log.h"
#include "framework/core/net/NetworkUtils.h"
#include "framework/core/settings/MavoSettings.h"
#include "framework/core/storage/CommonPropertyExtension.h"
#include "framework/core/storage/DefaultAppPropertyExtension.h"
#include "framework/core/utils/MavoFoundation.h"

namespace mavo::sdk::framework {
namespace {

constexpr const char* kTag = "Ads";

// The whole text must be consumed, so "12a" gives none. from_chars skips no blanks and takes no
// plus sign, but it does take a minus, and a number beyond 32 bits is an error rather than a
// wrapped value.
std::optional<int32_t> WholeNumber(std::string_view text) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  auto [at, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || at != end || text.empty()) return std::nullopt;
  return value;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower;
}

std::string Message(std::exception_ptr error) { return MavoFoundation::MessageOf(error); }

// Runs one step; a failure is its warning and no segment.
template <class Step>
engine::Task<void> Guarded(const char* what, Step step) {
  // Step is taken by value so that it lives in this coroutine's frame: a lambda coroutine reads
  // its captures through the lambda object, which must outlast the await.
  std::exception_ptr failure;
  try {
    co_await step();
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) Log::W(std::string(what) + " error! " + Message(failure), kTag);
}

// A closed store becomes an exception here, which Guarded logs as the reason the segment is left
// out.
storage::AppProperty& Store() {
  if (storage::AppProperty* store = OpenAdsStore()) return *store;
  throw std::logic_error("AppProperty is not initialized");
}

}  // namespace

const std::vector<int32_t>& AdsSegmentsProvider::LTSamples() {
  static const std::vector<int32_t> samples{0, 1, 2, 3, 4, 5, 6, 14, 30, 60, 90, 120, 180};
  return samples;
}

const std::map<std::string, int32_t, std::less<>>& AdsSegmentsProvider::ConnectionSegmentMap() {
  // The transparent comparator lets ConnectionCode search by string_view without building a
  // string.
  static const std::map<std::string, int32_t, std::less<>> map{
      {"none", 0},      {"wifi", 1},     {"mobile", 2},      {"ethernet", 3},
      {"bluetooth", 4}, {"wifi-vpn", 9}, {"mobile-vpn", 10}, {"ethernet-vpn", 11}};
  return map;
}

const storage::PropertyKey& AdsSegmentsProvider::BPlayPropertyKey() {
  static const storage::PropertyKey key = storage::PropertyKey::General("b_play", "user_property", "user_property");
  return key;
}

const storage::PropertyKey& AdsSegmentsProvider::BLevelPropertyKey() {
  static const storage::PropertyKey key = storage::PropertyKey::General("b_level", "user_property", "user_property");
  return key;
}

// Keys already in the list are not looked for, so a second call with the same key appends a second
// entry.
bool AdsSegmentsProvider::AddSegment(std::vector<SegmentData>& segments, int32_t key, std::vector<int32_t> values) {
  if (key < MinSegmentID || key > MaxSegmentID) {
    Log::W("Segment key is out of range: " + std::to_string(key), kTag);
    return false;
  }
  if (values.empty()) {
    Log::W("Segment values cannot be null or empty", kTag);
    return false;
  }
  segments.push_back({key, std::move(values)});
  return true;
}

std::optional<int32_t> AdsSegmentsProvider::BuildNumberValue(std::string_view buildNumber) {
  if (buildNumber.empty()) {
    Log::W("BuildNumber is empty", kTag);
    return std::nullopt;
  }
  // "20240315" is cut to "24031" and gives 24031; text of another length is parsed whole.
  const std::string_view digits = buildNumber.size() == 8 ? buildNumber.substr(2, 5) : buildNumber;
  std::optional<int32_t> value = WholeNumber(digits);
  if (!value) Log::W("BuildNumber parse failed: " + std::string(buildNumber), kTag);
  return value;
}

std::optional<int32_t> AdsSegmentsProvider::OSVersionValue(const std::optional<std::vector<std::string>>& parts,
                                                           std::string_view deviceType) {
  if (!parts || parts->empty()) {
    Log::W("versionInfoArr is empty", kTag);
    return std::nullopt;
  }
  std::string version = parts->front();
  // Only the first two parts count, so later ones never change the value. A lone "17" gives 17
  // before the platform offset is added.
  if (parts->size() >= 2) version += "." + (*parts)[1];
  // Dots go before parsing, as WholeNumber would stop at one: "17.2" becomes 172.
  std::erase(version, '.');
  std::optional<int32_t> value = WholeNumber(version);
  if (!value) {
    Log::W("OSVersion parse failed: " + version, kTag);
    return std::nullopt;
  }
  const std::string platform = Lower(deviceType);
  if (platform == "android") {
    *value += 10000;
  } else if (platform == "ios" || platform == "iphone") {
    *value += 20000;
  }
  Log::D("OSVersionSegmentID = " + std::to_string(*value), kTag);
  return value;
}

// For 10 days the search probes 6, 60 and 14, then ends with low on 14, which is the result.
int32_t AdsSegmentsProvider::KeywordLt(int32_t lifetimeDays) {
  const std::vector<int32_t>& samples = LTSamples();
  // Halving search for the count, else its insertion point.
  int low = 0, high = static_cast<int>(samples.size()) - 1, index = -1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    if (samples[middle] == lifetimeDays) {
      index = middle;
      break;
    }
    if (samples[middle] > lifetimeDays) {
      high = middle - 1;
    } else {
      low = middle + 1;
    }
  }
  // Without an exact match, low is the first sample above the count. Past the last sample it
  // equals the size, so it is capped: 200 days give 180. A negative count leaves low at 0.
  if (index < 0) index = std::min(low, static_cast<int>(samples.size()) - 1);
  return samples[index];
}

int32_t AdsSegmentsProvider::ConnectionCode(std::string_view networkName) {
  const auto& map = ConnectionSegmentMap();
  // The match is exact and case-sensitive; an unknown name gets the same 0 as "none".
  auto found = map.find(networkName);
  return found == map.end() ? 0 : found->second;
}

std::optional<int32_t> AdsSegmentsProvider::CountryCodeValue(std::string_view countryCode) {
  if (countryCode.empty()) {
    Log::W("CountryCode is empty", kTag);
    return std::nullopt;
  }
  if (countryCode.size() != 2) {
    Log::W("CountryCode length is not 2: " + std::string(countryCode), kTag);
    return std::nullopt;
  }
  int32_t letters[2];
  for (int i = 0; i < 2; ++i) {
    // The cast matters because toupper is undefined for negative char values.
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(countryCode[i])));
    if (c < 'A' || c > 'Z') return std::nullopt;
    letters[i] = c - 'A' + 1;
  }
  // A letter's number is at most 26, so a factor of 100 keeps the pairs distinct: U is 21 and S is
  // 19, giving 2119.
  const int32_t value = letters[0] * 100 + letters[1];
  Log::D("CountryCode:" + std::string(countryCode) + " => Result:" + std::to_string(value), kTag);
  return value;
}

int32_t AdsSegmentsProvider::UserPropertyNumber(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return -1;
  // A character other than a blank was found above, so the search from the end succeeds too.
  text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
  return WholeNumber(text).value_or(-1);
}

engine::Task<std::vector<SegmentData>> AdsSegmentsProvider::CreateSegmentsAsync() {
  std::vector<SegmentData> segments;
  // The lambdas hold the list by reference, which is sound because each step is awaited here
  // before the next begins and before the list is returned.
  co_await Guarded("AddBuildNumberSegment", [&]() -> engine::Task<void> {
    if (auto value = BuildNumberValue(MavoSettings::Instance().BuildNumber.Get()))
      AddSegment(segments, BuildNumberSegmentID, {*value});
    co_return;
  });
  co_await Guarded("AddOSVersionSegment", [&]() -> engine::Task<void> {
    if (auto value = OSVersionValue(PlatformUtils::OSVersionInfoArray(), PlatformUtils::DeviceType()))
      AddSegment(segments, OSVersionSegmentID, {*value});
    co_return;
  });
  co_await Guarded("AddPaidUserSegment", [&]() -> engine::Task<void> {
    // Called only for its exception: with no open store the step ends before the paid-user query.
    Store();
    const bool paid = co_await storage::DefaultAppPropertyExtension::IsPaidUser();
    AddSegment(segments, PaidUserSegmentID, {paid ? 1 : 0});
  });
  co_await Guarded("AddLtSegment", [&]() -> engine::Task<void> {
    Store();
    // Awaited to its end before the lifetime days are read below.
    co_await storage::DefaultAppPropertyExtension::CalculateLtDays();
    const int32_t lifetime = co_await storage::CommonPropertyExtension::GetLtDays();
    const int32_t bucket = KeywordLt(lifetime);
    Log::D("AddLtSegment: lt:" + std::to_string(lifetime) + " keywordLt:" + std::to_string(bucket), kTag);
    AddSegment(segments, KeywordLtSegmentID, {bucket});
  });
  co_await Guarded("AddNetworkNameSegment", [&]() -> engine::Task<void> {
    const std::string name = NetworkUtils::CurrentNetworkName();
    // Skipped here because ConnectionCode would turn an empty name into 0, the code of "none".
    if (name.empty()) {
      Log::W("NetworkName is empty", kTag);
      co_return;
    }
    AddSegment(segments, ConnectionTypeSegmentID, {ConnectionCode(name)});
  });
  co_await Guarded("AddFbAdRevenueRecentSegment", [&]() -> engine::Task<void> {
    const std::optional<int32_t> days = co_await AdImpressionController::GetFbAdRevenueTotalDays();
    // None adds nothing; 0 to 2 days give 1, and 3 or more give 0.
    if (days) AddSegment(segments, FbAdRevenueRecentSegmentID, {*days < 3 ? 1 : 0});
  });
  co_await Guarded("AddCountryCodeSegment", [&]() -> engine::Task<void> {
    if (auto value = CountryCodeValue(PlatformUtils::CountryCode())) AddSegment(segments, CountryCodeSegmentID, {*value});
    co_return;
  });
  auto userProperty = [&segments](int32_t key, const storage::PropertyKey& property) -> engine::Task<void> {
    // The default makes a property that was never stored a segment with the value -1, not a
    // missing segment. The key reference stays valid across the await because both callers pass
    // function-local statics.
    const std::string text = co_await Store().GetString(property, "-1");
    AddSegment(segments, key, {UserPropertyNumber(text)});
  };
  co_await Guarded("AddBPlaySegment", [&] { return userProperty(BPlaySegmentID, BPlayPropertyKey()); });
  co_await Guarded("AddBLevelSegment", [&] { return userProperty(BLevelSegmentID, BLevelPropertyKey()); });
  co_return segments;
}

}  // namespace mavo::sdk::framework
