#pragma once
// One ad lifecycle observation as the console sees it, and the hook type the console's ad hooks
// use: a list of handlers, each added and removed by the handle `Add` gave.
#include <chrono>
#include <cstdint>
#include <string>

#include "framework/core/utils/MulticastAction.h"

namespace mavo::varozu::debugger {

enum class AdsType { Banner = 0, Interstitial = 1, Rewarded = 2 };
enum class AdStatusType { NotReady = 0, Loading = 1, Loaded = 2, LoadFailed = 3, DisplayFailed = 4, Closed = 5,
                          Paid = 6, Clicked = 7 };

// "NotReady", "Loading", …, as the monitor names a status.
const char* AdStatusTypeName(AdStatusType status);

class AdStatusInfo {
 public:
  std::string adUnitId;
  std::string placement;
  AdsType adsType = AdsType::Banner;
  AdStatusType status = AdStatusType::NotReady;
  int32_t errorCode = 0;
  std::chrono::system_clock::time_point date{};
  std::string network;
  std::string networkPlacement;
  double revenue = 0;
  std::string waterfall;
};

using AdStatusHook = mavo::sdk::framework::MulticastAction<const AdStatusInfo&>;

}  // namespace mavo::varozu::debugger
