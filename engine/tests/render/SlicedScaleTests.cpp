// [Render] nine-slice sprites at the scale of a 720 x 1280 screen (2/3 of the design canvas): the
// slices meet without seams wherever they land between pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <iterator>
#include <string>
#include <vector>

#include "engine/media/ImageCodec.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/tests/render/RenderFixture.h"

namespace engine {
namespace {

using namespace engine::render_test;

constexpr int kScreenW = 720;
constexpr int kScreenH = 1280;
constexpr float kScale = 720.0f / 1080.0f;
const Color kSky{0x24 / 255.0f, 0x33 / 255.0f, 0x5A / 255.0f, 1};

// A 48 x 48 card: 16-pixel rounded corners (transparent outside the curve), a 3-pixel rim, a light
// fill. Every texel inside the curve is opaque, so any background pixel inside a drawn card is a seam.
std::shared_ptr<Texture> CardTexture() {
  auto texture = std::make_shared<Texture>(48, 48);
  const Color rim{0xD6 / 255.0f, 0xE6 / 255.0f, 0xF5 / 255.0f, 1}, fill{0xF7 / 255.0f, 0xFB / 255.0f, 1, 1};
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) {
      const float cx = x < 16 ? 16.0f - (x + 0.5f) : (x >= 32 ? x + 0.5f - 32.0f : 0.0f);
      const float cy = y < 16 ? 16.0f - (y + 0.5f) : (y >= 32 ? y + 0.5f - 32.0f : 0.0f);
      const float d = std::sqrt(cx * cx + cy * cy);
      texture->SetPixel(x, y, d > 16 ? Color{0, 0, 0, 0} : (d > 13 || x < 3 || y < 3 || x > 44 || y > 44 ? rim : fill));
    }
  }
  return texture;
}

struct Placed {
  const char* what;
  Rect design;  // design units, y up
};

// Buttons, a card and a bar at 36 %, at design positions that fall between screen pixels.
const Placed kPlaced[] = {
    {"wide button", {60, 1500, 960, 160}},
    {"small button", {101, 1250, 419, 131}},
    {"card", {61, 500, 959, 617}},
    {"bar at 36 %", {140, 300, 800 * 0.36f, 61}},
    {"odd sizes", {317, 97, 523, 143}},
};

// Bars lower than their two caps (the splash bar's fill), at several fractional offsets.
std::vector<Placed> ShrunkBars() {
  std::vector<Placed> bars;
  for (int k = 0; k < 6; ++k)
    bars.push_back({"bar with shrunk caps", {140 + 0.37f * k, 1680 + 40.0f * k, 523 - 0.61f * k, 37}});
  return bars;
}

std::filesystem::path GoldenPath() {
  return std::filesystem::path(SPOTDIFF_ENGINE_TESTS_DIR) / "render" / "golden" / "sliced-720x1280.png";
}

TEST(SlicedScaleTest, NineSliceAtTwoThirdsHasNoSeamsAndMatchesTheGolden) {
  UseHeadlessDrivers();
  auto renderer = Renderer::Create({RenderTarget::Offscreen, kScreenW, kScreenH});
  ASSERT_NE(renderer, nullptr);
  Sprite sprite(CardTexture(), {0, 0, 48, 48}, {0.5f, 0.5f}, {16, 16, 16, 16});
  renderer->BeginFrame(kSky);
  for (const Placed& p : kPlaced)
    renderer->DrawSliced(sprite, {0, 0, p.design.width, p.design.height},
                         Affine2D::TRS({p.design.x * kScale, p.design.y * kScale}, 0, {kScale, kScale}), kWhite, 1.0f);
  for (const Placed& bar : ShrunkBars()) {
    // As an image builds it: the caps squeezed to half the height each, the middle row left empty.
    const Rect& d = bar.design;
    const float cap = d.height / 2, texel = 1.0f / 48;
    const float xs[4] = {d.x, d.x + cap, d.XMax() - cap, d.XMax()};
    const float ys[4] = {d.y, d.y + cap, d.y + cap, d.YMax()};
    const float us[4] = {0, 16 * texel, 32 * texel, 1};
    Mesh mesh;
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col)
        mesh.AddQuad(Rect::MinMax(xs[col] * kScale, ys[row] * kScale, xs[col + 1] * kScale, ys[row + 1] * kScale),
                     Rect::MinMax(us[col], us[2 - row], us[col + 1], us[3 - row]), kWhite);
    renderer->DrawMesh(mesh, Affine2D{}, sprite.GetTexture());
  }
  renderer->EndFrame();
  auto shot = renderer->Screenshot();
  ASSERT_NE(shot, nullptr);

  // Inside each card, away from its rounded corners and its anti-aliased outer edge, no pixel
  // may show the sky.
  std::vector<Placed> all(std::begin(kPlaced), std::end(kPlaced));
  for (const Placed& bar : ShrunkBars()) all.push_back(bar);
  for (const Placed& p : all) {
    const Rect screen{p.design.x * kScale, p.design.y * kScale, p.design.width * kScale, p.design.height * kScale};
    const int inset = 16;  // the corner radius on screen is 16 * 2/3, well inside this
    int seams = 0;
    for (int y = static_cast<int>(screen.y) + 2; y < static_cast<int>(screen.YMax()) - 2; ++y)
      for (int x = static_cast<int>(screen.x) + 2; x < static_cast<int>(screen.XMax()) - 2; ++x) {
        const bool corner = (x < screen.x + inset || x > screen.XMax() - inset) &&
                            (y < screen.y + inset || y > screen.YMax() - inset);
        if (!corner && static_cast<bool>(Near(At(*shot, x, y), kSky, 40.0f / 255))) ++seams;
      }
    EXPECT_EQ(seams, 0) << p.what << ": sky pixels between the slices";
  }

  if (std::getenv("SPOTDIFF_UPDATE_GOLDEN")) {
    std::filesystem::create_directories(GoldenPath().parent_path());
    ASSERT_TRUE(renderer->SaveScreenshot(GoldenPath().string()));
  }
  auto golden = ImageCodec::DecodeFile(GoldenPath());
  ASSERT_NE(golden, nullptr) << "set SPOTDIFF_UPDATE_GOLDEN=1 to write " << GoldenPath().filename();
  ASSERT_EQ(golden->Width(), kScreenW);
  ASSERT_EQ(golden->Height(), kScreenH);
  EXPECT_TRUE(golden->Pixels() == shot->Pixels()) << "the frame differs from the golden image";
}

}  // namespace
}  // namespace engine
