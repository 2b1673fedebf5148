/*
 * Supplies the measurer labels use and a built-in estimate that works from character counts alone.
 * Current returns the installed measurer, or the estimate when there is none, and Install raises
 * the generation by which callers recognise outdated results. BestFitSize searches font sizes
 * through the virtual Measure, so it works with either one. The estimate strips markup, decodes
 * the text and breaks it into lines of equally wide characters.
 */
#include "engine/ui/TextMeasurer.h"

#include <algorithm>
#include <vector>

#include "engine/core/Utf8.h"

namespace engine {

namespace {

struct MeasurerSlot {
  std::shared_ptr<TextMeasurer> installed;
  EstimatingTextMeasurer estimate;
  uint64_t generation = 1;
};

// Built on first use, so it is ready even for a call made while other static objects are being
// initialised.
MeasurerSlot& Slot() {
  static MeasurerSlot slot;
  return slot;
}

bool IsTagName(std::string_view name) {
  static constexpr std::string_view kTags[] = {"b", "i", "color", "size", "material", "quad"};
  for (auto tag : kTags)
    if (name == tag) return true;
  return false;
}

}  // namespace

const TextMeasurer& TextMeasurer::Current() {
  auto& slot = Slot();
  if (slot.installed) return *slot.installed;
  return slot.estimate;
}

// A null measurer brings the estimate back. The slot gives up its share of the previous one, so a
// reference from Current shouldn't be kept across this call.
void TextMeasurer::Install(std::shared_ptr<TextMeasurer> measurer) {
  auto& slot = Slot();
  slot.installed = std::move(measurer);
  ++slot.generation;
}

uint64_t TextMeasurer::Generation() { return Slot().generation; }

// Removes only known tags, opening or closing, and keeps other angle brackets as text:
// "<color=red>Hi</color> <3" becomes "Hi <3". Names are matched in lower case.
std::string StripRichTextTags(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      std::size_t close = text.find('>', i + 1);
      if (close != std::string_view::npos) {
        std::string_view inner = text.substr(i + 1, close - i - 1);
        if (!inner.empty() && inner.front() == '/') inner.remove_prefix(1);
        std::string_view name = inner.substr(0, inner.find('='));
        if (IsTagName(name)) {
          i = close + 1;
          continue;
        }
      }
    }
    // Only this one character is copied after a failed match, so in "a < b <b>x" the real tag
    // further on is still found.
    out.push_back(text[i]);
    ++i;
  }
  return out;
}

int TextMeasurer::BestFitSize(const TextMeasureRequest& request, Vector2 box, int minSize, int maxSize) const {
  constexpr float kFitTolerance = 1e-3f;
  // Sizes start at 1 or above, and a minimum above the maximum gives way to it: 40 and 20 leave
  // only 20 to try.
  int lo = std::max(1, std::min(minSize, maxSize));
  int hi = std::max(lo, maxSize);
  TextMeasureRequest sized = request;
  auto fits = [&](int size) {
    sized.fontSize = size;
    const Vector2 m = Measure(sized);
    return m.y <= box.y + kFitTolerance && m.x <= box.x + kFitTolerance;
  };
  // When even the smallest size is too large it is returned anyway, and the text then exceeds the
  // box.
  if (!fits(lo)) return lo;
  // Larger sizes never take less room, so the largest fitting size is found by halving.
  while (lo < hi) {
    // Rounded up so the search ends: with 10 and 11 left it tries 11, whereas rounding down would
    // try 10 again and never move lo.
    const int mid = lo + (hi - lo + 1) / 2;
    if (fits(mid)) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return lo;
}

Vector2 EstimatingTextMeasurer::Measure(const TextMeasureRequest& request) const {
  if (request.fontSize <= 0) return {0, 0};
  std::string stripped;
  std::string_view source = request.text;
  if (request.richText) {
    stripped = StripRichTextTags(source);
    source = stripped;
  }
  std::vector<char32_t> chars = Utf8::Decode(source);
  const float advance = kAdvancePerSize * static_cast<float>(request.fontSize);
  const float lineHeight = kLineHeightPerSize * static_cast<float>(request.fontSize);
  // Without a positive width the text is measured as if it were not wrapped.
  const bool wrap = request.wrap && request.width > 0;
  // Whole characters that fit one line; at least one, so a narrow box still advances.
  const std::size_t perLine =
      wrap ? std::max<std::size_t>(1, static_cast<std::size_t>((request.width + 1e-3f) / advance)) : SIZE_MAX;

  std::size_t lines = 1;
  std::size_t widest = 0;
  std::size_t lineStart = 0;  // index of the first character of the current line
  std::size_t lastSpace = SIZE_MAX;
  // Runs one step past the last character so the final line is counted like one ended by a
  // newline.
  for (std::size_t i = 0; i <= chars.size(); ++i) {
    if (i == chars.size() || chars[i] == U'\n') {
      widest = std::max(widest, i - lineStart);
      if (i < chars.size()) {
        ++lines;
        lineStart = i + 1;
        lastSpace = SIZE_MAX;
      }
      continue;
    }
    if (chars[i] == U' ') lastSpace = i;
    if (i - lineStart + 1 > perLine) {
      // Break after the last space of the line when there is one, else before this character.
      std::size_t breakAt = (lastSpace != SIZE_MAX && lastSpace >= lineStart) ? lastSpace + 1 : i;
      std::size_t end = breakAt;
      while (end > lineStart && chars[end - 1] == U' ') --end;  // trailing blanks take no room
      widest = std::max(widest, end - lineStart);
      ++lines;
      lineStart = breakAt;
      lastSpace = SIZE_MAX;
      for (std::size_t k = lineStart; k <= i; ++k)
        if (chars[k] == U' ') lastSpace = k;
    }
  }
  // Empty text, or text made only of tags, still has the height of one line.
  if (chars.empty()) return {0, lineHeight};
  // Spacing applies between lines, not to the first: 3 lines of height 20 at spacing 1.5 take 20 *
  // (1 + 2 * 1.5) = 80.
  float height = lineHeight * (1 + static_cast<float>(lines - 1) * request.lineSpacing);
  return {static_cast<float>(widest) * advance, height};
}

}  // namespace engine
