#pragma once
// A scrolling viewport over one content container: the view clips what lies outside it, its
// content is laid out at its natural size along the scrolling axis (and as wide as the view when
// it scrolls vertically only), and the offset is kept within the content's range. A primary drag
// over the view scrolls it (a release after a drag clicks nothing), so does the wheel. Thin
// scroll bars show where the view is unless hidden. Add the content to `contentContainer()`.
#include <functional>
#include <utility>
#include <vector>

#include "engine/ui/elements/VisualElement.h"

namespace engine::elements {

enum class ScrollViewMode { Vertical, Horizontal, VerticalAndHorizontal };
enum class ScrollerVisibility { Auto, AlwaysVisible, Hidden };

class ScrollView : public VisualElement {
 public:
  static constexpr float kScrollerThickness = 3;
  static constexpr float kMinThumb = 12;

  explicit ScrollView(ScrollViewMode mode = ScrollViewMode::Vertical);
  ~ScrollView() override;

  ScrollViewMode mode() const { return _mode; }
  void SetMode(ScrollViewMode mode);
  bool ScrollsVertically() const { return _mode != ScrollViewMode::Horizontal; }
  bool ScrollsHorizontally() const { return _mode != ScrollViewMode::Vertical; }
  VisualElement& contentContainer() { return *_content; }
  const VisualElement& contentContainer() const { return *_content; }

  Vector2 scrollOffset() const { return _offset; }
  // Kept within the range at the next layout.
  void SetScrollOffset(Vector2 offset);
  // From the last layout.
  Vector2 ContentSize() const { return _contentSize; }
  Vector2 ViewportSize() const { return _viewportSize; }
  // The largest offsets (0 where the content fits).
  Vector2 ScrollRange() const;
  // Scrolls the least that brings a laid-out descendant of the content into view.
  void ScrollTo(const VisualElement& descendant);

  void SetScrollerVisibility(ScrollerVisibility vertical, ScrollerVisibility horizontal);
  ScrollerVisibility verticalScrollerVisibility() const { return _vertical; }
  ScrollerVisibility horizontalScrollerVisibility() const { return _horizontal; }

  float wheelStep = 20;      // panel pixels per wheel notch
  float dragThreshold = 6;   // panel pixels before a press becomes a drag

  // Called after a layout or a call changed the offset, with the new offset.
  int RegisterScrollChanged(std::function<void(Vector2)> callback);
  void UnregisterScrollChanged(int handle);

 protected:
  bool OnLayoutPass() override;
  void OnPanelChanged() override { StopTracking(); }

 private:
  friend class ElementPanel;
  void OnDown(PointerDownEvent& e);
  void OnMove(PointerMoveEvent& e);
  void OnUp(PointerUpEvent& e);
  void StopTracking();
  void NotifyIfMoved();

  ScrollViewMode _mode;
  VisualElement* _content = nullptr;
  VisualElement* _verticalBar = nullptr;
  VisualElement* _horizontalBar = nullptr;
  ScrollerVisibility _vertical = ScrollerVisibility::Auto;
  ScrollerVisibility _horizontal = ScrollerVisibility::Auto;
  Vector2 _offset{0, 0};
  Vector2 _notifiedOffset{0, 0};
  Vector2 _contentSize{0, 0};
  Vector2 _viewportSize{0, 0};
  std::vector<std::pair<int, std::function<void(Vector2)>>> _callbacks;
  int _nextCallback = 1;
  // A press being followed.
  VisualElement* _trackingRoot = nullptr;
  int _moveHandle = 0, _upHandle = 0;
  std::optional<int> _pointer;
  Vector2 _pressAt, _pressOffset;
  bool _dragging = false;
};

}  // namespace engine::elements
