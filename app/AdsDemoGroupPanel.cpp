// The ads page's panel of the ads group (order 48, after the header bids): this launch's group, the next
// launch's, and the debug override's flip and reset, which take effect at the next launch.
#include <string>

#include "app/AdsDemo.h"
#include "game/integration/JixGameAdsBuilder.h"

namespace app {
namespace {

void GroupPanel(AdsDemoPanel& panel) {
  panel.Title(AdsDemoPage::Translate("ads_demo_group", "Ads group"));
  panel.Row(AdsDemoPage::Translate("ads_demo_group_now", "This launch"),
            [] { return game::JixGameAdsBuilder::Instance().AdsGroupName(); });
  panel.Row(AdsDemoPage::Translate("ads_demo_group_next", "Next launch"),
            [] { return game::JixGameAdsBuilder::NextLaunchAdsGroupName(); });
  panel.Buttons({{AdsDemoPage::Translate("ads_demo_group_switch", "Switch"),
                  [] { game::JixGameAdsBuilder::DebugChangeGroupName(); }},
                 {AdsDemoPage::Translate("ads_demo_group_reset", "Reset"),
                  [] { game::JixGameAdsBuilder::DebugResetGroupName(); }}});
}

[[maybe_unused]] const bool kAdded = AdsDemoPage::AddPanel(48, &GroupPanel);

}  // namespace
}  // namespace app
