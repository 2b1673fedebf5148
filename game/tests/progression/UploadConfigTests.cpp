// [Records] the upload switches read from their remote text.
#include <gtest/gtest.h>

#include <string>

#include "game/progression/UploadConfig.h"

namespace game {
namespace {

// Checks that both upload switches start on, that a JSON false turns one off while the number 0
// does not, and that empty text gives the defaults, written back as compact JSON.
TEST(UploadConfigTest, UploadSwitchesAreOnUnlessTheTextTurnsThemOff) {
  EXPECT_TRUE(UploadConfig::CreateDefaultConfig().upload_db);
  EXPECT_TRUE(UploadConfig::CreateDefaultConfig().upload_firestore);
  const UploadConfig off = UploadConfig::Parse(R"({"upload_db": false, "upload_firestore": 0})");
  EXPECT_FALSE(off.upload_db);
  EXPECT_TRUE(off.upload_firestore) << "a number is not a switch";
  EXPECT_EQ(UploadConfig::Parse("").ToJsonText(), R"({"upload_db":true,"upload_firestore":true})");
}

}  // namespace
}  // namespace game
