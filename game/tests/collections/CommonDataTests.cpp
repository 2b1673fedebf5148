// The event facts record: the won event levels come from an existing file, else 0; a first
// look at an event's opening flag adds it as false and saves.
#include <gtest/gtest.h>

#include <string>

#include "engine/storage/FileSystem.h"
#include "game/collections/CommonData.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

class CommonDataTest : public testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    CommonData::ResetInstance();
  }
  void TearDown() override {
    CommonData::ResetInstance();
    FoundationTest::TearDown();
  }
  std::filesystem::path File() const { return dir.Path() / "NativeData" / "CommonData.json"; }
};

TEST_F(CommonDataTest, TheWonEventLevelsAreReadFromAnExistingFileElseZero) {
  EXPECT_EQ(CommonData::Instance().EventPassLevelCount, 0);
  EXPECT_FALSE(std::filesystem::exists(File())) << "reading writes nothing";

  CommonData::ResetInstance();
  std::filesystem::create_directories(File().parent_path());
  ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(File(), R"({"EventPassLevelCount": 3, "EventFistOpen": {"spring": true}})"));
  EXPECT_EQ(CommonData::Instance().EventPassLevelCount, 3);
  EXPECT_TRUE(CommonData::Instance().GetEventFistOpen("spring"));
}

TEST_F(CommonDataTest, AnEventsOpeningFlagIsAddedAsFalseAndKept) {
  EXPECT_FALSE(CommonData::Instance().GetEventFistOpen("summer"));
  ASSERT_TRUE(std::filesystem::exists(File()));
  CommonData::Instance().SetEventFistOpen("summer", true);
  CommonData::ResetInstance();
  EXPECT_TRUE(CommonData::Instance().GetEventFistOpen("summer"));
  EXPECT_FALSE(CommonData::Instance().GetEventFistOpen("autumn"));
}

}  // namespace
}  // namespace game
