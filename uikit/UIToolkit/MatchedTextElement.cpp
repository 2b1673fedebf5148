/*
 * Splits a text into plain and matching pieces and shows each piece in its own label. Setting the
 * text or adding a match class runs a full rebuild, which takes labels from a growing pool in
 * order, fills them and hides the rest. The class lists are kept beside the pool so that labels
 * made later get the same classes as earlier ones.
 */
#include "uikit/UIToolkit/MatchedTextElement.h"

#include <algorithm>
#include <cctype>

#include "uikit/UIToolkit/UIToolkitElementUtils.h"

namespace mavo::ui::toolkit {

using namespace engine::elements;

namespace {
void RequireClassName(const std::string& name, const char* param) {
  if (IsBlank(name)) throw ArgumentError("A style class name must be provided.", param);
}

// Compares byte by byte, so case folding doesn't reach characters of several bytes. The unsigned
// char parameter matters: std::tolower is undefined for negative values other than EOF. The start
// `from` must not exceed the text's length.
size_t FindIgnoringCase(const std::string& text, const std::string& keyword, size_t from) {
  auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
  auto it = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), keyword.begin(), keyword.end(),
                        [&](char a, char b) { return lower(a) == lower(b); });
  return it == text.end() ? std::string::npos : static_cast<size_t>(it - text.begin());
}
}  // namespace

MatchedTextElement::MatchedTextElement(const std::string& elementClassName, const std::string& segmentClassName,
                                       const std::string& matchClassName) {
  RequireClassName(elementClassName, "elementClassName");
  AddToClassList(elementClassName);
  AddSegmentClass(segmentClassName);
  AddMatchClass(matchClassName);
  style.flexDirection = FlexDirection::Row;
  style.flexWrap = true;
}

void MatchedTextElement::SetText(const std::string* text, const std::string* keyword) {
  _text = text ? *text : std::string();
  _keyword = keyword ? *keyword : std::string();
  Rebuild();
}

void MatchedTextElement::AddSegmentClass(const std::string& className) {
  RequireClassName(className, "className");
  if (std::find(_segmentClassNames.begin(), _segmentClassNames.end(), className) != _segmentClassNames.end()) return;
  _segmentClassNames.push_back(className);
  // Existing labels are updated here; later ones take the class from the list in
  // GetOrCreateSegment.
  for (Label* s : _segments) s->AddToClassList(className);
}

void MatchedTextElement::AddMatchClass(const std::string& className) {
  RequireClassName(className, "className");
  if (std::find(_matchClassNames.begin(), _matchClassNames.end(), className) != _matchClassNames.end()) return;
  _matchClassNames.push_back(className);
  // The labels on show need a new pass, as only SetSegment knows which of them are matches.
  Rebuild();
}

void MatchedTextElement::Rebuild() {
  size_t used = 0;
  auto emit = [&](const std::string& piece, bool match) { SetSegment(GetOrCreateSegment(used++), piece, match); };
  if (!_text.empty()) {
    // An empty keyword is handled apart because it would match at once with length zero, and the
    // loop below would never advance.
    if (_keyword.empty()) {
      emit(_text, false);
    } else {
      size_t p = 0;
      // With text "Foobar foo" and keyword "FOO", this emits "Foo" as a match, "bar " as plain and
      // "foo" as a match, then stops at p = 10. Pieces are cut from the text, so they keep its own
      // casing.
      while (p < _text.size()) {
        const size_t i = FindIgnoringCase(_text, _keyword, p);
        if (i == std::string::npos) {
          emit(_text.substr(p), false);
          break;
        }
        if (i > p) emit(_text.substr(p, i - p), false);
        emit(_text.substr(i, _keyword.size()), true);
        p = i + _keyword.size();
      }
    }
  }
  HideUnusedSegments(used);
}

// Rebuild asks for indexes in rising order from 0, so a missing index is always the next one and
// the pushed label lands on it.
Label* MatchedTextElement::GetOrCreateSegment(size_t index) {
  if (index < _segments.size()) return _segments[index];
  auto* label = Add<Label>();
  for (const auto& c : _segmentClassNames) label->AddToClassList(c);
  _segments.push_back(label);
  return label;
}

void MatchedTextElement::SetSegment(Label* label, const std::string& piece, bool match) {
  if (piece.empty()) return;
  label->text = piece;
  label->style.display = DisplayStyle::Flex;
  // Switches the classes both ways, because a reused label may still carry them from an earlier
  // text.
  for (const auto& c : _matchClassNames) label->EnableInClassList(c, match);
}

void MatchedTextElement::HideUnusedSegments(size_t used) {
  for (size_t i = used; i < _segments.size(); ++i) {
    _segments[i]->text.clear();
    _segments[i]->style.display = DisplayStyle::None;
    for (const auto& c : _matchClassNames) _segments[i]->RemoveFromClassList(c);
  }
}

}  // namespace mavo::ui::toolkit
