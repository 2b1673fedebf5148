/*
 * Gives input tests a running engine, a canvas and an event system, plus widgets that write the
 * pointer events they receive into one shared log. A test places widgets with Add, queues input
 * and calls Step; the handlers run during those frames, and the test then reads log or the frame
 * lists in order of arrival. Handlers take the frame number from Engine::Current(), so an engine
 * must be alive whenever they run.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/device/DeviceInfo.h"
#include "engine/input/EventSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine::input_test {

inline constexpr float kDt = 1.0f / 60;

// A drawn widget that records every pointer event it gets, with the frame it came in.
class Target : public Behaviour<Target, Graphic>,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler,
               public IScrollHandler {
 public:
  // Not owned. InputTest::Add points it at the fixture's log; while it is null, events leave no
  // text, but downFrames and clickFrames still fill.
  std::vector<std::string>* log = nullptr;
  std::vector<int64_t> downFrames, clickFrames;

  void OnPointerDown(PointerEventData&) override {
    downFrames.push_back(Engine::Current().Time().frameCount);
    Add("down");
  }
  void OnPointerUp(PointerEventData&) override { Add("up"); }
  void OnPointerClick(PointerEventData&) override {
    clickFrames.push_back(Engine::Current().Time().frameCount);
    Add("click");
  }
  void OnPointerEnter(PointerEventData&) override { Add("enter"); }
  void OnPointerExit(PointerEventData&) override { Add("exit"); }
  // The cast cuts toward zero, so a scroll of 1.5 is logged as "scroll 1" and one of -0.5 as
  // "scroll 0".
  void OnScroll(PointerEventData& data) override { Add("scroll " + std::to_string(static_cast<int>(data.scrollDelta.y))); }

 private:
  void Add(const std::string& what) {
    if (log) log->push_back(Name() + " " + what);
  }
};

class SelectableTarget : public Behaviour<SelectableTarget, Target>, public ISelectable {
 public:
  bool interactable = true;
  bool on = false;
  bool IsInteractable() const override { return interactable; }
  // The base call keeps the log and clickFrames going. Each click flips the state, so two clicks
  // bring it back to false; interactable is not looked at here.
  void OnPointerClick(PointerEventData& data) override {
    Target::OnPointerClick(data);
    on = !on;
  }
};

// A portrait screen at the design resolution, so canvas units are screen pixels.
class InputTest : public ::testing::Test {
 public:
  void SetUp() override {
    // DeviceInfo is one shared instance, so it is reset before and after each test; otherwise a
    // screen size set by one test would reach the next.
    DeviceInfo::Instance().Reset();
    canvas = MakeCanvas("Canvas", 0);
    events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  }
  void TearDown() override { DeviceInfo::Instance().Reset(); }

  Canvas* MakeCanvas(const char* name, int order) {
    auto* object = GameObject::Create(name);
    object->AddComponent<CanvasScaler>();
    auto* made = object->AddComponent<Canvas>();
    made->sortingOrder = order;
    return made;
  }

  // Places the object's rectangle at `screen` (parents are unscaled).
  static void Place(GameObject* object, Rect screen) {
    RectTransform* rect = RectTransform::Of(object);
    // With both anchors on one point, sizeDelta is the size itself, and with the pivot at zero the
    // position is the rectangle's own corner. kBox thus spans 400 to 600 across and 800 to 1000 in
    // height.
    rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
    rect->sizeDelta = screen.Size();
    rect->SetPosition({screen.x, screen.y, 0});
  }

  template <class T = Target>
  T* Add(const char* name, Rect screen, GameObject* parent = nullptr) {
    auto* object = GameObject::Create(name, parent ? parent : canvas->GetGameObject());
    Place(object, screen);
    T* made = object->AddComponent<T>();
    // Other component types have no log member, so this must be decided at compile time.
    if constexpr (std::is_base_of_v<Target, T>) made->log = &log;
    return made;
  }

  // A full-screen container without a graphic.
  GameObject* Group(const char* name, GameObject* parent = nullptr) {
    auto* object = GameObject::Create(name, parent ? parent : canvas->GetGameObject());
    RectTransform::Of(object)->Stretch();
    return object;
  }

  void Step(int frames = 1) { engine.RunFrames(frames, kDt); }
  int64_t Frame() const { return engine.Time().frameCount; }

  Engine engine;
  Canvas* canvas = nullptr;
  EventSystem* events = nullptr;
  std::vector<std::string> log;
};

inline const Rect kBox{400, 800, 200, 200};
// The centre of kBox: 400 + 200 / 2 and 800 + 200 / 2.
inline const Vector2 kInBox{500, 900};

}  // namespace engine::input_test
