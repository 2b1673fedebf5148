/*
 * Turns a snapshot of the SDK's state into a flat list of text lines and lays them out on one
 * card. The list is built first because its length decides the card's height, and it is cut to a
 * fixed maximum so the card stays bounded. The texts are made once, when the screen opens, so
 * later changes to the content do not show.
 */
#include "platform/adnetwork/MediationDebugger.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/SystemSheet.h"
#include "engine/ui/Text.h"
#include "platform/adnetwork/AdCard.h"
#include "platform/adnetwork/AdTexts.h"

namespace platform::adnetwork {
namespace {

using engine::TextAnchor;

constexpr float kWidth = 860;
constexpr float kLineHeight = 56;
constexpr int kMaxLines = 20;  // what the card holds; the rest is summed up in a last line

struct Line {
  std::string text;
  bool heading = false;
};

// Two significant digits: 0.333 reads "0.33 s" and 12 reads "12 s", but from 100 up "%g" turns to
// an exponent, so 120 reads "1.2e+02 s".
std::string Seconds(double seconds) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2g s", seconds);
  return buffer;
}

std::vector<Line> LinesOf(const DebuggerContent& content) {
  const std::string none = "—";
  std::vector<Line> lines;
  lines.push_back({texts::Term("ads_debugger_sdk", "SDK"), true});
  lines.push_back({MediationDebugger::StateText(content.state) + " · " +
                   texts::Term("ads_debugger_country", "Country {0}", content.country.empty() ? none : content.country)});
  lines.push_back({texts::Term("ads_debugger_segments", "Segments"), true});
  // All segments share one line: key 1 with values 2 and 3, then key 4 with value 5, reads "1: 2,
  // 3 · 4: 5".
  std::string segments;
  for (const Segment& segment : content.segments) {
    std::string values;
    for (int value : segment.values) values += (values.empty() ? "" : ", ") + std::to_string(value);
    segments += (segments.empty() ? "" : " · ") + std::to_string(segment.key) + ": " + values;
  }
  lines.push_back({segments.empty() ? none : segments});
  lines.push_back({texts::Term("ads_debugger_extras", "Extra parameters"), true});
  if (content.extras.empty()) lines.push_back({none});
  for (const auto& [key, value] : content.extras) lines.push_back({key + " = " + value});
  lines.push_back({texts::Term("ads_debugger_networks", "Networks"), true});
  // Each network takes two lines, so the list grows fast. With no extras and no waterfalls set,
  // five networks make 19 lines and still fit; six make 21 and the waterfalls at the end are cut.
  for (const TestNetwork& network : content.networks.networks) {
    lines.push_back({network.name + " · " + Seconds(network.latencySeconds) + " · " + AdCard::RevenueText(network.revenue)});
    lines.push_back({AdCard::FormatText(AdFormat::Interstitial) + " " + network.interstitial.Text() + " · " +
                     AdCard::FormatText(AdFormat::Rewarded) + " " + network.rewarded.Text() + " · " +
                     AdCard::FormatText(AdFormat::Banner) + " " + network.banner.Text()});
  }
  lines.push_back({texts::Term("ads_debugger_waterfalls", "Waterfalls"), true});
  // With no waterfall set, the default one is shown as every network in the order of the setup.
  if (content.networks.waterfalls.empty()) {
    std::string all;
    for (const TestNetwork& network : content.networks.networks) all += (all.empty() ? "" : " > ") + network.name;
    lines.push_back({std::string(TestNetworkSetup::DefaultWaterfall) + ": " + all});
  }
  for (const auto& [unit, names] : content.networks.waterfalls) {
    std::string order;
    for (const std::string& name : names) order += (order.empty() ? "" : " > ") + name;
    lines.push_back({(unit == TestNetworkSetup::AnyUnit ? std::string(TestNetworkSetup::DefaultWaterfall) : unit) + ": " +
                     order});
  }
  // The summing-up line takes one of the places, so one line fewer than the maximum is kept: 25
  // lines become the first 19 and "+6", and 21 become 19 and "+2".
  if (static_cast<int>(lines.size()) > kMaxLines) {
    const int more = static_cast<int>(lines.size()) - (kMaxLines - 1);
    lines.resize(kMaxLines - 1);
    lines.push_back({"+" + std::to_string(more)});
  }
  return lines;
}

}  // namespace

std::string MediationDebugger::StateText(SdkState state) {
  switch (state) {
    case SdkState::NotStarted: return texts::Term("ads_state_not_started", "Not started");
    case SdkState::Initializing: return texts::Term("ads_state_initializing", "Starting");
    case SdkState::Initialized: return texts::Term("ads_state_initialized", "Started");
    case SdkState::Failed: return texts::Term("ads_state_failed", "Failed to start");
  }
  // Reached only by a value outside the enumeration; without a default case, a compiler that
  // checks enum switches can point out a state added later.
  return {};
}

engine::GameObject* MediationDebugger::Open(const DebuggerContent& content, std::function<void()> onClose) {
  using namespace engine::sheet;
  engine::GameObject* root = CreateOverlay(kObjectName, 0.55f);
  const std::vector<Line> lines = LinesOf(content);
  // 140 above the lines for the title and 190 below for the close button. Twenty lines give 1450;
  // ten give 890, which the minimum of 900 then replaces.
  const float height = 140 + kLineHeight * static_cast<float>(lines.size()) + 190;
  engine::GameObject* card = AddCard(root, "Card", {kWidth + 80, std::max(height, 900.0f)});
  // Positions are offsets from the card's centre, so half the height is its upper edge and the
  // negative of it the lower one. It must use the same minimum as the card's size above, or title
  // and button would leave the edges.
  const float top = std::max(height, 900.0f) / 2;
  AddLabel(card, "Title", texts::Term("ads_debugger_title", "Mediation debugger"), 56, {kWidth, 100}, {0, top - 80}, true);
  const bool rtl = texts::RightToLeft();
  float y = top - 170;
  for (std::size_t i = 0; i < lines.size(); ++i, y -= kLineHeight) {
    engine::Text* text = AddLabel(card, "Line" + std::to_string(i), lines[i].text, lines[i].heading ? 38 : 32,
                                  {kWidth, kLineHeight}, {0, y}, lines[i].heading,
                                  rtl ? TextAnchor::MiddleRight : TextAnchor::MiddleLeft);
    if (!lines[i].heading) text->color = InkSoft();
  }
  AddButton(card, "CloseButton", texts::Term("ads_card_close", "Close"), ButtonStyle::Secondary, {420, 124},
            {0, -top + 100}, std::move(onClose));
  return root;
}

}  // namespace platform::adnetwork
