#include <gtest/gtest.h>

#include <memory>

#include "engine/tests/ui/WidgetFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace engine::ui_test;

using WidgetImage = WidgetTest;

TEST_F(WidgetImage, FillAmountIsClamped) {
  auto* image = Rect("img", {200, 100})->GetGameObject()->AddComponent<Image>();
  const struct {
    float set, expected;
  } cases[] = {{0.3f, 0.3f}, {-0.5f, 0}, {1.7f, 1}, {std::nanf(""), 0}, {1, 1}};
  for (const auto& c : cases) {
    image->SetFillAmount(c.set);
    EXPECT_FLOAT_EQ(image->FillAmount(), c.expected) << c.set;
  }
}

TEST_F(WidgetImage, LinearFillCropsGeometryAndTexture) {
  auto* image = Rect("img", {200, 100})->GetGameObject()->AddComponent<Image>();
  image->sprite = MakeSprite(256, 128, {0, 0, 128, 64});  // the bottom-left quarter of the texture
  image->type = Image::Type::Filled;
  image->SetFillAmount(0.25f);
  const struct {
    Image::FillMethod method;
    int origin;
    engine::Rect bounds;
  } cases[] = {
      {Image::FillMethod::Horizontal, 0, {-100, -50, 50, 100}},
      {Image::FillMethod::Horizontal, 1, {50, -50, 50, 100}},
      {Image::FillMethod::Vertical, 0, {-100, -50, 200, 25}},
      {Image::FillMethod::Vertical, 1, {-100, 25, 200, 25}},
  };
  UIMesh mesh;
  for (const auto& c : cases) {
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->PopulateMesh(mesh);
    ASSERT_EQ(mesh.TriangleCount(), 2);
    EXPECT_EQ(mesh.Bounds(), c.bounds) << static_cast<int>(c.method) << "/" << c.origin;
  }
  // Texture coordinates follow the crop: a quarter of the sprite's width from its left edge;
  // v counts from the texture's top row, so the sprite spans v 0.5 (its top) to 1 (its bottom).
  image->fillMethod = Image::FillMethod::Horizontal;
  image->fillOrigin = 0;
  image->PopulateMesh(mesh);
  float uMin = 1, uMax = 0, vMin = 1, vMax = 0;
  for (const auto& v : mesh.vertices) {
    uMin = std::min(uMin, v.uv.x), uMax = std::max(uMax, v.uv.x);
    vMin = std::min(vMin, v.uv.y), vMax = std::max(vMax, v.uv.y);
  }
  EXPECT_FLOAT_EQ(uMin, 0);
  EXPECT_FLOAT_EQ(uMax, 0.125f);
  EXPECT_FLOAT_EQ(vMin, 0.5f);
  EXPECT_FLOAT_EQ(vMax, 1);
}

TEST_F(WidgetImage, RadialFillSweepsFromItsOrigin) {
  auto* image = Rect("img", {200, 100})->GetGameObject()->AddComponent<Image>();
  image->type = Image::Type::Filled;
  const float full = 200 * 100;
  const struct {
    Image::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    float areaFraction;
    engine::Rect bounds;  // of the filled part
  } cases[] = {
      // From the bottom, clockwise, a quarter turn ends pointing left: the bottom-left quadrant.
      {Image::FillMethod::Radial360, 0, true, 0.25f, 0.25f, {-100, -50, 100, 50}},
      {Image::FillMethod::Radial360, 0, false, 0.25f, 0.25f, {0, -50, 100, 50}},
      {Image::FillMethod::Radial360, 2, true, 0.5f, 0.5f, {0, -50, 100, 100}},
      {Image::FillMethod::Radial360, 0, true, 0.125f, 0.125f, {-100, -50, 100, 50}},
      // About the bottom edge's middle, clockwise from the left edge: the left half.
      {Image::FillMethod::Radial180, 0, true, 0.5f, 0.5f, {-100, -50, 100, 100}},
      {Image::FillMethod::Radial180, 0, false, 0.5f, 0.5f, {0, -50, 100, 100}},
      // About the bottom-left corner: half a quarter turn is the triangle under the diagonal (anticlockwise).
      {Image::FillMethod::Radial90, 0, false, 0.5f, 0.5f, {-100, -50, 200, 100}},
      {Image::FillMethod::Radial90, 0, true, 1.0f, 1.0f, {-100, -50, 200, 100}},
  };
  UIMesh mesh;
  for (const auto& c : cases) {
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fillClockwise = c.clockwise;
    image->SetFillAmount(c.amount);
    image->PopulateMesh(mesh);
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.method) << " origin " << c.origin << " cw " << c.clockwise
                                      << " amount " << c.amount);
    EXPECT_NEAR(mesh.Area(), full * c.areaFraction, 1.0f);
    engine::Rect b = mesh.Bounds();
    ExpectNear(b.Min(), c.bounds.Min(), 0.01f);
    ExpectNear(b.Max(), c.bounds.Max(), 0.01f);
  }
  image->SetFillAmount(0);
  image->PopulateMesh(mesh);
  EXPECT_TRUE(mesh.Empty());
}

TEST_F(WidgetImage, SlicedKeepsBordersAndShrinksThemInSmallRects) {
  auto* rect = Rect("img", {100, 60});
  auto* image = rect->GetGameObject()->AddComponent<Image>();
  image->sprite = MakeSprite(30, 30, {0, 0, 30, 30}, {10, 10, 10, 10});
  image->type = Image::Type::Sliced;
  UIMesh mesh;
  image->PopulateMesh(mesh);
  ASSERT_EQ(mesh.TriangleCount(), 18);  // nine quads
  // First quad: the bottom-left corner keeps its 10 x 10 size and the corner of the texture.
  EXPECT_EQ(mesh.vertices[0].position, (Vector2{-50, -30}));
  EXPECT_EQ(mesh.vertices[2].position, (Vector2{-40, -20}));
  ExpectNear(mesh.vertices[2].uv, {10.0f / 30, 1 - 10.0f / 30});
  EXPECT_NEAR(mesh.Area(), 100 * 60, 1e-2f);

  image->fillCenter = false;
  image->PopulateMesh(mesh);
  EXPECT_EQ(mesh.TriangleCount(), 16);
  EXPECT_NEAR(mesh.Area(), 100 * 60 - 80 * 40, 1e-2f);

  // Narrower than both borders: they share the width in proportion.
  rect->sizeDelta = {10, 60};
  image->fillCenter = true;
  image->PopulateMesh(mesh);
  EXPECT_EQ(mesh.vertices[2].position, (Vector2{0, -20}));
  EXPECT_NEAR(mesh.Bounds().width, 10, 1e-4f);
  // Sliced images offer their borders as preferred layout size.
  EXPECT_FLOAT_EQ(image->PreferredWidth(), 20);
}

TEST_F(WidgetImage, NativeSizeAndPreservedAspect) {
  auto* rect = Rect("img", {100, 100});
  auto* image = rect->GetGameObject()->AddComponent<Image>();
  image->SetNativeSize();  // no sprite: nothing changes
  ExpectNear(rect->Size(), {100, 100});

  image->sprite = MakeSprite(128, 128, {0, 0, 64, 32});
  image->preserveAspect = true;
  EXPECT_EQ(image->DrawingRect(), (engine::Rect{-50, -25, 100, 50}));
  rect->pivot = {0.5f, 0};  // the kept aspect is placed by the pivot
  EXPECT_EQ(image->DrawingRect(), (engine::Rect{-50, 0, 100, 50}));

  image->SetNativeSize();
  ExpectNear(rect->Size(), {64, 32});
  image->overrideSprite = MakeSprite(128, 128, {0, 0, 40, 40}, {}, 200);  // twice the pixels per unit
  image->SetNativeSize();
  ExpectNear(rect->Size(), {20, 20});

  auto* raw = Rect("raw", {10, 10})->GetGameObject()->AddComponent<RawImage>();
  raw->texture = std::make_shared<Texture>(80, 60);
  raw->uvRect = {0, 0, 0.5f, 1};
  raw->SetNativeSize();
  ExpectNear(raw->GetRectTransform()->Size(), {40, 60});
}

TEST_F(WidgetImage, AlphaThresholdLimitsHits) {
  auto texture = std::make_shared<Texture>(2, 1);
  texture->SetPixel(0, 0, Color::Clear());
  texture->SetPixel(1, 0, Color::White());
  auto* image = Rect("img", {100, 50})->GetGameObject()->AddComponent<Image>();
  image->sprite = std::make_shared<Sprite>(texture, engine::Rect{0, 0, 2, 1});
  EXPECT_TRUE(image->Raycast(kCentre + Vector2{-25, 0}));
  image->alphaHitTestMinimumThreshold = 0.5f;
  EXPECT_FALSE(image->Raycast(kCentre + Vector2{-25, 0}));
  EXPECT_TRUE(image->Raycast(kCentre + Vector2{25, 0}));
  EXPECT_FALSE(image->Raycast(kCentre + Vector2{80, 0}));  // outside the rectangle
}
