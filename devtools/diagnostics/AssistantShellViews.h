/*
 * Declares the sizing arithmetic and three views that attach to elements they do not own. Each
 * view takes its root at construction, is tied to one view model by Bind, released by Unbind and
 * ended by Dispose. The views hold their view models as raw pointers, so a view model has to
 * outlive its binding. AssistantMetrics keeps no state: its static functions turn the panel and
 * safe area rectangles into scales and layout rectangles. The surface sizes, insets and offsets
 * declared in the views are reference units, not pixels.
 */
#pragma once
// The panel's shell on its element tree: the draggable floating button with the framework
// version, the toolbox strip docked at the bottom with one chip per entry, and the window showing
// the open page. Elements are looked up by name in the packaged tree; sizes are reference units
// of a 270 x 540 panel, scaled to the real one.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devtools/diagnostics/AssistantShellViewModels.h"
#include "engine/core/Math.h"
#include "engine/ui/elements/ScrollView.h"
#include "engine/ui/elements/VisualElement.h"
#include "uikit/UIToolkit/Binding.h"
#include "uikit/UIToolkit/ResourceLoader.h"

namespace mavo::ui::toolkit {
// A forward declaration is enough here because the gate view holds this type only through a
// shared_ptr, which may name an incomplete type.
class DragManipulator;
}

namespace devtools {

enum class AssistantPanelAnchor { Centered = 0, DockedBottom = 1 };

class AssistantMetrics {
 public:
  static constexpr float ReferenceWidth = 270;
  static constexpr float ReferenceHeight = 540;
  static constexpr float DefaultClampPadding = 5;
  static constexpr float DefaultMinVisibleRatio = 0.5f;
  // The device's safe area in panel coordinates; empty when the panel or the screen has no size.
  static engine::Rect ResolveSafeAreaBounds(engine::Rect panel, engine::Vector2 screenSize, engine::Rect screenSafeArea);
  // Gives one factor per axis, since a real panel may not keep the 1:2 reference shape. A 405 x
  // 1080 panel, for example, is 1.5 times the reference width but 2 times its height.
  static engine::Vector2 ResolveReferenceScale(engine::Rect panel);
  // One factor for both axes, for sizes that must not be stretched out of proportion.
  static float ResolveUniformScale(engine::Rect panel);
  // False for an invalid safe area; sizes, inset and margin are scaled by the panel's scale.
  static bool TryResolvePanelLayoutRect(engine::Rect panel, engine::Rect safeArea, float outerInset, float preferredWidth,
                                        float preferredHeight, AssistantPanelAnchor anchor, engine::Rect& out);
  // The safe area of the element's panel in its coordinates (the whole panel without one).
  static engine::Rect PanelSafeArea(const engine::elements::VisualElement& element);
};

class AssistantGateView : public mavo::ui::toolkit::IDisposable {
 public:
  static constexpr const char* FrameworkVersion = "26.6.4";
  static constexpr float FloatingEdgeGap = 5;
  static constexpr float FloatingClampPadding = 5;
  static constexpr float FloatingPositionAnimationDurationSeconds = 0.16f;
  static constexpr float FloatingVersionMinFontSize = 3;
  // Both 0.25 and the minimum of 3 are exact in binary floating point, so stepping by this amount
  // gathers no rounding error.
  static constexpr float FloatingVersionFontSizeStep = 0.25f;

  explicit AssistantGateView(engine::elements::VisualElement* root);
  ~AssistantGateView() override;
  void Bind(AssistantGateViewModel* viewModel);
  void Unbind();
  void Dispose() override;
  // Dereferences without a check, so it may be called only once the button has been found.
  engine::elements::Button& FloatingEntry() { return *_floatingEntry; }

 private:
  void OnRootGeometry();
  void OnFloatingDragEnded(bool moved);
  void FitVersionLabel();
  void StopAnimation();

  mavo::ui::toolkit::UIToolkitViewBinder _binder;
  engine::elements::VisualElement* _root;
  engine::elements::Button* _floatingEntry = nullptr;
  engine::elements::Label* _floatingVersionLabel = nullptr;
  std::string _floatingVersionDisplayText;
  // Not owned; null while no view model is bound.
  AssistantGateViewModel* _viewModel = nullptr;
  std::shared_ptr<engine::elements::ScheduledItem> _floatingPositionAnimation;
  std::shared_ptr<mavo::ui::toolkit::DragManipulator> _drag;
  bool _floatingPositionInitialized = false;
  int _rootGeometry = 0, _labelGeometry = 0;
  bool _disposed = false;
};

class AssistantToolboxView : public mavo::ui::toolkit::IDisposable {
 public:
  static constexpr float SurfaceInset = 5;
  // Equal to the full reference width. With an inset of 5 on both sides only 260 units remain, so
  // this is a wish that the inset space cannot grant at reference size.
  static constexpr float SurfacePreferredWidth = 270;
  static constexpr float SurfacePreferredHeight = 200;
  static constexpr float ShowAnimationDurationSeconds = 0.18f;
  // The slide distance as a share of a length, bounded by the two offsets below. For a length of
  // 200 it gives 44, inside 18 to 48; the bounds take over below about 82 and above about 218.
  static constexpr float ShowAnimationOffsetRatio = 0.22f;
  static constexpr float ShowAnimationMinOffset = 18;
  static constexpr float ShowAnimationMaxOffset = 48;
  static constexpr int DeferredLayoutRefreshIntervalMs = 16;
  // Two passes at 16 ms cover about 32 ms, roughly two frames at 60 Hz.
  static constexpr int DeferredLayoutRefreshPasses = 2;

  explicit AssistantToolboxView(engine::elements::VisualElement* root);
  ~AssistantToolboxView() override;
  void Bind(AssistantToolboxViewModel* viewModel);
  void Unbind();
  void Dispose() override;

 private:
  void RebuildButtons();
  void ApplyVisibility(bool visible);
  bool UpdateSurfaceLayout();

  mavo::ui::toolkit::UIToolkitViewBinder _binder;
  engine::elements::VisualElement* _documentRoot;
  engine::elements::VisualElement* _toolboxRoot = nullptr;
  engine::elements::VisualElement* _toolboxPanel = nullptr;
  engine::elements::Button* _scrimButton = nullptr;
  engine::elements::ScrollView* _entryScrollView = nullptr;
  engine::elements::Button* _closeButton = nullptr;
  engine::elements::Label* _titleLabel = nullptr;
  std::shared_ptr<engine::elements::ScheduledItem> _showAnimation;
  std::shared_ptr<engine::elements::ScheduledItem> _deferredEntryLayoutRefresh;
  AssistantToolboxViewModel* _viewModel = nullptr;
  bool _toolboxVisible = false;
  int _geometry = 0;
  bool _disposed = false;
};

class AssistantWindowShellView : public mavo::ui::toolkit::IDisposable {
 public:
  static constexpr float WindowInset = 5;
  static constexpr float ShowAnimationDurationSeconds = 0.5f;
  static constexpr float ShowAnimationOffsetRatio = 0.18f;
  static constexpr float ShowAnimationMinOffset = 16;
  static constexpr float ShowAnimationMaxOffset = 48;
  // The fields follow the order of the outerInset, preferredWidth and preferredHeight parameters
  // of TryResolvePanelLayoutRect. They have no defaults, so set all three.
  struct WindowLayout {
    float OuterInset, PreferredWidth, PreferredHeight;
  };
  static WindowLayout LayoutFor(AssistantEntryWindowSize size);

  AssistantWindowShellView(engine::elements::VisualElement* root, engine::elements::VisualElement* documentRoot,
                           mavo::ui::toolkit::IResourceLoader& loader);
  ~AssistantWindowShellView() override;
  void Bind(AssistantWindowShellViewModel* viewModel);
  void Unbind();
  void Dispose() override;
  // Like BodyContainer, needs the element to have been found, because the pointer is dereferenced
  // unchecked.
  engine::elements::Label& TitleLabel() { return *_titleLabel; }
  engine::elements::VisualElement& BodyContainer() { return *_body; }

 private:
  void RebuildContent(const std::shared_ptr<AssistantEntryViewModel>& page);
  void DisposeContent();
  void ApplyVisibility(bool visible);
  bool UpdateLayout();

  mavo::ui::toolkit::UIToolkitViewBinder _binder;
  engine::elements::VisualElement* _root;
  engine::elements::VisualElement* _documentRoot;
  // Held by reference, so the loader must outlive this view. The host meets this by declaring its
  // loader before its views, as members are destroyed in reverse order.
  mavo::ui::toolkit::IResourceLoader& _loader;
  engine::elements::VisualElement* _header = nullptr;
  engine::elements::Button* _closeButton = nullptr;
  engine::elements::Label* _titleLabel = nullptr;
  engine::elements::VisualElement* _body = nullptr;
  // Shared ownership keeps the page's view model alive while its content is on display, even if
  // the shell's view model moves on to another page.
  std::shared_ptr<AssistantEntryViewModel> _currentEntryViewModel;
  // A plain pointer without ownership, unlike the view model above; it must not be used after the
  // element is gone.
  engine::elements::VisualElement* _currentContent = nullptr;
  std::shared_ptr<engine::elements::ScheduledItem> _showAnimation;
  std::vector<std::shared_ptr<engine::elements::StyleSheet>> _currentEntryStyleSheets;
  bool _isWindowVisible = false;
  bool _windowShowing = false;
  int _geometry = 0;
  bool _disposed = false;
};

}  // namespace devtools
