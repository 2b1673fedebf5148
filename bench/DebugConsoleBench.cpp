// The debug console's page of 500 rows drawn again, headless, as a developer flipping between its
// tabs does: the rows come back from the root's pool and take their models' texts. The reference
// beside it lays out the same 500 rows the bare way, a copy of the console's row made and laid
// out each, with no pooling and no models. Goal: a redraw within a frame (16 ms) on a headless
// run; "ratio_to_bare" says what the console's own work costs over a plain instantiation.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "devtools/console/view/DebugOptionsController.h"
#include "devtools/console/view/DebuggerViewRoot.h"
#include "devtools/console/view/MavoDebugView.h"
#include "devtools/tests/console/FakeProxy.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceInfo.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "framework/core/LegacySDKProxy.h"

namespace {

using mavo::varozu::debugger::DebuggerViewRoot;
using mavo::varozu::debugger::DebugOptionsController;

constexpr int kRows = 500;

double Milliseconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The reference: kRows copies of the console's row made and laid out under a canvas of their own,
// then destroyed.
class BareRows {
 public:
  explicit BareRows(const engine::GameObject* rowTemplate)
      : _template(rowTemplate), _holder(engine::GameObject::Create("bare rows")) {
    _holder->AddComponent<engine::Canvas>();
  }
  ~BareRows() { engine::DestroyImmediate(_holder); }
  BareRows(const BareRows&) = delete;
  BareRows& operator=(const BareRows&) = delete;

  // Milliseconds to make and lay out the rows.
  double Lay() {
    const auto start = std::chrono::steady_clock::now();
    std::vector<engine::GameObject*> rows;
    for (int i = 0; i < kRows && _template; ++i) rows.push_back(engine::Instantiate(_template, _holder));
    _holder->GetComponent<engine::Canvas>()->UpdateRootLayout();
    const double ms = Milliseconds(start);
    for (engine::GameObject* row : rows) engine::DestroyImmediate(row);
    return ms;
  }

 private:
  const engine::GameObject* _template;
  engine::GameObject* _holder;
};

// A debug build's process state on a phone-sized screen while it lives; singletons reset on the
// way in and out.
struct DebugRun {
  DebugRun() {
    engine::ResetRegistry::ResetAll();
    mavo::sdk::framework::LegacySDKProxy::SetIsDebug(true);
    engine::DeviceInfo::Instance().SetScreenSize(1080, 1920);
  }
  ~DebugRun() {
    mavo::sdk::framework::LegacySDKProxy::SetIsDebug(false);
    engine::ResetRegistry::ResetAll();
  }
  DebugRun(const DebugRun&) = delete;
  DebugRun& operator=(const DebugRun&) = delete;
};

// The console's redraws against the bare rows, over the runs.
struct Totals {
  double console = 0, bare = 0, worst = 0;
  void AddConsole(double once) {
    console += once;
    worst = std::max(worst, once);
  }
  void Report(benchmark::State& state) const {
    const double n = static_cast<double>(state.iterations());
    state.counters["console_ms"] = console / n;
    state.counters["worst_ms"] = worst;
    state.counters["bare_ms"] = bare / n;
    state.counters["ratio_to_bare"] = bare > 0 ? console / bare : 0;
  }
};

void BM_ConsolePageOf500RowsAgainstBareRows(benchmark::State& state) {
  const DebugRun debug;
  Totals totals;
  {
    engine::Engine engine;
    DebugOptionsController controller(nullptr);
    for (int i = 0; i < kRows; ++i)
      controller.AddOption("Remote/remote_key_" + std::to_string(i), "value " + std::to_string(i * 37));
    controller.AddOption("Info/Version", "0.1.0");
    controller.RenderPage("Remote");  // the first drawing fills the pool
    engine.Step(1.0f / 60);
    DebuggerViewRoot* root = controller.ViewRoot();
    const engine::GameObject* rowTemplate = root ? root->GetGameObject()->Find("Bin/Row") : nullptr;
    BareRows bare(rowTemplate);
    for (auto _ : state) {
      controller.RenderPage("Info");
      const auto start = std::chrono::steady_clock::now();
      controller.RenderPage("Remote");
      if (engine::Canvas* canvas = root->GetGameObject()->GetComponent<engine::Canvas>()) canvas->UpdateRootLayout();
      totals.AddConsole(Milliseconds(start));
      totals.bare += bare.Lay();
    }
  }
  totals.Report(state);
}
BENCHMARK(BM_ConsolePageOf500RowsAgainstBareRows)->Unit(benchmark::kMillisecond)->Iterations(10);

// The console's "Remote" page of 500 keys shown while an activation arrives: the page is built
// again from the data source and the rows on screen take the new models in place. Same bare
// reference as above. Goal: within a frame (16 ms).
void BM_RemotePageOf500KeysRebuiltAfterAnUpdate(benchmark::State& state) {
  const DebugRun debug;
  Totals totals;
  {
    engine::Engine engine;
    mavo::varozu::debugger::testing::FakeProxy proxy;
    for (int i = 0; i < kRows; ++i)
      proxy.remote["remote_key_" + std::to_string(i) + (i % 2 ? " [Remote]" : " [Default]")] = std::to_string(i * 37);
    mavo::varozu::debugger::MavoDebugView view(&proxy, true);
    view.Controller().RenderPage("Remote");
    engine.Step(1.0f / 60);
    DebuggerViewRoot* root = view.Controller().ViewRoot();
    const engine::GameObject* rowTemplate = root ? root->GetGameObject()->Find("Bin/Row") : nullptr;
    BareRows bare(rowTemplate);
    int round = 0;
    for (auto _ : state) {
      for (auto& [key, value] : proxy.remote) value = std::to_string(++round);
      const auto start = std::chrono::steady_clock::now();
      view.ListenerRemoteConfig();
      if (engine::Canvas* canvas = root->GetGameObject()->GetComponent<engine::Canvas>()) canvas->UpdateRootLayout();
      totals.AddConsole(Milliseconds(start));
      totals.bare += bare.Lay();
    }
  }
  totals.Report(state);
}
BENCHMARK(BM_RemotePageOf500KeysRebuiltAfterAnUpdate)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
