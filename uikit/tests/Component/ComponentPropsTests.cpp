/*
 * Checks how property records are merged with a template, cloned and compared. MergeFrom fills the
 * empty fields of a record from another one and returns the record itself, while nested records
 * are either merged in place or taken over by reference. The tests therefore compare pointers as
 * well as values: a shared record passes an edit on to its other holders. The last test covers the
 * list and table helpers with a small keyed record of its own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "uikit/Component/ComponentProps.h"

namespace mavo::ui {
namespace {

// Makes a text record with just these two fields set; the others keep their defaults and so can be
// filled by a merge.
PropsRef<TextProps> Text(const char* text, int size) {
  auto t = std::make_shared<TextProps>();
  t->Text = text;
  t->FontSize = size;
  return t;
}

TEST(ComponentPropsTest, OwnValuesWinAndEmptyOnesTakeTheTemplates) {
  struct Case {
    float own;
    float expected;
  };
  // A float counts as empty when it is closer to zero than 0.000001, on either side. So 0.0000005
  // gives way to the template's 7, while 0.000001 itself is kept.
  for (const Case& c : {Case{0.0000005f, 7}, Case{-0.0000005f, 7}, Case{0.000001f, 0.000001f}, Case{3, 3}}) {
    TextAreaProps self, other;
    self.LineSpacing = c.own;
    other.LineSpacing = 7;
    self.MergeFrom(&other);
    EXPECT_FLOAT_EQ(self.LineSpacing, c.expected) << c.own;
  }
  TextAreaProps self, other;
  self.Text = "own";
  other.Text = "template";
  other.FontSize = 52;
  other.MaxLines = 5;
  other.Alignment = kMiddleCenter;
  EXPECT_EQ(self.MergeFrom(&other), &self);
  EXPECT_EQ(self.Text, "own");
  EXPECT_EQ(self.FontSize, 52);
  EXPECT_EQ(self.MaxLines, 5);
  EXPECT_EQ(self.Alignment, kMiddleCenter);
  // Merging with no template is allowed and leaves the record as it was.
  EXPECT_EQ(self.MergeFrom(nullptr), &self);

  TextProps plain, centred;
  centred.Alignment = kMiddleCenter;
  plain.MergeFrom(&centred);  // upper left (0) counts as empty
  EXPECT_EQ(plain.Alignment, kMiddleCenter);
}

// A nested record the target lacks is taken over as the same object; one it already has stays and
// gets its gaps filled.
TEST(ComponentPropsTest, SubRecordsMergeInPlaceOrAreSharedByReference) {
  ButtonProps self, other;
  other.FirstPart = std::make_shared<ButtonPartProps>();
  other.FirstPart->Text = Text("Button", 80);
  other.BackgroundColor = ColorProps::white();
  other.BackgroundImage = std::make_shared<SpriteSrc>("atlas", "bg");
  self.BackgroundImage = std::make_shared<SpriteSrc>("", "mine");
  // Keeps the pointer, to show afterwards that the merge filled this very record and didn't
  // replace it.
  auto ownImage = self.BackgroundImage;
  self.MergeFrom(&other);
  EXPECT_EQ(self.FirstPart, other.FirstPart);  // shared, not copied
  EXPECT_EQ(self.BackgroundColor, other.BackgroundColor);
  EXPECT_EQ(self.BackgroundImage, ownImage);  // merged in place
  EXPECT_EQ(self.BackgroundImage->AtlasPath, "atlas");
  EXPECT_EQ(self.BackgroundImage->SpriteName, "mine");

  // A part without text never takes the template's; one with text merges into it.
  ButtonPartProps noText, withText;
  withText.Text = Text("T", 80);
  noText.MergeFrom(&withText);
  EXPECT_EQ(noText.Text, nullptr);
  ButtonPartProps ownText;
  // Size 0 counts as empty, so the merge gives 80 while the text "Mine" stays.
  ownText.Text = Text("Mine", 0);
  auto ownRecord = ownText.Text;
  ownText.MergeFrom(&withText);
  EXPECT_EQ(ownText.Text, ownRecord);
  EXPECT_EQ(ownText.Text->Text, "Mine");
  EXPECT_EQ(ownText.Text->FontSize, 80);

  // A gap takes the template's width but not its prefab path.
  HorizontalGapProps gap, wide(24);
  wide.PrefabPath = "gap";
  gap.MergeFrom(&wide);
  EXPECT_EQ(gap.Width, 24);
  EXPECT_EQ(gap.PrefabPath, "");
}

// Clone copies nested records, but a button part's text stays shared with the source. Changing
// that text through the copy also changes the original.
TEST(ComponentPropsTest, CloneIsDeepExceptTheButtonPartsText) {
  ButtonProps source;
  source.FirstPart = std::make_shared<ButtonPartProps>();
  source.FirstPart->Text = Text("Button", 80);
  source.FirstPart->IconImage = std::make_shared<SpriteSrc>("a", "icon");
  source.BackgroundColor = ColorProps::blue();
  auto copy = source.Clone();
  ASSERT_NE(copy->FirstPart, source.FirstPart);
  EXPECT_NE(copy->BackgroundColor, source.BackgroundColor);
  EXPECT_EQ(copy->BackgroundColor->b, 1);
  // This edit reaches the source through the shared text record; the icon edit below doesn't, as
  // the icon was copied.
  copy->FirstPart->Text->Text = "changed";
  EXPECT_EQ(source.FirstPart->Text->Text, "changed");
  copy->FirstPart->IconImage->SpriteName = "other";
  EXPECT_EQ(source.FirstPart->IconImage->SpriteName, "icon");
}

TEST(ComponentPropsTest, NamedValuesAndSpriteSources) {
  // Compares pointers: red() makes a new record on each call, while zero() hands out one shared
  // record, so an edit to that one would show everywhere it is used.
  EXPECT_NE(ColorProps::red(), ColorProps::red());
  EXPECT_EQ(Vector2Props::zero(), Vector2Props::zero());
  SpriteSrc atlas("mavo_ui/dialog/atlas/atlas_dialog", "panel_bg");
  EXPECT_TRUE(atlas.IsAtlasSprint());
  EXPECT_EQ(atlas.ImagePathOf(), "mavo_ui/dialog/atlas/atlas_dialog/panel_bg");
  ImageSrc image;
  image.ImagePath = "pics/a";
  EXPECT_FALSE(image.IsAtlasSprint());
  EXPECT_EQ(image.AtlasPathOf(), "");
  // Without an atlas the whole image path serves as the sprite name.
  EXPECT_EQ(image.SpriteNameOf(), "pics/a");
}

// Equality looks at the key alone, so the list merge can match two records whose values differ. A
// value of 0 counts as empty.
struct Keyed {
  int key = 0;
  int value = 0;
  bool operator==(const Keyed& o) const { return key == o.key; }
  Keyed* MergeFrom(const Keyed* o) {
    if (o && value == 0) value = o->value;
    return this;
  }
};

TEST(ComponentPropsTest, ListAndTableMerges) {
  std::vector<PropsRef<Keyed>> empty, other{std::make_shared<Keyed>(Keyed{1, 10}), std::make_shared<Keyed>(Keyed{2, 20})};
  // With an empty source the result is the other list, not a copy, so a caller that goes on to
  // edit it edits the template.
  EXPECT_EQ(MergeHelpers::MergeFrom(&empty, &other), &other);  // the other list itself
  std::vector<PropsRef<Keyed>> src{std::make_shared<Keyed>(Keyed{2, 0})};
  auto own = src[0];
  // Key 2 is in both lists, so its own record stays and takes the value 20. Key 1 is missing and
  // is appended as the template's own object.
  EXPECT_EQ(MergeHelpers::MergeFrom(&src, &other), &src);
  ASSERT_EQ(src.size(), 2u);
  EXPECT_EQ(src[0], own);
  EXPECT_EQ(own->value, 20);  // merged, not appended
  EXPECT_EQ(src[1], other[0]);

  std::map<std::string, PropsRef<Keyed>> table{{"a", std::make_shared<Keyed>(Keyed{1, 0})}};
  std::map<std::string, PropsRef<Keyed>> more{{"a", std::make_shared<Keyed>(Keyed{1, 5})},
                                              {"b", std::make_shared<Keyed>(Keyed{2, 6})}};
  // Tables match by their string key: "a" is merged in place from 0 to 5, and "b" is added by
  // reference.
  MergeHelpers::MergeFrom(&table, &more);
  EXPECT_EQ(table["a"]->value, 5);
  EXPECT_EQ(table["b"], more["b"]);
}

}  // namespace
}  // namespace mavo::ui
