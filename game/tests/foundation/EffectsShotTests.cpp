// [EffectsShot] the spotlight over a picture and a pooled burst of coins, drawn offscreen.
// SPOTDIFF_EFFECTS_SHOT=<file.png> also writes the frame out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/assets/AssetCatalogue.h"
#include "engine/core/Random.h"
#include "engine/device/DeviceInfo.h"
#include "engine/media/ImageCodec.h"
#include "engine/media/Texture.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/loader/LayoutLoader.h"
#include "game/foundation/CircleShaderController.h"
#include "game/foundation/vfx/FlyingItemController.h"
#include "game/play/PictureDiff.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

// Scene coordinates and screenshot pixels share this size, so a position used to place an object
// can also be sampled, once y is flipped.
constexpr int kW = 1080;
constexpr int kH = 1920;

// A small landscape: sky, sun, hills, a house with a window, the kind of picture a level shows.
std::shared_ptr<engine::Texture> DemoPicture(int w, int h) {
  // Each pixel starts as sky and later shapes overwrite earlier ones, so the order of the tests
  // below is the order of the layers. Sizes are fractions of w and h; the numbers below are for
  // the 400 x 440 picture the test uses.
  auto picture = std::make_shared<engine::Texture>(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float v = static_cast<float>(y) / h;  // 0 at the top
      Color c{0.42f + 0.3f * v, 0.68f + 0.2f * v, 0.95f, 1};
      const float sun = std::hypot(x - 0.78f * w, y - 0.2f * h);
      // A disc of radius 36 around (312, 88).
      if (sun < 0.09f * w) c = {1, 0.86f, 0.3f, 1};
      const float hill1 = 0.62f * h + 0.06f * h * std::sin(x * 0.012f);
      const float hill2 = 0.74f * h + 0.05f * h * std::sin(x * 0.02f + 1.3f);
      // The hill lines swing around rows 272.8 and 325.6. The nearer hill is tested second and
      // covers the farther one.
      if (y > hill1) c = {0.36f, 0.7f, 0.32f, 1};
      if (y > hill2) c = {0.24f, 0.56f, 0.22f, 1};
      // The house.
      const int hx = static_cast<int>(0.18f * w), hy = static_cast<int>(0.5f * h);
      const int hw = static_cast<int>(0.22f * w), hh = static_cast<int>(0.2f * h);
      if (x >= hx && x < hx + hw && y >= hy && y < hy + hh) c = {0.93f, 0.88f, 0.78f, 1};
      const int roofTop = hy - static_cast<int>(0.12f * h);
      if (y >= roofTop && y < hy) {
        // The half width grows from 0 at the ridge (row 168) towards 52.8 at the wall (row 220).
        // The wall is only 44 wide on each side of the middle, so the roof overhangs by almost 9
        // pixels.
        const float half = (static_cast<float>(y - roofTop) / (hy - roofTop)) * (hw * 0.6f);
        if (std::fabs(x - (hx + hw / 2.0f)) < half) c = {0.75f, 0.25f, 0.2f, 1};
      }
      // The window covers columns 89 to 110 and rows 242 to 270. The test works out its difference
      // frame from the same fractions.
      if (x >= hx + hw / 5 && x < hx + hw / 5 + hw / 4 && y >= hy + hh / 4 && y < hy + hh / 4 + hh / 3)
        c = {0.35f, 0.55f, 0.85f, 1};
      // A tree.
      const float tree = std::hypot(x - 0.62f * w, y - 0.52f * h);
      if (tree < 0.07f * w) c = {0.15f, 0.45f, 0.18f, 1};
      // The trunk starts at row 242, inside the crown that reaches down to about row 257, and is
      // painted over it, so no gap can open between them.
      if (std::fabs(x - 0.62f * w) < 0.012f * w && y > 0.55f * h && y < 0.66f * h) c = {0.45f, 0.3f, 0.15f, 1};
      picture->SetPixel(x, y, c);
    }
  }
  return picture;
}

// Sets up an offscreen renderer with an empty canvas at the fixed screen size. The tests add
// objects in screen coordinates with Place, step the engine, draw one frame and read its pixels
// with At.
class EffectsShotTest : public testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::DeviceInfo::Instance().Reset();
    // The screen size is in place before the renderer and the canvas are created.
    engine::DeviceInfo::Instance().SetScreenSize(kW, kH);
    engine::AssetCatalogue::ResetDefault();
    engine::LayoutLoader::ClearCache();
    // A fixed seed makes whatever draws from engine::Random repeat from run to run, so the pixel
    // counts stay comparable.
    engine::Random::InitState(7);
    renderer = engine::Renderer::Create();
    ASSERT_NE(renderer, nullptr);
    scene = std::make_unique<engine::SceneRenderer>(*renderer);
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
  }
  void TearDown() override {
    // The scene renderer was built on *renderer, so it goes first, and both go before the base
    // fixture takes down the rest.
    scene.reset();
    renderer.reset();
    engine::LayoutLoader::ClearCache();
    engine::DeviceInfo::Instance().Reset();
    FoundationTest::TearDown();
  }
  GameObject* Place(const char* name, engine::Rect screen, GameObject* parent = nullptr) {
    GameObject* object = GameObject::Create(name, parent ? parent : canvas);
    RectTransform* rect = RectTransform::Of(object);
    // With anchors and pivot in the lower left corner, SetPosition places exactly that corner, so
    // a rectangle can be given as it should appear on screen, with y pointing up.
    rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
    rect->sizeDelta = screen.Size();
    rect->SetPosition({screen.x, screen.y, 0});
    return object;
  }
  // Texture rows count from the top and scene coordinates from the bottom: yUp 0 reads the last
  // row.
  static Color At(const engine::Texture& shot, int x, int yUp) { return shot.GetPixel(x, shot.Height() - 1 - yUp); }

  std::unique_ptr<engine::Renderer> renderer;
  std::unique_ptr<engine::SceneRenderer> scene;
  GameObject* canvas = nullptr;
};

TEST_F(EffectsShotTest, SpotlightOverAPictureWithCoinsInFlight) {
  // Background and a header bar with the coin counter the coins fly to.
  auto* background = Place("Background", {0, 0, kW, kH})->AddComponent<engine::Image>();
  background->color = {0.98f, 0.95f, 0.88f, 1};
  auto* header = Place("Header", {0, kH - 200, kW, 200})->AddComponent<engine::Image>();
  header->color = {0.2f, 0.36f, 0.62f, 1};
  auto* counter = Place("CoinIcon", {kW - 176, kH - 156, 72, 72})->AddComponent<engine::Image>();
  counter->sprite = engine::AssetCatalogue::Default().LoadAsset<engine::Sprite>("Effects/Coin");
  auto* title = Place("Title", {40, kH - 170, 700, 140})->AddComponent<engine::Text>();
  title->text = "Find the difference";
  title->fontSize = 64;
  title->color = Color::White();
  title->alignment = engine::TextAnchor::MiddleLeft;

  // The picture half with one difference: the window of the house.
  const engine::Rect board{40, 560, 1000, 1100};
  GameObject* half = Place("PictureHalf", board);
  auto* picture = Place("Picture", {board.x, board.y, board.width, board.height}, half)->AddComponent<engine::Image>();
  picture->sprite = engine::Sprite::Create(DemoPicture(400, 440), "demo");
  picture->raycastTarget = false;
  // The left wall and the top of the house on screen. Picture rows run downwards, so the height is
  // taken off the board's upper edge: x = 40 + 180 = 220, y = 1660 - 550 = 1110.
  const float hx = board.x + 0.18f * board.width, hy = board.YMax() - 0.5f * board.height;
  // The lower left corner is about (260, 969.7): the window's left edge at 264 less 4, and its
  // lower edge, 7/12 of the house height down, less 12.
  const engine::Rect window{hx + 0.22f * board.width / 5 - 4, hy - 0.2f * board.height * (0.25f + 1 / 3.0f) - 12, 120, 90};
  auto* diff = Place("Diff", window, half)->AddComponent<PictureDiff>();
  diff->ImgLocalFrame = Place("Frame", window, diff->GetGameObject())->AddComponent<engine::Image>();
  // The frame only supplies a position and size; fully transparent, it can't colour the pixels
  // sampled later.
  diff->ImgFrame()->color = {1, 1, 1, 0};
  // The marker goes to the frame's pivot: its centre.
  RectTransform* frameRect = RectTransform::Of(diff->ImgFrame()->GetGameObject());
  frameRect->pivot = {0.5f, 0.5f};
  // Moving the pivot to the centre means the position now names the centre, so it is set again to
  // keep the frame on the same rectangle.
  frameRect->SetPosition({window.x + window.width / 2, window.y + window.height / 2, 0});

  GameObject* mask = Place("Mask", board, half);
  auto* maskImage = mask->AddComponent<engine::Image>();
  // At this alpha about 0.28 of the picture's brightness gets through, which the colour limits at
  // the end rely on.
  maskImage->color = {0, 0, 0, 0.72f};
  maskImage->raycastTarget = false;
  GameObject* tipCenter = Place("TipCenter", {0, 0, 10, 10}, mask);
  auto* finger = Place("Finger", {-30, -110, 96, 128}, tipCenter)->AddComponent<engine::Image>();
  finger->sprite = engine::AssetCatalogue::Default().LoadAsset<engine::Sprite>("Effects/Finger");
  auto* spotlight = mask->AddComponent<CircleShaderController>();
  spotlight->ImgTipFinger = finger;
  spotlight->Awake();
  spotlight->ShowTip(RectTransform::Of(mask), diff->ImgFrame(), true, true);

  // The burst, from below the picture up to the counter.
  GameObject* burstObject = engine::LayoutLoader::Instantiate("Effects/CoinBurst", canvas);
  ASSERT_NE(burstObject, nullptr);
  auto* burst = burstObject->GetComponent<mavo::vfx::FlyingItemController>();
  ASSERT_NE(burst, nullptr);
  // The pool is larger than the 12 coins asked for below.
  ASSERT_EQ(burst->_itemPool.size(), 20u);

  for (int i = 0; i < 36; ++i) engine.Step(1 / 60.0f);  // the hole has closed in
  // The icon's position is its lower left corner, so half of its 72 units is added each way to aim
  // at the centre, (940, 1800).
  burst->StartFlying(12, RectTransform::Of(counter->GetGameObject())->Position() + engine::Vector3{36, 36, 0},
                     std::nullopt);
  // 66 frames are 1.1 s, a moment when coins are still under way. A change in flight time or spawn
  // rhythm may need another count here.
  for (int i = 0; i < 66; ++i) engine.Step(1 / 60.0f);  // coins on their way
  scene->DrawFrame();
  auto shot = renderer->Screenshot();
  ASSERT_TRUE(shot);
  // The picture is written before the pixel checks, so it is there to look at when one of them
  // fails.
  if (const char* out = std::getenv("SPOTDIFF_EFFECTS_SHOT")) engine::ImageCodec::SavePng(*shot, out);

  // The hole over the difference is clear, the rest of the picture darkened.
  const float radius = spotlight->_material->GetFloat("_Slider");
  // Half the diagonal of the 120 x 90 frame is 75, so a radius in this range clears the frame's
  // corners with 10 to 30 to spare.
  EXPECT_GE(radius, 85);
  EXPECT_LE(radius, 105);
  auto corners = RectTransform::Of(diff->ImgFrame()->GetGameObject())->GetWorldCorners();
  // Corners 0 and 2 lie opposite each other, so their mean is the frame's centre whatever its
  // pivot.
  const int cx = static_cast<int>((corners[0].x + corners[2].x) / 2), cy = static_cast<int>((corners[0].y + corners[2].y) / 2);
  const Color inside = At(*shot, cx + 40, cy);
  const Color outside = At(*shot, static_cast<int>(board.x + 30), static_cast<int>(board.y + 30));
  const Color unmasked = At(*shot, 20, 300);
  // The sums tell masked from unmasked. The house wall adds up to 2.59, but only about 0.73 under
  // the mask. The near hill at the outside point has 1.02 and drops to about 0.29. The third point
  // lies left of the board on the plain background, 2.81.
  EXPECT_GT(inside.r + inside.g + inside.b, 1.2f);
  EXPECT_LT(outside.r + outside.g + outside.b, 0.5f);
  EXPECT_GT(unmasked.r + unmasked.g + unmasked.b, 2.5f);
  // Coins out of the pool, gold pixels on screen.
  int flying = 0;
  // Pool items are told from other children by the "item_" prefix, and only active ones count as
  // flying.
  for (GameObject* child : burstObject->Children())
    if (child->Name().rfind("item_", 0) == 0 && child->ActiveSelf()) ++flying;
  EXPECT_GE(flying, 5);
  int gold = 0;
  // Every second pixel in both directions is read, a quarter of the screen, so 300 hits stand for
  // about 1200 gold pixels.
  for (int y = 0; y < kH; y += 2)
    for (int x = 0; x < kW; x += 2) {
      Color c = At(*shot, x, y);
      // The painted sun would fit these limits too, but the mask darkens it far below the red
      // limit, so it adds nothing.
      gold += c.r > 0.85f && c.g > 0.6f && c.g < 0.9f && c.b < 0.35f;
    }
  EXPECT_GT(gold, 300);
}

}  // namespace
}  // namespace game
