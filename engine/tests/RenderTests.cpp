/*
 * Draws small frames offscreen and compares single pixels, texture bytes or text measurements with
 * values worked out by hand. The device tests drive a Renderer directly: BeginFrame, draw calls,
 * EndFrame, and then Screenshot, which At and Near probe in y-up coordinates. The text tests query
 * a TextEngine without a renderer and inspect the ink in the textures it returns. The scene tests
 * place widgets under a Canvas and let SceneRenderer walk them into the same kind of frame. The
 * video driver variables have to be set before a renderer is created, so the fixtures do that
 * first.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "engine/media/ImageCodec.h"
#include "engine/media/Texture.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextEngine.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/TempDir.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeasurer.h"

namespace engine {
namespace {

// Width and height differ so that swapping the two shows. Many probes are literal coordinates
// worked out for a 200 by 160 screen, such as (180, 140), so changing these sizes means going
// through the probes too.
constexpr int kW = 200;
constexpr int kH = 160;

// No display in CI: every renderer here is offscreen, and SDL is told so before anything starts it.
void UseHeadlessDrivers() {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// Screen space has y up; screenshots have row 0 at the top.
Color At(const Texture& shot, int x, int yUp) { return shot.GetPixel(x, shot.Height() - 1 - yUp); }

// With one flat colour the sampled texel and the filtering cannot change the result; a probe then
// tests position, tint and blending alone.
std::shared_ptr<Texture> Solid(int w, int h, Color c) {
  auto t = std::make_shared<Texture>(w, h);
  t->Fill(c);
  return t;
}

// GoogleTest builds a new fixture object per test, so each test gets its own renderer with an
// empty texture cache. The upload counts in the cache test rely on that.
class RenderDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseHeadlessDrivers();
    renderer = Renderer::Create({RenderTarget::Offscreen, kW, kH});
    // A fatal failure in SetUp keeps the test body from running, which is why the tests use
    // renderer without checking it again.
    ASSERT_NE(renderer, nullptr);
  }

  // Owned by the fixture and released with it after the test body ends.
  std::unique_ptr<Renderer> renderer;
};

::testing::AssertionResult Near(Color actual, Color expected, float tolerance = 1.5f / 255) {
  // Channels are compared one by one. The default tolerance is one and a half 8-bit steps: a value
  // off by 1/255 from rounding passes, one off by 2/255 fails.
  if (std::fabs(actual.r - expected.r) <= tolerance && std::fabs(actual.g - expected.g) <= tolerance &&
      std::fabs(actual.b - expected.b) <= tolerance && std::fabs(actual.a - expected.a) <= tolerance)
    return ::testing::AssertionSuccess();
  // Scaled by 255 so that the message reads in byte values, which is how the tolerances are meant.
  return ::testing::AssertionFailure() << "got (" << actual.r * 255 << ", " << actual.g * 255 << ", " << actual.b * 255
                                       << ", " << actual.a * 255 << "), expected (" << expected.r * 255 << ", "
                                       << expected.g * 255 << ", " << expected.b * 255 << ", " << expected.a * 255
                                       << ")";
}

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};
const Color kBlack{0, 0, 0, 1};
const Color kWhite{1, 1, 1, 1};

TEST_F(RenderDeviceTest, QuadLandsWhereScreenSpaceSaysWithYUp) {
  renderer->BeginFrame(kBlack);
  // A quad's corners go lower left, upper left, upper right, lower right, and the texture's own
  // corners are matched to them in that order.
  auto tex = Solid(4, 4, kWhite);
  // The lower left area of the screen, tinted red.
  renderer->DrawTexture(tex, {0, 0, 4, 4}, {Vector2{10, 20}, Vector2{10, 60}, Vector2{50, 60}, Vector2{50, 20}}, kRed);
  renderer->EndFrame();
  auto shot = renderer->Screenshot();
  ASSERT_EQ(shot->Width(), kW);
  ASSERT_EQ(shot->Height(), kH);
  // The quad spans 10 to 50 across and 20 to 60 up, with the far edges excluded. So (10, 20) and
  // (49, 59) are its first and last pixels, and the four black probes that follow lie one pixel
  // beyond the left, right, bottom and top sides.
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
  // Not a fixture test, since it needs a 1080 by 1920 target; it therefore has to set the drivers
  // itself before creating the renderer.
  UseHeadlessDrivers();
  auto renderer = Renderer::Create({RenderTarget::Offscreen, 1080, 1920});
  ASSERT_NE(renderer, nullptr);
  auto picture = Solid(1500, 1000, kRed);
  // The sizes cover the picture at its own size, running 420 pixels past the right edge; scaled to
  // exactly the screen width; squeezed to another aspect ratio; and scaled to 1036 by 691, close
  // to the original 3:2.
  for (Vector2 size : {Vector2{1500, 1000}, Vector2{1080, 720}, Vector2{1030, 1030}, Vector2{1036, 691}}) {
    renderer->BeginFrame(kBlack);
    renderer->DrawTexture(picture, {0, 0, 1500, 1000},
                          {Vector2{0, 100}, Vector2{0, 100 + size.y}, Vector2{size.x, 100 + size.y}, Vector2{size.x, 100}},
                          kWhite);
    renderer->EndFrame();
    auto shot = renderer->Screenshot();
    EXPECT_TRUE(Near(At(*shot, 5, 105), kRed)) << size.x << "x" << size.y;
    // Probes six pixels inside the upper right corner, or inside the screen edge where the picture
    // runs past it. For 1500 by 1000 that is x = 1080 - 6 = 1074 and y = 1094, under the top at
    // 1100; for 1036 by 691 it is (1030, 785).
    EXPECT_TRUE(Near(At(*shot, std::min(static_cast<int>(size.x), 1080) - 6, static_cast<int>(size.y) + 94), kRed));
    // The picture starts at y = 100, so five pixels lower the background must show.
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
  // Red at half alpha over blue gives 0.5 of each, and the result stays opaque. Half of 255 is not
  // a whole byte value, so blended colours get a wider tolerance than flat ones.
  EXPECT_TRUE(Near(At(*shot, 50, 50), Color{0.5f, 0, 0.5f, 1}, 2.5f / 255));
  // The white texture takes the tint's colour and alpha: 0.25 green over 0.75 of the blue below.
  EXPECT_TRUE(Near(At(*shot, 150, 25), Color{0, 0.25f, 0.75f, 1}, 2.5f / 255));
  EXPECT_TRUE(Near(At(*shot, 150, 100), kBlue));
}

TEST_F(RenderDeviceTest, ClipRectCutsTheQuad) {
  renderer->BeginFrame(kBlack);
  // The rectangle fills the whole screen, so the clip alone decides the edges. A Rect is x, y,
  // width, height: {20, 30, 40, 10} leaves 20 to 59 across and 30 to 39 up.
  renderer->DrawRect({0, 0, kW, kH}, kRed, Rect{20, 30, 40, 10});
  renderer->EndFrame();
  auto shot = renderer->Screenshot();
  EXPECT_TRUE(Near(At(*shot, 20, 30), kRed));
  EXPECT_TRUE(Near(At(*shot, 59, 39), kRed));
  EXPECT_TRUE(Near(At(*shot, 19, 35), kBlack));
  EXPECT_TRUE(Near(At(*shot, 40, 40), kBlack));
  EXPECT_TRUE(Near(At(*shot, 40, 29), kBlack));
}

TEST_F(RenderDeviceTest, NineSliceKeepsCornersUnscaled) {
  // A 12x12 sprite: 4-pixel red corners, blue everywhere else.
  auto tex = Solid(12, 12, kBlue);
  // The pattern is symmetric in x and y, so this test says nothing about orientation; a flipped
  // sprite would pass.
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x)
      if ((x < 4 || x >= 8) && (y < 4 || y >= 8)) tex->SetPixel(x, y, kRed);
  Sprite sprite(tex, {0, 0, 12, 12}, {0.5f, 0.5f}, {4, 4, 4, 4});
  renderer->BeginFrame(kBlack);
  // The local 120 by 80 rectangle is moved by (20, 30) and covers 20 to 139 across and 30 to 109
  // up. With 4-pixel borders the red corners take 20 to 23 and 136 to 139 across, and 30 to 33 and
  // 106 to 109 up.
  renderer->DrawSliced(sprite, {0, 0, 120, 80}, Affine2D::TRS({20, 30}, 0, {1, 1}), kWhite);
  renderer->EndFrame();
  auto shot = renderer->Screenshot();
  // Corners stay 4 pixels wide; stretched by the size ratio they would be 40 wide.
  for (auto [x, y] : {std::pair{20, 30}, {23, 33}, {136, 106}, {139, 109}, {20, 109}, {139, 30}})
    EXPECT_TRUE(Near(At(*shot, x, y), kRed)) << x << "," << y;
  // These points lie one or two pixels past a corner along an edge, plus one in the middle.
  // Corners scaled with the sprite would reach 40 pixels across and turn the edge points red.
  for (auto [x, y] : {std::pair{25, 30}, {20, 35}, {80, 70}, {134, 109}, {139, 104}})
    EXPECT_TRUE(Near(At(*shot, x, y), kBlue)) << x << "," << y;
  EXPECT_TRUE(Near(At(*shot, 140, 70), kBlack));
}

TEST_F(RenderDeviceTest, Radial360AtAQuarterCoversOneQuadrant) {
  auto tex = Solid(8, 8, kWhite);
  Sprite sprite(tex, {0, 0, 8, 8});
  struct Case {
    bool clockwise;
    Vector2 filled;  // the one quadrant (centre offset) that must be white
  };
  // From the bottom, clockwise turns towards the left; counter-clockwise towards the right.
  for (Case c : {Case{true, {-1, -1}}, Case{false, {1, -1}}}) {
    // Each case clears to black first; otherwise the quadrant filled by the previous case would
    // still be white.
    renderer->BeginFrame(kBlack);
    // The rectangle is centred on the local origin and then moved to (100, 80), so the four
    // quadrants meet at exactly that point.
    renderer->DrawFilled(sprite, {-50, -50, 100, 100}, Affine2D::TRS({100, 80}, 0, {1, 1}), kWhite,
                         {FillMethod::Radial360, 0, 0.25f, c.clockwise});
    renderer->EndFrame();
    auto shot = renderer->Screenshot();
    for (Vector2 q : {Vector2{-1, -1}, Vector2{1, -1}, Vector2{-1, 1}, Vector2{1, 1}}) {
      // Probe well inside each quadrant, off its diagonals' edges.
      for (Vector2 p : {Vector2{25, 25}, Vector2{10, 40}, Vector2{40, 10}}) {
        // The signs in q pick the quadrant and p gives the distance from the centre: q = (-1, -1)
        // with p = (25, 25) probes (75, 55).
        int x = static_cast<int>(100 + q.x * p.x), y = static_cast<int>(80 + q.y * p.y);
        // Exact comparison of floats is fine here, because both sides are literal 1 or -1.
        bool expectFilled = q == c.filled;
        EXPECT_TRUE(Near(At(*shot, x, y), expectFilled ? kWhite : kBlack))
            << "clockwise " << c.clockwise << " at " << x << "," << y;
      }
    }
  }
}

TEST(RenderMeshTest, RadialFillsCoverTheirShareOfTheRectangle) {
  // Sums triangle areas by the cross product. The absolute value makes winding irrelevant, while
  // overlapping triangles are counted twice and push the sum over the expected share.
  auto area = [](const Mesh& m) {
    double sum = 0;
    // Written as i + 2 < size so that an empty index list, as a fill of 0 may give, ends the loop
    // at once. The unsigned size() - 2 would wrap around to a huge number instead.
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
      Vector2 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
              c = m.vertices[m.indices[i + 2]].position;
      sum += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return sum;
  };
  // In normalised space, an eighth of a 360 fill ends at a corner: an eighth of the area.
  struct Case {
    FillMethod method;
    int origin;
    float amount;
    bool clockwise;
    // Not always equal to the amount. Radial180 at 0.25 sweeps 45 degrees from the middle of an
    // edge; in the unit square that cuts off a triangle with legs of 0.5 and 0.5, an area of
    // 0.125.
    double share;
  } cases[] = {{FillMethod::Radial360, 0, 0.125f, true, 0.125}, {FillMethod::Radial360, 2, 0.5f, false, 0.5},
               {FillMethod::Radial360, 1, 0.75f, true, 0.75},   {FillMethod::Radial180, 0, 0.5f, true, 0.5},
               {FillMethod::Radial180, 3, 0.25f, false, 0.125}, {FillMethod::Radial90, 0, 0.5f, true, 0.5},
               {FillMethod::Radial90, 2, 0.5f, false, 0.5},     {FillMethod::Horizontal, 1, 0.3f, true, 0.3},
               {FillMethod::Vertical, 0, 0.6f, true, 0.6},      {FillMethod::Radial360, 0, 0.0f, true, 0.0}};
  for (const Case& c : cases) {
    Mesh mesh;
    AppendFilledMesh(mesh, {0, 0, 40, 20}, {0, 0, 1, 1}, kWhite, {c.method, c.origin, c.amount, c.clockwise});
    // The rectangle is 40 by 20, an area of 800, so a share of 0.125 means 100. Being wider than
    // tall, it tells normalised sweeps from true angles: a real 45 degrees from the centre would
    // cover a triangle of 10 by 10 halves, an area of 50.
    EXPECT_NEAR(area(mesh), c.share * 800, 0.5) << static_cast<int>(c.method) << " origin " << c.origin;
  }
}

TEST_F(RenderDeviceTest, SpotlightLeavesTheCircleClearAndDarkensOutside) {
  renderer->BeginFrame(kWhite);
  renderer->DrawSpotlight({0, 0, kW, kH}, Affine2D{}, Color{0, 0, 0, 0.75f}, {80, 70}, 30, 2);
  renderer->EndFrame();
  auto shot = renderer->Screenshot();
  // Black at 0.75 alpha over white leaves a quarter of the white.
  const Color darkened{0.25f, 0.25f, 0.25f, 1};
  EXPECT_TRUE(Near(At(*shot, 80, 70), kWhite));
  // The radius is 30. Probing at 26 and 33 pixels from the centre leaves the rim itself out, where
  // a pixel may be partly darkened.
  EXPECT_TRUE(Near(At(*shot, 80 + 26, 70), kWhite));
  EXPECT_TRUE(Near(At(*shot, 80, 70 - 26), kWhite));
  EXPECT_TRUE(Near(At(*shot, 80 + 33, 70), darkened, 2.5f / 255));
  EXPECT_TRUE(Near(At(*shot, 0, 0), darkened, 2.5f / 255));
  EXPECT_TRUE(Near(At(*shot, kW - 1, kH - 1), darkened, 2.5f / 255));
  EXPECT_TRUE(Near(At(*shot, 150, 20), darkened, 2.5f / 255));

  // No hole at all: the whole rectangle darkens, nothing outside it.
  renderer->BeginFrame(kWhite);
  // The rectangle is only 100 wide here, so x = 150 lies outside it and must keep the white
  // background, while the former centre of the hole is now dark.
  renderer->DrawSpotlight({0, 0, 100, kH}, Affine2D{}, Color{0, 0, 0, 0.75f}, {80, 70}, 0);
  renderer->EndFrame();
  shot = renderer->Screenshot();
  EXPECT_TRUE(Near(At(*shot, 80, 70), darkened, 2.5f / 255));
  EXPECT_TRUE(Near(At(*shot, 150, 70), kWhite));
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
  // The upper half of the texture is stretched over the full 40 pixels, so both the low and the
  // high probe are red. Taking the whole texture would make the low one blue.
  EXPECT_TRUE(Near(At(*shot, 20, 5), kRed));
  EXPECT_TRUE(Near(At(*shot, 20, 35), kRed));
  // Halfway from the centre to the turned top edge: 15 pixels along (-sin 30, cos 30) is about
  // (-8, 13). The next probe is the same point mirrored through the centre, in the blue half.
  EXPECT_TRUE(Near(At(*shot, 130 - 8, 80 + 13), kRed));
  EXPECT_TRUE(Near(At(*shot, 130 + 8, 80 - 13), kBlue));
  // Turned back by 30 degrees, (28, 28) has a local x of about 38, beyond the half width of 30.
  EXPECT_TRUE(Near(At(*shot, 130 + 28, 80 + 28), kBlack));  // the unturned corner is empty
}

TEST_F(RenderDeviceTest, TextureCacheFollowsVersionsAndDropsDeadTextures) {
  auto tex = Solid(2, 2, kRed);
  const ScreenQuad quad{Vector2{0, 0}, Vector2{0, 20}, Vector2{20, 20}, Vector2{20, 0}};
  renderer->BeginFrame(kBlack);
  renderer->DrawTexture(tex, {0, 0, 2, 2}, quad, kWhite);
  renderer->EndFrame();
  // The upload count covers the last frame, not the renderer's lifetime: it reads 1, 0 and 1 over
  // the three frames that draw here. The number of cached textures carries over from frame to
  // frame.
  EXPECT_EQ(renderer->Stats().uploads, 1);
  EXPECT_EQ(renderer->Stats().cachedTextures, 1);

  // Same version: no upload. Changed pixels: uploaded again and drawn in the new colour.
  renderer->BeginFrame(kBlack);
  renderer->DrawTexture(tex, {0, 0, 2, 2}, quad, kWhite);
  renderer->EndFrame();
  EXPECT_EQ(renderer->Stats().uploads, 0);
  // The same Texture object with new pixels. A cache keyed on identity alone would go on drawing
  // red.
  tex->Fill(kBlue);
  renderer->BeginFrame(kBlack);
  renderer->DrawTexture(tex, {0, 0, 2, 2}, quad, kWhite);
  renderer->EndFrame();
  EXPECT_EQ(renderer->Stats().uploads, 1);
  EXPECT_TRUE(Near(At(*renderer->Screenshot(), 10, 10), kBlue));

  // The test gives up its handle. The empty frame after it lets the renderer notice and drop its
  // copy, so the count is read once that frame has ended.
  tex.reset();
  renderer->BeginFrame(kBlack);
  renderer->EndFrame();
  EXPECT_EQ(renderer->Stats().cachedTextures, 0);
}

TEST_F(RenderDeviceTest, WindowPointsMapToScreenWithYUp) {
  // Offscreen the window is the screen itself: only y flips.
  Vector2 p = renderer->WindowToScreen({30, 10});
  EXPECT_FLOAT_EQ(p.x, 30);
  // Ten pixels down from the top of the window is 160 - 10 = 150 up from the bottom of the screen.
  EXPECT_FLOAT_EQ(p.y, kH - 10);
  Vector2 back = renderer->ScreenToWindow(p);
  EXPECT_FLOAT_EQ(back.x, 30);
  EXPECT_FLOAT_EQ(back.y, 10);
  // The fraction is also counted from the top: a quarter of the way down is three quarters of the
  // way up, y = 120.
  Vector2 f = renderer->WindowFractionToScreen({0.5f, 0.25f});
  EXPECT_FLOAT_EQ(f.x, kW / 2.0f);
  EXPECT_FLOAT_EQ(f.y, kH * 0.75f);
}

TEST_F(RenderDeviceTest, ScreenshotSavesAsPngWithTheSamePixels) {
  renderer->BeginFrame(kBlack);
  // The two rectangles overlap and the second is half transparent, so the file holds blended
  // values as well as flat ones.
  renderer->DrawRect({10, 10, 50, 30}, Color{0.2f, 0.6f, 1, 1});
  renderer->DrawRect({30, 20, 50, 30}, Color{1, 0.5f, 0, 0.5f});
  renderer->EndFrame();
  TempDir dir("render-test");
  ASSERT_TRUE(renderer->SaveScreenshot((dir / "shot.png").string()));
  auto decoded = ImageCodec::DecodeFile(dir / "shot.png");
  ASSERT_NE(decoded, nullptr);
  // Exact equality is right because PNG is lossless; a difference would mean that writing or
  // reading changed a pixel.
  EXPECT_EQ(decoded->Pixels(), renderer->Screenshot()->Pixels());

  // A file where the folder should be.
  std::filesystem::create_directories(dir / "taken");
  // Creates an ordinary file that the next path then uses as if it were a folder, which makes that
  // save fail however the missing folders are handled.
  ASSERT_TRUE(renderer->SaveScreenshot((dir / "taken" / "file").string()));
  // The capture has to be alive before the call whose message it should catch.
  LogCapture log;
  EXPECT_FALSE(renderer->SaveScreenshot((dir / "taken" / "file" / "shot.png").string()));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "screenshot"));
}

TEST(RenderWindowTest, WindowLetterboxesTheScreenAndMapsPointsBack) {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
  // The two conditions are nested because a compiler without __has_feature cannot parse the call
  // form, even behind a defined() on the same line. The skip returns from the test, so nothing
  // below runs in such a build.
  GTEST_SKIP() << "the GL driver SDL's offscreen video loads leaks; the window path runs in the plain build";
#endif
#endif
  UseHeadlessDrivers();
  auto window = Renderer::Create({RenderTarget::Window, 200, 400, "render test", false});
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->IsWindowed());
  EXPECT_NE(window->WindowId(), 0u);
  // The 200 by 400 screen is scaled by the smaller of 300/200 and 300/400, which is 0.75. It
  // becomes 150 by 300, and the 150 pixels left over are split into bars of 75 on both sides.
  window->ResizeWindow(300, 300);
  Rect view = window->ScreenViewportInWindow();
  EXPECT_FLOAT_EQ(view.x, 75);
  EXPECT_FLOAT_EQ(view.y, 0);
  EXPECT_FLOAT_EQ(view.width, 150);
  EXPECT_FLOAT_EQ(view.height, 300);
  // A quarter of the way across and down the visible screen area: x = 0.25 * 200 = 50, and y = 400
  // - 0.25 * 400 = 300.
  Vector2 p = window->WindowToScreen({75 + 150 * 0.25f, 300 * 0.25f});
  EXPECT_FLOAT_EQ(p.x, 50);
  EXPECT_FLOAT_EQ(p.y, 300);
  // Here the fraction is of the whole window, bars included. Its middle, x = 150, is also the
  // middle of the screen area and maps to 100; the bottom edge maps to 0.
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

// ---- Text ----

class RenderTextTest : public ::testing::Test {
 protected:
  // Runs once for the suite, so the tests share one engine and its cache. Tests that count cache
  // entries or need particular fonts create an engine of their own.
  static void SetUpTestSuite() {
    UseHeadlessDrivers();
    text = std::make_unique<TextEngine>();
  }
  // Releases the engine while the program is still running, rather than during static destruction
  // at exit.
  static void TearDownTestSuite() { text.reset(); }

  // Starts inverted, with minima huge and maxima at -1, so the first inked pixel sets all four
  // bounds. Without ink x1 stays -1, which is what Any tests; the bounds mean nothing in that
  // case.
  struct Ink {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive, texture rows (0 at the top)
    bool Any() const { return x1 >= 0; }
  };
  // Finds the bounding box of the ink in the rows from rowFrom up to but not including rowTo,
  // clamped to the texture. Pixels at half alpha or less are ignored, so faint smoothing at the
  // glyph edges does not widen the box.
  static Ink InkOf(const Texture& t, int rowFrom = 0, int rowTo = 1 << 30) {
    Ink ink;
    for (int y = std::max(0, rowFrom); y < std::min(t.Height(), rowTo); ++y)
      for (int x = 0; x < t.Width(); ++x)
        if (t.GetPixel(x, y).a > 0.5f) {
          ink.x0 = std::min(ink.x0, x);
          ink.x1 = std::max(ink.x1, x);
          ink.y0 = std::min(ink.y0, y);
          ink.y1 = std::max(ink.y1, y);
        }
    return ink;
  }

  static TextSettings Size(int size) {
    TextSettings s;
    s.fontSize = size;
    return s;
  }

  static std::unique_ptr<TextEngine> text;
};
std::unique_ptr<TextEngine> RenderTextTest::text;

TEST_F(RenderTextTest, FirstLogicalLetterSitsLeftInLatinAndRightInArabicAndHebrew) {
  // The first letter is the only tall one, so the top of the ink shows where it was put.
  struct Case {
    const char* name;
    const char* text;
    bool firstOnTheRight;
  } cases[] = {
      {"Latin", "lmmmmm", false},
      {"Arabic", "\u0627\u0628\u0628\u0628\u0628\u0628", true},
      {"Hebrew", "\u05DC\u05DE\u05DE\u05DE\u05DE\u05DE", true},
  };
  for (const Case& c : cases) {
    // A box side of 0 sets no limit in that direction, so the word stays on one line at its
    // natural size.
    RenderedText r = text->Render(c.text, Size(40), {0, 0});
    ASSERT_NE(r.texture, nullptr) << c.name;
    Ink all = InkOf(*r.texture);
    ASSERT_TRUE(all.Any()) << c.name;
    // The top fifth of the ink holds the tall first letter and none of the low ones. The row limit
    // is exclusive, hence the + 1 below, and the first row of the band has ink by definition, so
    // top cannot be empty.
    const int band = (all.y1 - all.y0) / 5;
    Ink top = InkOf(*r.texture, all.y0, all.y0 + band + 1);
    // Where the tall letter's centre lies across the word's ink, as a fraction: 0 is the left end
    // and 1 the right end.
    float middle = ((top.x0 + top.x1) / 2.0f - all.x0) / static_cast<float>(all.x1 - all.x0);
    if (c.firstOnTheRight) {
      EXPECT_GT(middle, 0.75f) << c.name;
    } else {
      EXPECT_LT(middle, 0.25f) << c.name;
    }
  }
  // A right-to-left paragraph reports its direction.
  TextLayoutInfo arabic = text->Layout("\u0645\u0631\u062D\u0628\u0627 abc", Size(20), {0, 0});
  ASSERT_EQ(arabic.lines.size(), 1u);
  EXPECT_TRUE(arabic.lines[0].rightToLeft);
  // The same two words with the Latin one first: the direction follows the script that opens the
  // paragraph, not the mere presence of Arabic.
  EXPECT_FALSE(text->Layout("abc \u0645\u0631\u062D\u0628\u0627", Size(20), {0, 0}).lines[0].rightToLeft);
}

TEST_F(RenderTextTest, CjkTextDrawsRealGlyphsFromTheCjkFont) {
  // One character each from Han, hiragana and hangul; the font chosen for each must be a CJK one.
  EXPECT_NE(text->FontFor(U'\u4F60', Size(20)).find("CJK"), std::string::npos);
  EXPECT_NE(text->FontFor(U'\u3053', Size(20)).find("CJK"), std::string::npos);
  EXPECT_NE(text->FontFor(U'\uD55C', Size(20)).find("CJK"), std::string::npos);
  // Missing-glyph boxes all look alike; real glyphs do not.
  RenderedText a = text->Render("\u4F60", Size(32), {0, 0});
  RenderedText b = text->Render("\u597D", Size(32), {0, 0});
  ASSERT_NE(a.texture, nullptr);
  ASSERT_NE(b.texture, nullptr);
  EXPECT_TRUE(InkOf(*a.texture).Any());
  EXPECT_NE(a.texture->Pixels(), b.texture->Pixels());
  // The language picks the face of the collection: Japanese and Simplified Chinese forms differ.
  TextSettings ja = Size(20), zh = Size(20);
  ja.language = "ja";
  zh.language = "zh-CN";
  // The code point is the same on both sides, so nothing but the language can make the answers
  // differ.
  EXPECT_NE(text->FontFor(U'\u76F4', ja), text->FontFor(U'\u76F4', zh));
}

TEST_F(RenderTextTest, MeasuredWidthGrowsWithLengthInEveryScript) {
  for (const char* word : {"abc", "\u0645\u0631\u062D", "\u4F60\u597D", "\u0E2A\u0E27\u0E31"}) {
    const std::string once = word, twice = once + once;
    float w1 = text->PreferredWidth(once, Size(24)), w2 = text->PreferredWidth(twice, Size(24));
    EXPECT_GT(w1, 0) << word;
    // Doubling a word need not double its width exactly, since letters can join or kern where the
    // copies meet; in Arabic they take other shapes there. The bounds of 1.6 and 2.4 leave room
    // for that.
    EXPECT_GT(w2, w1 * 1.6f) << word;
    EXPECT_LT(w2, w1 * 2.4f) << word;
  }
  EXPECT_GT(text->PreferredWidth("abc", Size(48)), 1.8f * text->PreferredWidth("abc", Size(24)));
  // One line is one line tall; each further line adds a line times the spacing.
  TextSettings spaced = Size(24);
  spaced.lineSpacing = 2;
  const float one = text->PreferredHeight("a", Size(24), 0);
  EXPECT_NEAR(text->PreferredHeight("a\nb\nc", Size(24), 0), 3 * one, 1.01f);
  // The first line counts once and the two after it count twice at a spacing of 2: 1 + 2 * 2 = 5
  // line heights. The slack of one or two pixels is for rounding.
  EXPECT_NEAR(text->PreferredHeight("a\nb\nc", spaced, 0), 5 * one, 2.01f);
}

TEST_F(RenderTextTest, WrapsAtSpacesAndBetweenCjkCharactersWithinTheWidth) {
  struct Case {
    const char* name;
    const char* text;
  } cases[] = {
      {"spaces", "one two three four five six seven eight nine ten"},
      {"cjk", "\u8FD9\u662F\u4E00\u4E2A\u5F88\u957F\u7684\u4E2D\u6587\u53E5\u5B50\u7528\u6765\u6D4B\u8BD5"},
      {"one long word", "Donaudampfschifffahrtsgesellschaftskapitaen"},
  };
  for (const Case& c : cases) {
    // The height of 0 sets no limit, so only the width can make the text not fit; that is why fits
    // is expected to be true however many lines come out.
    TextLayoutInfo info = text->Layout(c.text, Size(20), {120, 0});
    EXPECT_GT(info.lines.size(), 2u) << c.name;
    int next = 0;
    for (const TextLineInfo& line : info.lines) {
      EXPECT_LE(line.width, 120.5f) << c.name;
      EXPECT_GT(line.width, 0) << c.name;
      // At least, not equal: a space at which the line breaks may belong to neither line, leaving
      // a gap between one line's end and the next one's start.
      EXPECT_GE(line.firstChar, next) << c.name;  // in order, nothing drawn twice
      next = line.endChar;
    }
    EXPECT_TRUE(info.fits) << c.name;
  }
  // Without wrapping the text stays on one line and overflows.
  TextSettings overflow = Size(20);
  overflow.wrap = false;
  TextLayoutInfo one = text->Layout(cases[0].text, overflow, {120, 0});
  EXPECT_EQ(one.lines.size(), 1u);
  EXPECT_GT(one.size.x, 120);
  EXPECT_FALSE(one.fits);
  // Closing punctuation never starts a line.
  TextLayoutInfo cjk = text->Layout("\u4F60\u597D\u3002\u4F60\u597D\u3002\u4F60\u597D\u3002", Size(20), {45, 0});
  // firstChar counts code points, not bytes. In UTF-8 each of these characters takes three bytes,
  // so indexing the narrow string would hit the wrong place.
  const std::u32string chars = U"\u4F60\u597D\u3002\u4F60\u597D\u3002\u4F60\u597D\u3002";
  for (const TextLineInfo& line : cjk.lines) EXPECT_NE(chars[static_cast<std::size_t>(line.firstChar)], U'\u3002');
}

TEST_F(RenderTextTest, BestFitShrinksALongTextIntoASmallBox) {
  const char* longText = "A fairly long sentence that cannot possibly fit at forty pixels into this small box";
  TextSettings fit = Size(40);
  fit.bestFit = true;
  fit.minSize = 8;
  fit.maxSize = 40;
  TextLayoutInfo small = text->Layout(longText, fit, {160, 60});
  EXPECT_LT(small.fontSize, 40);
  EXPECT_GE(small.fontSize, 8);
  EXPECT_TRUE(small.fits);
  EXPECT_LE(small.size.y, 60.5f);
  // One size more would not have fitted.
  TextSettings bigger = Size(small.fontSize + 1);
  EXPECT_FALSE(text->Layout(longText, bigger, {160, 60}).fits);
  // Room enough: the largest size.
  EXPECT_EQ(text->Layout("Hi", fit, {400, 200}).fontSize, 40);
  // Render must settle on the same size as Layout; a difference would mean that text is measured
  // at one size and drawn at another.
  EXPECT_EQ(text->Render(longText, fit, {160, 60}).fontSize, small.fontSize);
}

TEST_F(RenderTextTest, AlignmentPlacesTheBlockInTheBox) {
  const Vector2 box{300, 120};
  struct Case {
    TextAnchor align;
    float fx, fy;  // where the block's centre should be, as a fraction of the box
  } cases[] = {{TextAnchor::UpperLeft, 0, 1}, {TextAnchor::MiddleCenter, 0.5f, 0.5f}, {TextAnchor::LowerRight, 1, 0}};
  for (const Case& c : cases) {
    TextSettings s = Size(24);
    s.alignment = c.align;
    RenderedText r = text->Render("Aligned", s, box);
    ASSERT_NE(r.texture, nullptr);
    const float cx = r.rect.x + r.rect.width / 2, cy = r.rect.y + r.rect.height / 2;
    // The centre can move between half a block from the left edge and half a block from the right
    // one. For a block 80 wide in the box of 300, fractions 0, 0.5 and 1 give 40, 150 and 260. The
    // same holds for y, where 1 is the top.
    const float expectX = Lerp(r.rect.width / 2, box.x - r.rect.width / 2, c.fx);
    const float expectY = Lerp(r.rect.height / 2, box.y - r.rect.height / 2, c.fy);
    EXPECT_NEAR(cx, expectX, 6) << static_cast<int>(c.align);
    EXPECT_NEAR(cy, expectY, 8) << static_cast<int>(c.align);
  }
}

TEST_F(RenderTextTest, TruncationDropsLinesBelowTheBox) {
  const char* lines = "one\ntwo\nthree\nfour\nfive";
  const float lineHeight = text->PreferredHeight("x", Size(20), 0);
  TextSettings s = Size(20);
  s.truncate = true;
  // The box holds two and a half lines. The third would be cut through, so it is dropped whole and
  // two remain; without truncation all five are drawn past the box.
  RenderedText cut = text->Render(lines, s, {200, lineHeight * 2.5f});
  EXPECT_EQ(cut.lineCount, 2);
  s.truncate = false;
  EXPECT_EQ(text->Render(lines, s, {200, lineHeight * 2.5f}).lineCount, 5);
}

TEST_F(RenderTextTest, RichTextColoursSpansAndTakesNoRoomForTags) {
  TextSettings rich = Size(32);
  rich.richText = true;
  RenderedText r = text->Render("<color=#ff0000>II</color><b>II</b>", rich, {0, 0});
  ASSERT_NE(r.texture, nullptr);
  ASSERT_NE(r.coloredTexture, nullptr);
  // Equal widths let the two textures be laid over each other in the same rectangle.
  ASSERT_EQ(r.coloredTexture->Width(), r.texture->Width());
  // The tagged span is drawn in its own colour apart from the rest, which stays white for the tint.
  auto inkOf = [](const Texture& t, auto&& predicate) {
    int count = 0;
    for (int y = 0; y < t.Height(); ++y)
      for (int x = 0; x < t.Width(); ++x)
        if (Color c = t.GetPixel(x, y); c.a > 0.9f && predicate(c)) ++count;
    return count;
  };
  auto isRed = [](Color c) { return c.r > 0.9f && c.g < 0.1f && c.b < 0.1f; };
  auto isWhite = [](Color c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; };
  EXPECT_GT(inkOf(*r.coloredTexture, isRed), 0);
  EXPECT_EQ(inkOf(*r.coloredTexture, isWhite), 0);
  EXPECT_GT(inkOf(*r.texture, isWhite), 0);
  EXPECT_EQ(inkOf(*r.texture, isRed), 0);
  // Text without a colour tag needs no second texture, so callers have to expect null here.
  EXPECT_EQ(text->Render("plain", rich, {0, 0}).coloredTexture, nullptr);
  // The tagged text must measure like plain text with the italic style set: the tag characters add
  // no width, and the style inside them still counts.
  EXPECT_NEAR(text->PreferredWidth("<i>abc</i>", rich),
              text->PreferredWidth("abc",
                                   [] {
                                     TextSettings italic = Size(32);
                                     italic.style = FontStyle::Italic;
                                     return italic;
                                   }()),
              0.5f);
  // Off, the markup is text like any other.
  EXPECT_GT(text->PreferredWidth("<b>abc</b>", Size(32)), text->PreferredWidth("abc", Size(32)) * 2);
}

TEST_F(RenderTextTest, CacheReturnsTheSameTextureUntilTheRequestChanges) {
  TextEngine::Options options;
  options.cacheEntries = 2;
  TextEngine small(options);
  // Holding the result keeps the first texture alive, so a later texture cannot land at the same
  // address and the pointer comparisons below are meaningful.
  RenderedText a = small.Render("cached", Size(20), {100, 40});
  EXPECT_EQ(small.Render("cached", Size(20), {100, 40}).texture, a.texture);
  EXPECT_NE(small.Render("cached", Size(20), {120, 40}).texture, a.texture);
  // The box size is part of the request, so the cache holds the 100 and the 120 wide versions by
  // now. This third request pushes out the 100 wide one, and the count stays at the limit of two.
  small.Render("other", Size(20), {100, 40});
  EXPECT_EQ(small.CacheEntries(), 2u);
  EXPECT_NE(small.Render("cached", Size(20), {100, 40}).texture, a.texture);  // evicted, drawn again
}

TEST_F(RenderTextTest, MissingFontsAreLoggedAndFallBack) {
  TempDir onlyDejaVu("render-fonts");
  std::filesystem::path dejaVu;
  // Looks for the font in the system's own folders. Should several of them have it, the last one
  // is used.
  for (const auto& dir : FontLibrary::DefaultDirectories())
    if (std::filesystem::exists(std::filesystem::path(dir) / "DejaVuSans.ttf"))
      dejaVu = std::filesystem::path(dir) / "DejaVuSans.ttf";
  ASSERT_FALSE(dejaVu.empty()) << "fonts-dejavu-core is needed";
  // Copied into an otherwise empty folder, so that the engine below can find this font and no
  // other.
  std::filesystem::copy_file(dejaVu, onlyDejaVu / "DejaVuSans.ttf");
  {
    // The capture is created before the engine, so a message logged while the engine is being
    // constructed is caught too. The second block has its own capture and does not see messages
    // from this one.
    LogCapture log;
    TextEngine::Options options;
    options.fontDirectories = {onlyDejaVu.String()};
    TextEngine fallback(options);
    RenderedText r = fallback.Render("Hello", Size(20), {0, 0});
    EXPECT_NE(r.texture, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "NotoSans-Regular.ttf not found"));
    EXPECT_EQ(fallback.FontFor(U'H', Size(20)), "DejaVuSans.ttf");
  }
  {
    TempDir empty("render-nofonts");
    LogCapture log;
    TextEngine::Options options;
    options.fontDirectories = {empty.String()};
    TextEngine none(options);
    RenderedText r = none.Render("Hello", Size(20), {0, 0});
    // Without a font there is no texture and the layout has zero size; the engine reports the
    // error in the log instead of failing the call.
    EXPECT_EQ(r.texture, nullptr);
    EXPECT_EQ(none.Layout("Hello", Size(20), {0, 0}).size, Vector2(0, 0));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no font file found"));
  }
}

TEST_F(RenderTextTest, HostileInputStaysSafe) {
  // The bytes ff and fe never occur in valid UTF-8. After them come a three-byte sequence missing
  // its last byte and a four-byte one missing its last byte, the latter cut off by the end of the
  // string.
  const std::string malformed = std::string("ok\xff\xfe") + "\xe4\xbd" + "\xf0\x9f\x98";  // bad and cut sequences
  EXPECT_NE(text->Render(malformed, Size(20), {0, 0}).texture, nullptr);
  // Nothing to draw gives a null texture rather than an empty one, both for empty text and for a
  // font size of 0.
  EXPECT_EQ(text->Render("", Size(20), {100, 40}).texture, nullptr);
  EXPECT_EQ(text->Render("zero", Size(0), {100, 40}).texture, nullptr);
  // A word the length of the text limit, wrapped into a narrow box, and a text past the limit.
  const std::string longWord(20000, 'w');
  TextLayoutInfo wrapped = text->Layout(longWord, Size(12), {200, 0});
  EXPECT_GT(wrapped.lines.size(), 100u);
  // The last line ends at the last character, so a word of 20000 letters is laid out whole,
  // although it has no space to break at.
  EXPECT_EQ(wrapped.lines.back().endChar, 20000);
  {
    LogCapture log;
    text->Layout(std::string(30000, 'x'), Size(12), {0, 0});
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "cut to"));
  }
  TextSettings huge = Size(100000);
  // The requested size is far beyond what is drawn: it is limited, and the texture stays at most
  // 1024 rows high.
  EXPECT_LE(text->Render("W", huge, {0, 0}).texture->Height(), 1024);
  TextSettings rich = Size(20);
  rich.richText = true;
  // A colour with five hex digits, an enormous size, closing tags without an opening one, a tag
  // that never ends and stray brackets. What is drawn is left open; the calls just have to return.
  for (const char* markup : {"<color=#8ff00>x</color>", "<size=99999999>x</size>", "</b></b><b>x", "<color=", "<<>>"})
    EXPECT_NO_FATAL_FAILURE(text->Render(markup, rich, {50, 20})) << markup;
}

// ---- Scene walk ----

class RenderSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseHeadlessDrivers();
    DeviceInfo::Instance().Reset();
    // Create without arguments takes its size from the device info, so the size has to be set
    // first. The width check below confirms that it was picked up.
    DeviceInfo::Instance().SetScreenSize(kW, kH);
    renderer = Renderer::Create();
    ASSERT_NE(renderer, nullptr);
    ASSERT_EQ(renderer->Width(), kW);
    scene = std::make_unique<SceneRenderer>(*renderer);
    canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
  }
  void TearDown() override {
    // Released first, while the renderer it draws with still exists. As long as it lives it also
    // supplies the text measuring for widgets, which must not leak into the next test.
    scene.reset();
    DeviceInfo::Instance().Reset();
  }

  // A child of `parent` anchored at the canvas's bottom left, covering `screen`.
  RectTransform* Place(const char* name, Rect screen, GameObject* parent = nullptr) {
    // Without a parent the object goes directly under the fixture's canvas.
    GameObject* object = GameObject::Create(name, parent ? parent : canvas->GetGameObject());
    RectTransform* rt = RectTransform::Of(object);
    RectTransform* parentRect = RectTransform::Of(parent ? parent : canvas->GetGameObject());
    // Takes the wanted lower left corner from screen space into the parent's space. For a frame at
    // (150, 100) with its pivot at the lower left, a child wanted at (120, 90) gets the origin
    // (-30, -10).
    Vector2 origin = parentRect->WorldMatrix().Inverse().Apply({screen.x, screen.y});
    Rect pr = parentRect->GetRect();
    // With both anchors on one point, sizeDelta is the full size instead of a difference to the
    // parent's. The screen size is used unscaled, so the parent must not be scaled or rotated.
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->sizeDelta = screen.Size();
    // The anchor sits at the parent's lower left corner, while origin is measured from the
    // parent's pivot; subtracting the rectangle's minimum converts one to the other.
    rt->anchoredPosition = origin - pr.Min();
    return rt;
  }

  // Always draws a new frame first, so changes made to widgets since the last call are visible.
  std::shared_ptr<Texture> Screenshot() {
    scene->DrawFrame();
    return renderer->Screenshot();
  }

  // Declared first, so it exists before SetUp creates any object and is destroyed after the
  // renderers. The canvas is a plain pointer that the fixture does not delete.
  Engine engine;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<SceneRenderer> scene;
  Canvas* canvas = nullptr;
};

TEST_F(RenderSceneTest, ImageLandsUprightWhereItsRectIs) {
  // Top half red, bottom half blue: a flip on either side of the walk shows.
  auto tex = std::make_shared<Texture>(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, y < 2 ? kRed : kBlue);
  auto* image = Place("Image", {20, 30, 40, 60})->GetGameObject()->AddComponent<Image>();
  image->sprite = Sprite::Create(tex);
  // A raw image showing only the texture's upper half (uv counted from the bottom).
  auto* raw = Place("Raw", {100, 30, 40, 60})->GetGameObject()->AddComponent<RawImage>();
  raw->texture = tex;
  raw->uvRect = {0, 0.5f, 1, 0.5f};
  auto shot = Screenshot();
  // The image covers 20 to 59 across and 30 to 89 up, with its halves meeting at y = 60. The next
  // probes lie in the lower half, above the image and to its right.
  EXPECT_TRUE(Near(At(*shot, 40, 80), kRed));
  EXPECT_TRUE(Near(At(*shot, 40, 40), kBlue));
  EXPECT_TRUE(Near(At(*shot, 40, 95), kBlack));
  EXPECT_TRUE(Near(At(*shot, 65, 60), kBlack));
  // Red near both the bottom and the top: the upper half of the texture is stretched over the
  // whole height.
  EXPECT_TRUE(Near(At(*shot, 120, 35), kRed));
  EXPECT_TRUE(Near(At(*shot, 120, 85), kRed));
  EXPECT_EQ(scene->GraphicsDrawnLastFrame(), 2);
}

TEST_F(RenderSceneTest, GroupsFadeMasksClipAndLaterSiblingsDrawOnTop) {
  auto* back = Place("Back", {0, 0, 100, 100})->GetGameObject()->AddComponent<Image>();
  back->color = kBlue;
  auto* front = Place("Front", {50, 0, 100, 100})->GetGameObject()->AddComponent<Image>();
  front->color = kRed;
  front->GetGameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
  // A clipped child: only the part inside its parent's rect mask shows.
  auto* frame = Place("Frame", {150, 100, 40, 40});
  frame->GetGameObject()->AddComponent<RectMask2D>();
  // Inner reaches past its frame on the four sides. The frame covers 150 to 189 across and 100 to
  // 139 up, so (170, 120) is green, while (130, 120) and (170, 150) lie inside Inner but are cut
  // off.
  auto* inner = Place("Inner", {120, 90, 80, 80}, frame->GetGameObject())->GetGameObject()->AddComponent<Image>();
  inner->color = Color{0, 1, 0, 1};
  // A mask that hides its own graphic still clips its children.
  auto* hiddenFrame = Place("HiddenFrame", {10, 120, 30, 30});
  hiddenFrame->GetGameObject()->AddComponent<Image>()->color = kWhite;
  hiddenFrame->GetGameObject()->AddComponent<Mask>()->showMaskGraphic = false;
  Place("Clipped", {20, 110, 60, 60}, hiddenFrame->GetGameObject())->GetGameObject()->AddComponent<Image>()->color =
      kRed;
  auto shot = Screenshot();
  // Inside both the mask (10 to 39 across, 120 to 149 up) and its child. Of the next three probes
  // the first is in the mask alone, and the other two are in the child but right of and above the
  // mask.
  EXPECT_TRUE(Near(At(*shot, 30, 135), kRed));
  EXPECT_TRUE(Near(At(*shot, 15, 135), kBlack));  // the mask's own white graphic is not drawn
  EXPECT_TRUE(Near(At(*shot, 45, 135), kBlack));
  EXPECT_TRUE(Near(At(*shot, 30, 155), kBlack));
  EXPECT_TRUE(Near(At(*shot, 25, 50), kBlue));
  // The group's alpha of 0.5 halves the red image: over the blue one it gives (0.5, 0, 0.5), and
  // beyond it over black (0.5, 0, 0).
  EXPECT_TRUE(Near(At(*shot, 75, 50), Color{0.5f, 0, 0.5f, 1}, 2.5f / 255));
  EXPECT_TRUE(Near(At(*shot, 125, 50), Color{0.5f, 0, 0, 1}, 2.5f / 255));
  EXPECT_TRUE(Near(At(*shot, 170, 120), Color{0, 1, 0, 1}));
  EXPECT_TRUE(Near(At(*shot, 130, 120), kBlack));
  EXPECT_TRUE(Near(At(*shot, 170, 150), kBlack));
}

TEST_F(RenderSceneTest, HigherSortingOrderCanvasDrawsOverLowerOne) {
  auto* top = GameObject::Create("Top")->AddComponent<Canvas>();
  top->sortingOrder = 5;
  Place("OnTop", {0, 0, 50, 50}, top->GetGameObject())->GetGameObject()->AddComponent<Image>()->color = kRed;
  Place("Below", {0, 0, 50, 50})->GetGameObject()->AddComponent<Image>()->color = kBlue;
  EXPECT_TRUE(Near(At(*Screenshot(), 25, 25), kRed));
  // The Top canvas was created after the fixture's, so creation order alone could explain the
  // first result. Lowering the order must reverse it, and in the very next frame.
  top->sortingOrder = -1;
  EXPECT_TRUE(Near(At(*Screenshot(), 25, 25), kBlue));
}

TEST_F(RenderSceneTest, SpotlightMaterialDarkensAroundTheHole) {
  auto* mask = Place("Mask", {0, 0, kW, kH})->GetGameObject()->AddComponent<Image>();
  mask->color = Color{0, 0, 0, 0.5f};
  mask->material = std::make_shared<Material>("UI/CircleMask");
  // The mask's lower left corner is at the screen's origin, so (60, 50) is the same point in the
  // mask and on the screen.
  mask->material->SetVector("_Center", {60, 50, 0, 0});
  mask->material->SetFloat("_Slider", 25);
  scene->clearColor = kWhite;
  auto shot = Screenshot();
  EXPECT_TRUE(Near(At(*shot, 60, 50), kWhite));
  EXPECT_TRUE(Near(At(*shot, 60 + 20, 50), kWhite));
  // The hole's radius is 25: 20 pixels from its centre is clear and 30 is dark. Half-transparent
  // black over the white clear colour gives 0.5.
  EXPECT_TRUE(Near(At(*shot, 60 + 30, 50), Color{0.5f, 0.5f, 0.5f, 1}, 2.5f / 255));
  EXPECT_TRUE(Near(At(*shot, 180, 140), Color{0.5f, 0.5f, 0.5f, 1}, 2.5f / 255));
  // The same material, changed in place, must take effect in the next frame; with a radius of 0
  // even the centre is dark.
  mask->material->SetFloat("_Slider", 0);
  EXPECT_TRUE(Near(At(*Screenshot(), 60, 50), Color{0.5f, 0.5f, 0.5f, 1}, 2.5f / 255));
}

TEST_F(RenderSceneTest, TextWidgetDrawsInkInsideItsRectInItsColour) {
  auto* label = Place("Label", {20, 40, 160, 60})->GetGameObject()->AddComponent<Text>();
  label->text = "Hello";
  label->fontSize = 30;
  label->color = Color{1, 1, 0, 1};
  label->alignment = TextAnchor::MiddleCenter;
  auto shot = Screenshot();
  int inside = 0, outside = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      Color c = At(*shot, x, y);
      // Skips the black background and the faint edge pixels, so the colour checks look at solid
      // ink.
      if (c.r < 0.5f) continue;
      EXPECT_GT(c.g, 0.5f * c.r);  // yellow, not white or red
      EXPECT_LT(c.b, 0.1f);
      (x >= 20 && x < 180 && y >= 40 && y < 100 ? inside : outside)++;
    }
  EXPECT_GT(inside, 50);
  EXPECT_EQ(outside, 0);
}

TEST_F(RenderSceneTest, ColourTagsKeepTheirColourInATintedLabel) {
  auto* label = Place("Label", {10, 40, 180, 80})->GetGameObject()->AddComponent<Text>();
  label->text = "<color=#ff0000>MM</color>MM";
  label->fontSize = 40;
  // Red multiplied by a blue tint would be black, so finding red pixels shows that the tagged span
  // is not tinted, while the untagged letters are.
  label->color = kBlue;
  auto shot = Screenshot();
  int red = 0, blue = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      Color c = At(*shot, x, y);
      // A true comparison adds one, so both counters are filled in one pass over the screen.
      red += c.r > 0.9f && c.b < 0.1f;
      blue += c.b > 0.9f && c.r < 0.1f;
    }
  EXPECT_GT(red, 30);
  EXPECT_GT(blue, 30);
}

TEST_F(RenderSceneTest, AttachedRendererDrawsEachStepAndTheSameSceneIsByteIdentical) {
  auto* image = Place("Image", {10, 10, 80, 60})->GetGameObject()->AddComponent<Image>();
  image->color = Color{0.3f, 0.7f, 0.2f, 0.8f};
  auto* label = Place("Label", {10, 80, 180, 60})->GetGameObject()->AddComponent<Text>();
  label->text = "Same \u0645\u0631\u062D\u0628\u0627 \u4F60\u597D";
  label->fontSize = 24;
  // From here on engine.Step draws the scene by itself; no call to DrawFrame is needed.
  scene->Attach(engine);
  engine.Step(1 / 60.0f);
  EXPECT_EQ(scene->GraphicsDrawnLastFrame(), 2);
  auto first = renderer->Screenshot();
  engine.Step(1 / 60.0f);
  auto second = renderer->Screenshot();
  // The second step can reuse cached text and uploaded textures, and that must not change a single
  // byte.
  EXPECT_EQ(first->Pixels(), second->Pixels());

  // A fresh renderer and text engine draw the same bytes.
  auto other = Renderer::Create({RenderTarget::Offscreen, kW, kH});
  TextEngine freshText;
  SceneRenderer again(*other, freshText);
  again.DrawFrame();
  EXPECT_EQ(other->Screenshot()->Pixels(), first->Pixels());

  scene->Detach();
  // A white frame drawn by hand. If the next step still drew the scene, its black background would
  // replace the white at (1, 1), a point no widget covers.
  renderer->BeginFrame(kWhite);
  renderer->EndFrame();
  engine.Step(1 / 60.0f);
  EXPECT_TRUE(Near(At(*renderer->Screenshot(), 1, 1), kWhite));  // no longer drawn by the step
}

TEST_F(RenderSceneTest, WidgetsMeasureWithTheTextEngineWhileTheSceneRendererLives) {
  auto* label = Place("Label", {0, 0, 120, 100})->GetGameObject()->AddComponent<Text>();
  label->text = "Measured text";
  label->fontSize = 20;
  TextSettings s;
  s.fontSize = 20;
  // Only the font size is set in s, so the widget's other defaults have to match those of
  // TextSettings for the values to agree.
  EXPECT_FLOAT_EQ(label->PreferredWidth(), TextEngine::Default().PreferredWidth("Measured text", s));
  // The widget wraps at its own width, which is the 120 passed here.
  EXPECT_FLOAT_EQ(label->PreferredHeight(), TextEngine::Default().PreferredHeight("Measured text", s, 120));
  // Best fit through the widget agrees with what the text engine draws.
  label->text = "A longer text that has to shrink to fit the label";
  label->resizeTextForBestFit = true;
  // The size limits stay at their defaults on both sides, and the box given to Layout is the
  // label's rectangle.
  s.bestFit = true;
  EXPECT_EQ(label->DrawnFontSize(), TextEngine::Default().Layout(label->text, s, {120, 100}).fontSize);

  // Ends the scene renderer early, to see the measurer it had installed go away with it. The reset
  // in TearDown then finds a null pointer and does nothing.
  scene.reset();
  TextMeasureRequest request;
  request.text = "Measured text";
  request.fontSize = 20;
  EXPECT_FLOAT_EQ(TextMeasurer::Current().Measure(request).x,
                  EstimatingTextMeasurer().Measure(request).x);  // the estimate is back
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Upright quads are drawn as texture copies: mirrored texture rectangles, tints and fading must
// come out as the triangles drew them.
TEST_F(RenderDeviceTest, UprightQuadsKeepOrientationTintAndBlending) {
  // Left half red, right half blue, so a horizontal flip swaps the two probes.
  auto halves = std::make_shared<Texture>(4, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) halves->SetPixel(x, y, x < 2 ? kRed : kBlue);
  const Color half{1, 1, 1, 0.5f};
  struct Case {
    const char* name;
    ScreenQuad corners;
    Color tint;
    Color left, right;  // sampled at (30, 50) and (90, 50)
  };
  // The mirrored case puts the texture's lower left corner at x = 100, so its red half lands on
  // the right. In the faded case half of the texture's colour mixes with half of the green
  // background: red gives (0.5, 0.5, 0).
  const Case cases[] = {
      {"upright", {Vector2{20, 20}, Vector2{20, 80}, Vector2{100, 80}, Vector2{100, 20}}, kWhite, kRed, kBlue},
      {"mirrored", {Vector2{100, 20}, Vector2{100, 80}, Vector2{20, 80}, Vector2{20, 20}}, kWhite, kBlue, kRed},
      {"tinted", {Vector2{20, 20}, Vector2{20, 80}, Vector2{100, 80}, Vector2{100, 20}}, Color{0.5f, 0.5f, 0.5f, 1},
       Color{0.5f, 0, 0, 1}, Color{0, 0, 0.5f, 1}},
      {"faded over green", {Vector2{20, 20}, Vector2{20, 80}, Vector2{100, 80}, Vector2{100, 20}}, half,
       Color{0.5f, 0.5f, 0, 1}, Color{0, 0.5f, 0.5f, 1}},
  };
  for (const Case& c : cases) {
    renderer->BeginFrame(Color{0, 1, 0, 1});
    renderer->DrawTexture(halves, {0, 0, 4, 2}, c.corners, c.tint);
    renderer->EndFrame();
    auto shot = renderer->Screenshot();
    EXPECT_TRUE(Near(At(*shot, 30, 50), c.left, 3.0f / 255)) << c.name;
    EXPECT_TRUE(Near(At(*shot, 90, 50), c.right, 3.0f / 255)) << c.name;
  }
}

TEST_F(RenderDeviceTest, SameFrameGivesTheSameBytes) {
  // Fractional corners, partial alpha and a clip that cuts the quad bring in the rounding where
  // two runs could differ.
  auto picture = Solid(300, 200, Color{0.2f, 0.6f, 0.9f, 1});
  auto drawOnce = [&] {
    renderer->BeginFrame(kBlack);
    renderer->DrawTexture(picture, {0, 0, 300, 200}, {Vector2{3.3f, 7.1f}, Vector2{3.3f, 120.6f}, Vector2{170.2f, 120.6f},
                                                      Vector2{170.2f, 7.1f}}, Color{1, 1, 1, 0.7f}, Rect{10, 10, 120, 90});
    renderer->DrawRect({50, 40, 60, 30}, Color{1, 0, 0, 0.4f});
    renderer->EndFrame();
    // The lambda returns by value, so the pixels are copied before the temporary screenshot is
    // destroyed.
    return renderer->Screenshot()->Pixels();
  };
  // One of the two runs uploads the picture and the other finds it cached; the bytes must match
  // all the same.
  EXPECT_EQ(drawOnce(), drawOnce());
}

}  // namespace
}  // namespace engine
