// [SubjectExtensions] publishing into subjects that may have ended, and only on change.
#include <gtest/gtest.h>

#include <vector>

#include "framework/core/utils/SubjectExtensions.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

FRAMEWORK_TEST(SubjectExtensions, AddIfChangedPublishesOnlyANewValue) {
  engine::BehaviorSubject<int> state(3);
  std::vector<int> seen;
  auto subscription = state.Subscribe([&](const int& v) { seen.push_back(v); });
  EXPECT_FALSE(SubjectExtensions::AddIfChanged(state, 3));
  EXPECT_TRUE(SubjectExtensions::AddIfChanged(state, 4));
  EXPECT_EQ(seen, (std::vector<int>{3, 4}));  // the replay, then the change only
  state.OnCompleted();
  EXPECT_FALSE(SubjectExtensions::AddIfChanged(state, 5));
  EXPECT_EQ(state.Value(), 4);
}

FRAMEWORK_TEST(SubjectExtensions, AddExDropsValuesForAnEndedSubject) {
  engine::Subject<int> stream;
  std::vector<int> seen;
  auto subscription = stream.Subscribe([&](const int& v) { seen.push_back(v); });
  SubjectExtensions::AddEx(stream, 1);
  stream.OnCompleted();
  SubjectExtensions::AddEx(stream, 2);
  engine::BehaviorSubject<int> held(0);
  SubjectExtensions::AddEx(held, 0);  // a value subject publishes equal values too
  EXPECT_EQ(seen, (std::vector<int>{1}));
  EXPECT_EQ(held.Value(), 0);
}

}  // namespace
}  // namespace mavo::sdk::framework
