/*
 * Draws one translated term in Arabic, Japanese, Hindi and Russian offscreen and judges the text
 * by its dark pixels. The fixture builds a white screen with four label rows, and the tests fill
 * the labels, draw, and cut each row's band out of the screenshot as a bitmap. One test compares
 * these bitmaps with rows of missing-glyph boxes, the other measures how wide the Arabic ink is.
 * The current language is global state, so it is set before each translation and put back to
 * English after a test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/device/DeviceInfo.h"
#include "engine/i18n/LocalizationTable.h"
#include "engine/media/ImageCodec.h"
#include "engine/media/Texture.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextEngine.h"
#include "engine/scene/GameObject.h"
#include "engine/core/ResetRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/core/Utf8.h"
#include "game/foundation/ILConsts.h"
#include "game/foundation/ILTranslate.h"

using namespace engine;
using game::ILLanguage;
using game::ILTranslate;

namespace {

// The canvas uses this size as its reference resolution, so one canvas unit is one screen pixel.
// Four rows of 240 take 960 of the 1280 pixels, leaving 160 free above and below.
constexpr int kScreenW = 1080;
constexpr int kScreenH = 1280;
constexpr float kRowHeight = 240;
// No font has a glyph for a code point of the last private-use plane: each draws as the missing-glyph box.
constexpr char32_t kNoGlyph = 0x10FFFD;

// One row of the screen: a label that shows a translated term, on a white background.
struct Row {
  ILLanguage language;
  Text* label = nullptr;
  float centreY = 0;  // screen pixels, y up
};

class LocalizedTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Clears global state left by earlier tests before the screen size is set, so that the size is
    // not lost again.
    ResetRegistry::ResetAll();
    DeviceInfo::Instance().SetScreenSize(kScreenW, kScreenH);
    renderer = Renderer::Create({RenderTarget::Offscreen, kScreenW, kScreenH});
    ASSERT_NE(renderer, nullptr);
    scene = std::make_unique<SceneRenderer>(*renderer);
    scene->clearColor = Color::White();

    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<CanvasScaler>()->referenceResolution = {kScreenW, kScreenH};
    canvasObject->AddComponent<Canvas>();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      GameObject* object = GameObject::Create("Label", canvasObject);
      RectTransform* rect = RectTransform::Of(object);
      rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
      // 20 less than the band, which leaves 10 pixels at the top and bottom between a label and
      // its neighbours' bands.
      rect->sizeDelta = {1000, kRowHeight - 20};
      // Offsets from the screen's middle are 360, 120, -120 and -360, so the centres lie at 1000,
      // 760, 520 and 280, with row 0 on top.
      const float y = (1.5f - static_cast<float>(i)) * kRowHeight;
      rect->anchoredPosition = {0, y};
      rows[i].centreY = kScreenH / 2.0f + y;
      Text* text = object->AddComponent<Text>();
      text->fontSize = 96;
      text->alignment = TextAnchor::MiddleCenter;
      text->color = Color::Black();
      text->raycastTarget = false;
      rows[i].label = text;
    }
  }

  void TearDown() override {
    ILTranslate::CurrentLanguage = ILLanguage::English;
    DeviceInfo::Instance().Reset();
  }

  // The engine runs one frame first, so that changed label texts are taken up before the scene is
  // drawn.
  std::shared_ptr<Texture> Draw() {
    engine.RunFrames(1, 1.0f / 60);
    scene->DrawFrame();
    return renderer->Screenshot();
  }

  // The dark pixels of a row's band, row by row from the top of the band.
  std::vector<bool> InkOf(const Texture& shot, const Row& row) const {
    std::vector<bool> ink;
    // Turns the y-up centre into a screenshot row counted from the top: row 0 of the screen gives
    // 1280 - (1000 + 120) = 160, so its band covers 160 to 399. Pixels are stored line after line
    // at full width, which callers rely on to get a column back from an index.
    const int top = shot.Height() - static_cast<int>(row.centreY + kRowHeight / 2);
    for (int y = std::max(0, top); y < std::min(shot.Height(), top + static_cast<int>(kRowHeight)); ++y)
      for (int x = 0; x < shot.Width(); ++x) ink.push_back(shot.GetPixel(x, y).r < 0.5f);
    return ink;
  }
  static int Count(const std::vector<bool>& ink) { return static_cast<int>(std::count(ink.begin(), ink.end(), true)); }

  Engine engine;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<SceneRenderer> scene;
  // The tests address rows by index, with Arabic first and Japanese second, so the order matters.
  std::array<Row, 4> rows{Row{ILLanguage::Arabic}, Row{ILLanguage::Japanese}, Row{ILLanguage::Hindi},
                          Row{ILLanguage::Russian}};
};

TEST_F(LocalizedTextTest, ALabelSwitchedToEachScriptDrawsRealGlyphs) {
  std::vector<std::string> texts;
  for (Row& row : rows) {
    // Must come before the two calls below, as both the translation and the right-to-left flag
    // follow the current language.
    ILTranslate::ChangeLanguage(row.language);
    row.label->text = ILTranslate::Translate(game::ILConsts::Btn_Continue);
    row.label->visualOrder = ILTranslate::CurrentIsRTLLanguage();
    ASSERT_FALSE(row.label->text.empty()) << game::ILLanguageName(row.language);
    // Kept because the labels are overwritten with boxes later, when the character counts are
    // still needed.
    texts.push_back(row.label->text);
    // Every character has a font that covers it.
    for (char32_t c : Utf8::Decode(row.label->text))
      EXPECT_NE(TextEngine::Default().FontFor(c, TextSettings{}), "")
          << game::ILLanguageName(row.language) << " U+" << std::hex << static_cast<uint32_t>(c);
  }
  EXPECT_TRUE(rows[0].label->visualOrder) << "Arabic is shown as the table prepared it";
  EXPECT_FALSE(rows[1].label->visualOrder);

  auto shot = Draw();
  ASSERT_NE(shot, nullptr);
  // Saves the picture for a look by eye when the variable names a file; the checks do not depend
  // on it.
  if (const char* out = std::getenv("SPOTDIFF_TEXT_SHOT")) ImageCodec::SavePng(*shot, out);
  std::vector<std::vector<bool>> real;
  for (const Row& row : rows) real.push_back(InkOf(*shot, row));

  // The same number of characters that no font has: a row of missing-glyph boxes.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Counts code points, not bytes: an Arabic letter takes two bytes in UTF-8, so a byte count
    // would give too many boxes.
    const std::size_t count = Utf8::CodePointCount(texts[i]);
    rows[i].label->text = Utf8::Encode(std::vector<char32_t>(count, kNoGlyph));
    rows[i].label->visualOrder = false;
  }
  auto boxes = Draw();
  ASSERT_NE(boxes, nullptr);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const char* name = game::ILLanguageName(rows[i].language).data();
    const std::vector<bool> tofu = InkOf(*boxes, rows[i]);
    EXPECT_GT(Count(real[i]), 500) << name << ": the label has ink";
    int differing = 0;
    // Both bitmaps cover the same band, so equal indexes are the same pixel, and each mismatch
    // adds 1.
    for (std::size_t p = 0; p < tofu.size(); ++p) differing += real[i][p] != tofu[p];
    // A label made of boxes would match this row almost everywhere. With 4000 dark pixels in the
    // real text, more than 2000 must differ.
    EXPECT_GT(differing, Count(real[i]) / 2) << name << ": the glyphs are not missing-glyph boxes";
  }
}

TEST_F(LocalizedTextTest, ArabicInDisplayOrderIsAsWideAsTheLogicalTextDrawnWithBidi) {
  // Joined letters: the prepared text takes the room of the logical one; isolated letters would be wider.
  ILTranslate::ChangeLanguage(ILLanguage::Arabic);
  TranslationOptions logical;
  // Leaves the text in logical order, so the second row shows what the text engine makes of it by
  // itself.
  logical.fixForRtl = false;
  const std::string source = *LocalizationTable::Instance().GetTranslation(game::ILConsts::Btn_Continue, logical);
  rows[0].label->text = ILTranslate::Translate(game::ILConsts::Btn_Continue);
  rows[0].label->visualOrder = true;
  rows[1].label->text = source;
  auto shot = Draw();
  ASSERT_NE(shot, nullptr);
  auto width = [&](const Row& row) {
    const std::vector<bool> ink = InkOf(*shot, row);
    // The bounds start crossed, so the first dark pixel sets both. A row without ink gives -1 -
    // 1080 = -1081, which the check on the reference width catches.
    int x0 = kScreenW, x1 = -1;
    for (std::size_t p = 0; p < ink.size(); ++p)
      if (ink[p]) {
        // The remainder is the pixel's column: index 2165 is column 5 of the band's third line.
        x0 = std::min(x0, static_cast<int>(p % kScreenW));
        x1 = std::max(x1, static_cast<int>(p % kScreenW));
      }
    return x1 - x0;
  };
  const int prepared = width(rows[0]), reference = width(rows[1]);
  ASSERT_GT(reference, 0);
  // Allows a tenth either way: a reference of 400 pixels accepts 360 to 440.
  EXPECT_NEAR(prepared, reference, reference * 0.1);
}

}  // namespace
