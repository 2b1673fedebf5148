#pragma once
// The layout pass. Layout groups and fitters register themselves while enabled; once per frame,
// before drawing, every registered layout is rebuilt from its root (the highest ancestor reached
// through layout groups). Rebuilding is cheap for screen-sized trees, so no change tracking is kept:
// fields may be set directly and take effect in the next pass.
#include <memory>

namespace engine {

class Component;
class RectTransform;

namespace LayoutRebuilder {
// Lays out the subtree of `root` now: sizes bottom-up, then placement top-down, width before height.
void ForceRebuildLayoutImmediate(RectTransform* root);
// Rebuilds the layout root of `rect` in the next pass even when no controller is registered there.
void MarkLayoutForRebuild(RectTransform* rect);

// Used by layout controllers: registered while enabled.
void Register(Component* controller);
void Unregister(Component* controller);
}  // namespace LayoutRebuilder

// Rebuilds every registered layout now. The renderer calls it at the start of its draw; a draw hook
// also runs it once per frame (skipped when it already ran in that frame), so layouts stay current
// without a renderer.
void UpdateAllLayouts();

}  // namespace engine
