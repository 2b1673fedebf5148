#pragma once
// The full-screen ad a desktop ad network shows in place of a network's creative: a card over
// the game naming its label ("Test ad", or another network's own), the network, the format, the
// unit id, the placement, the creative id and the revenue, with a countdown and a close button.
// A tap on the card is a click. Texts come from the localisation table (right to left where the
// language is). Sizes are design units of the 1080 x 1920 canvas. Main thread.
//
//   AdCard card = AdCard::Open({.label = "Test ad", .network = "Heron Ads", ...},
//                              {.onClick = [] { ... }, .onClose = [] { ... }});
//   card.Remaining();  // seconds left on the countdown (the unscaled frame clock)
//   card.Close();      // gone, no handler runs (the next card shown in the same frame reuses its objects)
#include <cstdint>
#include <functional>
#include <string>

#include "engine/scene/Ref.h"
#include "platform/adnetwork/MediationSdk.h"

namespace engine {
class GameObject;
}

namespace platform::adnetwork {

struct AdCardContent {
  std::string label;      // the card's title
  std::string network;
  std::string format;     // as shown: AdCard::FormatText of a format, or a text of the caller's
  std::string unitId;
  std::string placement;  // empty shows a dash
  std::string creativeId;
  double revenue = 0;     // USD of the impression
  double seconds = 5;     // the countdown's start
  bool rewarded = false;  // the countdown reads "Reward in N s", then "Reward earned"
};

class AdCard {
 public:
  // Above the game's canvases, below the system's sheets.
  static constexpr int kSortingOrder = 30000;
  static constexpr const char* kObjectName = "TestAdScreen";

  struct Handlers {
    std::function<void()> onClick;  // every tap on the card outside its close button
    std::function<void()> onClose;  // the close button; the card stays open until Close()
  };

  static AdCard Open(const AdCardContent& content, Handlers handlers);
  // The format's name in the reader's language.
  static std::string FormatText(AdFormat format);
  // "0.0025 USD": up to six decimals, trailing zeros dropped.
  static std::string RevenueText(double revenue);

  AdCard() = default;
  bool IsOpen() const;
  // Seconds left on the countdown; 0 once closed.
  double Remaining() const;
  // What a tap on the card, and on its close button, does.
  void Click() const;
  void PressClose() const;
  void Close();
  engine::GameObject* Root() const;

 private:
  engine::Ref<engine::GameObject> _root;
  uint64_t _serial = 0;  // a closed card's copies read closed though its objects are reused
};

}  // namespace platform::adnetwork
