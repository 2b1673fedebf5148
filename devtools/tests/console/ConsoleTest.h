#pragma once
// The console's fixture: a framework test of a developer build on a 1080 x 1920 screen, with the
// framework's start at hand (StartupTest), and small helpers to click the console's buttons the
// way a tap does and to find its rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devtools/console/IDebuggerViewAdapter.h"
#include "devtools/console/view/DebuggerViewRoot.h"
#include "devtools/console/view/UIOptionBaseItemView.h"
#include "devtools/console/view/VButton.h"
#include "devtools/tests/console/FakeProxy.h"
#include "engine/device/DeviceInfo.h"
#include "engine/ui/Button.h"
#include "framework/core/LegacySDKProxy.h"
#include "framework/tests/core/StartupTest.h"

namespace mavo::varozu::debugger::testing {

class ConsoleTest : public sdk::framework::testing::StartupTest {
 protected:
  // Before the members of a derived fixture are made, so they may make the console.
  ConsoleTest() {
    sdk::framework::LegacySDKProxy::SetIsDebug(true);
    engine::DeviceInfo::Instance().SetScreenSize(1080, 1920);
  }
  void TearDown() override {
    StartupTest::TearDown();
    sdk::framework::LegacySDKProxy::SetIsDebug(false);
  }

  // The framework started and reporting itself initialised.
  void StartFramework() {
    Start();
    ASSERT_TRUE(FramesUntilInitialized(300));
  }
  // Through the engine button's click event, as a tap on it ends.
  static void Click(VButton* button) {
    ASSERT_TRUE(button && button->Button());
    button->Button()->onClick.Invoke();
  }
  // The first widget of `row` named `name`.
  static VButton* WidgetButton(UIOptionBaseItemView* row, const std::string& name) {
    if (!row) return nullptr;
    for (UIOptionComponent* child : row->Children())
      if (child->GetGameObject()->Name() == name) return dynamic_cast<VButton*>(child);
    return nullptr;
  }
  // The shown row titled `title`.
  static UIOptionBaseItemView* ShownRow(DebuggerViewRoot* root, const std::string& title) {
    if (!root) return nullptr;
    for (UIOptionBaseItemView* row : root->DisplayedOptions())
      if (row->Label() == title) return row;
    return nullptr;
  }
  static std::vector<std::string> ShownTitles(DebuggerViewRoot* root) {
    std::vector<std::string> titles;
    if (root)
      for (UIOptionBaseItemView* row : root->DisplayedOptions()) titles.push_back(row->Label());
    return titles;
  }
};

// An adapter that records what the data source asks of it and reports what a test tells it to.
class RecordingAdapter final : public IDebuggerViewAdapter {
 public:
  VisibilityEvent::Handle AddVisibilityChanged(VisibilityEvent::Handler handler) override {
    return _event.Add(std::move(handler));
  }
  void RemoveVisibilityChanged(VisibilityEvent::Handle handle) override { _event.Remove(handle); }
  void ShowMonitor() override {
    ++shows;
    Report(false, true);
  }
  void Dispose() override { ++disposals; }
  void Report(bool optionsVisible, bool monitorVisible) { _event.Invoke(optionsVisible, monitorVisible); }
  std::size_t Listeners() const { return _event.Count(); }

  int shows = 0;
  int disposals = 0;

 private:
  VisibilityEvent _event;
};

}  // namespace mavo::varozu::debugger::testing
