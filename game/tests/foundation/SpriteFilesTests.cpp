// [SpriteFiles] image files as cached sprites, texture copies and texture sprites.
#include <gtest/gtest.h>

#include "engine/media/ImageCodec.h"
#include "engine/media/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/FileSystem.h"
#include "game/foundation/CoroutineTools.h"
#include "game/foundation/ExtensionFounction.h"
#include "game/foundation/OtherTools.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

// OtherTools::allSprite is static and keyed by path, so it is emptied before and after each test
// to keep sprites from leaking between them. The CoroutineTools component is there for handing a
// loaded file back to the main thread during a frame.
class SpriteFilesTest : public testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    OtherTools::allSprite.clear();
    engine::GameObject::Create("Tools")->AddComponent<CoroutineTools>();
  }
  void TearDown() override {
    OtherTools::allSprite.clear();
    FoundationTest::TearDown();
  }
  // Writes a picture of one colour and returns its full path, which is also its key in the sprite
  // cache. The check is an EXPECT because gtest's ASSERT cannot be used in a function that returns
  // a value.
  std::string WritePng(const char* name, int w, int h) {
    engine::Texture texture(w, h);
    texture.Fill({0.2f, 0.6f, 0.9f, 1});
    std::string path = (dir.Path() / name).string();
    EXPECT_TRUE(engine::ImageCodec::SavePng(texture, path));
    return path;
  }
  // Frames until `done`, with the workers given time to finish.
  template <class F>
  void StepUntil(F done) {
    // The limit keeps a callback that never comes from hanging the run. Giving up is silent, so
    // callers check their own flag afterwards. Settle lets the workers get on, and Step then runs
    // what they handed over.
    for (int i = 0; i < 500 && !done(); ++i) {
      engine.Settle();
      engine.Step(0.016f);
    }
  }
};

TEST_F(SpriteFilesTest, FileLoadsLaterOnTheMainThreadWithOnePixelCutOffEachEdgeThenComesFromTheCache) {
  const std::string path = WritePng("icon.png", 100, 50);
  std::shared_ptr<engine::Sprite> got;
  bool called = false;
  OtherTools::GetSprite(path, [&](std::shared_ptr<engine::Sprite> sprite) {
    called = true;
    got = std::move(sprite);
  });
  // Nothing may arrive before a frame has run, however fast the worker is.
  EXPECT_FALSE(called);
  StepUntil([&] { return called; });
  ASSERT_TRUE(got);
  // From 100 x 50 the rectangle starts at (1, 1) and measures 98 x 48, one pixel off each side.
  // The texture itself stays whole, as its width of 100 shows.
  EXPECT_EQ(got->GetRect(), engine::Rect(1, 1, 98, 48));
  EXPECT_EQ(got->Pivot(), engine::Vector2(0, 0));
  EXPECT_EQ(got->GetTexture()->Width(), 100);

  std::shared_ptr<engine::Sprite> again;
  // No frame is run before the check, so the callback must have been called inside GetSprite.
  OtherTools::GetSprite(path, [&](std::shared_ptr<engine::Sprite> sprite) { again = std::move(sprite); });
  EXPECT_EQ(again, got);  // synchronously, the same object
}

TEST_F(SpriteFilesTest, MissingOrBrokenFilesCallBackWithNone) {
  bool missingCalled = false;
  OtherTools::GetSprite((dir.Path() / "nothing.png").string(), [&](std::shared_ptr<engine::Sprite> sprite) {
    missingCalled = true;
    EXPECT_EQ(sprite, nullptr);
  });
  // A missing file is answered at once, without a frame; a broken one is only found out later,
  // after a worker has read it.
  EXPECT_TRUE(missingCalled);

  const std::string broken = (dir.Path() / "broken.png").string();
  ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(broken, std::string("not a picture")));
  bool brokenCalled = false;
  // Starts as a real sprite, so the null below can only have come from the callback.
  std::shared_ptr<engine::Sprite> got = std::make_shared<engine::Sprite>(nullptr, engine::Rect{});
  OtherTools::GetSprite(broken, [&](std::shared_ptr<engine::Sprite> sprite) {
    brokenCalled = true;
    got = std::move(sprite);
  });
  StepUntil([&] { return brokenCalled; });
  EXPECT_TRUE(brokenCalled);
  EXPECT_EQ(got, nullptr);
  // A failure is not cached, so a later request tries the file again.
  EXPECT_EQ(OtherTools::allSprite.count(broken), 0u);

  // There but not readable as a file.
  const std::filesystem::path folder = dir.Path() / "folder.png";
  // A folder exists under its path, so it gets past the test for a missing file and fails only
  // when read.
  std::filesystem::create_directories(folder);
  bool folderCalled = false;
  OtherTools::GetSprite(folder.string(), [&](std::shared_ptr<engine::Sprite> sprite) {
    folderCalled = true;
    EXPECT_EQ(sprite, nullptr);
  });
  StepUntil([&] { return folderCalled; });
  EXPECT_TRUE(folderCalled);
}

// An icon bigger than its kind is designed for gives none: by its pixels before they are decoded,
// by its file's size before the file is read.
TEST_F(SpriteFilesTest, AnIconOverItsBudgetGivesNone) {
  // 1,000,000 pixels fit the icon budget; the 2048 x 1024 picture has 2,097,152 and does not.
  const std::string fits = WritePng("fits.png", 1000, 1000);
  const std::string tooWide = WritePng("too-wide.png", 2048, 1024);
  const std::string tooLong = (dir.Path() / "too-long.png").string();
  std::string bytes = *engine::FileSystem::ReadText(fits);
  // The same picture as the one that fits, padded to one byte over the limit, so nothing but the
  // file size can turn it down.
  bytes.resize(OtherTools::kIconBudget.maxFileBytes + 1, '\0');
  ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(tooLong, bytes));
  for (const auto& [path, loads] : {std::pair{fits, true}, std::pair{tooWide, false}, std::pair{tooLong, false}}) {
    SCOPED_TRACE(path);
    // Made anew for each case, so an error from an earlier path cannot satisfy the check.
    engine::LogCapture log;
    bool called = false;
    std::shared_ptr<engine::Sprite> got;
    OtherTools::GetSprite(path, [&](std::shared_ptr<engine::Sprite> sprite) {
      called = true;
      got = std::move(sprite);
    }, OtherTools::kIconBudget);
    StepUntil([&] { return called; });
    ASSERT_TRUE(called);
    EXPECT_EQ(got != nullptr, loads);
    if (!loads) EXPECT_TRUE(log.Contains(engine::LogLevel::Error, path));
  }
}

TEST_F(SpriteFilesTest, TextureCopiesAndWholeTextureSprites) {
  auto source = std::make_shared<engine::Texture>(4, 3);
  source->SetPixel(1, 2, {1, 0, 0, 1});
  // Locked only after the pixel is set. The copy has to carry the same pixels and yet be readable.
  source->SetReadable(false);
  auto copy = OtherTools::DuplicateTexture(*source);
  EXPECT_TRUE(copy->IsReadable());
  EXPECT_EQ(copy->Width(), 4);
  EXPECT_EQ(copy->Pixels(), source->Pixels());
  auto sprite = ExtensionFounction::Convert2Sprite(source);
  // The whole 4 x 3 texture, without the one-pixel cut that GetSprite makes.
  EXPECT_EQ(sprite->GetRect(), engine::Rect(0, 0, 4, 3));
  EXPECT_EQ(sprite->Pivot(), engine::Vector2(0, 0));
}

}  // namespace
}  // namespace game
