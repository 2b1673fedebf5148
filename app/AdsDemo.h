#pragma once
// The developer's page of the ad engine (`spotdiff --ads-demo`): the framework started as the
// game starts it, with the launch's engine over the test ad network (`--ads-network FILE` and
// the ads-... device keys set how it answers), and panels stacked in a scroll view: the engine
// and its start, a panel per unit with its state, properties and buttons, and the last events
// with their bundles (and each paid impression). Rows read their values every few frames.
//
// A panel is added from its own file, in its order (lower first):
//
//   [[maybe_unused]] const bool kAdded = AdsDemoPage::AddPanel(30, [](AdsDemoPanel& panel) {
//     panel.Title(Translate("ads_demo_rewarded", "Rewarded"));
//     panel.Row("State", [] { return ...; });
//     panel.Buttons({{"Load", [] { ... }}, {"Show", [] { ... }}});
//   });
//
// The page's own panels: the engine (order 10), the interstitial (20), the events (100).
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace mavo::sdk::framework {
class Ads;
class MavoAdsSdk;
}  // namespace mavo::sdk::framework

namespace app {

// One card of the page: a title, rows of a label and a value, a row of buttons, lines.
class AdsDemoPanel {
 public:
  using Reader = std::function<std::string()>;
  using Button = std::pair<std::string, std::function<void()>>;

  void Title(std::string text);
  // A value read again while the page is open; "—" for an empty one.
  void Row(std::string label, Reader value);
  void Buttons(std::vector<Button> buttons);
  // `count` lines of small text, each as `line(i)` gives it (empty: blank).
  void Lines(int count, std::function<std::string(int)> line);

 private:
  friend class AdsDemoPage;
  struct Item {
    enum class Kind { Row, Buttons, Lines } kind;
    std::string label;
    Reader value;
    std::vector<Button> buttons;
    int count = 0;
    std::function<std::string(int)> line;
  };
  std::string _title;
  std::vector<Item> _items;
};

// What the page's units and the engine's impressions told, newest first.
class AdsDemoEvents {
 public:
  static constexpr std::size_t kKept = 12;
  static AdsDemoEvents& Instance();
  void Add(std::string line);
  // The i-th newest line; empty past the end.
  std::string Line(std::size_t i) const;
  void Clear();
  // Attaches the page's observer to a unit (once per unit).
  void Watch(const std::shared_ptr<mavo::sdk::framework::Ads>& unit);

 private:
  mutable std::mutex _mutex;
  std::deque<std::string> _lines;
  std::vector<std::weak_ptr<mavo::sdk::framework::Ads>> _watched;
};

class AdsDemoPage : public engine::Behaviour<AdsDemoPage> {
 public:
  static constexpr const char* kScene = "AdsDemo";
  static constexpr const char* kPlacement = "ads_demo";
  using PanelBuilder = std::function<void(AdsDemoPanel&)>;

  // The page's scene, registered with the scene manager under kScene.
  static void Register();
  static bool AddPanel(int order, PanelBuilder build);
  // The launch's engine once the ads manager built it; null before.
  static mavo::sdk::framework::MavoAdsSdk* Engine();
  // The term's text in the reader's language, else `english`.
  static std::string Translate(const char* term, const char* english);

  void Awake() override;
  void Update() override;
  // Reads every row again now (the page does so every few frames).
  void Refresh();

 private:
  struct Shown {
    std::vector<std::pair<engine::Text*, AdsDemoPanel::Reader>> rows;
    std::vector<std::pair<engine::Text*, std::function<std::string()>>> lines;
  };
  Shown _shown;
  int _frames = 0;
};

}  // namespace app
