// Drawing costs on the offscreen software path: a frame of the play screen (background, top bar
// with title and sliced button, the level's two 1500x1000 pictures, ten patches over the second),
// drawn through the scene renderer, against SDL's bare copy of the same textures onto the same
// rectangles: once from the full-size textures, once from textures already at their on-screen
// size (what a 1:1 copy costs). All run interleaved in one benchmark, so the ratios hold on a
// shared machine. The drawn frame is forced to rasterise; a still frame (nothing changed) is
// measured apart.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "engine/media/Texture.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

// Builds a patterned picture, opaque or, with cutOut, visible only inside a centred circle. The
// seed shifts the red and green ramps, so pictures of one size still differ. Pixels go in row by
// row as R, G, B, A, the layout BareCopy later uploads with a pitch of width * 4.
std::shared_ptr<Texture> Picture(int width, int height, int seed, bool cutOut) {
  std::vector<uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      pixels.push_back(static_cast<uint8_t>((x * 7 + seed * 31) & 255));
      pixels.push_back(static_cast<uint8_t>((y * 5 + seed * 17) & 255));
      pixels.push_back(static_cast<uint8_t>(((x + y) * 3) & 255));
      // The squared radius is width * height / 4, so on a square picture the circle touches the
      // edges: at 64x64 it is 1024, and the corner pixel (0, 0), at 32 * 32 + 32 * 32 = 2048,
      // comes out transparent.
      const bool inside = !cutOut || (x - width / 2) * (x - width / 2) + (y - height / 2) * (y - height / 2) <
                                         width * height / 4;
      pixels.push_back(inside ? 255 : 0);
    }
  }
  return std::make_shared<Texture>(width, height, std::move(pixels));
}

struct Drawn {
  std::shared_ptr<Texture> texture;
  SDL_FRect destination;
};

GameObject* Child(GameObject* parent, const char* name, Vector2 anchorMin, Vector2 anchorMax, Vector2 size,
                  Vector2 position) {
  auto* object = GameObject::Create(name, parent);
  auto* rect = RectTransform::Of(object);
  rect->anchorMin = anchorMin;
  rect->anchorMax = anchorMax;
  rect->sizeDelta = size;
  rect->anchoredPosition = position;
  return object;
}

struct PlayScreen {
  // Filled in creation order, which the bare copy replays as its drawing order, so the background
  // has to be added first and the patches after the picture they cover. The title is a Text and
  // does not enter this list, so the bare frame has no counterpart for it.
  std::vector<Image*> images;

  PlayScreen() {
    auto white = Sprite::Create(Picture(4, 4, 0, false), "White");
    // The 24-pixel borders leave a 16-pixel middle (64 - 2 * 24), the part that stretches when the
    // button is drawn sliced at 200x110.
    auto rounded = std::make_shared<Sprite>(Picture(64, 64, 1, true), Rect{0, 0, 64, 64}, Vector2{0.5f, 0.5f},
                                            Vector4{24, 24, 24, 24});
    auto picture = Sprite::Create(Picture(1500, 1000, 2, false), "base");
    auto* root = GameObject::Create("Canvas");
    root->AddComponent<CanvasScaler>()->referenceResolution = {1080, 1920};
    root->AddComponent<Canvas>();
    auto add = [this](GameObject* object, std::shared_ptr<Sprite> sprite, Color color) {
      auto* image = object->AddComponent<Image>();
      image->sprite = std::move(sprite);
      image->color = color;
      images.push_back(image);
      return image;
    };
    add(Child(root, "Bg", {0, 0}, {1, 1}, {0, 0}, {0, 0}), white, Color{0.96f, 0.97f, 1, 1});
    auto* bar = Child(root, "TopBar", {0, 1}, {1, 1}, {0, 200}, {0, -100});
    add(bar, white, Color{0.36f, 0.55f, 0.94f, 1});
    auto* title = Child(bar, "Title", {0, 0}, {1, 1}, {0, 0}, {0, 0})->AddComponent<Text>();
    title->text = "Level 12";
    title->fontSize = 64;
    add(Child(bar, "CloseButton", {0, 0.5f}, {0, 0.5f}, {200, 110}, {130, 0}), rounded, Color{1, 0.62f, 0.26f, 1})
        ->type = Image::Type::Sliced;
    for (int slot = 0; slot < 2; ++slot) {
      auto* holder = Child(root, slot == 0 ? "Picture1" : "Picture2", {0.5f, 0.5f}, {0.5f, 0.5f}, {1030, 690},
                           {0, slot == 0 ? 380.0f : -360.0f});
      add(holder, picture, Color::White())->preserveAspect = true;
      if (slot == 0) continue;
      for (int n = 0; n < 10; ++n) {
        auto patch = Sprite::Create(Picture(180, 180, 10 + n, n % 2 == 0));
        // Patches step 90 units to the right and cycle through three heights: n = 0 lands at
        // (-400, -150), n = 4 at (-40, 0), n = 8 at (320, 150). The even ones have transparent
        // corners, so blending is exercised as well as plain covering.
        add(Child(holder, "mix", {0.5f, 0.5f}, {0.5f, 0.5f}, {124, 124},
                  {-400.0f + 90 * n, (n % 3 - 1) * 150.0f}),
            patch, Color::White());
      }
    }
  }

  // Where each image lands on the target (y down), as the bare copy draws it.
  std::vector<Drawn> Copies(int height) const {
    // Positions are read out of the live transforms, so a frame has to be drawn first for the
    // layout to be settled.
    std::vector<Drawn> out;
    for (Image* image : images) {
      auto* rect = image->GetRectTransform();
      const Affine2D m = rect->WorldMatrix();
      // An image that keeps its aspect can cover less than its rectangle: 1500x1000 fits a
      // 1030x690 box at about 1030x686.7. Taking the whole box would give the bare copy more
      // pixels to draw than the scene has.
      const Rect local = image->preserveAspect ? image->DrawingRect() : rect->GetRect();
      const Vector2 a = m.Apply(local.Min()), b = m.Apply(local.Max());
      // Scene y grows upwards, so the larger y is the top edge: a rectangle from y 1720 to 1920 on
      // a 1920-high target starts at 0 and is 200 high.
      out.push_back({image->ActiveSprite()->GetTexture(),
                     {std::min(a.x, b.x), static_cast<float>(height) - std::max(a.y, b.y), std::fabs(b.x - a.x),
                      std::fabs(b.y - a.y)}});
    }
    return out;
  }
};

// SDL's software renderer onto the same kind of surface, one copy per image, nothing else.
struct BareCopy {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::vector<std::pair<SDL_Texture*, SDL_FRect>> copies;

  // `onScreenSize`: each texture first stretched once to the size it lands at.
  BareCopy(int width, int height, const std::vector<Drawn>& drawn, bool onScreenSize) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = SDL_CreateSoftwareRenderer(surface);
    for (const Drawn& d : drawn) {
      SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                         d.texture->Width(), d.texture->Height());
      SDL_UpdateTexture(t, nullptr, d.texture->Pixels().data(), d.texture->Width() * 4);
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
      const int w = static_cast<int>(d.destination.w), h = static_cast<int>(d.destination.h);
      if (onScreenSize && w > 0 && h > 0) {
        SDL_Texture* sized = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        // Blending is off for the stretch so that colour and alpha are stored as they are;
        // blended, transparent pixels would mix with whatever the new target holds.
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        SDL_SetRenderTarget(renderer, sized);
        SDL_RenderCopy(renderer, t, nullptr, nullptr);
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_DestroyTexture(t);
        SDL_SetTextureBlendMode(sized, SDL_BLENDMODE_BLEND);
        t = sized;
      }
      // The destination takes the truncated w and h in both variants, so a pre-sized texture is
      // copied without scaling and both variants cover the same area.
      copies.emplace_back(t, SDL_FRect{d.destination.x, d.destination.y, static_cast<float>(w), static_cast<float>(h)});
    }
  }
  ~BareCopy() {
    // Textures belong to the renderer and the renderer draws into the surface, so they are
    // released in that order.
    for (auto& [t, rect] : copies) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  void Frame() {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (auto& [t, rect] : copies) SDL_RenderCopyF(renderer, t, nullptr, &rect);
    // SDL may batch render commands; the flush gets the pixels drawn inside the caller's timed
    // span.
    SDL_RenderFlush(renderer);
  }
};

void BM_DrawPlayScreenFrame(benchmark::State& state) {
  // Set before the engine and renderer start, since SDL reads the driver name when its video side
  // is initialised.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  Log::SetStderrEnabled(false);
  Engine engine;
  DeviceInfo::Instance().Reset();
  DeviceInfo::Instance().SetScreenSize(1080, 1920);
  auto renderer = Renderer::Create({RenderTarget::Offscreen, 1080, 1920});
  if (!renderer) {
    state.SkipWithError("no renderer");
    return;
  }
  SceneRenderer scene(*renderer);
  PlayScreen screen;
  scene.DrawFrame();  // layout, uploads and the title's text texture happen once
  scene.DrawFrame();  // sizes held for two frames: the on-screen copies exist from here on
  BareCopy bare(1080, 1920, screen.Copies(1920), false);
  BareCopy sized(1080, 1920, screen.Copies(1920), true);
  bare.Frame();
  sized.Frame();
  double drawn = 0, still = 0, copied = 0, copiedSized = 0;
  auto ms = [](Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); };
  for (auto _ : state) {
    // Without this the unchanged scene would count as a still frame, and the rasterising that this
    // span is meant to time could be skipped.
    renderer->Invalidate();
    const auto start = Clock::now();
    scene.DrawFrame();
    drawn += ms(start);
    // The pause only keeps the rest out of the library's own time; the counters come from the
    // separate clocks. The still frame has to follow the drawn one directly, with nothing changed
    // between them.
    state.PauseTiming();
    const auto stillStart = Clock::now();
    scene.DrawFrame();
    still += ms(stillStart);
    const auto bareStart = Clock::now();
    bare.Frame();
    copied += ms(bareStart);
    const auto sizedStart = Clock::now();
    sized.Frame();
    copiedSized += ms(sizedStart);
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["frame_ms"] = drawn / n;
  state.counters["still_frame_ms"] = still / n;
  state.counters["bare_copy_ms"] = copied / n;
  state.counters["onscreen_copy_ms"] = copiedSized / n;
  // Both sums cover the same iterations, so they divide directly: 12 ms drawn against 8 ms copied
  // reads 1.5.
  state.counters["ratio_to_bare"] = copied > 0 ? drawn / copied : 0;
  state.counters["ratio_to_onscreen_copy"] = copiedSized > 0 ? drawn / copiedSized : 0;
  state.counters["still_ratio_to_frame"] = drawn > 0 ? still / drawn : 0;
  state.counters["scaled_copies"] = renderer->Stats().scaledCopies;
  state.counters["graphics"] = scene.GraphicsDrawnLastFrame();
}
BENCHMARK(BM_DrawPlayScreenFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
