#pragma once
// How a test ad looks on the desktop, drawn by the engine: the full-screen card (a dimmed screen
// holding a card with a headline, a few lines of text, a countdown, an optional call-to-action
// button and a close button) and the banner bar. Every local source of ads draws through here, so
// all test ads look alike and a change to the card reaches them all. Main thread.
//
//   TestAdCard::Open({.headline = "Test ad", .lines = {{"Placement", "main_win"}}},
//                    {.onClose = [] { TestAdNetwork::Instance().CloseAd(); }});
//
// The card does not close itself: the close button tells its owner, which decides what the ad
// earned (`RemainingSeconds`) and removes it (`Remove`).
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class ComponentSchema;
class GameObject;
}  // namespace engine

namespace platform::adnetwork {

struct TestAdCardContent {
  struct Line {
    std::string name;  // the object's name under "Card"
    std::string text;
    int size = 32;
  };
  std::string objectName = "TestAdScreen";  // the screen's root object
  std::string headline = "Test ad";
  std::vector<Line> lines;
  bool rewarded = false;   // the countdown reads "Reward in 3s", then "Reward earned"
  double duration = 5.0;   // seconds of unscaled time until the ad counts as watched
  std::string action;      // the call-to-action button's label ("ActionButton"); none when empty
};

class TestAdCard : public engine::Behaviour<TestAdCard> {
 public:
  struct Callbacks {
    std::function<void()> onClose;   // the close button
    std::function<void()> onAction;  // the call-to-action button
    std::function<void()> onTap;     // a tap on the card itself (none: the card takes no taps)
  };

  // Opens the card above every game canvas, kept across scene loads.
  static TestAdCard* Open(TestAdCardContent content, Callbacks callbacks);

  static void Describe(engine::ComponentSchema&) {}
  void Update() override;

  // Counts the countdown down and writes its text.
  void Advance(float unscaledDelta);
  double RemainingSeconds() const { return _remaining; }
  bool Watched() const { return _remaining <= 0; }
  // Takes the screen away (at the end of the frame); idempotent.
  void Remove();

 private:
  void Build();

  TestAdCardContent _content;
  Callbacks _callbacks;
  double _remaining = 0;
  bool _removed = false;
};

// The banner bar along the bottom, above the screen's bottom inset (a gesture bar), as a phone's
// banner view is placed.
class TestAdBanner {
 public:
  static engine::GameObject* Open(const std::string& objectName, const std::string& label);
};

}  // namespace platform::adnetwork
