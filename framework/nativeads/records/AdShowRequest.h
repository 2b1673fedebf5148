#pragma once
// How one ad should be shown: under which placement (the place in the app that asks for it) and,
// for a banner, where on the screen. Each format's engine accepts only its own request class, so
// the classes stay distinct even where they hold nothing of their own. Only the placement reaches
// the plug-in.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "framework/core/utils/EnumConvert.h"

namespace mavo::varozu::ads::plexaads {

enum class BannerPosition : int32_t { top = 0, bottom = 1, start = 2, end = 3 };

inline std::span<const mavo::sdk::framework::EnumMember<BannerPosition>> EnumMembers(BannerPosition) {
  static constexpr mavo::sdk::framework::EnumMember<BannerPosition> kMembers[] = {
      {"top", BannerPosition::top}, {"bottom", BannerPosition::bottom}, {"start", BannerPosition::start},
      {"end", BannerPosition::end}};
  return kMembers;
}

class AdShowRequest {
 public:
  virtual ~AdShowRequest() = default;

  const std::optional<std::string>& Placement() const { return _placement; }
  void SetPlacement(std::optional<std::string> value) { _placement = std::move(value); }

  // Compact JSON: {"placement": …} and the class's own members.
  virtual std::string ToJson() const = 0;

 protected:
  explicit AdShowRequest(std::optional<std::string> placement) : _placement(std::move(placement)) {}

 private:
  std::optional<std::string> _placement;
};

class BannerShowRequest : public AdShowRequest {
 public:
  // The position is kept as given, none included; no offset is 0.
  explicit BannerShowRequest(std::optional<std::string> placement, std::optional<BannerPosition> position = std::nullopt,
                             std::optional<float> offset = std::nullopt)
      : AdShowRequest(std::move(placement)), _position(position), _offset(offset.value_or(0.0f)) {}

  const std::optional<BannerPosition>& Position() const { return _position; }
  float Offset() const { return _offset; }
  void SetPosition(std::optional<BannerPosition> value) { _position = value; }
  void SetOffset(float value) { _offset = value; }

  // {"placement":…,"position":the position's number or null,"offset":…}.
  std::string ToJson() const override;

 private:
  std::optional<BannerPosition> _position;
  float _offset = 0;
};

class InterstitialShowRequest : public AdShowRequest {
 public:
  explicit InterstitialShowRequest(std::optional<std::string> placement) : AdShowRequest(std::move(placement)) {}
  std::string ToJson() const override;
};

class NativeInterstitialShowRequest : public AdShowRequest {
 public:
  explicit NativeInterstitialShowRequest(std::optional<std::string> placement) : AdShowRequest(std::move(placement)) {}
  std::string ToJson() const override;
};

class RewardedShowRequest : public AdShowRequest {
 public:
  explicit RewardedShowRequest(std::optional<std::string> placement) : AdShowRequest(std::move(placement)) {}
  std::string ToJson() const override;
};

}  // namespace mavo::varozu::ads::plexaads
