#pragma once
// The style of an element: every property is optional, unset ones fall back to the class rules of
// the style sheets and then to the defaults. `Style` is the inline record an element carries; its
// fields compare on assignment and tell the tree when a value really changed, so a panel lays out
// and redraws only after something changed. `StyleData` is the same record without that, for the
// cascade's own work. Lengths are panel pixels.
#include <cstdint>
#include <optional>
#include <utility>

#include "engine/core/Math.h"

namespace engine::elements {

enum class DisplayStyle { Flex, None };
enum class Position { Relative, Absolute };
enum class FlexDirection { Column, Row };
enum class Align { Auto, FlexStart, Center, FlexEnd, Stretch };
enum class Justify { FlexStart, Center, FlexEnd, SpaceBetween };
enum class Overflow { Visible, Hidden };
enum class FontWeight { Normal, Bold };
enum class TextAlign { Left, Center, Right };
enum class WhiteSpace { Normal, NoWrap };

namespace detail {
// Something that changes layout or drawing changed; `classes` when it may change which rules apply.
void MarkTreeChanged(bool classes = false);
// Counters that move on every such change (main thread).
uint64_t TreeEpoch();
uint64_t ClassEpoch();
}  // namespace detail

// An optional that reports a changed value to the tree.
template <class T>
class StyleValue : public std::optional<T> {
 public:
  using Base = std::optional<T>;
  StyleValue() = default;
  StyleValue(const StyleValue&) = default;
  template <class U>
  StyleValue& operator=(U&& value) {
    Set(Base(std::forward<U>(value)));
    return *this;
  }
  StyleValue& operator=(const StyleValue& other) {
    Set(static_cast<const Base&>(other));
    return *this;
  }
  void reset() { Set(std::nullopt); }

 private:
  void Set(Base next) {
    if (static_cast<const Base&>(*this) == next) return;
    Base::operator=(std::move(next));
    detail::MarkTreeChanged();
  }
};

// type, field
#define SPOTDIFF_ELEMENT_STYLE_FIELDS(X)                                                                      \
  X(float, left) X(float, top) X(float, right) X(float, bottom) X(float, width) X(float, height)               \
  X(float, minWidth) X(float, minHeight) X(float, maxWidth) X(float, maxHeight) X(float, flexGrow)             \
  X(float, flexShrink) X(float, flexBasis) X(float, marginLeft) X(float, marginTop) X(float, marginRight)      \
  X(float, marginBottom) X(float, paddingLeft) X(float, paddingTop) X(float, paddingRight)                     \
  X(float, paddingBottom) X(float, borderWidth) X(float, borderRadius) X(float, opacity) X(float, fontSize)    \
  X(FontWeight, fontWeight) X(TextAlign, textAlign) X(WhiteSpace, whiteSpace) X(DisplayStyle, display)         \
  X(Position, position) X(FlexDirection, flexDirection) X(bool, flexWrap) X(Align, alignItems)                 \
  X(Align, alignSelf) X(Justify, justifyContent) X(Overflow, overflow) X(Color, backgroundColor)               \
  X(Color, color) X(Color, borderColor)

struct StyleData {
#define SPOTDIFF_STYLE_DATA_FIELD(type, field) std::optional<type> field;
  SPOTDIFF_ELEMENT_STYLE_FIELDS(SPOTDIFF_STYLE_DATA_FIELD)
#undef SPOTDIFF_STYLE_DATA_FIELD
  // Fields set in `other` replace this record's.
  void Overlay(const StyleData& other);
};

struct Style {
#define SPOTDIFF_STYLE_FIELD(type, field) StyleValue<type> field;
  SPOTDIFF_ELEMENT_STYLE_FIELDS(SPOTDIFF_STYLE_FIELD)
#undef SPOTDIFF_STYLE_FIELD
  StyleData Data() const;
  // Fields set in `other` replace this record's.
  void Overlay(const Style& other);
};

struct ResolvedStyle {
  float left = 0, top = 0;
  std::optional<float> right, bottom;
  std::optional<float> width, height;
  std::optional<float> minWidth, minHeight, maxWidth, maxHeight;
  float flexGrow = 0, flexShrink = 1;
  std::optional<float> flexBasis;
  float marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
  float paddingLeft = 0, paddingTop = 0, paddingRight = 0, paddingBottom = 0;
  float borderWidth = 0, borderRadius = 0;
  float opacity = 1, fontSize = 14;
  FontWeight fontWeight = FontWeight::Normal;
  TextAlign textAlign = TextAlign::Left;
  WhiteSpace whiteSpace = WhiteSpace::Normal;
  DisplayStyle display = DisplayStyle::Flex;
  Position position = Position::Relative;
  FlexDirection flexDirection = FlexDirection::Column;
  bool flexWrap = false;
  Align alignItems = Align::Stretch;
  Align alignSelf = Align::Auto;
  Justify justifyContent = Justify::FlexStart;
  Overflow overflow = Overflow::Visible;
  Color backgroundColor{0, 0, 0, 0};
  Color color{0, 0, 0, 1};
  Color borderColor{0, 0, 0, 0};

  static ResolvedStyle From(const StyleData& data);
};

}  // namespace engine::elements
