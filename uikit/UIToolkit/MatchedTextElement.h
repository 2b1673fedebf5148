#pragma once
// A text shown as a wrapping row of labels, the parts that match a keyword (ignoring case)
// carrying the match classes. Labels are reused from the first and never removed.
#include <string>
#include <vector>

#include "engine/ui/elements/VisualElement.h"

namespace mavo::ui::toolkit {

class MatchedTextElement : public engine::elements::VisualElement {
 public:
  MatchedTextElement(const std::string& elementClassName, const std::string& segmentClassName,
                     const std::string& matchClassName);
  void SetText(const std::string* text, const std::string* keyword);
  void SetText(const std::string& text, const std::string& keyword) { SetText(&text, &keyword); }
  void AddSegmentClass(const std::string& className);
  void AddMatchClass(const std::string& className);
  const std::vector<engine::elements::Label*>& Segments() const { return _segments; }

 private:
  void Rebuild();
  engine::elements::Label* GetOrCreateSegment(size_t index);
  void SetSegment(engine::elements::Label* label, const std::string& piece, bool match);
  void HideUnusedSegments(size_t used);

  std::vector<engine::elements::Label*> _segments;
  std::vector<std::string> _segmentClassNames, _matchClassNames;
  std::string _text, _keyword;
};

}  // namespace mavo::ui::toolkit
