#pragma once
// The ad monitor's limits, colours and timings, and its model: the text shown and, per format,
// how many loads were reported and how many of them succeeded or failed (kept, not shown).
#include <string>

namespace mavo::varozu::debugger {

struct AdStatusConsts {
  static constexpr int MaxInfoCount = 20;            // records kept per format
  static constexpr const char* ColorGreen = "88FF00";  // good news
  static constexpr const char* ColorRed = "FF0000";    // failure or missing service
  static constexpr const char* ColorGray = "747474";   // idle
  static constexpr const char* ColorYellow = "FFE700";  // in progress, raw status
  static constexpr float MonitorStartAlpha = 0.72f;     // the idle monitor
  static constexpr double MonitorStayTime = 5.0;        // seconds the monitor stays opaque after a touch
};

class AdStatusModel {
 public:
  std::string monitorInfo;
  int bannerTotalCount = 0, bannerSuccessCount = 0, bannerFailCount = 0;
  int interstitialTotalCount = 0, interstitialSuccessCount = 0, interstitialFailCount = 0;
  int rewardedTotalCount = 0, rewardedSuccessCount = 0, rewardedFailCount = 0;

  void AddBannerCount(bool success) { Add(success, bannerTotalCount, bannerSuccessCount, bannerFailCount); }
  void AddInterCount(bool success) {
    Add(success, interstitialTotalCount, interstitialSuccessCount, interstitialFailCount);
  }
  void AddRewardCount(bool success) { Add(success, rewardedTotalCount, rewardedSuccessCount, rewardedFailCount); }

 private:
  static void Add(bool success, int& total, int& succeeded, int& failed) {
    ++total;
    ++(success ? succeeded : failed);
  }
};

}  // namespace mavo::varozu::debugger
