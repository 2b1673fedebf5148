/*
 * Draws small frames with Renderer and reads the pixels back to check placement, blending,
 * clipping, slicing, fills, spotlights, texture uploads and window mapping. A drawing test calls
 * BeginFrame, the draw calls and EndFrame in that order, then takes a Screenshot. Probes go
 * through At, which flips y, so their coordinates count from the bottom like those given to the
 * draw calls. Near allows for rounding, while tests about repeatable output compare whole pixel
 * buffers. Tests that need another size or a real window create their own renderer instead of
 * using the fixture's.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/media/ImageCodec.h"
#include "engine/render/Renderer.h"
#include "engine/testing/TempDir.h"
#include "engine/tests/render/RenderFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

using namespace engine::render_test;

// Gives each test a new offscreen renderer of kW by kH, so cached textures and upload counts do
// not carry over from one test to the next.
class RenderDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseHeadlessDrivers();
    renderer = Renderer::Create({RenderTarget::Offscreen, kW, kH});
    // A fatal failure in SetUp keeps the test body from running, so the bodies use the pointer
    // without checking it.
    ASSERT_NE(renderer, nullptr);
  }

  std::unique_ptr<Renderer> renderer;
};

// Quad corners are listed lower left, upper left, upper right, lower right.
TEST_F(RenderDeviceTest, QuadLandsWhereScreenSpaceSaysWithYUp) {
  renderer->BeginFrame(kBlack);
  auto tex = Solid(4, 4, kWhite);
  // The lower left area of the screen, tinted red.
  renderer->DrawTexture(tex, {0, 0, 4, 4}, {Vector2{10, 20}, Vector2{10, 60}, Vector2{50, 60}, Vector2{50, 20}}, kRed);
  renderer->EndFrame();
  auto shot = renderer->Screenshot();
  ASSERT_EQ(shot->Width(), kW);
  ASSERT_EQ(shot->Height(), kH);
  // The quad covers half-open ranges, x from 10 to 49 and y from 20 to 59, so (49, 59) is still
  // red while column 50 and row 60 are already black.
  EXPECT_TRUE(Near(At(*shot, 10, 20), kRed));
  EXPECT_TRUE(Near(At(*shot, 49, 59), kRed));
  EXPECT_TRUE(Near(At(*shot, 30, 40), kRed));
  EXPECT_TRUE(Near(At(*shot, 9, 40), kBlack));
  EXPECT_TRUE(Near(At(*shot, 50, 40), kBlack));
  EXPECT_TRUE(Near(At(*shot, 30, 19), kBlack));
  EXPECT_TRUE(Near(At(*shot, 30, 60), kBlack));
  // Mirrored in y it would sit near the top of the screenshot instead.
  EXPECT_TRUE(Near(At(*shot, 30, kH - 40), kBlack));
}

// A level picture is larger than 512 px; SDL's software renderer used to read outside such
// textures, so a full-screen picture crashed the frame.
TEST(RenderLargeTextureTest, PictureSizedTexturesDrawStretchedAndAtTheirSize) {
  UseHeadlessDrivers();
  auto renderer = Renderer::Create({RenderTarget::Offscreen, 1080, 1920});
  ASSERT_NE(renderer, nullptr);
  auto picture = Solid(1500, 1000, kRed);
  // The picture is drawn at its own size, running off the right of the 1080 wide screen, then
  // shrunk at the same 3:2 shape, squeezed into a square, and shrunk to a height that had to be
  // rounded.
  for (Vector2 size : {Vector2{1500, 1000}, Vector2{1080, 720}, Vector2{1030, 1030}, Vector2{1036, 691}}) {
    renderer->BeginFrame(kBlack);
    renderer->DrawTexture(picture, {0, 0, 1500, 1000},
                          {Vector2{0, 100}, Vector2{0, 100 + size.y}, Vector2{size.x, 100 + size.y}, Vector2{size.x, 100}},
                          kWhite);
    renderer->EndFrame();
    auto shot = renderer->Screenshot();
    EXPECT_TRUE(Near(At(*shot, 5, 105), kRed)) << size.x << "x" << size.y;
    // Six pixels in from the top right corner that is still on screen: for 1500x1000 that is x =
    // 1080 - 6 = 1074 and y = 1094, as the quad starts at y = 100.
    EXPECT_TRUE(Near(At(*shot, std::min(static_cast<int>(size.x), 1080) - 6, static_cast<int>(size.y) + 94), kRed));
    EXPECT_TRUE(Near(At(*shot, 5, 95), kBlack));
  }
}

TEST_F(RenderDeviceTest, HalfTransparentQuadMixesWithWhatIsBelow) {
  renderer->BeginFrame(kBlue);
  renderer->DrawRect({0, 0, 100, 100}, Color{1, 0, 0, 0.5f});
  auto tex = Solid(2, 2, Color{1, 1, 1, 1});
  renderer->DrawTexture(tex, {0, 0, 2, 2}, {Vector2{120, 0}, Vector2{120, 50}, Vector2{180, 50}, Vector2{180, 0}},
                        Color{0, 1, 0, 0.25f});
  renderer->EndFrame();
  auto shot = renderer->Screenshot();
  // Source-over blending: red at 0.5 over blue gives 0.5 red and 0.5 blue. The white texture takes
  // its tint's colour and alpha, so 0.25 green is left with 0.75 blue. The background is opaque,
  // so alpha stays 1.
  EXPECT_TRUE(Near(At(*shot, 50, 50), Color{0.5f, 0, 0.5f, 1}, 2.5f / 255));
  EXPECT_TRUE(Near(At(*shot, 150, 25), Color{0, 0.25f, 0.75f, 1}, 2.5f / 255));
  EXPECT_TRUE(Near(At(*shot, 150, 100), kBlue));
}

TEST_F(RenderDeviceTest, ClipRectCutsTheQuad) {
  renderer->BeginFrame(kBlack);
  renderer->DrawRect({0, 0, kW, kH}, kRed, Rect{20, 30, 40, 10});
  renderer->EndFrame();
  auto shot = renderer->Screenshot();
  // The clip is x, y, width, height, with y counted upwards: it leaves columns 20 to 59 and rows
  // 30 to 39 of a rectangle that would otherwise fill the screen.
  EXPECT_TRUE(Near(At(*shot, 20, 30), kRed));
  EXPECT_TRUE(Near(At(*shot, 59, 39), kRed));
  EXPECT_TRUE(Near(At(*shot, 19, 35), kBlack));
  EXPECT_TRUE(Near(At(*shot, 40, 40), kBlack));
  EXPECT_TRUE(Near(At(*shot, 40, 29), kBlack));
}

TEST_F(RenderDeviceTest, NineSliceKeepsCornersUnscaled) {
  // A 12x12 sprite: 4-pixel red corners, blue everywhere else.
  auto tex = Solid(12, 12, kBlue);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x)
      if ((x < 4 || x >= 8) && (y < 4 || y >= 8)) tex->SetPixel(x, y, kRed);
  // The last argument is the border, 4 pixels on each side, which matches the red corners painted
  // above.
  Sprite sprite(tex, {0, 0, 12, 12}, {0.5f, 0.5f}, {4, 4, 4, 4});
  renderer->BeginFrame(kBlack);
  // The transform moves the 120x80 rectangle to (20, 30), so it covers columns 20 to 139 and rows
  // 30 to 109.
  renderer->DrawSliced(sprite, {0, 0, 120, 80}, Affine2D::TRS({20, 30}, 0, {1, 1}), kWhite);
  renderer->EndFrame();
  auto shot = renderer->Screenshot();
  // Corners stay 4 pixels wide; stretched by the size ratio they would be 40 wide.
  for (auto [x, y] : {std::pair{20, 30}, {23, 33}, {136, 106}, {139, 109}, {20, 109}, {139, 30}})
    EXPECT_TRUE(Near(At(*shot, x, y), kRed)) << x << "," << y;
  // These points lie just past a corner or in the middle: x = 25 is the sixth column from the
  // left, and x = 134 stops short of the right corner, which starts at 136.
  for (auto [x, y] : {std::pair{25, 30}, {20, 35}, {80, 70}, {134, 109}, {139, 104}})
    EXPECT_TRUE(Near(At(*shot, x, y), kBlue)) << x << "," << y;
  EXPECT_TRUE(Near(At(*shot, 140, 70), kBlack));
}

// A quarter of a full turn from the middle of the bottom side ends at the middle of the left or
// right side, so it fills exactly one quadrant.
TEST_F(RenderDeviceTest, Radial360AtAQuarterCoversOneQuadrant) {
  auto tex = Solid(8, 8, kWhite);
  Sprite sprite(tex, {0, 0, 8, 8});
  struct Case {
    bool clockwise;
    Vector2 filled;  // the one quadrant (centre offset) that must be white
  };
  // From the bottom, clockwise turns towards the left; counter-clockwise towards the right.
  for (Case c : {Case{true, {-1, -1}}, Case{false, {1, -1}}}) {
    renderer->BeginFrame(kBlack);
    // The rectangle is centred on its own origin and moved to (100, 80), which makes that point
    // both the pivot of the sweep and the origin of the probes below.
    renderer->DrawFilled(sprite, {-50, -50, 100, 100}, Affine2D::TRS({100, 80}, 0, {1, 1}), kWhite,
                         {FillMethod::Radial360, 0, 0.25f, c.clockwise});
    renderer->EndFrame();
    auto shot = renderer->Screenshot();
    for (Vector2 q : {Vector2{-1, -1}, Vector2{1, -1}, Vector2{-1, 1}, Vector2{1, 1}}) {
      // Probe well inside each quadrant, off its diagonals' edges.
      for (Vector2 p : {Vector2{25, 25}, Vector2{10, 40}, Vector2{40, 10}}) {
        // For example, quadrant (-1, -1) with probe (10, 40) reads pixel (90, 40). Three probes in
        // each quadrant catch a sweep that stops early or runs on into the next one.
        int x = static_cast<int>(100 + q.x * p.x), y = static_cast<int>(80 + q.y * p.y);
        bool expectFilled = q == c.filled;
        EXPECT_TRUE(Near(At(*shot, x, y), expectFilled ? kWhite : kBlack))
            << "clockwise " << c.clockwise << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(RenderDeviceTest, SpotlightLeavesTheCircleClearAndDarkensOutside) {
  renderer->BeginFrame(kWhite);
  renderer->DrawSpotlight({0, 0, kW, kH}, Affine2D{}, Color{0, 0, 0, 0.75f}, {80, 70}, 30, 2);
  renderer->EndFrame();
  auto shot = renderer->Screenshot();
  // Black at alpha 0.75 over white leaves 1 - 0.75 = 0.25 in each colour channel.
  const Color darkened{0.25f, 0.25f, 0.25f, 1};
  EXPECT_TRUE(Near(At(*shot, 80, 70), kWhite));
  // The probes stay 4 pixels inside and 3 pixels outside the radius of 30, so the soft edge does
  // not blur the result.
  EXPECT_TRUE(Near(At(*shot, 80 + 26, 70), kWhite));
  EXPECT_TRUE(Near(At(*shot, 80, 70 - 26), kWhite));
  EXPECT_TRUE(Near(At(*shot, 80 + 33, 70), darkened, 2.5f / 255));
  EXPECT_TRUE(Near(At(*shot, 0, 0), darkened, 2.5f / 255));
  EXPECT_TRUE(Near(At(*shot, kW - 1, kH - 1), darkened, 2.5f / 255));
  EXPECT_TRUE(Near(At(*shot, 150, 20), darkened, 2.5f / 255));

  // No hole at all: the whole rectangle darkens, nothing outside it.
  renderer->BeginFrame(kWhite);
  // The centre still lies inside the rectangle, so a radius of 0 that left even a small clear spot
  // would show at (80, 70). The rectangle ends at x = 100, which leaves (150, 70) untouched.
  renderer->DrawSpotlight({0, 0, 100, kH}, Affine2D{}, Color{0, 0, 0, 0.75f}, {80, 70}, 0);
  renderer->EndFrame();
  shot = renderer->Screenshot();
  EXPECT_TRUE(Near(At(*shot, 80, 70), darkened, 2.5f / 255));
  EXPECT_TRUE(Near(At(*shot, 150, 70), kWhite));
}

// Upright spotlights darken plain rectangles around the hole's square and ring only inside it:
// every pixel away from the hole is darkened exactly once, to the very same bytes inside the square
// as beside it, at fractional places and scales too; the soft edge darkens outwards.
TEST_F(RenderDeviceTest, SpotlightDarkensEveryPixelAwayFromTheHoleOnceWithoutSeams) {
  struct Case {
    Vector2 centre;
    float scale, radius;
  };
  // The cases are a hole at whole coordinates, one at fractional place and scale, one cut off by
  // the screen's corner, and one so far to the right that no part of it is visible.
  for (const Case c : {Case{{80, 70}, 1, 30}, Case{{41.3f, 37.7f}, 1.37f, 17.4f}, Case{{5, 5}, 1, 20},
                       Case{{400, 70}, 1, 20}}) {
    SCOPED_TRACE(c.centre.x);
    renderer->BeginFrame(kWhite);
    const Affine2D toScreen = Affine2D::TRS({0.4f, 0.6f}, 0, {c.scale, c.scale});
    // Dividing the size by the scale makes the rectangle as large as the screen again once
    // toScreen has scaled it.
    renderer->DrawSpotlight({0, 0, kW / c.scale, kH / c.scale}, toScreen, Color{0, 0, 0, 0.75f}, c.centre, c.radius, 2);
    renderer->EndFrame();
    auto shot = renderer->Screenshot();
    // The pixels are judged in screen space, so the hole is mapped there too: centre x 41.3 at
    // scale 1.37 becomes 41.3 * 1.37 + 0.4 = 56.98, and radius 17.4 becomes 23.84.
    const Vector2 centre = toScreen.Apply(c.centre);
    const float radius = c.radius * c.scale;
    const Color darkened{0.25f, 0.25f, 0.25f, 1};
    int wrong = 0;
    // Collects the exact bytes of the dark pixels. Near would let a seam of one or two steps pass;
    // a set with more than one entry does not.
    std::set<std::array<uint8_t, 4>> darks;
    // The outermost pixels are skipped because the offset of (0.4, 0.6) shifts the rectangle off
    // the screen's edge: its lower side lies above the centre of row 0, at y = 0.5.
    for (int y = 1; y < kH - 1; ++y)
      for (int x = 1; x < kW - 1; ++x) {
        // Distances are taken from the pixel's centre, half a pixel in from its corner.
        const float d = Vector2::Distance({x + 0.5f, y + 0.5f}, centre);
        if (d > radius + 2) {
          if (!Near(At(*shot, x, y), darkened, 2.5f / 255)) ++wrong;
          // The buffer starts with the top row and holds 4 bytes per pixel, so y is flipped: y = 1
          // reads row 158.
          const uint8_t* p = shot->Pixels().data() + (static_cast<std::size_t>(kH - 1 - y) * kW + x) * 4;
          darks.insert({p[0], p[1], p[2], p[3]});
        }
        // Pixels from radius - 4 to radius + 2 are left out of both checks, as the soft edge gives
        // them values in between. The walk along the row below covers them.
        if (d < radius - 4 && !Near(At(*shot, x, y), kWhite)) ++wrong;
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(darks.size(), 1u);
    const int row = static_cast<int>(centre.y);
    // Walks right from the hole's centre through the soft edge; red may fall or stay level from
    // pixel to pixel but must not rise. With the centre at x = 400 the walk would begin at 401,
    // past the limit of 200, so it checks nothing.
    if (row > 0 && row < kH)
      for (int x = static_cast<int>(centre.x) + 1; x + 1 < std::min(kW, static_cast<int>(centre.x + radius + 4)); ++x)
        EXPECT_GE(At(*shot, x, row).r, At(*shot, x + 1, row).r) << "at " << x;
  }
}

TEST_F(RenderDeviceTest, SourceRectsAndRotationMapTheRightTexels) {
  auto tex = std::make_shared<Texture>(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, y < 2 ? kRed : kBlue);  // top rows red
  renderer->BeginFrame(kBlack);
  // The upper half only (sprite pixels count from the bottom).
  renderer->DrawTexture(tex, {0, 2, 4, 2}, {Vector2{0, 0}, Vector2{0, 40}, Vector2{40, 40}, Vector2{40, 0}}, kWhite);
  // Turned 30 degrees counter-clockwise about its centre: the red top now faces up and to the left.
  Sprite sprite(tex, {0, 0, 4, 4});
  renderer->DrawSprite(sprite, {-30, -30, 60, 60}, Affine2D::TRS({130, 80}, 30, {1, 1}), kWhite);
  renderer->EndFrame();
  auto shot = renderer->Screenshot();
  // One probe near the quad's bottom and one near its top: if the blue lower rows were drawn as
  // well, the probe at y = 5 would not be red.
  EXPECT_TRUE(Near(At(*shot, 20, 5), kRed));
  EXPECT_TRUE(Near(At(*shot, 20, 35), kRed));
  // A turn of 30 degrees takes straight up to (-sin 30, cos 30) = (-0.5, 0.87). Fifteen pixels
  // along that is about (-8, 13), inside the red half, and the opposite point is in the blue half.
  EXPECT_TRUE(Near(At(*shot, 130 - 8, 80 + 13), kRed));
  EXPECT_TRUE(Near(At(*shot, 130 + 8, 80 - 13), kBlue));
  // In the sprite's own axes the point (28, 28) lies at x = 28 * 0.87 + 28 * 0.5 = 38, beyond the
  // half width of 30.
  EXPECT_TRUE(Near(At(*shot, 130 + 28, 80 + 28), kBlack));  // the unturned corner is empty
}

TEST_F(RenderDeviceTest, TextureCacheFollowsVersionsAndDropsDeadTextures) {
  auto tex = Solid(2, 2, kRed);
  const ScreenQuad quad{Vector2{0, 0}, Vector2{0, 20}, Vector2{20, 20}, Vector2{20, 0}};
  renderer->BeginFrame(kBlack);
  renderer->DrawTexture(tex, {0, 0, 2, 2}, quad, kWhite);
  renderer->EndFrame();
  EXPECT_EQ(renderer->Stats().uploads, 1);
  EXPECT_EQ(renderer->Stats().cachedTextures, 1);

  // Same version: no upload. Changed pixels: uploaded again and drawn in the new colour.
  renderer->BeginFrame(kBlack);
  renderer->DrawTexture(tex, {0, 0, 2, 2}, quad, kWhite);
  renderer->EndFrame();
  // The count is for the latest frame and not a running total, otherwise it would still be 1 here.
  EXPECT_EQ(renderer->Stats().uploads, 0);
  tex->Fill(kBlue);
  renderer->BeginFrame(kBlack);
  renderer->DrawTexture(tex, {0, 0, 2, 2}, quad, kWhite);
  renderer->EndFrame();
  EXPECT_EQ(renderer->Stats().uploads, 1);
  EXPECT_TRUE(Near(At(*renderer->Screenshot(), 10, 10), kBlue));

  // Releases the test's only reference. The empty frame that follows is needed: by its end the
  // renderer has let go of the cached entry, though nothing was drawn.
  tex.reset();
  renderer->BeginFrame(kBlack);
  renderer->EndFrame();
  EXPECT_EQ(renderer->Stats().cachedTextures, 0);
}

TEST_F(RenderDeviceTest, WindowPointsMapToScreenWithYUp) {
  // Offscreen the window is the screen itself: only y flips.
  Vector2 p = renderer->WindowToScreen({30, 10});
  EXPECT_FLOAT_EQ(p.x, 30);
  EXPECT_FLOAT_EQ(p.y, kH - 10);
  Vector2 back = renderer->ScreenToWindow(p);
  EXPECT_FLOAT_EQ(back.x, 30);
  EXPECT_FLOAT_EQ(back.y, 10);
  Vector2 f = renderer->WindowFractionToScreen({0.5f, 0.25f});
  // The fraction counts down from the top of the window: 0.25 down is 0.75 up, which is y = 120 of
  // 160.
  EXPECT_FLOAT_EQ(f.x, kW / 2.0f);
  EXPECT_FLOAT_EQ(f.y, kH * 0.75f);
}

TEST(RenderLetterboxTest, WindowPointsMapThroughTheBarsToTheScreen) {
  struct Case {
    Vector2 window, point, screen;
  };
  const Vector2 size{1080, 1920};
  // Bars take up what the scaled screen leaves free. In a 540x1200 window the scale is 0.5 and the
  // screen is 960 high, so each bar is 120; the point (270, 600) maps to x = 270 / 0.5 = 540 and y
  // = 1920 - (600 - 120) / 0.5 = 960.
  for (const Case& c : {Case{{1080, 1920}, {0, 0}, {0, 1920}},          // the screen itself
                        Case{{1600, 1920}, {260, 1920}, {0, 0}},       // bars left and right
                        Case{{1080, 2400}, {540, 240}, {540, 1920}},   // bars above and below
                        Case{{540, 1200}, {270, 600}, {540, 960}},     // half size, bars above and below
                        Case{{2160, 1920}, {100, 960}, {-440, 960}}}) {  // in a bar: off the screen
    // This static form takes the window and screen sizes as arguments and needs no renderer.
    // Points in a bar are not clamped: with bars of (2160 - 1080) / 2 = 540, x = 100 gives -440.
    const Vector2 p = Renderer::WindowToScreen(c.point, c.window, size);
    EXPECT_NEAR(p.x, c.screen.x, 1e-3) << c.window.x << " x " << c.window.y;
    EXPECT_NEAR(p.y, c.screen.y, 1e-3) << c.window.x << " x " << c.window.y;
  }
}

TEST_F(RenderDeviceTest, ScreenshotSavesAsPngWithTheSamePixels) {
  renderer->BeginFrame(kBlack);
  renderer->DrawRect({10, 10, 50, 30}, Color{0.2f, 0.6f, 1, 1});
  // Overlaps the first rectangle at half alpha, so the saved picture also contains blended
  // colours.
  renderer->DrawRect({30, 20, 50, 30}, Color{1, 0.5f, 0, 0.5f});
  renderer->EndFrame();
  TempDir dir("render-test");
  ASSERT_TRUE(renderer->SaveScreenshot((dir / "shot.png").string()));
  auto decoded = ImageCodec::DecodeFile(dir / "shot.png");
  ASSERT_NE(decoded, nullptr);
  // PNG is lossless, so the decoded bytes must match exactly, with no tolerance.
  EXPECT_EQ(decoded->Pixels(), renderer->Screenshot()->Pixels());

  // A file where the folder should be.
  std::filesystem::create_directories(dir / "taken");
  // Writes an ordinary file named "file". The next save uses that name as a folder, which cannot
  // work, so SaveScreenshot has to return false.
  ASSERT_TRUE(renderer->SaveScreenshot((dir / "taken" / "file").string()));
  // Must exist before the failing save so that it catches the error logged there.
  LogCapture log;
  EXPECT_FALSE(renderer->SaveScreenshot((dir / "taken" / "file" / "shot.png").string()));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "screenshot"));
}

TEST(RenderWindowTest, WindowLetterboxesTheScreenAndMapsPointsBack) {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
  // GTEST_SKIP returns from the test, so no window is created. The two conditions are nested
  // because a compiler without __has_feature cannot parse the inner one.
  GTEST_SKIP() << "the GL driver SDL's offscreen video loads leaks; the window path runs in the plain build";
#endif
#endif
  UseHeadlessDrivers();
  auto window = Renderer::Create({RenderTarget::Window, 200, 400, "render test", false});
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->IsWindowed());
  EXPECT_NE(window->WindowId(), 0u);
  window->ResizeWindow(300, 300);
  Rect view = window->ScreenViewportInWindow();
  // The 200x400 screen fits into 300x300 at scale 0.75, which makes it 150x300 and leaves (300 -
  // 150) / 2 = 75 on each side.
  EXPECT_FLOAT_EQ(view.x, 75);
  EXPECT_FLOAT_EQ(view.y, 0);
  EXPECT_FLOAT_EQ(view.width, 150);
  EXPECT_FLOAT_EQ(view.height, 300);
  // A quarter across and a quarter down the visible screen: x = 0.25 * 200 = 50, and y = 400 -
  // 0.25 * 400 = 300.
  Vector2 p = window->WindowToScreen({75 + 150 * 0.25f, 300 * 0.25f});
  EXPECT_FLOAT_EQ(p.x, 50);
  EXPECT_FLOAT_EQ(p.y, 300);
  const Vector2 rule = Renderer::WindowToScreen({75 + 150 * 0.25f, 300 * 0.25f}, {300, 300}, {200, 400});
  EXPECT_FLOAT_EQ(rule.x, p.x) << "the window maps by the same rule";
  EXPECT_FLOAT_EQ(rule.y, p.y);
  Vector2 f = window->WindowFractionToScreen({0.5f, 1});
  EXPECT_FLOAT_EQ(f.x, 100);
  EXPECT_FLOAT_EQ(f.y, 0);
  // Screenshots keep the screen's size and orientation, whatever the window.
  window->BeginFrame(kBlue);
  window->DrawRect({0, 0, 100, 100}, kRed);
  window->EndFrame();
  auto shot = window->Screenshot();
  ASSERT_EQ(shot->Width(), 200);
  ASSERT_EQ(shot->Height(), 400);
  EXPECT_TRUE(Near(At(*shot, 50, 50), kRed));
  EXPECT_TRUE(Near(At(*shot, 150, 350), kBlue));
}

// Upright quads are drawn as texture copies: mirrored texture rectangles, tints and fading must
// come out as the triangles drew them.
TEST_F(RenderDeviceTest, UprightQuadsKeepOrientationTintAndBlending) {
  // Left half red and right half blue, so a mirrored copy is told apart from an upright one by two
  // probes.
  auto halves = std::make_shared<Texture>(4, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) halves->SetPixel(x, y, x < 2 ? kRed : kBlue);
  const Color half{1, 1, 1, 0.5f};
  struct Case {
    const char* name;
    // The order of the corners carries the orientation: the first two receive the texture's left
    // side, so listing them at x = 100 mirrors the picture.
    ScreenQuad corners;
    Color tint;
    Color left, right;  // sampled at (30, 50) and (90, 50)
  };
  const Case cases[] = {
      {"upright", {Vector2{20, 20}, Vector2{20, 80}, Vector2{100, 80}, Vector2{100, 20}}, kWhite, kRed, kBlue},
      {"mirrored", {Vector2{100, 20}, Vector2{100, 80}, Vector2{20, 80}, Vector2{20, 20}}, kWhite, kBlue, kRed},
      {"tinted", {Vector2{20, 20}, Vector2{20, 80}, Vector2{100, 80}, Vector2{100, 20}}, Color{0.5f, 0.5f, 0.5f, 1},
       Color{0.5f, 0, 0, 1}, Color{0, 0, 0.5f, 1}},
      {"faded over green", {Vector2{20, 20}, Vector2{20, 80}, Vector2{100, 80}, Vector2{100, 20}}, half,
       Color{0.5f, 0.5f, 0, 1}, Color{0, 0.5f, 0.5f, 1}},
  };
  for (const Case& c : cases) {
    // The green background tells fading apart from tinting: the half alpha tint lets green
    // through, red over green becoming (0.5, 0.5, 0), while the half grey tint only darkens red to
    // (0.5, 0, 0).
    renderer->BeginFrame(Color{0, 1, 0, 1});
    renderer->DrawTexture(halves, {0, 0, 4, 2}, c.corners, c.tint);
    renderer->EndFrame();
    auto shot = renderer->Screenshot();
    EXPECT_TRUE(Near(At(*shot, 30, 50), c.left, 3.0f / 255)) << c.name;
    EXPECT_TRUE(Near(At(*shot, 90, 50), c.right, 3.0f / 255)) << c.name;
  }
}

TEST_F(RenderDeviceTest, SameFrameGivesTheSameBytes) {
  auto picture = Solid(300, 200, Color{0.2f, 0.6f, 0.9f, 1});
  // Fractional corners, scaling, a clip and two layers of transparency bring in the steps where
  // rounding could differ between runs.
  auto drawOnce = [&] {
    renderer->BeginFrame(kBlack);
    renderer->DrawTexture(picture, {0, 0, 300, 200}, {Vector2{3.3f, 7.1f}, Vector2{3.3f, 120.6f}, Vector2{170.2f, 120.6f},
                                                      Vector2{170.2f, 7.1f}}, Color{1, 1, 1, 0.7f}, Rect{10, 10, 120, 90});
    renderer->DrawRect({50, 40, 60, 30}, Color{1, 0, 0, 0.4f});
    renderer->EndFrame();
    return renderer->Screenshot()->Pixels();
  };
  // The first call uploads the picture and the second finds it cached, so both ways must give
  // identical bytes.
  EXPECT_EQ(drawOnce(), drawOnce());
}

// Pixels prepared where a picture was decoded are the texture's own: the screen shows the same
// bytes as after converting at upload, and a texture changed since is drawn as it is now.
TEST_F(RenderDeviceTest, PreparedScreenPixelsDrawAsTheTextureDoes) {
  // Makes a texture whose neighbouring pixels differ, so a shifted or swapped byte shows. With
  // holes set, pixels where x + y is a multiple of 5 get alpha 0.3.
  auto pattern = [](int w, int h, bool holes) {
    auto t = std::make_shared<Texture>(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        t->SetPixel(x, y, Color{((x * 37) % 256) / 255.0f, ((y * 53) % 256) / 255.0f, (((x ^ y) * 11) % 256) / 255.0f,
                                holes && (x + y) % 5 == 0 ? 0.3f : 1.0f});
    return t;
  };
  struct Case {
    const char* name;
    std::shared_ptr<Texture> texture;
  };
  const Case cases[] = {
      {"opaque", pattern(48, 32, false)},
      {"with transparency", pattern(48, 32, true)},
      {"one colour", Solid(48, 32, Color{0.2f, 0.6f, 0.9f, 1})},
  };
  const ScreenQuad stretched{Vector2{5, 5}, Vector2{5, 150}, Vector2{190, 150}, Vector2{190, 5}};
  // This quad is 48 by 32, the texture's own size, so each frame holds one scaled draw and one
  // unscaled draw with a tint and fading.
  const ScreenQuad own{Vector2{20, 30}, Vector2{20, 62}, Vector2{68, 62}, Vector2{68, 30}};
  auto shot = [&](const std::shared_ptr<Texture>& texture) {
    renderer->BeginFrame(kBlack);
    renderer->DrawTexture(texture, {0, 0, 48, 32}, stretched, kWhite);
    renderer->DrawTexture(texture, {0, 0, 48, 32}, own, Color{0.9f, 0.5f, 0.7f, 0.8f});
    renderer->EndFrame();
    return renderer->Screenshot()->Pixels();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each way of drawing gets its own copy, so preparing or filling one does not alter the
    // texture that the others start from.
    const auto converted = shot(c.texture->Copy());
    auto prepared = c.texture->Copy();
    prepared->PrepareScreenPixels();
    EXPECT_EQ(shot(prepared), converted);
    EXPECT_FALSE(prepared->HasScreenPixels()) << "handed over at upload";

    auto changed = c.texture->Copy();
    changed->PrepareScreenPixels();
    // Changing the pixels has to discard the prepared ones; if they stayed, the upload would show
    // the old pattern instead of red.
    changed->Fill(kRed);
    EXPECT_FALSE(changed->HasScreenPixels());
    shot(changed);
    // (100, 100) lies in the stretched quad but outside the tinted one, so the plain fill colour
    // is expected.
    EXPECT_TRUE(Near(At(*renderer->Screenshot(), 100, 100), kRed));
  }
}

}  // namespace
}  // namespace engine
