// When the renderer rasterises a frame (only when what is drawn changed) and how big pictures
// are drawn through a copy kept at their on-screen size.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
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
#include "engine/tween/Tweens.h"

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

// A still UI keeps its frame without a walk; any change after a still stretch is drawn, whoever
// makes it: code between frames or the engine's own tweens.
TEST_F(FrameRedrawTest, StillFramesStandWithoutAWalkAndAChangeOfEachKindAfterThemIsDrawn) {
  scene->Attach(engine);
  auto* other = GameObject::Create("Other", group->GetGameObject());
  RectTransform::Of(other)->sizeDelta = {30, 30};
  auto* otherImage = other->AddComponent<Image>();
  otherImage->color = Color{0, 1, 0, 1};
  // A spotlight: its hole's radius is a material property.
  auto material = std::make_shared<Material>();
  material->SetVector("_Center", {0, 0, 0, 0});
  material->SetFloat("_Slider", 5);
  otherImage->material = material;
  // A layer of its own, drawn over the root canvas until its order changes.
  auto* nestedObject = GameObject::Create("Nested", group->GetGameObject());
  RectTransform::Of(nestedObject)->sizeDelta = {20, 20};
  nestedObject->AddComponent<Image>()->color = kBlue;
  auto* nested = nestedObject->AddComponent<Canvas>();
  nested->overrideSorting = true;
  // A second root canvas of the same order, hidden at first, whose square covers the picture's middle
  // (beyond the nested layer drawn over it).
  auto* overlay = GameObject::Create("Overlay");
  overlay->AddComponent<Canvas>();
  auto* square = GameObject::Create("Square", overlay);
  RectTransform::Of(square)->anchorMin = RectTransform::Of(square)->anchorMax = {0.5f, 0.5f};
  RectTransform::Of(square)->sizeDelta = {50, 50};
  square->AddComponent<Image>()->color = kRed;
  overlay->SetActive(false);
  engine.Step(1.0f / 60);

  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const std::vector<Change> changes = {
      {"root canvas shown", [&] { overlay->SetActive(true); }},
      {"root canvases reordered", [&] { overlay->SetAsFirstSibling(); }},
      {"sibling order", [&] { other->SetAsFirstSibling(); }},
      {"parent", [&] { other->SetParent(image->GetGameObject()); }},
      {"material property", [&] { material->SetFloat("_Slider", 12); }},
      {"scale", [&] { picture->localScale = {1.5f, 1, 1}; }},
      {"rotation", [&] { picture->localEulerZ = 30; }},
      {"pivot", [&] { picture->pivot = {0, 0}; }},
      {"anchors", [&] { picture->anchorMax = {0.9f, 0.9f}; }},
      {"added graphic", [&] { GameObject::Create("Late", group->GetGameObject())->AddComponent<Image>(); }},
      {"destroyed object", [&] { DestroyImmediate(FindObject("Canvas/Late")); }},
      {"override sprite", [&] { image->overrideSprite = Sprite::Create(Pattern(2, 2)); }},
      {"fill", [&] { image->type = Image::Type::Filled; image->SetFillAmount(0.5f); }},
      {"text colour", [&] { label->color = kRed; }},
      {"font size", [&] { label->fontSize = 26; }},
      {"nested canvas order", [&] { nested->sortingOrder = -1; }},
      {"group alpha", [&] { group->alpha = 0.25f; }},
      {"tween", [&] { Tweens::AnchorPos(picture, {40, 20}, 0.05f); }},
  };
  for (const Change& change : changes) {
    // A still stretch first: kept, and not walked.
    const uint64_t kept = scene->FramesKeptUnchanged();
    engine.RunFrames(3, 1.0f / 60);
    ASSERT_EQ(scene->FramesKeptUnchanged(), kept + 3) << "before " << change.what;
    ASSERT_FALSE(renderer->Stats().redrawn);
    const auto before = renderer->Screenshot()->Pixels();
    change.apply();
    engine.Step(1.0f / 60);
    EXPECT_EQ(scene->FramesKeptUnchanged(), kept + 3) << change.what << " was not walked";
    EXPECT_TRUE(renderer->Stats().redrawn) << change.what;
    EXPECT_NE(renderer->Screenshot()->Pixels(), before) << change.what;
    engine.RunFrames(6, 1.0f / 60);  // a tween runs out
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
  // Opaque fills and 1:1 copies are written by the CPU where it may (not into the letterboxed
  // window's screen target).
  auto picture = Pattern(100, 80), holes = Pattern(64, 64, true);
  auto draw = [&](Renderer& r) {
    r.BeginFrame(Color{0.1f, 0.2f, 0.3f, 1});
    r.DrawRect({180, 120, 120, 90}, Color{0.3f, 0.8f, 0.2f, 1});
    r.DrawTexture(picture, {20, 10, 60, 50}, QuadOver({230, 150, 60, 50}), kWhite, Rect{0, 0, 270, 190});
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

// A picture zoomed well past its clip keeps only what shows and a margin around it, not the
// whole stretch. Panned by whole pixels within the margin and past it, by a jump past all it holds,
// and with its clip grown, every frame shows what a renderer that never kept a copy draws.
TEST_F(ScaledCopyTest, ZoomedPictureKeepsWhatShowsAndPansWithTheSamePixels) {
  auto picture = Pattern(600, 400);
  const Rect view{40, 40, 400, 300}, wider{20, 20, 560, 420};
  struct Step {
    float dx, dy;
    Rect clip;
  };
  const Step steps[] = {{0, 0, view},       {0, 0, view},   {12, 6, view},    {12, 6, view},  {45, -30, view},
                        {60, 40, view},     {-90, -70, view}, {-500, -300, view}, {-250, 0, view}, {3, -2, wider},
                        {-12, 9, wider},    {700, 500, wider}};
  for (const Color tint : {kWhite, Color{0.9f, 1, 0.8f, 1}}) {
    Rect where{-300, -200, 1200, 800};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
      const Step& step = steps[i];
      where.x += step.dx;
      where.y += step.dy;
      const auto kept = Draw(picture, where, tint, step.clip);
      if (i > 0) {
        EXPECT_EQ(renderer->Stats().scaledCopies, 1) << "step " << i;
        const double margin = 1.25 * 1.25 * step.clip.width * step.clip.height + 2 * (step.clip.width + step.clip.height);
        EXPECT_LE(static_cast<double>(renderer->Stats().scaledPixels), margin) << "step " << i;
      }
      auto fresh = Renderer::Create({RenderTarget::Offscreen, 640, 480});  // never keeps a copy
      ASSERT_NE(fresh, nullptr);
      fresh->BeginFrame(kBlack);
      fresh->DrawTexture(picture, {0, 0, 600, 400}, QuadOver(where), tint, step.clip);
      fresh->EndFrame();
      EXPECT_TRUE(kept == fresh->Screenshot()->Pixels()) << "step " << i;
    }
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
  // A hit area at alpha 1/255 (a list's) would move no pixel by more than a level: not drawn either.
  const auto [hitArea, hitCalls] = draw([&](Renderer& r) { r.DrawRect({0, 0, 300, 300}, Color{1, 1, 1, 1.0f / 255}); },
                                        [&](Renderer& r) { r.DrawRect({10, 10, 50, 50}, kBlue); });
  EXPECT_EQ(hitCalls, beforeCalls);
  EXPECT_TRUE(hitArea == before);
}

// A background under a list's rows is drawn only around their panels' opaque slices (the gaps,
// the rounded corners): the pixels stay what drawing all of it gives. Against a background that
// is not cut: the clear colour for a fill, a mirrored picture drawn flipped for a picture.
TEST_F(ScaledCopyTest, BackgroundUnderPanelsIsDrawnAroundThemWithTheSamePixels) {
  auto panel = Solid(24, 24, kWhite);  // rounded corners, half-transparent rim, patterned edge
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      const int cx = x < 8 ? 8 - x : x >= 16 ? x - 15 : 0, cy = y < 8 ? 8 - y : y >= 16 ? y - 15 : 0;
      if (cx * cx + cy * cy > 64) panel->SetPixel(x, y, Color{1, 1, 1, 0});
      else if (cx * cx + cy * cy > 40) panel->SetPixel(x, y, Color{0.8f, 0.9f, 1, 0.5f});
      else if (y < 8 && x >= 8 && x < 16) panel->SetPixel(x, y, Color{x / 24.0f, 0.5f, 0.7f, 1});
    }
  const Sprite row(panel, {0, 0, 24, 24}, {0.5f, 0.5f}, {8, 8, 8, 8});
  const auto label = Pattern(90, 30, true);
  const Rect list{0, 40, 640, 400};
  auto rows = [&](Renderer& r, float scroll) {
    for (int k = 0; k < 5; ++k) {
      const float y = 20 + 95 * static_cast<float>(k) + scroll;
      r.DrawSliced(row, {0, 0, 600, 80}, Affine2D::TRS({20, y}, 0, {1, 1}), k == 2 ? Color{0.85f, 0.9f, 0.96f, 1} : kWhite,
                   1, true, list);
      r.DrawSliced(row, {0, 0, 120, 40}, Affine2D::TRS({480, y + 20}, 0, {1, 1}), Color{0.84f, 0.9f, 0.96f, 1}, 1, true, list);
      r.DrawTexture(label, {0, 0, 90, 30}, QuadOver({60, y + 25, 90, 30}), Color{0.54f, 0.6f, 0.7f, 1}, list);
    }
  };
  const Rect screen{0, 0, 640, 480};
  const auto picture = Pattern(640, 480);
  auto mirrored = std::make_shared<Texture>(640, 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) mirrored->SetPixel(x, y, picture->GetPixel(639 - x, y));
  const Color teal{0.2f, 0.7f, 0.6f, 1};
  for (float scroll : {0.0f, 7.0f, -33.0f}) {
    auto frame = [&](Color clear, const std::function<void(Renderer&)>& background) {
      renderer->BeginFrame(clear);
      if (background) background(*renderer);
      rows(*renderer, scroll);
      renderer->Invalidate();
      renderer->EndFrame();
      return renderer->Screenshot()->Pixels();
    };
    const auto filled = frame(kBlack, [&](Renderer& r) { r.DrawRect(screen, teal); });
    EXPECT_TRUE(filled == frame(teal, nullptr)) << "a fill, scrolled by " << scroll;
    const auto copied = frame(kBlack, [&](Renderer& r) { r.DrawTexture(picture, {0, 0, 640, 480}, QuadOver(screen), kWhite); });
    const auto flipped = frame(kBlack, [&](Renderer& r) {
      r.DrawTexture(mirrored, {0, 0, 640, 480},
                    {Vector2{640, 0}, Vector2{640, 480}, Vector2{0, 480}, Vector2{0, 0}}, kWhite);
    });
    EXPECT_TRUE(copied == flipped) << "a picture, scrolled by " << scroll;
  }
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

// Partial redraws against full ones: random sequences of small and large changes to a frame of
// every kind of draw call (fills, 1:1 and flipped copies, stretches with and without kept copies,
// rotated quads, clips, an opaque background), compared pixel for pixel after every frame.
class PartialRedrawTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 240, kHeight = 200;
  enum class Kind { Fill, Copy, Flipped, Picture, SmallStretch, Rotated, Spotlight };
  struct Item {
    Kind kind = Kind::Fill;
    Rect where;
    Color tint;
    std::shared_ptr<Texture> texture;
    std::optional<Rect> clip;
    float angle = 0;
    bool shown = true;
  };

  void SetUp() override { UseHeadlessDrivers(); }

  static void Draw(Renderer& r, const std::vector<Item>& items, Color clear) {
    r.BeginFrame(clear);
    for (const Item& item : items) {
      if (!item.shown) continue;
      const Rect source{0, 0, static_cast<float>(item.texture ? item.texture->Width() : 0),
                        static_cast<float>(item.texture ? item.texture->Height() : 0)};
      const Rect w = item.where;
      switch (item.kind) {
        case Kind::Fill: r.DrawRect(w, item.tint, item.clip); break;
        case Kind::Copy:
        case Kind::Picture:
        case Kind::SmallStretch: r.DrawTexture(item.texture, source, QuadOver(w), item.tint, item.clip); break;
        case Kind::Flipped:
          r.DrawTexture(item.texture, source, {Vector2{w.XMax(), w.y}, Vector2{w.XMax(), w.YMax()}, Vector2{w.x, w.YMax()}, Vector2{w.x, w.y}},
                        item.tint, item.clip);
          break;
        case Kind::Rotated: {
          const Vector2 c = w.Center();
          ScreenQuad q;
          const Vector2 corners[4] = {{-w.width / 2, -w.height / 2}, {-w.width / 2, w.height / 2},
                                      {w.width / 2, w.height / 2}, {w.width / 2, -w.height / 2}};
          for (int k = 0; k < 4; ++k)
            q[k] = {c.x + corners[k].x * std::cos(item.angle) - corners[k].y * std::sin(item.angle),
                    c.y + corners[k].x * std::sin(item.angle) + corners[k].y * std::cos(item.angle)};
          if (item.texture)
            r.DrawTexture(item.texture, source, q, item.tint, item.clip);
          else
            r.DrawQuad(q, item.tint, item.clip);
          break;
        }
        case Kind::Spotlight:
          r.DrawSpotlight(w, Affine2D{}, item.tint, w.Center(), std::min(w.width, w.height) / 3, 4, item.clip);
          break;
      }
    }
    r.EndFrame();
  }

  static Color RandomColour(std::mt19937& rng, bool opaque) {
    std::uniform_real_distribution<float> unit(0, 1);
    return Color{unit(rng), unit(rng), unit(rng), opaque ? 1.0f : 0.2f + 0.8f * unit(rng)};
  }

  static Item RandomItem(std::mt19937& rng) {
    std::uniform_real_distribution<float> x(-20, kWidth), y(-20, kHeight), unit(0, 1);
    Item item;
    item.kind = static_cast<Kind>(std::uniform_int_distribution<int>(0, 6)(rng));
    item.tint = RandomColour(rng, unit(rng) < 0.5f);
    // Whole or fractional positions: both reach SDL differently.
    auto at = [&](float v) { return unit(rng) < 0.5f ? std::round(v) : v; };
    switch (item.kind) {
      case Kind::Fill: item.where = {at(x(rng)), at(y(rng)), at(10 + 60 * unit(rng)), at(10 + 60 * unit(rng))}; break;
      case Kind::Copy:
        item.texture = Pattern(16, 12, unit(rng) < 0.5f);
        item.where = {std::round(x(rng)), std::round(y(rng)), 16, 12};
        break;
      case Kind::Flipped:
        item.texture = Pattern(16, 12, true);
        item.where = {std::round(x(rng)), std::round(y(rng)), 16, 12};
        break;
      case Kind::Picture:  // big enough for a kept copy at its on-screen size
        item.texture = Pattern(64, 48, unit(rng) < 0.3f);
        item.where = {at(x(rng) / 2), at(y(rng) / 2), 140, 130};
        break;
      case Kind::SmallStretch:
        item.texture = Pattern(8, 8, unit(rng) < 0.5f);
        item.where = {at(x(rng)), at(y(rng)), at(20 + 30 * unit(rng)), at(20 + 30 * unit(rng))};
        break;
      case Kind::Rotated:
        if (unit(rng) < 0.5f) item.texture = Pattern(8, 8);
        item.where = {x(rng), y(rng), 20 + 40 * unit(rng), 20 + 40 * unit(rng)};
        item.angle = unit(rng) * 3;
        break;
      case Kind::Spotlight:
        item.tint = Color{0, 0, 0, 0.6f};
        item.where = {at(x(rng) / 2), at(y(rng) / 2), 80, 70};
        break;
    }
    if (unit(rng) < 0.25f) item.clip = Rect{at(x(rng) / 2), at(y(rng) / 2), 60 + 100 * unit(rng), 60 + 100 * unit(rng)};
    return item;
  }

  // A frame's small change: a move by whole pixels or fractions, a colour, a new or repainted
  // texture, shown or hidden, a swap of order, an item more or fewer.
  static void Change(std::mt19937& rng, std::vector<Item>& items) {
    std::uniform_real_distribution<float> unit(0, 1);
    Item& item = items[std::uniform_int_distribution<std::size_t>(1, items.size() - 1)(rng)];
    switch (std::uniform_int_distribution<int>(0, 7)(rng)) {
      case 0: item.where.x += std::round(unit(rng) * 6 - 3); break;
      case 1: item.where.y += unit(rng) * 3 - 1.5f; break;
      case 2: item.tint = RandomColour(rng, item.tint.a == 1); break;
      case 3:
        if (item.texture) item.texture = Pattern(item.texture->Width(), item.texture->Height(), unit(rng) < 0.5f);
        break;
      case 4:
        if (item.texture) item.texture->SetPixel(1, 1, kRed);
        break;
      case 5: item.shown = !item.shown; break;
      case 6: std::swap(item, items[std::uniform_int_distribution<std::size_t>(1, items.size() - 1)(rng)]); break;
      case 7:
        if (unit(rng) < 0.5f && items.size() > 4)
          items.erase(items.begin() + 1 + static_cast<std::ptrdiff_t>(unit(rng) * static_cast<float>(items.size() - 2)));
        else
          items.insert(items.begin() + 1, RandomItem(rng));
        break;
    }
  }

  // Every frame of `partial` must equal the full redraw of `full`; returns how many were partial.
  static uint64_t Compare(Renderer& partial, Renderer& full, uint32_t seed, bool opaqueBackground,
                          bool colours = false) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0, 1);
    std::vector<Item> items;
    Item background;  // a full-screen opaque panel, or a small fill
    background.kind = Kind::Fill;
    background.where = opaqueBackground ? Rect{0, 0, kWidth, kHeight} : Rect{5, 5, 20, 20};
    background.tint = Color{0.9f, 0.9f, 0.85f, 1};
    items.push_back(background);
    for (int i = 0; i < 14; ++i) items.push_back(RandomItem(rng));
    Color clear{0.1f, 0.2f, 0.3f, 1};
    auto withoutAlpha = [&](std::vector<uint8_t> rgba) {
      if (colours)
        for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 0;
      return rgba;
    };
    for (int frame = 0; frame < 160; ++frame) {
      const float roll = unit(rng);
      if (roll < 0.05f) {
        clear = RandomColour(rng, true);
      } else if (roll < 0.1f) {
        for (int k = 0; k < 12; ++k) Change(rng, items);
      } else if (roll > 0.2f) {
        const int count = 1 + static_cast<int>(unit(rng) * 3);
        for (int k = 0; k < count; ++k) Change(rng, items);
      }  // else unchanged
      Draw(partial, items, clear);
      // Redrawn on the same frames, so both keep the same copies of stretched pictures.
      if (partial.Stats().redrawn) full.Invalidate();
      Draw(full, items, clear);
      const bool same = withoutAlpha(partial.Screenshot()->Pixels()) == withoutAlpha(full.Screenshot()->Pixels());
      EXPECT_TRUE(same) << "seed " << seed << ", frame " << frame
                        << (partial.Stats().partial ? " (partial)" : partial.Stats().redrawn ? " (full)" : " (kept)");
      if (!same) break;
    }
    return partial.Stats().framesPartial;
  }
};

TEST_F(PartialRedrawTest, RandomChangesDrawTheSamePixelsAsFullRedraws) {
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    auto partial = Renderer::Create({RenderTarget::Offscreen, kWidth, kHeight});
    auto full = Renderer::Create({RenderTarget::Offscreen, kWidth, kHeight});
    ASSERT_NE(partial, nullptr);
    ASSERT_NE(full, nullptr);
    EXPECT_GT(Compare(*partial, *full, seed, seed % 2 == 0), 40u) << "seed " << seed << ": most changes are small";
    EXPECT_EQ(full->Stats().framesPartial, 0u);
  }
}

// Drawn straight into a window's framebuffer, a partial frame presents only what it redrew, and
// the window shows what a full redraw would.
TEST_F(PartialRedrawTest, WindowPresentsOnlyTheRedrawnRectanglesWithTheFullFramesColours) {
  ::unsetenv("SDL_RENDER_DRIVER");
  Engine engine;
  auto window = Renderer::Create({RenderTarget::Window, kWidth, kHeight});
  auto full = Renderer::Create({RenderTarget::Offscreen, kWidth, kHeight});
  ASSERT_NE(window, nullptr);
  ASSERT_NE(full, nullptr);
  EXPECT_GT(Compare(*window, *full, 11, true, true), 40u);
  EXPECT_GT(window->Stats().framesPresented, 100u);
}

// What must be drawn whole: a new clear colour, a texture repainted in place, a change of most
// of the screen; a digit-sized change is not.
TEST_F(PartialRedrawTest, FullRedrawFallbacks) {
  auto r = Renderer::Create({RenderTarget::Offscreen, kWidth, kHeight});
  ASSERT_NE(r, nullptr);
  auto picture = Pattern(16, 16);
  Color clear = kBlack;
  Rect small{10, 10, 20, 20}, big{0, 0, 230, 190};
  auto frame = [&] {
    r->BeginFrame(clear);
    r->DrawRect({0, 0, kWidth, kHeight}, kWhite);
    r->DrawTexture(picture, {0, 0, 16, 16}, QuadOver({100, 100, 16, 16}), kWhite);
    r->DrawRect(small, kRed);
    r->DrawRect(big, Color{0, 0, 1, 0.3f});
    r->EndFrame();
    return r->Stats().partial;
  };
  frame();
  struct Case {
    const char* what;
    std::function<void()> change;
    bool partial;
  };
  const Case cases[] = {
      {"a small rectangle moved", [&] { small.x += 3; }, true},
      {"a new texture", [&] { picture = Pattern(16, 16, true); }, true},
      {"a texture repainted in place", [&] { picture->SetPixel(2, 2, kRed); }, false},
      {"a new clear colour", [&] { clear = kRed; }, false},
      {"most of the screen", [&] { big.x += 1; }, false},
  };
  for (const Case& c : cases) {
    c.change();
    EXPECT_EQ(frame(), c.partial) << c.what;
    EXPECT_TRUE(r->Stats().redrawn) << c.what;
  }
  frame();
  EXPECT_FALSE(r->Stats().redrawn) << "unchanged";
}

// A tint is baked into the kept copy of a texture with transparent texels too (a label, a
// panel's slice): SDL's one-step modulate-and-blend rounds otherwise, so the copy may differ from
// the first frame's per-pixel tint by one level, never more.
TEST_F(ScaledCopyTest, TintedTransparentCopyMatchesThePerPixelTintWithinOneLevel) {
  const auto below = Pattern(640, 480);
  struct Case {
    const char* name;
    std::shared_ptr<Texture> texture;
    Rect where;
    Color tint;
  };
  const Case cases[] = {
      {"at its size", Pattern(120, 40, true), {31, 17, 120, 40}, Color{0.3f, 0.6f, 0.9f, 1}},
      {"at its size, faded", Pattern(120, 40, true), {31, 17, 120, 40}, Color{0.8f, 0.2f, 0.5f, 0.45f}},
      {"a big stretch", Pattern(300, 200, true), {10, 150, 520, 310}, Color{0.9f, 0.7f, 0.4f, 1}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> frames[2];
    for (auto& pixels : frames) {
      renderer->BeginFrame(kBlack);
      renderer->DrawTexture(below, {0, 0, 640, 480}, QuadOver({0, 0, 640, 480}), kWhite);
      renderer->DrawTexture(c.texture, {0, 0, static_cast<float>(c.texture->Width()), static_cast<float>(c.texture->Height())},
                            QuadOver(c.where), c.tint);
      renderer->Invalidate();
      renderer->EndFrame();
      pixels = renderer->Screenshot()->Pixels();
    }
    EXPECT_EQ(renderer->Stats().scaledCopies, 1) << c.name << ": the tinted copy is kept";
    int worst = 0;
    for (std::size_t i = 0; i < frames[0].size(); ++i) worst = std::max(worst, std::abs(frames[0][i] - frames[1][i]));
    EXPECT_LE(worst, 1) << c.name;
  }
  // At its own size the tinted copy is made on the first frame: against SDL's per-pixel tint
  // (the texture drawn as pieces too small for a copy), a whole texture and an atlas's part.
  const auto atlas = Pattern(200, 90, true);
  const Case oneToOne[] = {
      {"whole", Pattern(120, 40, true), {31, 17, 120, 40}, Color{0.3f, 0.6f, 0.9f, 1}},
      {"whole, faded", Pattern(120, 40, true), {31, 17, 120, 40}, Color{0.8f, 0.2f, 0.5f, 0.45f}},
      {"an atlas's part", atlas, {300, 211, 90, 40}, Color{0.55f, 0.6f, 0.7f, 1}},
  };
  for (const Case& c : oneToOne) {
    const Rect source = c.texture == atlas ? Rect{70, 33, 90, 40} : Rect{0, 0, c.where.width, c.where.height};
    auto draw = [&](int piece) {
      auto r = Renderer::Create({RenderTarget::Offscreen, 640, 480});
      r->BeginFrame(kBlack);
      r->DrawTexture(below, {0, 0, 640, 480}, QuadOver({0, 0, 640, 480}), kWhite);
      for (float y = 0; y < source.height; y += static_cast<float>(piece))
        for (float x = 0; x < source.width; x += static_cast<float>(piece)) {
          const float w = std::min(static_cast<float>(piece), source.width - x), h = std::min(static_cast<float>(piece), source.height - y);
          r->DrawTexture(c.texture, {source.x + x, source.y + y, w, h}, QuadOver({c.where.x + x, c.where.y + y, w, h}), c.tint);
        }
      r->EndFrame();
      return std::make_pair(r->Screenshot()->Pixels(), r->Stats().scaledCopies);
    };
    const auto [perPixel, noCopies] = draw(10);
    const auto [copied, copies] = draw(1000);
    EXPECT_EQ(noCopies, 0) << c.name;
    EXPECT_EQ(copies, 1) << c.name << ": kept from the first frame";
    int worst = 0;
    for (std::size_t i = 0; i < perPixel.size(); ++i) worst = std::max(worst, std::abs(perPixel[i] - copied[i]));
    EXPECT_LE(worst, 1) << c.name;
  }
}

// Translucent fills (a spotlight's darkening, a pop-up's dimmer) are blended by the renderer
// itself: every pixel must be what SDL's own blended fill makes of it.
TEST_F(ScaledCopyTest, TranslucentFillsGiveTheBlendSdlsFillGives) {
  const auto below = Pattern(640, 480, true);  // every level of every channel, alpha 0 and 255
  struct Case {
    const char* name;
    Rect where;  // whole pixels, y up
    Color colour;
    std::optional<Rect> clip;
  };
  const Case cases[] = {
      {"dark, most of the screen", {0, 0, 640, 470}, Color{0, 0, 0, 0.55f}, std::nullopt},
      {"tinted, nearly clear", {13, 29, 301, 187}, Color{0.9f, 0.3f, 0.6f, 0.02f}, std::nullopt},
      {"light, nearly opaque", {100, 50, 400, 300}, Color{1, 1, 0.8f, 0.98f}, std::nullopt},
      {"clipped", {0, 0, 640, 480}, Color{0.2f, 0.4f, 1, 0.4f}, Rect{50, 60, 200, 100}},
      {"off the target", {-40, 400, 300, 200}, Color{0, 0.5f, 0, 0.7f}, std::nullopt},
  };
  for (const Case& c : cases) {
    renderer->BeginFrame(kBlack);
    renderer->DrawTexture(below, {0, 0, 640, 480}, QuadOver({0, 0, 640, 480}), kWhite);
    renderer->Invalidate();
    renderer->EndFrame();
    std::vector<uint8_t> expected = renderer->Screenshot()->Pixels();
    renderer->BeginFrame(kBlack);
    renderer->DrawTexture(below, {0, 0, 640, 480}, QuadOver({0, 0, 640, 480}), kWhite);
    renderer->DrawRect(c.where, c.colour, c.clip);
    renderer->Invalidate();
    renderer->EndFrame();
    const std::vector<uint8_t> drawn = renderer->Screenshot()->Pixels();

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    SDL_ConvertPixels(640, 480, SDL_PIXELFORMAT_RGBA32, expected.data(), 640 * 4, SDL_PIXELFORMAT_ARGB8888,
                      surface->pixels, surface->pitch);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    auto toTarget = [](Rect r) {
      return SDL_Rect{static_cast<int>(r.x), 480 - static_cast<int>(r.YMax()), static_cast<int>(r.width),
                      static_cast<int>(r.height)};
    };
    if (c.clip) {
      const SDL_Rect clip = toTarget(*c.clip);
      SDL_RenderSetClipRect(sdl, &clip);
    }
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    auto byte = [](float v) { return static_cast<Uint8>(std::lround(v * 255)); };
    SDL_SetRenderDrawColor(sdl, byte(c.colour.r), byte(c.colour.g), byte(c.colour.b), byte(c.colour.a));
    const SDL_Rect fill = toTarget(c.where);
    SDL_RenderFillRect(sdl, &fill);
    SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, expected.data(), 640 * 4);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    EXPECT_TRUE(drawn == expected) << c.name;
  }
}

}  // namespace
}  // namespace engine
