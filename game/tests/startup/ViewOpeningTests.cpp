// Typed screen openings: what compiles, what a screen receives, and the refusal of an opening
// by type that lacks the arguments a screen needs.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/catalogue/LevelAsset.h"
#include "game/play/views/LevelView.h"
#include "game/progression/views/MainView.h"
#include "game/progression/views/MessageView.h"
#include "game/tests/ViewFixture.h"

namespace game::testing {
namespace {

template <class View, class... Given>
concept CanOpenWith = requires(ViewMgr& views, Given... given) { views.template ShowView<View>(given...); };

// The play screen takes exactly its own arguments: no level number, no bare asset, nothing at all.
static_assert(CanOpenWith<LevelView, LevelViewArgs>);
static_assert(CanOpenWith<LevelView, ViewMgr::Callback<LevelView>, LevelViewArgs>);
static_assert(!CanOpenWith<LevelView>);
static_assert(!CanOpenWith<LevelView, int>);
static_assert(!CanOpenWith<LevelView, std::shared_ptr<LevelAsset>>);
static_assert(!CanOpenWith<LevelView, MainViewArgs>);
static_assert(!CanOpenWith<LevelView, ViewMgr::Callback<LevelView>>);
// Arguments with defaults may be left out; a lone flag is still not the arguments.
static_assert(CanOpenWith<MainView>);
static_assert(CanOpenWith<MainView, MainViewArgs>);
static_assert(!CanOpenWith<MainView, bool>);
static_assert(!CanOpenWith<MessageView, std::string>);
static_assert(!CanOpenWith<MessageView>);
// A callback for another screen class is refused too.
static_assert(!CanOpenWith<MessageView, ViewMgr::Callback<MainView>, MessageViewArgs>);
// A screen without arguments takes none.
static_assert(CanOpenWith<HomeView>);
static_assert(!CanOpenWith<HomeView, NoViewArgs>);
static_assert(!CanOpenWith<HomeView, int>);

struct ArgsViewArgs {
  explicit ArgsViewArgs(std::string label, int count = 0) : label(std::move(label)), count(count) {}
  std::string label;
  int count;
};

struct DefaultArgsViewArgs {
  std::string label = "default";
};

// Records every opening's arguments.
class ArgsView : public engine::Behaviour<ArgsView, ViewWithArgs<ArgsViewArgs>> {
 public:
  std::vector<std::string> received;

 protected:
  void OnInitView() override {}
  void OnShow(const ArgsViewArgs& args) override { received.push_back(args.label + "/" + std::to_string(args.count)); }
  void OnClose() override {}
};

class DefaultArgsView : public engine::Behaviour<DefaultArgsView, ViewWithArgs<DefaultArgsViewArgs>> {
 public:
  std::vector<std::string> received;

 protected:
  void OnInitView() override {}
  void OnShow(const DefaultArgsViewArgs& args) override { received.push_back(args.label); }
  void OnClose() override {}
};

class ViewOpeningTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    ViewMgr::RegisterViewClass<ArgsView>(
        "Tests.ArgsView", {.ViewAssetKey = "Views/ArgsView", .ViewName = "ArgsView", .DontDestroy = true});
    ViewMgr::RegisterViewClass<DefaultArgsView>(
        "Tests.DefaultArgsView",
        {.ViewAssetKey = "Views/DefaultArgsView", .ViewName = "DefaultArgsView", .DontDestroy = true});
    views = MakeManager();
  }

  template <class T>
  void CloseAndSettle() {
    views->CloseView<T>();
    ASSERT_TRUE(Until([&] { return !views->IsViewShow<T>(); }));
  }

  ViewMgr* views = nullptr;
};

TEST_F(ViewOpeningTest, EachOpeningDeliversItsOwnArgumentsOnTheLoadAndOnTheKeptScreen) {
  ArgsView* shown = nullptr;
  // The first opening waits for the layout load, so the arguments travel with the pending request.
  views->ShowView<ArgsView>(ViewMgr::Callback<ArgsView>([&](ArgsView* view) { shown = view; }), ArgsViewArgs("first", 1));
  ASSERT_TRUE(Until([&] { return shown != nullptr; }));
  EXPECT_EQ(shown->received, std::vector<std::string>{"first/1"});

  CloseAndSettle<ArgsView>();
  views->ShowView<ArgsView>(ArgsViewArgs("second"));
  ASSERT_TRUE(Until([&] { return views->IsViewShow<ArgsView>(); }));
  ASSERT_EQ(views->GetView<ArgsView>(), shown) << "kept screens are reused";
  EXPECT_EQ(shown->received, (std::vector<std::string>{"first/1", "second/0"}));
}

TEST_F(ViewOpeningTest, AnOpeningWithoutArgumentsUsesTheDefaultsTypedAndByType) {
  views->ShowView<DefaultArgsView>();
  ASSERT_TRUE(Until([&] { return views->IsViewShow<DefaultArgsView>(); }));
  DefaultArgsView* view = views->GetView<DefaultArgsView>();
  CloseAndSettle<DefaultArgsView>();
  views->ShowView<DefaultArgsView>(DefaultArgsViewArgs{.label = "given"});
  ASSERT_TRUE(Until([&] { return views->IsViewShow<DefaultArgsView>(); }));
  CloseAndSettle<DefaultArgsView>();
  views->ShowViewByType(typeid(DefaultArgsView), {});
  ASSERT_TRUE(Until([&] { return views->IsViewShow<DefaultArgsView>(); }));
  EXPECT_EQ(view->received, (std::vector<std::string>{"default", "given", "default"}));
}

TEST_F(ViewOpeningTest, AnOpeningByTypeOfAScreenThatNeedsArgumentsIsRefusedBeforeAnythingOpens) {
  // Neither a fresh screen nor a kept, closed one may open without its arguments.
  for (bool kept : {false, true}) {
    SCOPED_TRACE(kept ? "kept" : "fresh");
    if (kept) {
      views->ShowView<ArgsView>(ArgsViewArgs("once"));
      ASSERT_TRUE(Until([&] { return views->IsViewShow<ArgsView>(); }));
      CloseAndSettle<ArgsView>();
    }
    try {
      views->ShowViewByType(typeid(ArgsView), {});
      ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find("Tests.ArgsView"), std::string::npos) << message;
      EXPECT_NE(message.find("ArgsViewArgs"), std::string::npos) << message;
    }
    Until([] { return false; }, 3);
    EXPECT_FALSE(views->IsViewShow<ArgsView>());
    EXPECT_TRUE(views->ShowViewStack().empty());
  }
  EXPECT_EQ(views->GetView<ArgsView>()->received, std::vector<std::string>{"once/0"});
}

}  // namespace
}  // namespace game::testing
