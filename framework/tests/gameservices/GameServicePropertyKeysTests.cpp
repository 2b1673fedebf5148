// [GameServicePropertyKeys] player ids and record keys: nobody is "local_player", and a key
// needs both its parts.
#include <gtest/gtest.h>

#include "framework/gameservices/GameServiceErrors.h"
#include "framework/gameservices/GameServicePropertyKeys.h"

namespace mavo::sdk::framework::gameservices {
namespace {

TEST(GameServicePropertyKeysTest, NobodyIsTheLocalPlayerAndKeysNeedBothParts) {
  EXPECT_EQ(GameServicePropertyKeys::NormalizePlayerId(""), "local_player");
  EXPECT_EQ(GameServicePropertyKeys::NormalizePlayerId(" "), " ");
  EXPECT_EQ(GameServicePropertyKeys::BuildRecordId("p1", "Object_Seeker_I"), "p1:Object_Seeker_I");
  EXPECT_THROW((void)GameServicePropertyKeys::BuildRecordId("", "A"), ArgumentError);
  try {
    (void)GameServicePropertyKeys::BuildRecordId("p1", "");
    ADD_FAILURE();
  } catch (const ArgumentError& e) {
    EXPECT_STREQ(e.what(), "Achievement id can not be null or empty.");
  }
}

}  // namespace
}  // namespace mavo::sdk::framework::gameservices
