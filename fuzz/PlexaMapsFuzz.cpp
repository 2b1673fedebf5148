// The native ad plug-in's event and profile maps, as the Android side hands them over (the input
// is a JSON value turned into the map form: whole numbers as 32-bit where they fit, else 64-bit).
// Every reader either returns a record or raises its conversion error, a record's JSON form reads
// back to the same record, and the profile's log text and failures show nothing of a secret value
// beyond its mask.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/storage/Json.h"
#include "framework/core/native/NativeValue.h"
#include "framework/nativeads/records/DefaultAdConfig.h"
#include "framework/nativeads/records/LoadFailedInfo.h"
#include "framework/nativeads/records/PlexaAd.h"
#include "framework/nativeads/records/PlexaAdsClientBidderProfile.h"
#include "framework/nativeads/records/PlexaAdsConfig.h"
#include "framework/nativeads/records/PlexaAdsException.h"
#include "framework/nativeads/records/PlexaAdsProfile.h"
#include "framework/nativeads/records/PlexaError.h"
#include "framework/nativeads/records/PlexaReward.h"
#include "framework/nativeads/records/SegmentCollection.h"

namespace {

namespace ads = mavo::varozu::ads::plexaads;
using mavo::varozu::platform::native::NativeList;
using mavo::varozu::platform::native::NativeMap;
using mavo::varozu::platform::native::NativeValue;

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

NativeValue FromJson(const engine::Json& value) {
  switch (value.type()) {
    case engine::Json::value_t::boolean: return value.get<bool>();
    case engine::Json::value_t::number_integer: {
      const auto n = value.get<int64_t>();
      if (std::in_range<int32_t>(n)) return static_cast<int32_t>(n);
      return n;
    }
    case engine::Json::value_t::number_unsigned: {
      const auto n = value.get<uint64_t>();
      if (std::in_range<int32_t>(n)) return static_cast<int32_t>(n);
      if (std::in_range<int64_t>(n)) return static_cast<int64_t>(n);
      return static_cast<double>(n);
    }
    case engine::Json::value_t::number_float: return value.get<double>();
    case engine::Json::value_t::string: return value.get<std::string>();
    case engine::Json::value_t::array: {
      NativeList list;
      for (const auto& item : value) list.push_back(FromJson(item));
      return list;
    }
    case engine::Json::value_t::object: {
      NativeMap map;
      for (auto it = value.begin(); it != value.end(); ++it) map.insert_or_assign(it.key(), FromJson(it.value()));
      return map;
    }
    default: return nullptr;
  }
}

// The record, or nothing when the reader raised its conversion error (any other error escapes).
template <class F>
auto Read(F read) -> std::optional<decltype(read())> {
  try {
    return read();
  } catch (const ads::AdObjectConversionException&) {
    return std::nullopt;
  }
}

template <class Record>
void JsonReadsBack(const Record& record) {
  const std::string json = record.ToJson();
  Require(Record::FromJson(json) == record, "a record's JSON reads back to it");
  (void)record.ToString();
}

// The failure's every text, or nothing when the read succeeded.
std::optional<std::string> FailureTexts(const std::function<void()>& read) {
  try {
    read();
    return std::nullopt;
  } catch (const ads::AdObjectConversionException& e) {
    std::string text = e.Message();
    for (const auto& [key, value] : e.Context()) text += "\n" + key + "=" + value;
    return text;
  }
}

// A secret text with everything its mask hides replaced: the same characters at both ends, the
// same count between them.
std::string SameMask(const std::string& text) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  const std::size_t count = starts.size();
  if (count <= 4) return std::string(count, '#');
  return text.substr(0, starts[2]) + std::string(count - 4, '#') + text.substr(starts[count - 2]);
}

void CheckProfile(const NativeMap& map) {
  NativeMap masked = map;
  bool replaced = false;
  for (std::string_view key : ads::PlexaAdsProfile::SecretKeys) {
    auto it = masked.find(key);
    if (it == masked.end() || it->second.IsNull()) continue;
    const auto* text = it->second.If<std::string>();
    if (!text) return;  // a secret that is no text: its shown form is the value's text, not compared here
    it->second = SameMask(*text);
    replaced = true;
  }
  const auto profile = Read([&] { return ads::PlexaAdsProfile::FromMap(map); });
  if (profile) {
    (void)profile->ToJson();
    (void)profile->ToMap();
    Require(ads::PlexaAdsProfile::FromJson(profile->ToJson()).ToJson() == profile->ToJson(), "the profile's JSON reads back");
  }
  if (!replaced) return;
  if (profile) {
    Require(profile->ToString() == ads::PlexaAdsProfile::FromMap(masked).ToString(), "the log text shows only masks");
  } else {
    Require(FailureTexts([&] { ads::PlexaAdsProfile::FromMap(map); }) ==
                FailureTexts([&] { ads::PlexaAdsProfile::FromMap(masked); }),
            "a failure shows only masks");
  }
}

void ReadAll(const NativeValue& value) {
  if (const auto* list = value.If<NativeList>()) {
    if (auto segments = Read([&] { return ads::SegmentCollection::FromList(*list); })) JsonReadsBack(*segments);
    ads::PlexaAdsClientBidderProfile bidder;
    (void)ads::PlexaAdsClientBidderProfile::TryParse(value, bidder);
    return;
  }
  const auto* map = value.If<NativeMap>();
  if (!map) return;
  if (auto ad = Read([&] { return ads::PlexaAd::FromMap(*map); })) JsonReadsBack(*ad), (void)ad->ToMap();
  if (auto error = Read([&] { return ads::PlexaError::FromMap(*map); })) JsonReadsBack(*error), (void)error->ToMap();
  if (auto reward = Read([&] { return ads::PlexaReward::FromMap(*map); })) JsonReadsBack(*reward);
  if (auto info = Read([&] { return ads::LoadFailedInfo::FromMap(*map); })) JsonReadsBack(*info), (void)info->ToMap();
  if (auto segments = Read([&] { return ads::SegmentCollection::FromMap(*map); })) JsonReadsBack(*segments);
  if (auto config = Read([&] { return ads::PlexaAdsConfig::FromMap(*map); }))
    (void)ads::PlexaAdsConfig::FromJson(config->ToJson()), (void)config->ToString();
  if (auto config = Read([&] { return ads::DefaultAdConfig::FromMap(*map); }))
    Require(ads::DefaultAdConfig::FromJson(config->ToJson()) == *config, "the configuration's JSON reads back");
  ads::PlexaAdsClientBidderProfile bidder;
  if (ads::PlexaAdsClientBidderProfile::TryParse(value, bidder)) (void)bidder.ToMap();
  CheckProfile(*map);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<engine::Json> parsed =
      engine::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed) return 0;
  const NativeValue value = FromJson(*parsed);
  ReadAll(value);
  // A list of maps: each one as an event map of its own.
  if (const auto* list = value.If<NativeList>())
    for (const NativeValue& item : *list) ReadAll(item);
  return 0;
}
