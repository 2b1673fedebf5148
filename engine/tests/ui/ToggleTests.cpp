/*
 * Checks single toggles and a group that keeps one of them on. Setting or clicking a toggle
 * updates its check mark and notifies listeners only when the state changes; the silent setter
 * updates the mark alone. In a group, switching one toggle on switches the others off.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tests/ui/WidgetFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

using namespace engine;
using namespace engine::ui_test;

using WidgetToggle = WidgetTest;

TEST_F(WidgetToggle, ReportsEachChangeOnce) {
  auto* object = Rect("toggle", {80, 80})->GetGameObject();
  auto* check = Rect("check", {60, 60}, object)->GetGameObject()->AddComponent<Image>();
  auto* toggle = object->AddComponent<Toggle>();
  toggle->graphic = Ref<Graphic>(check);
  std::vector<bool> changes;
  toggle->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
  toggle->SetIsOn(true);
  // Repeating the current state adds nothing to the list.
  toggle->SetIsOn(true);
  EXPECT_EQ(changes, (std::vector<bool>{true}));
  EXPECT_TRUE(check->Enabled());
  auto click = Pointer(kCentre);
  toggle->OnPointerClick(click);
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
  EXPECT_FALSE(check->Enabled());
  // The silent setter still changes the state but leaves the list at two entries.
  toggle->SetIsOnWithoutNotify(true);
  EXPECT_EQ(changes.size(), 2u);
  EXPECT_TRUE(toggle->IsOn());
  toggle->SetInteractable(false);
  toggle->OnPointerClick(click);
  EXPECT_TRUE(toggle->IsOn());
}

// The usual build order: the toggle is added (and enabled) before its check mark is given to it.
TEST_F(WidgetToggle, ACheckMarkGivenLaterShowsTheStateItIsSetTo) {
  auto* object = Rect("toggle", {80, 80})->GetGameObject();
  auto* toggle = object->AddComponent<Toggle>();
  auto* check = Rect("check", {60, 60}, object)->GetGameObject()->AddComponent<Image>();
  toggle->graphic = Ref<Graphic>(check);
  // A new toggle is already off, so this sets the same state again. It must still refresh the
  // mark, because the mark was attached after the toggle was enabled.
  toggle->SetIsOnWithoutNotify(false);
  EXPECT_FALSE(check->Enabled()) << "an off toggle showed its check mark";
  toggle->SetIsOnWithoutNotify(true);
  EXPECT_TRUE(check->Enabled());
}

TEST_F(WidgetToggle, GroupKeepsOneOn) {
  auto* groupObject = Rect("tabs", {300, 80})->GetGameObject();
  auto* group = groupObject->AddComponent<ToggleGroup>();
  std::vector<Toggle*> toggles;
  std::vector<std::string> log;
  for (const char* name : {"a", "b", "c"}) {
    auto* t = Rect(name, {80, 80}, groupObject)->GetGameObject()->AddComponent<Toggle>();
    t->SetGroup(group);
    // The name is captured by value because the loop variable changes on each pass; the log is
    // shared by reference.
    t->onValueChanged.AddListener([&log, name](bool on) { log.push_back(std::string(name) + (on ? "+" : "-")); });
    toggles.push_back(t);
  }
  Frames(1);  // the group switches its first toggle on when none is
  EXPECT_TRUE(toggles[0]->IsOn());
  auto click = Pointer(kCentre);
  toggles[1]->OnPointerClick(click);
  EXPECT_TRUE(toggles[1]->IsOn());
  EXPECT_FALSE(toggles[0]->IsOn());
  // The toggle that goes off reports before the one that comes on, so listeners briefly see
  // neither reported as on.
  EXPECT_EQ(log, (std::vector<std::string>{"a+", "a-", "b+"}));
  toggles[1]->OnPointerClick(click);  // the one on cannot be switched off
  EXPECT_TRUE(toggles[1]->IsOn());
  EXPECT_EQ(log.size(), 3u);
  EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{toggles[1]}));
  // Once this is allowed, clicking the active toggle may leave the group with none on.
  group->allowSwitchOff = true;
  toggles[1]->OnPointerClick(click);
  EXPECT_FALSE(group->AnyTogglesOn());
}
