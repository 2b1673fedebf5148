// When the renderer rasterises a frame (only when what is drawn changed) and how big pictures
// are drawn through a copy kept at their on-screen size.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/tests/render/RenderFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

using namespace engine::render_test;

// A picture whose every texel differs from its neighbours, so any change in filtering shows.
std::shared_ptr<Texture> Pattern(int w, int h, bool cutOut = false) {
  auto t = std::make_shared<Texture>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool clear = cutOut && (x + y) % 7 == 0;
      t->SetPixel(x, y, Color{((x * 37) % 256) / 255.0f, ((y * 53) % 256) / 255.0f, (((x ^ y) * 11) % 256) / 255.0f,
                              clear ? 0.0f : 1.0f});
    }
  return t;
}

ScreenQuad QuadOver(Rect r) {
  return {Vector2{r.x, r.y}, Vector2{r.x, r.YMax()}, Vector2{r.XMax(), r.YMax()}, Vector2{r.XMax(), r.y}};
}

class FrameRedrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseHeadlessDrivers();
    DeviceInfo::Instance().Reset();
    DeviceInfo::Instance().SetScreenSize(kW, kH);
    renderer = Renderer::Create();
    ASSERT_NE(renderer, nullptr);
    scene = std::make_unique<SceneRenderer>(*renderer);
    auto* root = GameObject::Create("Canvas");
    root->AddComponent<Canvas>();
    group = root->AddComponent<CanvasGroup>();
    auto* pictureObject = GameObject::Create("Picture", root);
    picture = RectTransform::Of(pictureObject);
    picture->anchorMin = picture->anchorMax = {0.5f, 0.5f};
    picture->sizeDelta = {80, 60};
    image = pictureObject->AddComponent<Image>();
    texture = Pattern(8, 8);
    image->sprite = Sprite::Create(texture);
    auto* labelObject = GameObject::Create("Label", root);
    RectTransform::Of(labelObject)->sizeDelta = {150, 40};
    label = labelObject->AddComponent<Text>();
    label->text = "Still";
    label->fontSize = 20;
  }
  void TearDown() override {
    scene.reset();
    DeviceInfo::Instance().Reset();
  }

  Engine engine;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<SceneRenderer> scene;
  CanvasGroup* group = nullptr;
  RectTransform* picture = nullptr;
  Image* image = nullptr;
  Text* label = nullptr;
  std::shared_ptr<Texture> texture;
};

TEST_F(FrameRedrawTest, StillSceneIsNotRedrawnAndEachKindOfChangeIs) {
  scene->DrawFrame();
  ASSERT_TRUE(renderer->Stats().redrawn);
  const auto shown = renderer->Screenshot()->Pixels();
  scene->DrawFrame();
  EXPECT_FALSE(renderer->Stats().redrawn) << "nothing changed";
  EXPECT_GT(renderer->Stats().drawCalls, 0) << "a kept frame reports the calls it shows";
  EXPECT_EQ(renderer->Screenshot()->Pixels(), shown) << "the kept frame is still on the target";

  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const std::vector<Change> changes = {
      {"transform", [&] { picture->anchoredPosition = {7, 3}; }},
      {"size", [&] { picture->sizeDelta = {60, 60}; }},
      {"graphic colour", [&] { image->color = Color{1, 0, 0, 1}; }},
      {"texture pixels", [&] { texture->SetPixel(0, 0, kBlue); }},
      {"sprite", [&] { image->sprite = Sprite::Create(Pattern(4, 4)); }},
      {"text", [&] { label->text = "Moved"; }},
      {"canvas group", [&] { group->alpha = 0.5f; }},
      {"activity", [&] { image->GetGameObject()->SetActive(false); }},
      {"back active", [&] { image->GetGameObject()->SetActive(true); }},
      {"graphic disabled", [&] { image->SetEnabled(false); }},
      {"screen size", [&] { DeviceInfo::Instance().SetScreenSize(kW / 2, kH); }},
      {"clear colour", [&] { scene->clearColor = kWhite; }},
  };
  for (const Change& change : changes) {
    change.apply();
    scene->DrawFrame();
    EXPECT_TRUE(renderer->Stats().redrawn) << change.what;
    scene->DrawFrame();
    EXPECT_FALSE(renderer->Stats().redrawn) << change.what << ", then still";
  }
}

TEST_F(FrameRedrawTest, ReplacedTextureAtTheSameAddressIsRedrawnAndInvalidateForcesAFrame) {
  scene->DrawFrame();
  renderer->Invalidate();
  scene->DrawFrame();
  EXPECT_TRUE(renderer->Stats().redrawn);
  // A frame drawn with no texture alive in between lets a new texture take the old address.
  const Texture* old = texture.get();
  image->sprite.reset();
  texture.reset();
  scene->DrawFrame();
  texture = Pattern(8, 8);
  texture->SetPixel(3, 3, kRed);
  image->sprite = Sprite::Create(texture);
  scene->DrawFrame();
  EXPECT_TRUE(renderer->Stats().redrawn) << (texture.get() == old ? "same address" : "new address");
}

// SDL's offscreen video driver has windows too, with a framebuffer and no GPU behind them.
TEST(WindowPresentTest, SoftwareRendererIsChosenAndOnlyChangedOrExposedFramesArePresented) {
  UseHeadlessDrivers();
  ::unsetenv("SDL_RENDER_DRIVER");
  Engine engine;
  LogCapture log;
  auto window = Renderer::Create({RenderTarget::Window, kW, kH});
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(log.Contains("software renderer (software): no GPU device")) << "the choice and why";
  auto frame = [&](Color clear) {
    window->BeginFrame(clear);
    window->DrawRect({10, 10, 50, 40}, kRed);
    window->EndFrame();
    return window->Stats().framesPresented;
  };
  EXPECT_EQ(frame(kBlack), 1u);
  EXPECT_EQ(frame(kBlack), 1u) << "an unchanged frame is not presented again";
  EXPECT_EQ(frame(kWhite), 2u) << "a changed one is";
  window->RepaintWindow();
  EXPECT_EQ(frame(kWhite), 3u) << "an uncovered window is presented again";
  EXPECT_FALSE(window->Stats().redrawn) << "without drawing the frame again";
  EXPECT_TRUE(Near(At(*window->Screenshot(), 20, 20), kRed));
  EXPECT_TRUE(Near(At(*window->Screenshot(), 100, 100), kWhite));
}

// Drawn straight into a window at the screen's size, or into the screen target when the window
// is letterboxed, a frame has the offscreen renderer's colours (a window keeps no alpha).
TEST(WindowPresentTest, WindowShowsTheOffscreenColoursAtEverySize) {
  UseHeadlessDrivers();
  ::unsetenv("SDL_RENDER_DRIVER");
  Engine engine;
  constexpr int w = 320, h = 240;
  auto window = Renderer::Create({RenderTarget::Window, w, h});
  auto offscreen = Renderer::Create({RenderTarget::Offscreen, w, h});
  ASSERT_NE(window, nullptr);
  ASSERT_NE(offscreen, nullptr);
  // Stretches too small for kept copies: what is compared is where the frame is drawn.
  auto picture = Pattern(100, 80), holes = Pattern(64, 64, true);
  auto draw = [&](Renderer& r) {
    r.BeginFrame(Color{0.1f, 0.2f, 0.3f, 1});
    r.DrawTexture(picture, {0, 0, 100, 80}, QuadOver({10.4f, 5.6f, 110.3f, 85.2f}), Color{0.9f, 1, 0.8f, 1});
    r.DrawRect({40, 30, 200, 100}, Color{1, 0, 0, 0.45f});
    r.DrawTexture(holes, {0, 0, 64, 64}, QuadOver({150, 60, 100, 100}), Color{0.5f, 0.7f, 1, 0.7f}, Rect{0, 0, 280, 200});
    r.DrawQuad({Vector2{20, 20}, Vector2{60, 200}, Vector2{90, 180}, Vector2{50, 10}}, Color{0, 1, 0, 0.8f});
    r.EndFrame();
    return r.Screenshot()->Pixels();
  };
  auto colours = [](std::vector<uint8_t> rgba) {
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 0;
    return rgba;
  };
  const auto expected = colours(draw(*offscreen));
  struct Step {
    const char* name;
    int windowWidth, windowHeight;
  };
  for (const Step& step : {Step{"at the screen's size", w, h}, Step{"letterboxed", w / 2, h / 2},
                           Step{"back at the screen's size", w, h}}) {
    window->ResizeWindow(step.windowWidth, step.windowHeight);
    EXPECT_TRUE(colours(draw(*window)) == expected) << step.name;
    EXPECT_TRUE(colours(draw(*window)) == expected) << step.name << ", unchanged";
  }
}

class ScaledCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseHeadlessDrivers();
    renderer = Renderer::Create({RenderTarget::Offscreen, 640, 480});
    ASSERT_NE(renderer, nullptr);
  }

  std::vector<uint8_t> Draw(const std::shared_ptr<Texture>& picture, Rect where, Color tint,
                            std::optional<Rect> clip = std::nullopt) {
    renderer->BeginFrame(kBlack);
    renderer->DrawTexture(picture, {0, 0, static_cast<float>(picture->Width()), static_cast<float>(picture->Height())},
                          QuadOver(where), tint, clip);
    renderer->Invalidate();
    renderer->EndFrame();
    return renderer->Screenshot()->Pixels();
  }

  std::unique_ptr<Renderer> renderer;
};

// The kept copy must give exactly the pixels SDL's own stretch gives, or screenshots would change
// between a picture's first frame and the next.
TEST_F(ScaledCopyTest, KeptCopyDrawsTheSamePixelsAsTheStretch) {
  struct Case {
    const char* name;
    Rect where;
    Color tint;
    bool cutOut;
  };
  const Case cases[] = {
      {"opaque, shrunk", {10.4f, 20.7f, 412.3f, 275.5f}, kWhite, false},
      {"opaque, grown", {0, 0, 630, 470}, kWhite, false},
      {"faded", {33, 5, 300, 200}, Color{1, 1, 1, 0.6f}, false},
      {"tinted, with holes", {5, 5, 350, 233}, Color{0.5f, 1, 0.8f, 1}, true},
      {"tinted and faded", {5, 5, 350, 233}, Color{0.3f, 0.9f, 0.6f, 0.5f}, false},
      {"tinted opaque", {50, 60, 500, 333}, Color{0.96f, 0.97f, 1, 1}, false},
      {"partly off the target", {-40.5f, 300, 420, 280}, kWhite, false},
  };
  for (const Case& c : cases) {
    auto picture = Pattern(600, 400, c.cutOut);
    const auto stretched = Draw(picture, c.where, c.tint);
    EXPECT_EQ(renderer->Stats().scaledCopies, 0) << c.name << ": a size seen once is not kept yet";
    const auto kept = Draw(picture, c.where, c.tint);
    EXPECT_EQ(renderer->Stats().scaledCopies, 1) << c.name;
    EXPECT_TRUE(kept == stretched) << c.name;
    EXPECT_TRUE(Draw(picture, c.where, c.tint) == stretched) << c.name << ", again";
  }
}

// Panned by fractions of a pixel, a picture keeps one on-screen size, so one kept copy serves
// every frame; each frame still shows what a renderer that never kept a copy draws.
TEST_F(ScaledCopyTest, PictureMovedByFractionsKeepsItsCopyAndItsPixels) {
  auto picture = Pattern(600, 400);
  auto fresh = Renderer::Create({RenderTarget::Offscreen, 640, 480});
  ASSERT_NE(fresh, nullptr);
  const Rect clip{20, 20, 560, 400};
  for (int step = 0; step < 12; ++step) {
    const Rect where{-30.0f + 16.7f * static_cast<float>(step), 12.0f + 8.35f * static_cast<float>(step), 700.4f, 466.67f};
    const auto kept = Draw(picture, where, kWhite, clip);
    if (step > 0) EXPECT_EQ(renderer->Stats().scaledCopies, 1) << "step " << step;
    fresh->BeginFrame(kBlack);
    fresh->DrawTexture(picture, {0, 0, 600, 400}, QuadOver(where), kWhite, clip);
    fresh->EndFrame();
    EXPECT_TRUE(kept == fresh->Screenshot()->Pixels()) << "step " << step;
    fresh = Renderer::Create({RenderTarget::Offscreen, 640, 480});  // never keeps a copy
  }
}

TEST_F(ScaledCopyTest, CopiesFollowTheSizeThePixelsAndWhatIsStillDrawn) {
  auto picture = Pattern(600, 400);
  const Rect small{0, 0, 300, 200}, large{0, 0, 450, 300};
  Draw(picture, small, kWhite);
  Draw(picture, small, kWhite);
  ASSERT_EQ(renderer->Stats().scaledCopies, 1);
  // A new size: stretched until it holds, the old size's copy gone.
  Draw(picture, large, kWhite);
  EXPECT_EQ(renderer->Stats().scaledCopies, 0);
  const auto kept = Draw(picture, large, kWhite);
  EXPECT_EQ(renderer->Stats().scaledCopies, 1);
  // New pixels: the copy is made again from them, not shown stale.
  picture->Fill(kRed);
  const auto red = Draw(picture, large, kWhite);
  EXPECT_NE(red, kept);
  EXPECT_TRUE(Near(At(*renderer->Screenshot(), 100, 100), kRed));
  EXPECT_TRUE(Near(At(*renderer->Screenshot(), 100, 350), kBlack));
  Draw(picture, large, kWhite);
  EXPECT_TRUE(Near(At(*renderer->Screenshot(), 100, 100), kRed));
  // Not drawn in a frame: dropped. Small stretches and 1:1 copies never get one.
  renderer->BeginFrame(kBlack);
  renderer->EndFrame();
  EXPECT_EQ(renderer->Stats().scaledCopies, 0);
  auto icon = Pattern(64, 64);
  Draw(icon, {0, 0, 120, 120}, kWhite);
  Draw(icon, {0, 0, 120, 120}, kWhite);
  Draw(picture, {0, 0, 600, 400}, kWhite);
  Draw(picture, {0, 0, 600, 400}, kWhite);
  EXPECT_EQ(renderer->Stats().scaledCopies, 0);
  // A small sprite stretched over a large area is worth keeping too.
  Draw(icon, large, kWhite);
  Draw(icon, large, kWhite);
  EXPECT_EQ(renderer->Stats().scaledCopies, 1);
}

// What cannot be seen is not drawn: a command under a later opaque upright rectangle, and a mesh
// that is transparent everywhere. Pixels stay what painting everything gives.
TEST_F(ScaledCopyTest, DrawsThatCannotBeSeenAreSkippedWithTheSamePixels) {
  const Rect screen{0, 0, 640, 480};
  const auto picture = Pattern(600, 400);
  const auto holes = Pattern(600, 400, true);
  const auto blue = Solid(8, 8, kBlue);
  using Draws = std::function<void(Renderer&)>;
  struct Case {
    const char* name;
    Draws under, over;
    bool hidden;
  };
  const Case cases[] = {
      {"picture under an opaque fill", [&](Renderer& r) { r.DrawTexture(picture, {0, 0, 600, 400}, QuadOver(screen), kWhite); },
       [&](Renderer& r) { r.DrawRect(screen, kRed); }, true},
      {"fill under a uniform texture", [&](Renderer& r) { r.DrawRect({20.3f, 10.6f, 100, 80}, kRed); },
       [&](Renderer& r) { r.DrawTexture(blue, {0, 0, 8, 8}, QuadOver(screen), Color{0.5f, 1, 1, 1}); }, true},
      {"panel under a picture", [&](Renderer& r) { r.DrawRect({20.3f, 10.6f, 100, 80}, kBlue); },
       [&](Renderer& r) { r.DrawTexture(picture, {0, 0, 600, 400}, QuadOver({10.5f, 5.2f, 150, 120}), kWhite); }, true},
      {"inside a clipped cover", [&](Renderer& r) { r.DrawRect({20, 20, 50, 50}, kBlue, Rect{0, 0, 640, 100}); },
       [&](Renderer& r) { r.DrawRect(screen, kRed, Rect{0, 0, 320, 480}); }, true},
      {"under a translucent fill", [&](Renderer& r) { r.DrawRect({20, 20, 100, 80}, kBlue); },
       [&](Renderer& r) { r.DrawRect(screen, Color{1, 0, 0, 0.5f}); }, false},
      {"under a picture with holes", [&](Renderer& r) { r.DrawRect({20, 20, 100, 80}, kBlue); },
       [&](Renderer& r) { r.DrawTexture(holes, {0, 0, 600, 400}, QuadOver(screen), kWhite); }, false},
      {"one pixel wider than the cover", [&](Renderer& r) { r.DrawRect({10, 10, 100, 100}, kBlue); },
       [&](Renderer& r) { r.DrawRect({10, 10, 99, 100}, kRed); }, false},
      {"past a clipped cover", [&](Renderer& r) { r.DrawRect({300, 20, 50, 50}, kBlue); },
       [&](Renderer& r) { r.DrawRect(screen, kRed, Rect{0, 0, 320, 480}); }, false},
  };
  auto draw = [&](const Draws& under, const Draws& over) {
    renderer->BeginFrame(kBlack);
    if (under) under(*renderer);
    if (over) over(*renderer);
    renderer->Invalidate();
    renderer->EndFrame();
    return std::make_pair(renderer->Screenshot()->Pixels(), renderer->Stats().drawCalls);
  };
  for (const Case& c : cases) {
    const auto [both, bothCalls] = draw(c.under, c.over);
    const auto [alone, aloneCalls] = draw(nullptr, c.over);
    if (c.hidden) {
      EXPECT_EQ(bothCalls, aloneCalls) << c.name;
      EXPECT_TRUE(both == alone) << c.name;
    } else {
      EXPECT_EQ(bothCalls, aloneCalls + 1) << c.name;
      EXPECT_FALSE(both == alone) << c.name << ": what is below shows";
    }
  }
  // Transparent everywhere: no call, and the frame counts as unchanged when only it moves.
  const auto [before, beforeCalls] = draw(nullptr, [&](Renderer& r) { r.DrawRect({10, 10, 50, 50}, kBlue); });
  const auto [tapArea, tapCalls] = draw([&](Renderer& r) { r.DrawRect({0, 0, 300, 300}, Color{1, 0, 0, 0}); },
                                        [&](Renderer& r) { r.DrawRect({10, 10, 50, 50}, kBlue); });
  EXPECT_EQ(tapCalls, beforeCalls);
  EXPECT_TRUE(tapArea == before);
}

// A texture of one colour stretched is drawn as a fill; a copy of the same texels must match it.
TEST_F(ScaledCopyTest, UniformTextureDrawsAsItsCopyWould) {
  const Color teal{0.2f, 0.7f, 0.6f, 1};
  auto uniform = Solid(8, 8, teal);
  auto nearlyUniform = Solid(8, 8, teal);
  nearlyUniform->SetPixel(7, 3, kRed);  // outside the drawn texels, so it is copied, not filled
  const auto below = Pattern(640, 480);   // blending shows against varied pixels
  struct Case {
    const char* name;
    Rect where;
    Color tint;
    std::optional<Rect> clip;
  };
  const Case cases[] = {
      {"whole screen, tinted", {0, 0, 640, 480}, Color{0.96f, 0.97f, 1, 1}, std::nullopt},
      {"small, fractional", {10.4f, 20.7f, 40.3f, 25.5f}, Color{0.5f, 0.2f, 0.9f, 1}, std::nullopt},
      {"faded", {33, 5, 300, 200}, Color{1, 1, 1, 0.6f}, std::nullopt},
      {"clipped", {0, 0, 640, 480}, kWhite, Rect{50, 60, 200, 100}},
  };
  for (const Case& c : cases) {
    for (int frame = 0; frame < 2; ++frame) {  // stretched, then from a kept copy
      renderer->BeginFrame(kBlack);
      renderer->DrawTexture(below, {0, 0, 640, 480}, QuadOver({0, 0, 640, 480}), kWhite);
      renderer->DrawTexture(uniform, {0, 0, 7, 8}, QuadOver(c.where), c.tint, c.clip);
      renderer->Invalidate();
      renderer->EndFrame();
      const auto filled = renderer->Screenshot()->Pixels();
      renderer->BeginFrame(kBlack);
      renderer->DrawTexture(below, {0, 0, 640, 480}, QuadOver({0, 0, 640, 480}), kWhite);
      renderer->DrawTexture(nearlyUniform, {0, 0, 7, 8}, QuadOver(c.where), c.tint, c.clip);
      renderer->Invalidate();
      renderer->EndFrame();
      EXPECT_TRUE(filled == renderer->Screenshot()->Pixels()) << c.name << ", frame " << frame;
    }
  }
}

}  // namespace
}  // namespace engine
