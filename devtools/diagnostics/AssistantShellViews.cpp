/*
 * Lays out and animates the panel's three surfaces: a draggable floating button, a toolbox of page
 * chips docked at the bottom, and a centred window for the opened page. Each view finds its
 * elements by name under a given root, and Bind ties them to a view model whose states drive
 * visibility and content, while clicks go back to that model. Sizes are in reference units, which
 * AssistantMetrics scales and fits into the safe area, again on geometry changes. The views hold
 * raw pointers to elements and capture themselves in callbacks, so they must be disposed while the
 * element tree is alive.
 */
#include "devtools/diagnostics/AssistantShellViews.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "devtools/diagnostics/AssistantUtils.h"
#include "engine/ui/TextMeasurer.h"
#include "engine/ui/elements/ElementPanel.h"
#include "framework/core/log/Log.h"
#include "uikit/UIToolkit/DragManipulator.h"
#include "uikit/UIToolkit/UIToolkitElementUtils.h"
#include "uikit/UIToolkit/VisualElementAnim.h"

namespace devtools {

using namespace engine::elements;
using engine::Rect;
using engine::Vector2;
using mavo::sdk::framework::Log;
using mavo::ui::toolkit::ArgumentNullError;
using mavo::ui::toolkit::DragManipulator;
using mavo::ui::toolkit::SafeAreaClamp;
using mavo::ui::toolkit::UIToolkitElementUtils;
using mavo::ui::toolkit::VisualElementAnim;

namespace {
// NaN makes every ordered comparison false, so a test such as `width <= 0` alone would let an
// unresolved size through.
bool Finite(Rect r) { return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height); }

// An element outside a panel gives a zero rect, which the metrics below treat as "no usable
// bounds".
Rect PanelRect(const VisualElement& e) {
  if (ElementPanel* panel = e.panel()) {
    const Vector2 size = panel->PanelSize();
    return {0, 0, size.x, size.y};
  }
  return {};
}

// The upper limit is applied last, so it wins if the limits cross. With ratio 0.1 and limits 20
// and 60, a height of 400 gives 40, 100 gives 20 and 900 gives 60.
float SlideOffset(float height, float ratio, float minOffset, float maxOffset) {
  return std::min(std::max(height * ratio, minOffset), maxOffset);
}

void Place(VisualElement& e, Rect r) {
  e.style.position = Position::Absolute;
  e.style.left = r.x;
  e.style.top = r.y;
  e.style.width = r.width;
  e.style.height = r.height;
}
}  // namespace

// ---- metrics -------------------------------------------------------------------------------

Rect AssistantMetrics::ResolveSafeAreaBounds(Rect panel, Vector2 screen, Rect safe) {
  // Converts a safe area in screen units to panel units, each axis by its own factor. A 540 x 960
  // panel on a 1080 x 1920 screen has factors of 0.5, so a safe area at y 100 with height 1720
  // becomes y 50 with height 860. A zero rect means the sizes could not be used, and the test also
  // keeps the divisions below from a zero screen.
  if (!Finite(panel) || panel.width <= 0 || panel.height <= 0 || screen.x <= 0 || screen.y <= 0) return {};
  const float sx = panel.width / screen.x, sy = panel.height / screen.y;
  return {panel.x + safe.x * sx, panel.y + safe.y * sy, safe.width * sx, safe.height * sy};
}

Vector2 AssistantMetrics::ResolveReferenceScale(Rect panel) {
  if (!Finite(panel) || panel.width <= 0 || panel.height <= 0) return {0, 0};
  return {panel.width / ReferenceWidth, panel.height / ReferenceHeight};
}

// The smaller axis factor decides, so a surface designed for the reference size fits both ways:
// factors of 2 and 1.5 give 1.5. Zero means the panel has no usable size.
float AssistantMetrics::ResolveUniformScale(Rect panel) {
  const Vector2 s = ResolveReferenceScale(panel);
  if (s.x <= 0 || s.y <= 0) return 0;
  return std::min(s.x, s.y);
}

bool AssistantMetrics::TryResolvePanelLayoutRect(Rect panel, Rect safe, float outerInset, float preferredWidth,
                                                 float preferredHeight, AssistantPanelAnchor anchor, Rect& out) {
  // On false, `out` is left untouched, so callers must test the result before using it.
  if (!Finite(safe) || safe.width <= 0 || safe.height <= 0) return false;
  const float scale = ResolveUniformScale(panel);
  const float inset = outerInset * scale, margin = DefaultClampPadding * scale;
  // With scale 2, inset 5 and a preferred 220 x 390 in a 600 x 1000 safe area, the inset is 10,
  // the width min(440, 580) = 440 and the height min(780, 980) = 780. Centred, that lands at (80,
  // 110); docked, at (10, 210). The outer max keeps the size from going negative when the safe
  // area is narrower than both insets.
  const float width = std::max(0.0f, std::min(preferredWidth * scale, safe.width - 2 * inset));
  const float height = std::max(0.0f, std::min(preferredHeight * scale, safe.height - 2 * inset));
  Rect r;
  switch (anchor) {
    case AssistantPanelAnchor::DockedBottom:
      r = {safe.x + inset, safe.YMax() - inset - height, width, height};
      break;
    case AssistantPanelAnchor::Centered:
      r = {safe.x + (safe.width - width) / 2, safe.y + (safe.height - height) / 2, width, height};
      break;
    default:
      throw std::invalid_argument("can not resolve panel layoyt rect with the anchor type " +
                                  std::to_string(static_cast<int>(anchor)));
  }
  // The padding is no larger than the surface's own inset, so a surface with inset 0 may reach the
  // edge of the safe area.
  out = SafeAreaClamp::ClampRect(safe, r, {r.width, r.height}, std::min(margin, inset), true);
  return true;
}

Rect AssistantMetrics::PanelSafeArea(const VisualElement& element) {
  ElementPanel* panel = element.panel();
  if (!panel) return {};
  const Rect safe = panel->SafeArea();
  // Without a usable safe area the whole panel serves instead; the result is empty only when the
  // panel is missing or has no size itself.
  if (safe.width > 0 && safe.height > 0) return safe;
  return PanelRect(element);
}

// ---- floating button ----------------------------------------------------------------------

AssistantGateView::AssistantGateView(VisualElement* root) : _root(root) {
  // The constructor wires up elements and gestures but no model; until Bind, the toggle callback
  // finds a null _viewModel and does nothing.
  if (!_root) throw ArgumentNullError("root");
  _floatingEntry = &UIToolkitElementUtils::RequireElement<Button>(_root, "button_floating_entry");
  _floatingEntry->RemoveFromClassList("button");
  _floatingEntry->focusable = false;
  _floatingVersionLabel = &UIToolkitElementUtils::RequireElement<Label>(_floatingEntry, "label_floating_version");
  _floatingVersionDisplayText = std::string("v") + FrameworkVersion;
  _floatingVersionLabel->text = _floatingVersionDisplayText;
  // The label covers part of the button; ignoring it when picking makes the button, which carries
  // the drag manipulator, the target of a press on the text.
  _floatingVersionLabel->pickingMode = PickingMode::Ignore;
  // A function rather than a value, so the padding follows later panel size changes. The drag
  // callback below copies it, because this local is gone once the constructor returns.
  auto scale = [this] { return AssistantMetrics::ResolveUniformScale(PanelRect(*_root)); };
  // Toggling the toolbox goes through the manipulator too, with no separate click handler on the
  // button, so one place tells a tap from a drag. StopAnimation is handed over so that a running
  // snap does not compete with the drag for the same position.
  _drag = DragManipulator::Create(
      _floatingEntry, [this] { return AssistantMetrics::PanelSafeArea(*_root); },
      [this] { return _floatingEntry->layout().width * AssistantMetrics::DefaultMinVisibleRatio; },
      [this] { return _floatingEntry->layout().height * AssistantMetrics::DefaultMinVisibleRatio; },
      [scale] { return FloatingClampPadding * scale(); }, AssistantStateIndex::DraggingClass,
      [this](bool moved) { OnFloatingDragEnded(moved); }, [this] { StopAnimation(); },
      [this] {
        if (_viewModel) _viewModel->ToggleToolbox();
      });
  _rootGeometry = _root->RegisterCallback<GeometryChangedEvent>([this](GeometryChangedEvent&) { OnRootGeometry(); });
  _labelGeometry =
      _floatingVersionLabel->RegisterCallback<GeometryChangedEvent>([this](GeometryChangedEvent&) { FitVersionLabel(); });
}

AssistantGateView::~AssistantGateView() { Dispose(); }

// The model is kept as a raw pointer and must outlive the binding. Unbinding first lets a second
// Bind replace the earlier model without leaving its bindings behind.
void AssistantGateView::Bind(AssistantGateViewModel* viewModel) {
  if (!viewModel) throw ArgumentNullError("viewModel");
  Unbind();
  _viewModel = viewModel;
  _binder.BindState<bool>(viewModel->IsFloatingVisibleState(), [this](const bool& visible) {
    UIToolkitElementUtils::SetDisplay(*_floatingEntry, visible);
    // Picking follows visibility, so a hidden button takes no presses.
    _floatingEntry->pickingMode = visible ? PickingMode::Position : PickingMode::Ignore;
  });
  _binder.BindState<bool>(viewModel->ToolboxVisibleState(),
                          [this](const bool& open) { _floatingEntry->EnableInClassList("is-selected", open); });
}

// Leaves the button hidden and unselected, whatever the old model last said. The drag manipulator
// stays attached until Dispose, which is why its toggle callback checks the model.
void AssistantGateView::Unbind() {
  _binder.Clear();
  _viewModel = nullptr;
  StopAnimation();
  UIToolkitElementUtils::SetDisplay(*_floatingEntry, false);
  _floatingEntry->pickingMode = PickingMode::Ignore;
  _floatingEntry->RemoveFromClassList("is-selected");
}

void AssistantGateView::Dispose() {
  if (_disposed) return;
  _disposed = true;
  // The geometry callbacks capture this view, so they go first. Unbind still uses the binder and
  // the button, so the binder is disposed last. The flag makes the destructor's call a no-op after
  // an explicit Dispose.
  _root->UnregisterCallback(_rootGeometry);
  _floatingVersionLabel->UnregisterCallback(_labelGeometry);
  Unbind();
  if (_drag) _floatingEntry->RemoveManipulator(_drag);
  _drag.reset();
  _binder.Dispose();
}

void AssistantGateView::StopAnimation() {
  if (_floatingPositionAnimation) _floatingPositionAnimation->Pause();
  _floatingPositionAnimation.reset();
}

void AssistantGateView::OnRootGeometry() {
  const Rect safe = AssistantMetrics::PanelSafeArea(*_root);
  // Returning before the flag below is set keeps the first placement for the first layout that has
  // real bounds.
  if (safe.width <= 0 || safe.height <= 0) return;
  const float gap = FloatingEdgeGap * AssistantMetrics::ResolveUniformScale(PanelRect(*_root));
  const ResolvedStyle rs = _floatingEntry->resolvedStyle();
  const float w = rs.width.value_or(_floatingEntry->layout().width), h = rs.height.value_or(_floatingEntry->layout().height);
  Vector2 at;
  // The first placement is the top right corner, or the middle of an axis too small for the button
  // and two gaps. With a 400 wide safe area at 0, gap 8 and a 60 wide button, x is 400 - 8 - 60 =
  // 332.
  if (!_floatingPositionInitialized) {
    _floatingPositionInitialized = true;
    at.x = safe.width >= w + 2 * gap ? safe.XMax() - gap - w : safe.x + (safe.width - w) / 2;
    at.y = safe.height >= h + 2 * gap ? safe.y + gap : safe.y + (safe.height - h) / 2;
  } else {
    at = {_floatingEntry->style.left.value_or(0), _floatingEntry->style.top.value_or(0)};
    // Later layouts keep the current place and only pull it back inside: if that area shrinks to
    // 300, x 332 becomes 232. std::clamp requires its lower bound not to exceed the upper one, so
    // the upper is raised to the lower when the button does not fit, which pins it to the left
    // gap.
    at.x = std::clamp(at.x, safe.x + gap, std::max(safe.x + gap, safe.XMax() - gap - w));
    at.y = std::clamp(at.y, safe.y + gap, std::max(safe.y + gap, safe.YMax() - gap - h));
  }
  _floatingEntry->style.position = Position::Absolute;
  _floatingEntry->style.left = at.x;
  _floatingEntry->style.top = at.y;
}

void AssistantGateView::OnFloatingDragEnded(bool moved) {
  if (!moved) return;
  const Rect safe = AssistantMetrics::PanelSafeArea(*_root);
  if (safe.width <= 0) return;
  const float gap = FloatingEdgeGap * AssistantMetrics::ResolveUniformScale(PanelRect(*_root));
  const Rect r = _floatingEntry->layout();
  // The style offsets hold the position that was explicitly set; the laid-out position stands in
  // only when none was.
  const Vector2 from{_floatingEntry->style.left.value_or(r.x), _floatingEntry->style.top.value_or(r.y)};
  const float centre = from.x + r.width / 2;
  Vector2 to;
  // The button snaps to the side its centre is nearer to. In a 400 wide area at 0 with gap 8 and
  // width 60, left 150 has its centre at 180 and goes to 8, while left 180 has it at 210 and goes
  // to 332. A centre exactly in the middle goes right. The height is kept, apart from clamping.
  to.x = centre < safe.x + safe.width / 2 ? safe.x + gap : safe.XMax() - gap - r.width;
  to.y = std::clamp(from.y, safe.y + gap, std::max(safe.y + gap, safe.YMax() - gap - r.height));
  StopAnimation();
  _floatingPositionAnimation =
      VisualElementAnim::MoveTo(_floatingEntry, from, to, FloatingPositionAnimationDurationSeconds, 16);
}

void AssistantGateView::FitVersionLabel() {
  const ResolvedStyle button = _floatingEntry->resolvedStyle();
  // Room for the text inside the button's padding and both borders, held to at least 1 for a
  // button not yet laid out.
  const float available =
      std::max(1.0f, _floatingEntry->layout().width - button.paddingLeft - button.paddingRight - 2 * button.borderWidth);
  // Starts at the label's current size and steps down until the measured text fits. With minimum 6
  // and step 1, a text too wide at 10 and 9 but fitting at 8 gets 8. The minimum is accepted
  // without measuring, which also ends the loop. Setting the size can bring another geometry
  // event; a size that already fits stops at the first measurement, so this settles.
  float size = std::max(FloatingVersionMinFontSize, _floatingVersionLabel->resolvedStyle().fontSize);
  while (size > FloatingVersionMinFontSize) {
    engine::TextMeasureRequest request;
    request.text = _floatingVersionDisplayText;
    request.fontSize = static_cast<int>(std::floor(size));
    if (engine::TextMeasurer::Current().Measure(request).x <= available) break;
    size = std::max(FloatingVersionMinFontSize, size - FloatingVersionFontSizeStep);
  }
  _floatingVersionLabel->style.fontSize = size;
}

// ---- toolbox ------------------------------------------------------------------------------

AssistantToolboxView::AssistantToolboxView(VisualElement* root) : _documentRoot(root) {
  // Chips flow in rows that wrap inside the scroll view. The geometry callback skips a closed
  // toolbox, since opening lays it out anyway, and the last call hides the surface before a model
  // is bound.
  if (!_documentRoot) throw ArgumentNullError("root");
  _toolboxRoot = &UIToolkitElementUtils::RequireElement<VisualElement>(root, "container_toolbox_root");
  _toolboxPanel = &UIToolkitElementUtils::RequireElement<VisualElement>(root, "container_toolbox_panel");
  _scrimButton = &UIToolkitElementUtils::RequireElement<Button>(root, "button_scrim");
  _entryScrollView = &UIToolkitElementUtils::RequireElement<ScrollView>(root, "scroll_entry_strip");
  _closeButton = &UIToolkitElementUtils::RequireElement<Button>(root, "button_toolbox_close");
  _titleLabel = &UIToolkitElementUtils::RequireElement<Label>(root, "label_toolbox_title");
  _scrimButton->RemoveFromClassList("button");
  _entryScrollView->SetScrollerVisibility(ScrollerVisibility::Hidden, ScrollerVisibility::Hidden);
  VisualElement& strip = _entryScrollView->contentContainer();
  strip.style.flexDirection = FlexDirection::Row;
  strip.style.flexWrap = true;
  _geometry = _documentRoot->RegisterCallback<GeometryChangedEvent>([this](GeometryChangedEvent&) {
    if (_toolboxVisible) UpdateSurfaceLayout();
  });
  ApplyVisibility(false);
}

AssistantToolboxView::~AssistantToolboxView() { Dispose(); }

void AssistantToolboxView::Bind(AssistantToolboxViewModel* viewModel) {
  if (!viewModel) throw ArgumentNullError("viewModel");
  Unbind();
  _viewModel = viewModel;
  _titleLabel->text = "Mavo Assistant";
  _binder.BindCommand(*_scrimButton, [this] {
    if (_viewModel) _viewModel->HideToolbox();
  });
  _binder.BindCommand(*_closeButton, [this] {
    if (_viewModel) _viewModel->HideToolbox();
  });
  _binder.BindState<bool>(viewModel->IsToolboxVisibleState(), [this](const bool& v) { ApplyVisibility(v); });
  _binder.BindState<AssistantDescriptorList>(viewModel->EntriesState(), [this](const AssistantDescriptorList&) { RebuildButtons(); });
  // The opened entry decides which chip is highlighted, so a change of it rebuilds the chips just
  // as a new list does.
  _binder.BindState<AssistantDescriptorPtr>(viewModel->OpenedEntryState(), [this](const AssistantDescriptorPtr&) { RebuildButtons(); });
}

// Neither the chips nor the visibility change here; chips left in the strip do nothing when
// clicked, because their handlers check _viewModel.
void AssistantToolboxView::Unbind() {
  _binder.Clear();
  _viewModel = nullptr;
}

void AssistantToolboxView::Dispose() {
  if (_disposed) return;
  _disposed = true;
  _documentRoot->UnregisterCallback(_geometry);
  Unbind();
  // Both the slide and the repeated layout pass capture this view, so they must be stopped before
  // it goes away.
  if (_showAnimation) _showAnimation->Pause();
  if (_deferredEntryLayoutRefresh) _deferredEntryLayoutRefresh->Pause();
  _binder.Dispose();
}

void AssistantToolboxView::RebuildButtons() {
  VisualElement& strip = _entryScrollView->contentContainer();
  strip.Clear();
  if (!_viewModel) return;
  const auto opened = _viewModel->OpenedEntryState().Value();
  for (const auto& entry : _viewModel->EntriesState().Value()) {
    auto* chip = static_cast<Button*>(strip.Add(std::make_unique<Button>(entry->Title())));
    chip->name = "chip_" + entry->Id();
    chip->RemoveFromClassList("button");
    chip->focusable = false;
    chip->AddToClassList("assistant-toolbox-chip");
    // Entries are matched by pointer, not by id; when nothing is open, `opened` is null and every
    // chip is idle.
    AssistantStateIndex::Apply(*chip, entry == opened ? AssistantVisualState::Selected : AssistantVisualState::Idle);
    AssistantColorPoolIndex::ApplyByKey(*chip, entry->Id());
    // A weak reference keeps the click handler from holding a page's descriptor alive; once the
    // descriptor is gone, a click does nothing.
    std::weak_ptr<const AssistantEntryDescriptor> weak = entry;
    chip->AddClickHandler([this, weak] {
      if (auto d = weak.lock(); d && _viewModel) _viewModel->OpenEntry(d);
    });
  }
}

// False means there were no usable bounds and the panel keeps its old place; the caller then shows
// it without a slide.
bool AssistantToolboxView::UpdateSurfaceLayout() {
  Rect r;
  if (!AssistantMetrics::TryResolvePanelLayoutRect(PanelRect(*_documentRoot), AssistantMetrics::PanelSafeArea(*_documentRoot),
                                                   SurfaceInset, SurfacePreferredWidth, SurfacePreferredHeight,
                                                   AssistantPanelAnchor::DockedBottom, r)) {
    Log::W("[AssistantToolboxView] skip surface layout update because safe bounds are invalid.", "AssistantGate");
    return false;
  }
  // A running slide keeps its own top.
  if (!_showAnimation || !_showAnimation->IsActive()) Place(*_toolboxPanel, r);
  else {
    _toolboxPanel->style.left = r.x;
    _toolboxPanel->style.width = r.width;
    _toolboxPanel->style.height = r.height;
  }
  return true;
}

void AssistantToolboxView::ApplyVisibility(bool visible) {
  _toolboxVisible = visible;
  // A slide still running from an earlier opening is stopped before anything else, or it would go
  // on moving a panel that is being hidden or shown anew.
  if (_showAnimation) _showAnimation->Pause();
  _showAnimation.reset();
  UIToolkitElementUtils::SetDisplay(*_toolboxPanel, visible);
  UIToolkitElementUtils::SetDisplay(*_scrimButton, visible);
  _toolboxPanel->pickingMode = visible ? PickingMode::Position : PickingMode::Ignore;
  _scrimButton->pickingMode = visible ? PickingMode::Position : PickingMode::Ignore;
  if (!visible) {
    // A slide cut short may leave the panel partly transparent, so full opacity is restored here
    // and on the path without bounds.
    _toolboxPanel->style.opacity = 1;
    if (_deferredEntryLayoutRefresh) _deferredEntryLayoutRefresh->Pause();
    _deferredEntryLayoutRefresh.reset();
    return;
  }
  // _toolboxVisible is already true, so the next geometry change lays the surface out once bounds
  // exist.
  if (!UpdateSurfaceLayout()) {
    _toolboxPanel->style.opacity = 1;
    return;
  }
  // The chips wrap only once the surface has its width: lay the strip out again for two frames.
  auto passes = std::make_shared<int>(0);
  if (_deferredEntryLayoutRefresh) _deferredEntryLayoutRefresh->Pause();
  // The counter is shared, so copies of the callback count together; on reaching the limit the
  // callback pauses its own schedule. Passes that run during the slide adjust everything but the
  // top.
  _deferredEntryLayoutRefresh = _toolboxRoot->Execute([this, passes] {
    if (++*passes >= DeferredLayoutRefreshPasses && _deferredEntryLayoutRefresh) _deferredEntryLayoutRefresh->Pause();
    if (_toolboxVisible) UpdateSurfaceLayout();
  });
  _deferredEntryLayoutRefresh->Every(DeferredLayoutRefreshIntervalMs);
  // These read what UpdateSurfaceLayout has just written. It placed the top as well because the
  // old animation was dropped above, so the slide ends at the docked position.
  const float top = _toolboxPanel->style.top.value_or(0);
  const float height = _toolboxPanel->style.height.value_or(0);
  _showAnimation = VisualElementAnim::SlideInFromBottom(
      _toolboxPanel, top, SlideOffset(height, ShowAnimationOffsetRatio, ShowAnimationMinOffset, ShowAnimationMaxOffset),
      ShowAnimationDurationSeconds, 16, VisualElementAnim::EaseOutCubic, [this] { _toolboxPanel->style.opacity = 1; });
}

// ---- window -------------------------------------------------------------------------------

AssistantWindowShellView::WindowLayout AssistantWindowShellView::LayoutFor(AssistantEntryWindowSize size) {
  // Outer inset, preferred width and preferred height in reference units: at scale 2, Medium asks
  // for 440 x 780 with an inset of 10. An unknown size is treated as Large, whose zero inset lets
  // it use the whole safe area.
  switch (size) {
    case AssistantEntryWindowSize::Small: return {5, 190, 260};
    case AssistantEntryWindowSize::Medium: return {5, 220, 390};
    case AssistantEntryWindowSize::Large:
    default: return {0, 270, 490};
  }
}

AssistantWindowShellView::AssistantWindowShellView(VisualElement* root, VisualElement* documentRoot,
                                                   mavo::ui::toolkit::IResourceLoader& loader)
    : _root(root), _documentRoot(documentRoot), _loader(loader) {
  // The loader is kept by reference and used whenever a page opens, so it must outlive this view.
  if (!_root) throw ArgumentNullError("root");
  if (!_documentRoot) throw ArgumentNullError("documentRoot");
  _header = &UIToolkitElementUtils::RequireElement<VisualElement>(root, "container_window_header");
  _closeButton = &UIToolkitElementUtils::RequireElement<Button>(root, "button_window_close");
  _titleLabel = &UIToolkitElementUtils::RequireElement<Label>(root, "label_window_title");
  _body = &UIToolkitElementUtils::RequireElement<VisualElement>(root, "container_entry_content");
  _geometry = _documentRoot->RegisterCallback<GeometryChangedEvent>([this](GeometryChangedEvent&) {
    if (_windowShowing) UpdateLayout();
  });
  UIToolkitElementUtils::SetDisplay(*_root, false);
}

AssistantWindowShellView::~AssistantWindowShellView() { Dispose(); }

void AssistantWindowShellView::Bind(AssistantWindowShellViewModel* viewModel) {
  if (!viewModel) throw ArgumentNullError("viewModel");
  Unbind();
  // The handler captures the model itself, so the model must stay alive until Unbind clears the
  // binder.
  _binder.BindCommand(*_closeButton, [viewModel] { viewModel->HideWindow(); });
  _binder.BindState<std::shared_ptr<AssistantEntryViewModel>>(
      viewModel->CurrentEntryViewModelState(), [this](const std::shared_ptr<AssistantEntryViewModel>& p) { RebuildContent(p); });
  _binder.BindState<bool>(viewModel->IsWindowVisibleState(), [this](const bool& v) { ApplyVisibility(v); });
}

void AssistantWindowShellView::Unbind() {
  _binder.Clear();
  _titleLabel->text = "Assistant";
}

void AssistantWindowShellView::Dispose() {
  if (_disposed) return;
  _disposed = true;
  _documentRoot->UnregisterCallback(_geometry);
  Unbind();
  // The content goes after Unbind, so no state change can build a new page while this one is taken
  // down.
  DisposeContent();
  if (_showAnimation) _showAnimation->Pause();
  _binder.Dispose();
}

void AssistantWindowShellView::DisposeContent() {
  if (_currentContent) {
    // The page view is disposed while it is still in the tree and its view model is still held
    // here. Not every view has to be disposable, hence the cast. The pointer is cleared after
    // removal because this class does not own the view.
    if (auto* disposable = dynamic_cast<mavo::ui::toolkit::IDisposable*>(_currentContent)) disposable->Dispose();
    _currentContent->RemoveFromHierarchy();
    _currentContent = nullptr;
  }
  // Page sheets sit on the document root, so leaving them there would let one page's rules style
  // the next.
  for (const auto& sheet : _currentEntryStyleSheets) _documentRoot->styleSheets().Remove(sheet);
  _currentEntryStyleSheets.clear();
  _currentEntryViewModel.reset();
}

void AssistantWindowShellView::RebuildContent(const std::shared_ptr<AssistantEntryViewModel>& page) {
  DisposeContent();
  if (!page) {
    _titleLabel->text = "Assistant";
    AssistantColorPoolIndex::Clear(*_header);
    AssistantColorPoolIndex::Clear(*_titleLabel);
    _windowShowing = false;
    // With no page held, this hides the window whatever the flag says, but keeps the flag for the
    // next page.
    ApplyVisibility(_isWindowVisible);
    return;
  }
  _currentEntryViewModel = page;
  _titleLabel->text = page->TitleState().Value();
  AssistantColorPoolIndex::ApplyByKey(*_header, page->Descriptor().Id());
  AssistantColorPoolIndex::ApplyByKey(*_titleLabel, page->Descriptor().Id());
  // The sheets are added before the view is created, so its elements find their rules from the
  // start. Each one is recorded right after it is added, so if a later path fails and throws, the
  // next DisposeContent still removes the earlier ones.
  for (const auto& path : page->Descriptor().StyleSheetResourcePaths()) {
    auto sheet = _loader.Load<StyleSheet>(path);
    if (!sheet) throw std::logic_error("Assistant entry style sheet resource not found: " + path);
    _documentRoot->styleSheets().Add(sheet);
    _currentEntryStyleSheets.push_back(sheet);
  }
  auto view = page->Descriptor().CreateView(page);
  if (view) {
    view->RemoveFromHierarchy();
    // Growing from a zero basis makes the page take the body's height rather than its content's,
    // so long lists scroll inside the window.
    view->style.flexGrow = 1;
    view->style.flexBasis = 0;
    _body->Clear();
    _currentContent = _body->Add(std::move(view));
  }
  _windowShowing = false;  // a new page slides in again
  ApplyVisibility(_isWindowVisible);
}

bool AssistantWindowShellView::UpdateLayout() {
  // The window's size comes from the page's descriptor, so there is nothing to lay out without a
  // page.
  if (!_currentEntryViewModel) return false;
  const WindowLayout layout = LayoutFor(_currentEntryViewModel->Descriptor().WindowSize());
  Rect r;
  if (!AssistantMetrics::TryResolvePanelLayoutRect(PanelRect(*_documentRoot), AssistantMetrics::PanelSafeArea(*_documentRoot),
                                                   layout.OuterInset, layout.PreferredWidth, layout.PreferredHeight,
                                                   AssistantPanelAnchor::Centered, r)) {
    Log::W("[AssistantWindowShellView] skip shell layout update because safe bounds are invalid.", "AssistantGate");
    return false;
  }
  // While the slide runs it drives the top, so only the other edges follow a resize; Place would
  // make the window jump.
  if (_showAnimation && _showAnimation->IsActive()) {
    _root->style.left = r.x;
    _root->style.width = r.width;
    _root->style.height = r.height;
  } else {
    Place(*_root, r);
  }
  return true;
}

void AssistantWindowShellView::ApplyVisibility(bool visible) {
  _isWindowVisible = visible;
  // The page and the visible flag come from separate states and may change in either order; the
  // window shows only when both are there.
  const bool show = visible && _currentEntryViewModel;
  UIToolkitElementUtils::SetDisplay(*_root, show);
  _root->pickingMode = show ? PickingMode::Position : PickingMode::Ignore;
  if (!show) {
    _windowShowing = false;
    return;
  }
  // Being told again to show an open window must not replay the slide. RebuildContent clears this
  // flag to ask for one.
  if (_windowShowing) {
    _root->style.opacity = 1;
    return;
  }
  _windowShowing = true;
  // Stopped before UpdateLayout, so that the layout finds no running slide and writes the top that
  // is read below as the slide's end. The flag is already set, so if bounds are missing now, the
  // next geometry change places the window.
  if (_showAnimation) _showAnimation->Pause();
  if (!UpdateLayout()) {
    _root->style.opacity = 1;
    return;
  }
  const float top = _root->style.top.value_or(0), height = _root->style.height.value_or(0);
  _showAnimation = VisualElementAnim::SlideInFromBottom(
      _root, top, SlideOffset(height, ShowAnimationOffsetRatio, ShowAnimationMinOffset, ShowAnimationMaxOffset),
      ShowAnimationDurationSeconds, 16, VisualElementAnim::EaseOutCubic, [this] { _root->style.opacity = 1; });
}

}  // namespace devtools
