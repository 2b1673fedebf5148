// The review tool's screen layouts build with their types once the tool declares them, and the
// review levels play in the tool's own mode.
#include <gtest/gtest.h>

#include "devtools/review/AcceptanceGamePlay.h"
#include "devtools/review/ReviewTool.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/loader/LayoutLoader.h"
#include "game/foundation/CheckSafeArea.h"
#include "game/play/GamePlayRegistry.h"
#include "game/play/PlayModes.h"
#include "game/startup/GameViewRegistry.h"
#include "game/tests/FoundationFixture.h"

namespace devtools::review {
namespace {

class ReviewScreensTest : public game::testing::FoundationTest {};

TEST_F(ReviewScreensTest, TheReviewLayoutsBuildWithoutErrorsOnceDeclared) {
  game::GameViewRegistry::RegisterGameViews();
  DeclareReviewScreens();
  // Keeps the safe-area type's registrar in this test binary, as the app has it.
  engine::Destroy(engine::GameObject::Create("safe-area")->AddComponent<game::CheckSafeArea>()->GetGameObject());
  for (const char* key : {"Views/Acceptance/AcceptanceLevelGalleryView", "Views/Acceptance/AcceptanceLevelEndView",
                          "Views/Acceptance/AcceptanceLoadingView"}) {
    SCOPED_TRACE(key);
    std::string error;
    auto layout = engine::LayoutLoader::Load(key, &error);
    ASSERT_NE(layout, nullptr) << error;
    engine::LogCapture log;
    engine::GameObject* built = engine::LayoutLoader::Instantiate(*layout);
    ASSERT_NE(built, nullptr);
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, ""));
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, ""));
    engine::Destroy(built);
  }
}

TEST_F(ReviewScreensTest, ReviewLevelsPlayInTheToolsModeWithNoTitleOrLevel) {
  game::RegisterPlayModes();  // the game's stand-in first, as at start
  DeclareReviewScreens();
  auto mode = game::GamePlayRegistry::Create(game::LevelType::Review, nullptr);
  auto* review = dynamic_cast<AcceptanceGamePlay*>(mode.get());
  ASSERT_NE(review, nullptr);
  EXPECT_EQ(review->Level(), -1);
  EXPECT_EQ(review->LevelName(), "");
  EXPECT_EQ(review->InitLevelTitle(), "");
  EXPECT_EQ(review->RadsCategory_Hint(), game::ERadsCategory::main_continue);
}

}  // namespace
}  // namespace devtools::review
