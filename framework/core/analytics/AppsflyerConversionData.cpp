/*
 * Parses the raw text into a string map once, in the constructor, and answers the getters from
 * that map. The SDK's parser goes first and plain JSON second. If both fail the map is empty but
 * the raw text remains, so IsValid still returns true.
 */
#include "framework/core/analytics/AppsflyerConversionData.h"

#include <ctime>
#include <iomanip>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Async.h"
#include "engine/storage/Json.h"
#include "framework/core/log/Log.h"
#include "platform/appsflyer/AppsFlyerSdk.h"

namespace mavo::sdk::framework {
namespace {

constexpr const char* kTag = "AppsFlyer";

}  // namespace

AppsflyerConversionData::AppsflyerConversionData(const std::optional<std::string>& raw) {
  if (!raw || raw->empty()) return;
  _raw = *raw;
  try {
    _data = platform::appsflyer::AppsFlyerSdk::Instance().CallbackStringToDictionary(_raw);
  } catch (...) {
    Log::W("Failed to parse conversion data: " + engine::DescribeException(std::current_exception()), kTag);
    try {
      const auto parsed = engine::ParsePlainJsonOrDiscarded(_raw);
      if (!parsed.is_object()) throw std::invalid_argument("not a JSON object");
      // Strings are stored without their JSON quotes and other values as JSON text:
      // {"a":"x","n":5} gives a as x and n as 5.
      for (const auto& [key, value] : parsed.items())
        _data[key] = value.is_string() ? value.get<std::string>() : value.dump();
    } catch (...) {
      Log::E("Fallback JSON parsing also failed: " + engine::DescribeException(std::current_exception()), kTag);
      // Drops entries added before the failure, so a half-read map is not kept.
      _data.clear();
    }
  }
}

std::optional<std::string> AppsflyerConversionData::Lookup(const char* key) const {
  const auto it = _data.find(key);
  if (it == _data.end()) return std::nullopt;
  return it->second;
}

// A missing status counts as organic, so empty or unparsed data does too. The comparison is exact,
// including case.
bool AppsflyerConversionData::IsOrganicInstall() const {
  const auto status = Lookup("af_status");
  return !status || *status == "Organic";
}

std::optional<std::string> AppsflyerConversionData::GetMediaSource() const { return Lookup("media_source"); }

std::optional<std::string> AppsflyerConversionData::GetCampaign() const { return Lookup("campaign"); }

std::optional<std::chrono::system_clock::time_point> AppsflyerConversionData::GetInstallTime() const {
  const auto text = Lookup("install_time");
  if (!text) return std::nullopt;
  std::tm tm{};
  std::istringstream in(*text);
  in >> std::get_time(&tm, "%Y-%m-%d %H:%M:%S");
  if (in.fail()) {
    // The failed read left the stream in an error state that would stop the next one; clearing it
    // and setting the text again restarts from the first character.
    in.clear();
    in.str(*text);
    in >> std::get_time(&tm, "%Y-%m-%dT%H:%M:%S");
    if (in.fail()) return std::nullopt;
  }
  // timegm takes the fields as UTC, so the result does not depend on the device's time zone.
  return std::chrono::system_clock::from_time_t(timegm(&tm));
}

void AppsflyerConversionData::Dump() const {
  Log::I("[APPSFLYER] Raw conversion data: " + _raw, kTag);
  for (const auto& [key, value] : _data) Log::D("  - " + key + ": " + value, kTag);
}

}  // namespace mavo::sdk::framework
