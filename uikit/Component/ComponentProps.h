/*
 * Defines the data records from which the views are built, and the templates that decide when a
 * field is empty and how two records combine. Fill and the merges rest on the IsEmpty overloads,
 * so zero, an empty string, a null pointer, an unset optional and an enum's zero value read as not
 * given. MergeHelpers extends the same merge to lists and maps of records. Sprite sources share a
 * small interface whose ToSrc turns either kind into one plain form. Sub-records are held by
 * shared_ptr, so several records may own one of them together.
 */
#pragma once
// Declarative component records. Every field starts empty; MergeFrom fills this record's empty
// fields from another (own values win), sharing the other's sub-records where this one had none
// and merging into its own in place; Clone is deep (a button part shares its text record).
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "uikit/Util/ILoaders.h"

namespace mavo::ui {

template <class T>
using PropsRef = std::shared_ptr<T>;

// Base of the records that name a prefab. GetPrefabPath returns a reference to the record's own
// string, so the reference must not outlive the record.
struct IComponentProps {
  virtual ~IComponentProps() = default;
  virtual const std::string& GetPrefabPath() const = 0;
};

// UIButton::Instantiate adds a vertical group for DoubleRow and a horizontal one for DoubleColumn;
// the other values add no group. None counts as empty in a merge.
enum class ButtonStyle : int32_t { None = 0, Standard = 1, IconText = 2, DoubleColumn = 3, DoubleRow = 4 };
enum class IconArrangement : int32_t { None = 0, Left = 1, Right = 2 };
// The nine-position text anchor numbering, 0 upper left to 8 lower right.
using TextAnchorValue = int32_t;
// With rows of three, row 1 and column 1 give 1 * 3 + 1 = 4.
inline constexpr TextAnchorValue kMiddleCenter = 4;

namespace EmptyHelpers {
// The tolerance makes 0.0000005 empty too. An explicit 0 cannot be told from an unset field, so a
// merge replaces it; NaN fails the comparison and counts as set.
inline bool IsEmpty(float v) { return std::fabs(v) < 0.000001f; }
// Also serves TextAnchorValue, which is an int32_t, so anchor 0 is empty unless it is wrapped in
// an optional.
inline bool IsEmpty(int v) { return v == 0; }
inline bool IsEmpty(const std::string& v) { return v.empty(); }
template <class T>
bool IsEmpty(const std::shared_ptr<T>& v) { return v == nullptr; }
// Looks at presence alone: an optional holding false or 0 is set, which is how a record can insist
// on such a value.
template <class T>
bool IsEmpty(const std::optional<T>& v) { return !v.has_value(); }
template <class T>
bool IsEmpty(const std::function<T>& v) { return !v; }
template <class E>
  requires std::is_enum_v<E>
bool IsEmpty(E v) { return static_cast<int>(v) == 0; }
// b when a is null, else a merged with b.
template <class T>
std::shared_ptr<T> MergeOnto(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) {
  // When b is null too, the result is null.
  if (!a) return b;
  // Writes into the record that a points to, so its other holders see the filled fields as well. A
  // null b changes nothing, because the records' MergeFrom methods return their own record
  // unchanged on null.
  a->MergeFrom(b.get());
  return a;
}
// Keeps own unless empty.
template <class V>
void Fill(V& own, const V& other) {
  // The IsEmpty overloads have to be declared above this template: for float, int or std::string,
  // argument-dependent lookup would not find one added to this namespace further down.
  if (IsEmpty(own)) own = other;
}
// Null gives null, so the Clone methods can call it on any sub-record without a check.
template <class T>
std::shared_ptr<T> CloneOf(const std::shared_ptr<T>& v) { return v ? v->Clone() : nullptr; }
}  // namespace EmptyHelpers

namespace MergeHelpers {
// Elements equal to one of src merge into it; the rest are appended (shared).
template <class T>
std::vector<std::shared_ptr<T>>* MergeFrom(std::vector<std::shared_ptr<T>>* src, std::vector<std::shared_ptr<T>>* another) {
  // The result may be either argument, and is null when both are, so the caller must go on with
  // the returned pointer and not with src.
  if (!src || src->empty()) return another;
  if (!another || another->empty()) return src;
  // Taken before anything is appended, so both loops look at the original elements only.
  const size_t own = src->size();
  for (size_t i = 0; i < own; ++i) {
    // Searching from the back means that, of several equal entries in another, only the last is
    // merged. Elements are dereferenced unchecked, so neither list may hold a null.
    for (auto it = another->rbegin(); it != another->rend(); ++it) {
      if (**it == *(*src)[i]) {
        (*src)[i]->MergeFrom(it->get());
        break;
      }
    }
  }
  // With src [A] and another [A1, B1, A2, B2], where the same letter compares equal, A is filled
  // from A2, A1 is dropped, and B1 and B2 are both appended because they are compared with A
  // alone.
  for (auto& o : *another) {
    bool present = false;
    for (size_t i = 0; i < own && !present; ++i) present = *(*src)[i] == *o;
    if (!present) src->push_back(o);
  }
  return src;
}
template <class T>
std::map<std::string, std::shared_ptr<T>>* MergeFrom(std::map<std::string, std::shared_ptr<T>>* src,
                                                     std::map<std::string, std::shared_ptr<T>>* another) {
  if (!src || src->empty()) return another;
  if (!another || another->empty()) return src;
  for (auto& [key, value] : *another) {
    auto it = src->find(key);
    // For a key in both maps the src record keeps its set fields. A new key shares the record, so
    // later merges into it are seen through both maps.
    if (it != src->end()) it->second->MergeFrom(value.get());
    else src->emplace(key, value);
  }
  return src;
}
}  // namespace MergeHelpers

// A default-built colour is fully transparent, since alpha starts at 0, while the constructor with
// three channels makes it opaque. There is no merge by channel; records take or keep a colour
// whole.
struct ColorProps {
  float r = 0, g = 0, b = 0, a = 0;
  ColorProps() = default;
  ColorProps(float r, float g, float b, float a = 1) : r(r), g(g), b(b), a(a) {}
  engine::Color ToColor() const { return {r, g, b, a}; }
  std::shared_ptr<ColorProps> Clone() const { return std::make_shared<ColorProps>(*this); }
  // Each read builds a new record.
  static PropsRef<ColorProps> red() { return std::make_shared<ColorProps>(1, 0, 0, 1); }
  static PropsRef<ColorProps> green() { return std::make_shared<ColorProps>(0, 1, 0, 1); }
  static PropsRef<ColorProps> blue() { return std::make_shared<ColorProps>(0, 0, 1, 1); }
  static PropsRef<ColorProps> white() { return std::make_shared<ColorProps>(1, 1, 1, 1); }
  static PropsRef<ColorProps> black() { return std::make_shared<ColorProps>(0, 0, 0, 1); }
  static PropsRef<ColorProps> yellow() { return std::make_shared<ColorProps>(1, 0.92156863f, 0.015686275f, 1); }
  static PropsRef<ColorProps> cyan() { return std::make_shared<ColorProps>(0, 1, 1, 1); }
  static PropsRef<ColorProps> magenta() { return std::make_shared<ColorProps>(1, 0, 1, 1); }
  static PropsRef<ColorProps> gray() { return std::make_shared<ColorProps>(0.5f, 0.5f, 0.5f, 1); }
  static PropsRef<ColorProps> grey() { return gray(); }
  static PropsRef<ColorProps> clear() { return std::make_shared<ColorProps>(0, 0, 0, 0); }
};

struct Vector2Props {
  float x = 0, y = 0;
  Vector2Props() = default;
  Vector2Props(float x, float y) : x(x), y(y) {}
  engine::Vector2 ToVector2() const { return {x, y}; }
  std::shared_ptr<Vector2Props> Clone() const { return std::make_shared<Vector2Props>(*this); }
  // One shared record each, made on first use.
  static const PropsRef<Vector2Props>& zero();
  static const PropsRef<Vector2Props>& one();
  static const PropsRef<Vector2Props>& up();
  static const PropsRef<Vector2Props>& down();
  static const PropsRef<Vector2Props>& left();
  static const PropsRef<Vector2Props>& right();
  static const PropsRef<Vector2Props>& positiveInfinity();
  static const PropsRef<Vector2Props>& negativeInfinity();
};

// The props side of a sprite source; the sprite loader reads the plain ISprintSrc it gives.
struct ISpriteSrcProps {
  virtual ~ISpriteSrcProps() = default;
  virtual bool IsAtlasSprint() const = 0;
  virtual std::string AtlasPathOf() const = 0;
  virtual std::string SpriteNameOf() const = 0;
  virtual std::string ImagePathOf() const = 0;
  // Fills only the fields of the chosen kind: SpriteSrc("ui", "ok") gives {true, "ui", "ok",
  // nullopt}, and an ImageSrc with path "bg" gives {false, nullopt, nullopt, "bg"}.
  ISprintSrc ToSrc() const {
    if (IsAtlasSprint()) return {true, AtlasPathOf(), SpriteNameOf(), std::nullopt};
    return {false, std::nullopt, std::nullopt, ImagePathOf()};
  }
};

struct SpriteSrc : ISpriteSrcProps {
  std::string AtlasPath, SpriteName;
  SpriteSrc() = default;
  SpriteSrc(std::string atlas, std::string sprite) : AtlasPath(std::move(atlas)), SpriteName(std::move(sprite)) {}
  bool IsAtlasSprint() const override { return true; }
  std::string AtlasPathOf() const override { return AtlasPath; }
  std::string SpriteNameOf() const override { return SpriteName; }
  // Atlas "ui" and sprite "ok" give "ui/ok". ToSrc does not use this value, as it takes the atlas
  // branch for this type.
  std::string ImagePathOf() const override { return AtlasPath + "/" + SpriteName; }
  SpriteSrc* MergeFrom(const SpriteSrc* another);
  PropsRef<SpriteSrc> Clone() const { return std::make_shared<SpriteSrc>(*this); }
};

struct ImageSrc : ISpriteSrcProps {
  std::string ImagePath;
  bool IsAtlasSprint() const override { return false; }
  std::string AtlasPathOf() const override { return ""; }
  std::string SpriteNameOf() const override { return ImagePath; }
  std::string ImagePathOf() const override { return ImagePath; }
  ImageSrc* MergeFrom(const ImageSrc* another);
  PropsRef<ImageSrc> Clone() const { return std::make_shared<ImageSrc>(*this); }
};

struct TextProps {
  // In a button part, Width is the limit to which icon and text are shrunk, and Height becomes the
  // height of the part.
  float Width = 0, Height = 0;
  std::string FontPath;
  int FontSize = 0;
  PropsRef<ColorProps> FontColor;
  std::string Text;
  TextAnchorValue Alignment = 0;  // upper left counts as empty
  float MarginTop = 0, MarginBottom = 0, MarginLeft = 0, MarginRight = 0;
  TextProps* MergeFrom(const TextProps* another);
  PropsRef<TextProps> Clone() const;
};

struct TextAreaProps : IComponentProps {
  std::string PrefabPath;
  float Width = 0, Height = 0;
  std::string FontPath;
  int FontSize = 0;
  float LineSpacing = 0, LineHeight = 0;
  PropsRef<ColorProps> FontColor;
  std::string Text;
  // The smaller of this and the estimated line count, times LineHeight, gives the height of the
  // area, so it has to be set for the area to have one.
  int MaxLines = 0;
  // Optional so that upper left, which is 0, can be asked for and survive a merge;
  // UITextArea::Instantiate reads an unset value as 0.
  std::optional<TextAnchorValue> Alignment;
  float MarginTop = 0, MarginBottom = 0, MarginLeft = 0, MarginRight = 0;
  const std::string& GetPrefabPath() const override { return PrefabPath; }
  TextAreaProps* MergeFrom(const TextAreaProps* another);
  PropsRef<TextAreaProps> Clone() const;
};

struct ButtonPartProps : IComponentProps {
  std::string PrefabPath;
  PropsRef<TextProps> Text;
  float MarginTop = 0, MarginLeft = 0, GapWidth = 0;
  PropsRef<SpriteSrc> IconImage;
  float IconWidth = 0, IconHeight = 0;
  IconArrangement ArrangementType = IconArrangement::None;
  const std::string& GetPrefabPath() const override { return PrefabPath; }
  // Text merges only into a text this part already has.
  ButtonPartProps* MergeFrom(const ButtonPartProps* another);
  // Shares the text record with the source.
  PropsRef<ButtonPartProps> Clone() const;
};

struct ButtonProps : IComponentProps {
  std::string PrefabPath;
  float Width = 0, Height = 0;
  float PaddingLeft = 0, PaddingRight = 0, PaddingTop = 0, PaddingBottom = 0;
  float MarginTop = 0, MarginLeft = 0;
  PropsRef<SpriteSrc> BackgroundImage;
  PropsRef<ColorProps> BackgroundColor;
  std::function<void()> ButtonHandler;
  PropsRef<ButtonPartProps> FirstPart, SecondPart;
  // Counted once per side: UIButton::Show makes the outline wider and higher than the button by
  // twice this value.
  float OutlineWidth = 0;
  PropsRef<SpriteSrc> OutLineImage;
  PropsRef<ColorProps> OutLineColor;
  std::string CornerMarkPrefabPath;
  PropsRef<Vector2Props> CornerMarkPos;
  ButtonStyle Style = ButtonStyle::None;
  const std::string& GetPrefabPath() const override { return PrefabPath; }
  ButtonProps* MergeFrom(const ButtonProps* another);
  PropsRef<ButtonProps> Clone() const;
};

struct ImageProps {
  PropsRef<SpriteSrc> Sprite;
  PropsRef<ColorProps> ImageColor;
  PropsRef<Vector2Props> Position;
  float Width = 0, Height = 0;
  // Unset differs from false, so a false given here is not overwritten by a true from the other
  // record.
  std::optional<bool> RaycastTarget;
  ImageProps* MergeFrom(const ImageProps* another);
  PropsRef<ImageProps> Clone() const;
};

struct ToggleProps : IComponentProps {
  std::string PrefabPath;
  PropsRef<SpriteSrc> OnImage, OffImage;
  float Width = 0, Height = 0;
  // Optional for the same reason: an explicit false has to survive a merge.
  std::optional<bool> Checked;
  const std::string& GetPrefabPath() const override { return PrefabPath; }
  ToggleProps* MergeFrom(const ToggleProps* another);
  PropsRef<ToggleProps> Clone() const;
};

struct HorizontalGapProps : IComponentProps {
  std::string PrefabPath;
  float Width = 0;
  HorizontalGapProps() = default;
  explicit HorizontalGapProps(float width) : Width(width) {}
  const std::string& GetPrefabPath() const override { return PrefabPath; }
  HorizontalGapProps* MergeFrom(const HorizontalGapProps* another);
  PropsRef<HorizontalGapProps> Clone() const { return std::make_shared<HorizontalGapProps>(Width); }
};

struct VerticalGapProps : IComponentProps {
  std::string PrefabPath;
  float Height = 0;
  VerticalGapProps() = default;
  explicit VerticalGapProps(float height) : Height(height) {}
  const std::string& GetPrefabPath() const override { return PrefabPath; }
  VerticalGapProps* MergeFrom(const VerticalGapProps* another);
  PropsRef<VerticalGapProps> Clone() const { return std::make_shared<VerticalGapProps>(Height); }
};

}  // namespace mavo::ui
