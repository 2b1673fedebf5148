// The ads page's panel of the facade's show roads: each button runs the road the game runs (the
// interstitial, the native interstitial, the rewarded ad) through the facade's ads controller,
// and the rows show what each answered and the last opportunity record it wrote.
#include <string>

#include "app/AdsDemo.h"
#include "framework/core/LegacySDKProxy.h"
#include "framework/core/analytics/MavoAnalytics.h"

namespace app {
namespace {

namespace fw = mavo::sdk::framework;

// What the page's roads answered; main thread.
struct Answers {
  // One answer per button, empty until its first press.
  std::string interstitial, native, rewarded;
};

// Never deleted, so a callback that arrives late, even while the process ends, still has a place
// to write.
Answers& Last() {
  static auto* answers = new Answers();
  return *answers;
}

// The first name is made a std::string so that the + signs join text instead of adding pointers.
std::string Describe(const fw::AdsResult& result) {
  return std::string(fw::AdTypeMemberName(result.Type)) + " · " + fw::AdCauseName(result.Cause);
}

// Gives "?" for a missing key and also for a value that is neither a string nor an int32_t. An
// int32_t 2 gives "2", while a double or a 64-bit number would show as "?".
std::string Text(const fw::ObjectMap& map, const char* key) {
  auto at = map.find(key);
  if (at == map.end()) return "?";
  if (auto* text = std::get_if<std::string>(&at->second)) return *text;
  if (auto* number = std::get_if<int32_t>(&at->second)) return std::to_string(*number);
  return "?";
}

// "imp_cap · INTER · ads_demo · 3 ms · #2"
std::string LastOpportunity() {
  const auto& events = fw::MavoAnalytics::Instance().Events();
  // Goes backwards so that the newest record wins, passing over events of other names.
  for (auto event = events.rbegin(); event != events.rend(); ++event) {
    if (event->name != "ad_opportunity") continue;
    const fw::ObjectMap& p = event->parameters;
    return Text(p, "item_category") + " · " + Text(p, "ad_format") + " · " + Text(p, "scene") + " · " +
           Text(p, "duration") + " ms · #" + Text(p, "seq");
  }
  return {};
}

// The labels are translated once, when the panel is built, and serve both rows and buttons. The
// lambdas capture nothing: they meet in Last(), where a button writes and a row reads.
void RoadsPanel(AdsDemoPanel& panel) {
  const std::string interstitial = AdsDemoPage::Translate("ads_format_interstitial", "Interstitial");
  const std::string native = AdsDemoPage::Translate("ads_demo_plexa_native", "Native interstitial");
  const std::string rewarded = AdsDemoPage::Translate("ads_format_rewarded", "Rewarded");
  panel.Title(AdsDemoPage::Translate("ads_demo_controller", "Ads controller"));
  panel.Row(interstitial, [] { return Last().interstitial; });
  panel.Row(native, [] { return Last().native; });
  panel.Row(rewarded, [] { return Last().rewarded; });
  panel.Row(AdsDemoPage::Translate("ads_demo_opportunity", "Last opportunity"), &LastOpportunity);
  panel.Buttons({
      {interstitial,
       [] {
         // Set before the call, because the road may answer before it returns; set afterwards, the
         // mark would overwrite that answer and stay.
         Last().interstitial = "…";
         fw::LegacySDKProxy::CheckAndShowInterstitial(AdsDemoPage::kPlacement, {}, {},
                                                      [](std::string, fw::AdsResult r) { Last().interstitial = Describe(r); });
       }},
      {native,
       [] {
         Last().native = "…";
         fw::LegacySDKProxy::CheckAndShowNativeInterstitial(AdsDemoPage::kPlacement, {}, {},
                                                            [](std::string, fw::AdsResult r) { Last().native = Describe(r); });
       }},
      {rewarded,
       [] {
         Last().rewarded = "…";
         // This road reports only whether the reward was earned, not an AdsResult, so the text is
         // put together here instead of by Describe().
         fw::LegacySDKProxy::ShowRewardAd(AdsDemoPage::kPlacement, [](const std::string&, bool watched) {
           Last().rewarded = std::string("Rewarded · ") + (watched ? "Success" : "not rewarded");
         });
       }},
  });
}

// Order 50 places it after the ads group's panel (48) and before the events (100).
[[maybe_unused]] const bool kRoads = AdsDemoPage::AddPanel(50, &RoadsPanel);

}  // namespace
}  // namespace app
