// The level review road from the running app (app/tests/scripts/open-review-gallery.txt) against the
// development review and content servers, each its own process: developer mode, the debug panel's
// "关卡验收" group, the gallery of the pictures awaiting review with their thumbnails, and a tapped
// picture on the play screen in the review play mode.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "app/tests/AppRun.h"
#include "engine/storage/Json.h"
#include "engine/testing/TempDir.h"

namespace {

using namespace app_testing;

// The development review server over the sample library.
class LocalReviewServer : public LocalServer {
 public:
  explicit LocalReviewServer(const fs::path& folder)
      : LocalServer({SPOTDIFF_REVIEW_SERVER_BINARY, (folder / "review").string(), "--library",
                     std::string(SPOTDIFF_SAMPLE_CONTENT_DIR) +
                         "/difference-picture-library/15_difference_library_release.json",
                     "--cert-dir", (folder / "review-tls").string(), "--quiet"},
                    folder / "review-server.out",
                    std::regex("serving at (https://\\S+)\nreview-server: CA file (\\S+)")) {}
};

TEST(LevelReviewRoadTest, ThePanelOpensTheGalleryOfTheReviewServerAndATilePlaysItsPicture) {
  engine::TempDir temp{"level-review-road"};
  LocalContentServer content(temp.Path(), 0);
  LocalReviewServer review(temp.Path());
  ASSERT_FALSE(content.url.empty());
  ASSERT_FALSE(review.url.empty());
  const std::string scripts = SPOTDIFF_APP_TEST_SCRIPTS;
  const std::string data = (temp.Path() / "data").string();
  ASSERT_EQ(RunApp({"--headless", "--frames", "1200", "--data-dir", data, "--debug", "--input",
                    scripts + "/win-first-level.txt"},
                   temp.Path() / "first.log"),
            0)
      << ReadFile(temp.Path() / "first.log");
  const fs::path dumpFile = temp.Path() / "review.json";
  ASSERT_EQ(RunApp({"--headless", "--frames", "1500", "--data-dir", data, "--debug", "--content", content.url,
                    "--content-ca", content.caFile, "--review", review.url, "--review-ca", review.caFile, "--input",
                    scripts + "/open-review-gallery.txt", "--dump-ui", dumpFile.string()},
                   temp.Path() / "review.log"),
            0)
      << ReadFile(temp.Path() / "review.log");
  const engine::Json dump = engine::Json::parse(ReadFile(dumpFile), nullptr, false);
  ASSERT_FALSE(dump.is_discarded());
  EXPECT_TRUE(Shown(dump, "UIRoot/FixedRoot/LevelView")) << "the tapped picture is played";
  EXPECT_FALSE(Shown(dump, "UIRoot/FixedRoot/AcceptanceLevelGalleryView")) << "the level closes the gallery";
  EXPECT_EQ(FindIn(dump, "__debug_panel__/Window"), nullptr) << "the panel made way for the gallery";
  // Both files of the first picture came into the review cache.
  int bundles = 0, thumbnails = 0;
  for (const auto& file : fs::directory_iterator(temp.Path() / "data" / "Acceptance")) {
    (file.path().filename().string().find("_thum_") != std::string::npos ? thumbnails : bundles)++;
  }
  EXPECT_GE(bundles, 1);
  EXPECT_GE(thumbnails, 1);
  const std::string log = ReadFile(temp.Path() / "review.log");
  EXPECT_EQ(log.find("Operation Fail"), std::string::npos);
}

}  // namespace
