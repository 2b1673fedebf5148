// [PlayTask] the store libraries' task: one outcome, handed to the listeners of its kind on the
// main thread in the next frame, also to one added after it finished.
#include "platform/playservices/PlayTask.h"

#include <gtest/gtest.h>

#include "platform/native/JavaStandardLibrary.h"
#include "platform/tests/playservices/PlayServicesTest.h"

namespace platform::playservices {
namespace {

using native::JavaObject;
using testing::PlayServicesTest;

using PlayTaskTest = PlayServicesTest;

TEST_F(PlayTaskTest, TheFirstOutcomeReachesTheListenersOfItsKindInTheNextFrame) {
  for (bool succeed : {true, false}) {
    SCOPED_TRACE(succeed);
    PlayTask::Pending pending = PlayTask::Create();
    Listeners listeners = Listen(pending.task);
    EXPECT_FALSE(pending.task.Call<bool>("isComplete"));
    JavaObject value = native::jdk::Box(int32_t{7});
    if (succeed) PlayTask::Succeed(pending, native::JavaValue(value));
    else PlayTask::Fail(pending, value);
    // A later outcome is ignored.
    PlayTask::Succeed(pending, native::JavaValue());
    PlayTask::Fail(pending, JavaObject());
    EXPECT_TRUE(pending.task.Call<bool>("isComplete"));
    EXPECT_TRUE(listeners.success->values.empty() && listeners.failure->values.empty()) << "not in the same frame";
    Frames(1);
    const auto& heard = succeed ? listeners.success->values : listeners.failure->values;
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(heard[0].IsSameObject(value));
    EXPECT_TRUE((succeed ? listeners.failure : listeners.success)->values.empty());
  }
}

TEST_F(PlayTaskTest, AListenerAddedToAFinishedTaskHearsItsOutcomeInTheNextFrame) {
  PlayTask::Pending pending = PlayTask::Create();
  PlayTask::Succeed(pending, native::JavaValue(native::jdk::Box(int32_t{7})));
  Frames(1);
  Listeners late = Listen(pending.task);
  EXPECT_TRUE(late.success->values.empty());
  Frames(1);
  EXPECT_EQ(late.success->values.size(), 1u);
  EXPECT_TRUE(late.failure->values.empty());
}

}  // namespace
}  // namespace platform::playservices
