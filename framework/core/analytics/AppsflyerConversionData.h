#pragma once
// One install's conversion data as the attribution SDK delivered it. Two are equal when their raw
// texts are; a text the SDK cannot turn into a map is read as a JSON object instead, and failing
// that keeps only its raw text.
#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <string>

namespace mavo::sdk::framework {

class AppsflyerConversionData {
 public:
  AppsflyerConversionData() = default;
  explicit AppsflyerConversionData(const std::optional<std::string>& raw);

  const std::string& RawConversionData() const { return _raw; }
  const std::map<std::string, std::string>& Data() const { return _data; }
  bool IsValid() const { return !_raw.empty(); }

  bool IsOrganicInstall() const;
  std::optional<std::string> GetMediaSource() const;
  std::optional<std::string> GetCampaign() const;
  std::optional<std::chrono::system_clock::time_point> GetInstallTime() const;
  void Dump() const;

  bool operator==(const AppsflyerConversionData& other) const { return _raw == other._raw; }
  std::size_t Hash() const { return std::hash<std::string>{}(_raw); }

 private:
  std::optional<std::string> Lookup(const char* key) const;

  std::string _raw;
  std::map<std::string, std::string> _data;
};

}  // namespace mavo::sdk::framework
