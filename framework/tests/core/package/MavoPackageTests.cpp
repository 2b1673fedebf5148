// [Package] The package tree's walks: pre-order, siblings by descending priority, an awaited walk
// that stops at a failure, a started walk that does not wait, and the search by type.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Async.h"
#include "framework/tests/FrameworkTest.h"
#include "framework/core/package/MavoPackage.h"

namespace mavo::sdk::framework {
namespace {

using PackageList = std::vector<std::shared_ptr<MavoPackage>>;

// Writes each step into a vector shared by all probes of a test. The vector is held by reference,
// so it has to outlive the packages.
class Probe : public MavoPackage {
 public:
  Probe(std::string name, int priority, std::vector<std::string>& order, PackageList children = {}, bool fail = false)
      : MavoPackage(std::move(name), std::move(children), priority), _order(order), _fail(fail) {}
  // The name is recorded before the throw, so a failing probe still shows up in the order. This is
  // no coroutine: the exception leaves the call itself and is not stored in a returned task.
  engine::Task<void> Initialize() override {
    _order.push_back(Name());
    if (_fail) throw std::runtime_error(Name() + " broke");
    return engine::CompletedTask();
  }
  // Waits one frame between its two entries, which makes a started but unfinished package visible
  // in the order.
  engine::Task<void> InitializeAsync() override {
    _order.push_back(Name() + " async");
    co_await engine::NextFrame();
    _order.push_back(Name() + " async done");
  }

 private:
  std::vector<std::string>& _order;
  bool _fail;
};

// Adds no behaviour; it exists as a type of its own for the search by type to find.
class GameServiceLike : public MavoPackage {
 public:
  GameServiceLike() : MavoPackage("game_service", {}, 0) {}
};

FRAMEWORK_TEST(MavoPackage, ParentsBeforeChildrenAndHigherPrioritiesFirst) {
  std::vector<std::string> order;
  auto low = std::make_shared<Probe>("low", 0, order);
  auto a = std::make_shared<Probe>("a", 5, order, PackageList{std::make_shared<Probe>("a.child", 0, order)});
  auto b = std::make_shared<Probe>("b", 5, order);
  auto root = std::make_shared<MavoRoot>(PackageList{low, a, b}, 0);
  EXPECT_EQ(root->Name(), "root");
  auto walk = root->DispatchSyncInitialize();
  engine.Settle();
  ASSERT_TRUE(walk.IsSucceeded());
  // Five packages but four entries, because the root is not a probe and records nothing.
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order.back(), "low") << "both priority-5 siblings (and their children) before the 0";
  // a and b share priority 5 and the test leaves their mutual order open; it fixes only that
  // a.child comes right after a and that low is last.
  const auto aAt = std::find(order.begin(), order.end(), "a");
  EXPECT_EQ(*(aAt + 1), "a.child") << "a parent's children follow it";
}

FRAMEWORK_TEST(MavoPackage, AThrowingChildStopsTheAwaitedWalkBeforeItsLaterSiblings) {
  std::vector<std::string> order;
  // Priorities 9, 5 and 1 place the failing package in the middle, so one sibling has run before
  // it and one must never start.
  auto root = std::make_shared<MavoRoot>(PackageList{std::make_shared<Probe>("first", 9, order),
                                                  std::make_shared<Probe>("broken", 5, order, PackageList{}, true),
                                                  std::make_shared<Probe>("later", 1, order)},
                                         0);
  auto walk = root->DispatchSyncInitialize();
  engine.Settle();
  // The child's exception reaches the caller as a faulted walk.
  EXPECT_TRUE(walk.IsFaulted());
  EXPECT_EQ(order, (std::vector<std::string>{"first", "broken"}));
}

FRAMEWORK_TEST(MavoPackage, TheStartedWalkReturnsBeforeAnyPackageFinishes) {
  std::vector<std::string> order;
  auto root = std::make_shared<MavoRoot>(
      PackageList{std::make_shared<Probe>("x", 1, order), std::make_shared<Probe>("y", 2, order)}, 0);
  root->DispatchAsyncInitialize();
  // No frame has run yet, so both packages have started and neither is done; y leads with priority
  // 2 over 1.
  EXPECT_EQ(order, (std::vector<std::string>{"y async", "x async"}));
  engine.Step(1.0f / 60);
  // One frame resumes both: two start entries and two done entries make 4. The order in which they
  // finish is not checked.
  EXPECT_EQ(order.size(), 4u);
}

FRAMEWORK_TEST(MavoPackage, ObtainPackageFindsAGrandchildByType) {
  auto service = std::make_shared<GameServiceLike>();
  std::vector<std::string> order;
  auto root = std::make_shared<MavoRoot>(
      PackageList{std::make_shared<Probe>("other", 0, order), std::make_shared<Probe>("holder", 0, order, PackageList{service})},
      0);
  // The service sits two levels below the root, under holder, and the very same object must come
  // back.
  EXPECT_EQ(root->ObtainPackage<GameServiceLike>(), service);
  // The search includes the package it starts from; when nothing matches, the result is null, as
  // the next check shows.
  EXPECT_EQ(root->ObtainPackage<MavoRoot>(), root);
  EXPECT_EQ(std::make_shared<MavoRoot>(PackageList{}, 0)->ObtainPackage<GameServiceLike>(), nullptr);
}

}  // namespace
}  // namespace mavo::sdk::framework
