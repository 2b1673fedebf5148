// [MavoRating] one review flow at a time over the store's review library, and its errors ending
// the flow so that the next request starts a new one.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/device/DeviceSettings.h"
#include "framework/core/rating/MavoRating.h"
#include "framework/tests/FrameworkTest.h"
#include "platform/playservices/ReviewLibrary.h"

namespace mavo::sdk::framework {
namespace {

using platform::playservices::ReviewLibrary;

class MavoRatingTest : public FrameworkTest {
 protected:
  // Three frames are enough for a flow to get its review info and show the sheet, or to finish
  // after the sheet is closed or a step fails.
  void Frames() { engine.RunFrames(3, 1.0f / 60); }
  engine::LogCapture log;
};

TEST_F(MavoRatingTest, TwoRequestsStartOneFlowAndTheSheetsAnswerEndsIt) {
  MavoRating::ShowRating();
  Frames();
  // The sheet of the first request is still open here, so this one must not start another flow;
  // the count of 1 below proves it.
  MavoRating::ShowRating();
  Frames();
  EXPECT_TRUE(ReviewLibrary::SheetShowing());
  EXPECT_EQ(log.Count("[ReviewSheet] shown"), 1);
  EXPECT_TRUE(MavoRating::Instance().IsOnRating());
  ReviewLibrary::Submit();  // no star chosen yet: nothing
  EXPECT_TRUE(ReviewLibrary::SheetShowing());
  ReviewLibrary::ChooseStars(5);
  ReviewLibrary::Submit();
  Frames();
  EXPECT_FALSE(ReviewLibrary::SheetShowing());
  EXPECT_EQ(ReviewLibrary::LastSubmittedStars(), 5);
  EXPECT_FALSE(MavoRating::Instance().IsOnRating());
  EXPECT_TRUE(log.Contains("Google Review flow ends, result: True"));

  // The flag was freed by the submitted sheet, so this request opens a new one. Dismissing it also
  // logs True: the result says that the flow ran through, not that a rating was given.
  MavoRating::ShowRating();
  Frames();
  ReviewLibrary::NotNow();
  Frames();
  EXPECT_EQ(log.Count("Google Review flow ends, result: True"), 2) << "the store tells no one what the player did";
}

TEST_F(MavoRatingTest, AFailingStepIsLoggedWithItsCodeAndFreesTheFlag) {
  struct Case {
    const char* setting;
    const char* line;
  };
  // The info rows fail the first step and the launch row the second. Each number must be logged
  // under its name, such as -1 as PLAY_STORE_NOT_FOUND.
  const Case cases[] = {
      {"info-error:-1", "ReviewInfo Error: PLAY_STORE_NOT_FOUND"},
      {"info-error:-100", "ReviewInfo Error: INTERNAL_ERROR"},
      {"launch-error:-2", "LaunchReview Error: INVALID_REQUEST"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    // All rows end in the same "result: False" line, so without clearing, an earlier row could
    // satisfy a later one.
    log.Clear();
    ASSERT_TRUE(engine::DeviceSettings::Apply("play-review", c.setting));
    MavoRating::ShowRating();
    Frames();
    EXPECT_TRUE(log.Contains(c.line));
    EXPECT_TRUE(log.Contains("Google Review flow ends, result: False"));
    EXPECT_FALSE(ReviewLibrary::SheetShowing());
    EXPECT_FALSE(MavoRating::Instance().IsOnRating()) << "the next request starts a new flow";
  }
  // A working setting after three failures shows that none of them blocks the next flow.
  ASSERT_TRUE(engine::DeviceSettings::Apply("play-review", "ok"));
  MavoRating::ShowRating();
  Frames();
  EXPECT_TRUE(ReviewLibrary::SheetShowing());
  // A code that is not a number is refused by the setting itself.
  EXPECT_FALSE(engine::DeviceSettings::Apply("play-review", "launch-error:x"));
}

}  // namespace
}  // namespace mavo::sdk::framework
