/*
 * Fills, merges and copies the declarative records for texts, buttons, images, toggles and gaps. A
 * merge goes through the fields of a record and takes the other's value where its own is empty;
 * nested sprites and button parts go through MergeOnto, while colours and positions are taken
 * whole as shared pointers. A copy starts from the copy constructor, which duplicates only the
 * pointers, and then gives the nested records copies of their own. After a merge two records can
 * point at one sub-record, and Clone separates them again, a button part's text aside.
 */
#include "uikit/Component/ComponentProps.h"

namespace mavo::ui {

using EmptyHelpers::CloneOf;
using EmptyHelpers::Fill;
using EmptyHelpers::MergeOnto;

// The function-local static is built at the first call, so the constants do not depend on the
// initialisation order of other files. The record behind the pointer is not const: writing x or y
// through it changes the constant for every holder, so take a Clone before changing it.
#define SHARED_VECTOR(name, x, y)                                             \
  const PropsRef<Vector2Props>& Vector2Props::name() {                        \
    static const PropsRef<Vector2Props> value = std::make_shared<Vector2Props>(x, y); \
    return value;                                                             \
  }
SHARED_VECTOR(zero, 0, 0)
SHARED_VECTOR(one, 1, 1)
SHARED_VECTOR(up, 0, 1)
SHARED_VECTOR(down, 0, -1)
SHARED_VECTOR(left, -1, 0)
SHARED_VECTOR(right, 1, 0)
SHARED_VECTOR(positiveInfinity, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity())
SHARED_VECTOR(negativeInfinity, -std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity())
#undef SHARED_VECTOR

SpriteSrc* SpriteSrc::MergeFrom(const SpriteSrc* o) {
  if (!o) return this;
  // Both halves are filled separately: atlas "a" without a sprite name, merged with "b" and "x",
  // becomes "a" and "x".
  Fill(AtlasPath, o->AtlasPath);
  Fill(SpriteName, o->SpriteName);
  return this;
}

ImageSrc* ImageSrc::MergeFrom(const ImageSrc* o) {
  if (!o) return this;
  Fill(ImagePath, o->ImagePath);
  return this;
}

TextProps* TextProps::MergeFrom(const TextProps* o) {
  if (!o) return this;
  Fill(Width, o->Width);
  Fill(Height, o->Height);
  Fill(FontPath, o->FontPath);
  Fill(FontSize, o->FontSize);
  // Taken as a pointer and not channel by channel: an own colour wins whole, and a missing one
  // leaves both records holding the same ColorProps.
  Fill(FontColor, o->FontColor);
  Fill(Text, o->Text);
  Fill(Alignment, o->Alignment);
  Fill(MarginTop, o->MarginTop);
  Fill(MarginBottom, o->MarginBottom);
  Fill(MarginLeft, o->MarginLeft);
  Fill(MarginRight, o->MarginRight);
  return this;
}

PropsRef<TextProps> TextProps::Clone() const {
  auto c = std::make_shared<TextProps>(*this);
  // The copy constructor copied the pointer alone; without this line a change to the copy's colour
  // would show in the source.
  c->FontColor = CloneOf(FontColor);
  return c;
}

TextAreaProps* TextAreaProps::MergeFrom(const TextAreaProps* o) {
  if (!o) return this;
  Fill(PrefabPath, o->PrefabPath);
  Fill(Width, o->Width);
  Fill(Height, o->Height);
  Fill(FontPath, o->FontPath);
  Fill(FontSize, o->FontSize);
  Fill(LineSpacing, o->LineSpacing);
  Fill(LineHeight, o->LineHeight);
  Fill(FontColor, o->FontColor);
  Fill(Text, o->Text);
  Fill(MaxLines, o->MaxLines);
  // Alignment is an optional here, so an own 0 counts as set and is kept, whereas TextProps would
  // replace it.
  Fill(Alignment, o->Alignment);
  Fill(MarginTop, o->MarginTop);
  Fill(MarginBottom, o->MarginBottom);
  Fill(MarginLeft, o->MarginLeft);
  Fill(MarginRight, o->MarginRight);
  return this;
}

PropsRef<TextAreaProps> TextAreaProps::Clone() const {
  auto c = std::make_shared<TextAreaProps>(*this);
  c->FontColor = CloneOf(FontColor);
  return c;
}

ButtonPartProps* ButtonPartProps::MergeFrom(const ButtonPartProps* o) {
  if (!o) return this;
  Fill(PrefabPath, o->PrefabPath);
  // A part without a text of its own stays without one, and UIButtonPart::Instantiate then returns
  // before filling anything.
  if (Text) Text->MergeFrom(o->Text.get());
  Fill(MarginTop, o->MarginTop);
  Fill(MarginLeft, o->MarginLeft);
  Fill(GapWidth, o->GapWidth);
  IconImage = MergeOnto(IconImage, o->IconImage);
  Fill(IconWidth, o->IconWidth);
  Fill(IconHeight, o->IconHeight);
  Fill(ArrangementType, o->ArrangementType);
  return this;
}

PropsRef<ButtonPartProps> ButtonPartProps::Clone() const {
  auto c = std::make_shared<ButtonPartProps>(*this);  // Text stays shared
  c->IconImage = CloneOf(IconImage);
  return c;
}

ButtonProps* ButtonProps::MergeFrom(const ButtonProps* o) {
  if (!o) return this;
  Fill(PrefabPath, o->PrefabPath);
  Fill(Width, o->Width);
  Fill(Height, o->Height);
  Fill(PaddingLeft, o->PaddingLeft);
  Fill(PaddingRight, o->PaddingRight);
  Fill(PaddingTop, o->PaddingTop);
  Fill(PaddingBottom, o->PaddingBottom);
  Fill(MarginTop, o->MarginTop);
  Fill(MarginLeft, o->MarginLeft);
  // Without an own image the button adopts the other's pointer, so a later merge into this button
  // also fills that shared SpriteSrc.
  BackgroundImage = MergeOnto(BackgroundImage, o->BackgroundImage);
  Fill(BackgroundColor, o->BackgroundColor);
  Fill(ButtonHandler, o->ButtonHandler);
  // Works field by field inside the part: an own part with GapWidth 8 and IconWidth 0 merged with
  // 4 and 20 ends with 8 and 20.
  FirstPart = MergeOnto(FirstPart, o->FirstPart);
  SecondPart = MergeOnto(SecondPart, o->SecondPart);
  Fill(OutlineWidth, o->OutlineWidth);
  OutLineImage = MergeOnto(OutLineImage, o->OutLineImage);
  Fill(OutLineColor, o->OutLineColor);
  Fill(CornerMarkPrefabPath, o->CornerMarkPrefabPath);
  Fill(CornerMarkPos, o->CornerMarkPos);
  Fill(Style, o->Style);
  return this;
}

PropsRef<ButtonProps> ButtonProps::Clone() const {
  auto c = std::make_shared<ButtonProps>(*this);
  c->BackgroundImage = CloneOf(BackgroundImage);
  c->BackgroundColor = CloneOf(BackgroundColor);
  c->FirstPart = CloneOf(FirstPart);
  c->SecondPart = CloneOf(SecondPart);
  c->OutLineImage = CloneOf(OutLineImage);
  c->OutLineColor = CloneOf(OutLineColor);
  // The position may be one of the shared constants such as Vector2Props::zero(); the copy can be
  // moved without touching that constant.
  c->CornerMarkPos = CloneOf(CornerMarkPos);
  return c;
}

ImageProps* ImageProps::MergeFrom(const ImageProps* o) {
  if (!o) return this;
  Sprite = MergeOnto(Sprite, o->Sprite);
  Fill(ImageColor, o->ImageColor);
  Fill(Position, o->Position);
  Fill(Width, o->Width);
  Fill(Height, o->Height);
  Fill(RaycastTarget, o->RaycastTarget);
  return this;
}

PropsRef<ImageProps> ImageProps::Clone() const {
  auto c = std::make_shared<ImageProps>(*this);
  c->Sprite = CloneOf(Sprite);
  c->ImageColor = CloneOf(ImageColor);
  c->Position = CloneOf(Position);
  return c;
}

ToggleProps* ToggleProps::MergeFrom(const ToggleProps* o) {
  if (!o) return this;
  Fill(PrefabPath, o->PrefabPath);
  OnImage = MergeOnto(OnImage, o->OnImage);
  OffImage = MergeOnto(OffImage, o->OffImage);
  Fill(Width, o->Width);
  Fill(Height, o->Height);
  Fill(Checked, o->Checked);
  return this;
}

PropsRef<ToggleProps> ToggleProps::Clone() const {
  auto c = std::make_shared<ToggleProps>(*this);
  c->OnImage = CloneOf(OnImage);
  c->OffImage = CloneOf(OffImage);
  return c;
}

HorizontalGapProps* HorizontalGapProps::MergeFrom(const HorizontalGapProps* o) {
  if (o) Fill(Width, o->Width);
  return this;
}

VerticalGapProps* VerticalGapProps::MergeFrom(const VerticalGapProps* o) {
  if (o) Fill(Height, o->Height);
  return this;
}

}  // namespace mavo::ui
