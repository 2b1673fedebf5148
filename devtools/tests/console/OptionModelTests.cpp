// [OptionModel] a console row as data: its equality (what the page controller's duplicate check
// compares), its return to the empty state for the pool, and the copy button.
#include "devtools/console/OptionModel.h"

#include <gtest/gtest.h>

#include "devtools/console/OptionLayoutExtension.h"
#include "engine/device/Application.h"

namespace mavo::varozu::debugger {
namespace {

// Each call gives a separate object, so two equal rows are equal by content and not by identity.
std::shared_ptr<OptionModel> Row(const std::string& tab, const std::string& title,
                                 DebugOptionType type = DebugOptionType::Option) {
  auto model = std::make_shared<OptionModel>();
  model->Init(tab, title, {}, {}, nullptr, type);
  return model;
}

// Every case starts from two equal rows, and its make function changes one or both of them before
// the comparison.
TEST(OptionModelEquality, SamePageTitleKindAndItemsInOrder) {
  struct Case {
    const char* what;
    std::function<void(OptionModel&, OptionModel&)> make;
    bool equal;
  } cases[] = {
      {"bare rows", [](OptionModel&, OptionModel&) {}, true},
      {"another title", [](OptionModel& a, OptionModel&) { a.OptName = "Other"; }, false},
      {"another page", [](OptionModel& a, OptionModel&) { a.TabName = "Ads"; }, false},
      {"another kind", [](OptionModel& a, OptionModel&) { a.OptionType = DebugOptionType::KeyValue; }, false},
      {"content does not count",
       [](OptionModel& a, OptionModel&) { a.ContentDel = [] { return std::string("x"); }; }, true},
      {"same buttons",
       [](OptionModel& a, OptionModel& b) {
         a.AddButton("Copy", {}, {}, "btn_copy");
         b.AddButton("Copy", {}, {}, "btn_copy");
       },
       true},
      {"button labels differ",
       [](OptionModel& a, OptionModel& b) {
         // The names agree, so the label alone makes the difference.
         a.AddButton("Copy", {}, {}, "btn_copy");
         b.AddButton("Copy all", {}, {}, "btn_copy");
       },
       false},
      {"same items in another order",
       [](OptionModel& a, OptionModel& b) {
         // Both rows hold the same two buttons, so a comparison that ignored positions would
         // wrongly call them equal.
         a.AddButton("A", {}, {}, "a").AddButton("B", {}, {}, "b");
         b.AddButton("B", {}, {}, "b").AddButton("A", {}, {}, "a");
       },
       false},
      {"one has a widget", [](OptionModel& a, OptionModel&) { a.AddButton("Copy", {}, {}, "btn_copy"); }, false},
      {"another widget kind with the same name",
       [](OptionModel& a, OptionModel& b) {
         // Added to Items directly so that name and vector agree and only the class of the item
         // differs.
         a.Items.push_back(std::make_shared<OptionLabelData>("w", engine::Vector2{}));
         b.Items.push_back(std::make_shared<OptionIconData>("w", engine::Vector2{}));
       },
       false},
  };
  for (const Case& c : cases) {
    auto a = Row("Info", "Version"), b = Row("Info", "Version");
    c.make(*a, *b);
    EXPECT_EQ(a->IsEqual(*b), c.equal) << c.what;
    // Equality must hold both ways. With a widget on one side only, a loop over the shorter list
    // would find no difference.
    EXPECT_EQ(b->IsEqual(*a), c.equal) << c.what << " (the other way)";
  }
}

TEST(OptionModelButtons, AnEmptyLabelShowsTheButtonsName) {
  auto model = Row("Info", "Device ID");
  model->AddButton("", {}, {}, "btn_details");
  OptionLayoutExtension::AddCopyButton(model);
  ASSERT_EQ(model->Items.size(), 2u);
  // The cast is unchecked; it holds because both items were added as buttons.
  EXPECT_EQ(static_cast<OptionButtonData&>(*model->Items[0]).Label, "btn_details");
  EXPECT_EQ(model->Items[1]->Name, "btn_copy");
  EXPECT_EQ(static_cast<OptionButtonData&>(*model->Items[1]).Label, "btn_copy");
}

TEST(OptionModelPool, DisposeThenInitLeavesNothingOfTheOldRow) {
  auto model = Row("Account", "Auth Token");
  // The test keeps its own reference to the map, which is how it can see Dispose empty it. Rows
  // sharing one map would all lose their entries.
  auto extra = std::make_shared<ExtraDataMap>(ExtraDataMap{{"textstyle_title_size", 32}});
  // Content, click action, extra data, a button and details are all filled in, so anything left
  // behind by Dispose would show.
  model->Init("Account", "Auth Token", [] { return std::string("c"); }, [] {}, extra);
  model->AddButton("Details", {}).SetDetails([] { return std::string("****abcd"); }, [] {});
  model->Dispose();
  EXPECT_TRUE(extra->empty()) << "the map is emptied in place";
  EXPECT_EQ(model->TabName, "");
  EXPECT_EQ(model->OptName, "");

  // This call passes no items or details, so whatever remained of them could only come from the
  // old row.
  model->Init("Info", "Name", {}, {}, nullptr);
  EXPECT_TRUE(model->Items.empty());
  EXPECT_FALSE(model->DetailsDel);
  EXPECT_FALSE(model->DetailsIconClickHandler);
  EXPECT_FALSE(model->SelfClickHandler);
  EXPECT_FALSE(model->DetailsIconSprite);
  // Without a content function the row reads as empty text; calling an empty std::function would
  // throw.
  EXPECT_EQ(model->GetContent(), "");
}

TEST(OptionModelCopyButton, CopiesTheContentAsItIsWhenClickedThenRunsTheAction) {
  std::string content = "device-1";
  int after = 0;
  auto model = Row("Info", "Device ID");
  // Captured by reference and changed after the button is added: text read at adding time would
  // give device-1, text read at the click gives device-2.
  model->ContentDel = [&] { return content; };
  OptionLayoutExtension::AddCopyButton(model, [&] { ++after; }, "Copy");
  auto& button = static_cast<OptionButtonData&>(*model->Items.back());
  EXPECT_EQ(button.Label, "Copy");
  content = "device-2";
  button.OnClicked();
  EXPECT_EQ(engine::Application::ClipboardText(), "device-2");
  EXPECT_EQ(after, 1);

  // The clipboard still holds device-2, so reading it back empty shows that the click overwrites
  // it.
  auto empty = Row("Info", "IDFA");
  OptionLayoutExtension::AddCopyButton(empty);
  static_cast<OptionButtonData&>(*empty->Items.back()).OnClicked();
  EXPECT_EQ(engine::Application::ClipboardText(), "") << "a row without content copies nothing";
}

}  // namespace
}  // namespace mavo::varozu::debugger
