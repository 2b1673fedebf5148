/*
 * Resolves anchors, pivot, size delta and anchored position into a rectangle, and chains the local
 * matrices of the ancestors into a world matrix. Outside a frozen scope each query computes
 * afresh, so a change to a field or an ancestor shows at once; inside one, the first query stores
 * its answer on the object and later ones reuse it. The setters work backwards from a wanted edge,
 * size or position to the placement fields, reading the current parent where they need it.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace engine {

RectTransform* RectTransform::Of(GameObject* object) {
  if (!object) return nullptr;
  return object->GetOrAddComponent<RectTransform>();
}

RectTransform* RectTransform::ParentRect() const {
  GameObject* owner = GetGameObject();
  GameObject* parent = owner ? owner->Parent() : nullptr;
  // Only the direct parent counts here. Under a plain container the result is null, so the parent
  // size is zero and the size comes from sizeDelta alone.
  return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Vector2 RectTransform::ParentRectSize() const {
  RectTransform* parent = ParentRect();
  return parent ? parent->GetRect().Size() : Vector2{0, 0};
}

namespace {
uint64_t gFrozenScope = 0;  // the current scope's number, 0 outside one
uint64_t gLastScope = 0;
int gFrozenDepth = 0;
}  // namespace

RectTransform::FrozenScope::FrozenScope() {
  // Nested scopes share the outermost one's number. gLastScope keeps counting up, so an answer
  // left on an object by an earlier scope does not match a later one.
  if (gFrozenDepth++ == 0) gFrozenScope = ++gLastScope;
}

RectTransform::FrozenScope::~FrozenScope() {
  if (--gFrozenDepth == 0) gFrozenScope = 0;
}

Rect RectTransform::GetRect() const {
  if (gFrozenScope == 0) return ComputeRect();
  if (_rectScope != gFrozenScope) {
    // Computing asks the parent's GetRect, so one query also stores the parent's answer for the
    // rest of the scope.
    _frozenRect = ComputeRect();
    _rectScope = gFrozenScope;
  }
  return _frozenRect;
}

Affine2D RectTransform::WorldMatrix() const {
  if (gFrozenScope == 0) return ComputeWorldMatrix();
  if (_worldScope != gFrozenScope) {
    _frozenWorld = ComputeWorldMatrix();
    _worldScope = gFrozenScope;
  }
  return _frozenWorld;
}

Rect RectTransform::ComputeRect() const {
  Vector2 parentSize = ParentRectSize();
  // Anchors at 0.25 and 0.75 in an 800 wide parent with sizeDelta.x 20 give 0.5 * 800 + 20 = 420;
  // a pivot of 0.5 then starts the rectangle at x = -210.
  float w = (anchorMax.x - anchorMin.x) * parentSize.x + sizeDelta.x;
  float h = (anchorMax.y - anchorMin.y) * parentSize.y + sizeDelta.y;
  return {-pivot.x * w, -pivot.y * h, w, h};
}

Vector2 RectTransform::AnchorReference() const {
  RectTransform* parent = ParentRect();
  if (!parent) return {0, 0};
  Rect pr = parent->GetRect();
  Vector2 minPt{pr.x + anchorMin.x * pr.width, pr.y + anchorMin.y * pr.height};
  Vector2 maxPt{pr.x + anchorMax.x * pr.width, pr.y + anchorMax.y * pr.height};
  // With split anchors the pivot picks the point between them: a parent from -100 to 100, anchors
  // 0 and 1 and pivot 0.25 give -50.
  return {Lerp(minPt.x, maxPt.x, pivot.x), Lerp(minPt.y, maxPt.y, pivot.y)};
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition - Vector2::Scale(sizeDelta, pivot); }

Vector2 RectTransform::offsetMax() const {
  return anchoredPosition + Vector2::Scale(sizeDelta, Vector2{1 - pivot.x, 1 - pivot.y});
}

void RectTransform::SetOffsetMin(Vector2 value) {
  Vector2 offset = value - offsetMin();
  // The opposite edge must stay put, so size and position change together. Size 100, pivot 0.5,
  // position 0 and a new minimum of -30 give an offset of 20, size 80 and position 10: the edges
  // go from -50 and 50 to -30 and 50.
  sizeDelta -= offset;
  anchoredPosition += Vector2::Scale(offset, Vector2{1 - pivot.x, 1 - pivot.y});
}

void RectTransform::SetOffsetMax(Vector2 value) {
  Vector2 offset = value - offsetMax();
  sizeDelta += offset;
  anchoredPosition += Vector2::Scale(offset, pivot);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  // Solves ComputeRect for sizeDelta: a width of 300 across half of an 800 wide parent needs -100.
  // A later change of the parent's size still stretches it.
  Vector2 parentSize = ParentRectSize();
  if (axis == Axis::Horizontal) {
    sizeDelta.x = size - parentSize.x * (anchorMax.x - anchorMin.x);
  } else {
    sizeDelta.y = size - parentSize.y * (anchorMax.y - anchorMin.y);
  }
}

void RectTransform::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  sizeDelta = {0, 0};
  anchoredPosition = {0, 0};
}

Vector2 RectTransform::LocalPosition() const { return AnchorReference() + anchoredPosition; }

void RectTransform::SetLocalPosition(Vector2 position) { anchoredPosition = position - AnchorReference(); }

Affine2D RectTransform::LocalMatrix() const {
  return Affine2D::TRS(LocalPosition(), localEulerZ, {localScale.x, localScale.y});
}

Affine2D RectTransform::ComputeWorldMatrix() const {
  Affine2D local = LocalMatrix();
  // Objects without a rect transform in between (plain containers) are skipped: they add no placement.
  GameObject* owner = GetGameObject();
  for (GameObject* p = owner ? owner->Parent() : nullptr; p; p = p->Parent()) {
    if (auto* parent = p->GetComponent<RectTransform>()) return parent->WorldMatrix() * local;
  }
  return local;
}

Vector3 RectTransform::Position() const {
  Vector2 p = WorldMatrix().Apply({0, 0});
  return {p.x, p.y, 0};
}

void RectTransform::SetPosition(Vector3 world) {
  // World is parent world times local, so taking the local part off leaves the parent's world
  // matrix.
  Affine2D parentWorld = WorldMatrix() * LocalMatrix().Inverse();
  SetLocalPosition(parentWorld.Inverse().Apply(world.XY()));
}

Vector3 RectTransform::LossyScale() const {
  Affine2D m = WorldMatrix();
  return {m.ScaleX(), m.ScaleY(), localScale.z};
}

float RectTransform::EulerZ() const { return WorldMatrix().RotationDegrees(); }

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
  Rect r = GetRect();
  return {Vector3{r.x, r.y, 0}, Vector3{r.x, r.YMax(), 0}, Vector3{r.XMax(), r.YMax(), 0}, Vector3{r.XMax(), r.y, 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  Affine2D m = WorldMatrix();
  auto corners = GetLocalCorners();
  for (auto& c : corners) {
    Vector2 p = m.Apply(c.XY());
    c = {p.x, p.y, 0};
  }
  return corners;
}

Rect RectTransform::WorldRect() const {
  auto corners = GetWorldCorners();
  float xMin = corners[0].x, xMax = corners[0].x, yMin = corners[0].y, yMax = corners[0].y;
  for (const auto& c : corners) {
    xMin = std::min(xMin, c.x);
    xMax = std::max(xMax, c.x);
    yMin = std::min(yMin, c.y);
    yMax = std::max(yMax, c.y);
  }
  return Rect::MinMax(xMin, yMin, xMax, yMax);
}

void RectTransform::SetParent(RectTransform* parent, bool worldPositionStays) {
  SetParent(parent ? parent->GetGameObject() : nullptr, worldPositionStays);
}

void RectTransform::SetParent(GameObject* parent, bool worldPositionStays) {
  GameObject* owner = GetGameObject();
  if (!owner) return;
  if (!worldPositionStays) {
    owner->SetParent(parent);
    return;
  }
  // Read before the move, as the owner's new parent changes what WorldMatrix returns.
  Affine2D world = WorldMatrix();
  if (!owner->SetParent(parent)) return;
  // New local matrix = inverse(new parent world) * old world; pivot placement, rotation and scale follow.
  Affine2D parentWorld = WorldMatrix() * LocalMatrix().Inverse();
  Affine2D local = parentWorld.Inverse() * world;
  // Comes after the reparenting because the anchor reference is now the new parent's. sizeDelta is
  // left alone, so with split anchors the rectangle can still change size.
  SetLocalPosition({local.tx, local.ty});
  localEulerZ = local.RotationDegrees();
  localScale.x = local.ScaleX();
  localScale.y = local.ScaleY();
}

namespace RectTransformUtility {

bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint, Vector2& localPoint) {
  if (!rect) return false;
  Affine2D m = rect->WorldMatrix();
  // localPoint is left untouched on failure, so a caller can preset a fallback.
  if (m.Determinant() == 0) return false;
  localPoint = m.Inverse().Apply(screenPoint);
  return true;
}

bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, local)) return false;
  Rect r = rect->GetRect();
  return local.x >= r.x && local.x <= r.XMax() && local.y >= r.y && local.y <= r.YMax();
}

Vector2 WorldToScreenPoint(Vector3 world) { return world.XY(); }

}  // namespace RectTransformUtility

void RectTransform::Describe(ComponentSchema& schema) {
  schema.Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("sizeDelta", &RectTransform::sizeDelta)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("localScale", &RectTransform::localScale)
      .Field("localEulerZ", &RectTransform::localEulerZ);
}
// Every object has one already.
SPOTDIFF_COMPONENT(RectTransform, "RectTransform", [](GameObject& object) { return RectTransform::Of(&object); });

}  // namespace engine
