#pragma once
// An error the plug-in reports for an ad (a failed load or display): its code, message, extra
// information and the waterfall it came from. Map, JSON and text forms as `PlexaAd`'s.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/native/NativeValue.h"

namespace mavo::varozu::ads::plexaads {

class PlexaError {
 public:
  using Text = std::optional<std::string>;

  PlexaError() = default;
  PlexaError(int32_t errorCode, std::string message, Text info = {}, Text waterfallName = {});

  // Required: "error_code", "message" (not null; an empty text is fine). A null map fails as
  // "输入字典不能为空".
  static PlexaError FromMap(const platform::native::NativeMap* map);
  static PlexaError FromMap(const platform::native::NativeMap& map) { return FromMap(&map); }
  static PlexaError FromJson(std::string_view json);

  platform::native::NativeMap ToMap() const;
  std::string ToJson() const;
  std::string ToString() const;

  int32_t ErrorCode() const { return _errorCode; }
  const std::string& Message() const { return _message; }
  const Text& Info() const { return _info; }
  const Text& WaterfallName() const { return _waterfallName; }
  void SetErrorCode(int32_t value) { _errorCode = value; }
  void SetMessage(std::string value) { _message = std::move(value); }
  void SetInfo(Text value) { _info = std::move(value); }
  void SetWaterfallName(Text value) { _waterfallName = std::move(value); }

  bool operator==(const PlexaError&) const = default;

 private:
  int32_t _errorCode = 0;
  std::string _message;
  Text _info;
  Text _waterfallName;
};

}  // namespace mavo::varozu::ads::plexaads
