// A spotlight: its darkened area as fills and a ring mesh, and the ring drawn from its circle where
// the renderer writes the pixels itself.
#include "engine/render/RendererImpl.h"

#include <algorithm>

#include "engine/render/Mesh.h"

namespace engine {

namespace {

Rect Intersect(Rect a, Rect b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
  return Rect::MinMax(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

Rect BoundsOf(const Affine2D& m, Rect local) {
  Vector2 p[4] = {m.Apply(local.Min()), m.Apply({local.x, local.YMax()}), m.Apply(local.Max()),
                  m.Apply({local.XMax(), local.y})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const Vector2& q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return Rect::MinMax(x0, y0, x1, y1);
}

}  // namespace

bool Renderer::Impl::DrawRing(const DrawCommand::Ring& ring, const std::optional<Rect>& clip) {
  SDL_Surface* surface = DrawnSurface();
  if (!surface || SDL_MUSTLOCK(surface)) return false;
  const Uint32 format = surface->format->format;
  if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) return false;
  const BlendTable* table = BlendTableFor(format, ring.dark, true);
  if (!table || !table->exact) return false;
  if (!ApplyClip(clip)) return true;
  PixelRect rect{0, 0, surface->w, surface->h};
  if (SDL_RenderIsClipEnabled(renderer)) {
    SDL_Rect cut{};
    SDL_RenderGetClipRect(renderer, &cut);
    rect = rect.Cut({cut.x, cut.y, cut.x + cut.w, cut.y + cut.h});
  }
  if (rect.Empty()) return true;
  SDL_RenderFlush(renderer);  // what was drawn before lands first
  const float r2 = ring.radius * ring.radius, i2 = ring.inner > 0 ? ring.inner * ring.inner : 0;
  const float soft = ring.radius - std::max(ring.inner, 0.0f);
  // Bytes from the lowest: blue, green, red, then alpha (or unused) in both layouts.
  const uint32_t source[4] = {ring.dark.b, ring.dark.g, ring.dark.r, 255};
  auto div255 = [](uint32_t x) { return (x + 1 + (x >> 8)) >> 8; };
  bands.Run(rect.y1 - rect.y0, kBlendBandRows, [&](int b0, int b1) {
    for (int y = rect.y0 + b0; y < rect.y0 + b1; ++y) {
      uint32_t* p = SurfaceRow(surface, y);
      const float dy = (static_cast<float>(y) + 0.5f - ring.cy) / ring.sy, dy2 = dy * dy;
      if (dy2 >= r2) {
        BlendRow(p, rect.x0, rect.x1, *table);
        continue;
      }
      // Pixels well outside the circle's chord on this row are dark for sure: blended as a span.
      const float half = std::sqrt(r2 - dy2) * ring.sx;
      const int xa = std::clamp(static_cast<int>(std::floor(ring.cx - half)) - 1, rect.x0, rect.x1);
      const int xb = std::clamp(static_cast<int>(std::ceil(ring.cx + half)) + 1, xa, rect.x1);
      BlendRow(p, rect.x0, xa, *table);
      for (int x = xa; x < xb; ++x) {
        const float dx = (static_cast<float>(x) + 0.5f - ring.cx) / ring.sx, d2 = dx * dx + dy2;
        if (d2 <= i2) continue;
        if (d2 >= r2) {
          BlendRow(p, x, x + 1, *table);
          continue;
        }
        const uint32_t v = p[x];
        const float share = soft > 0 ? (std::sqrt(d2) - ring.inner) / soft : 1;
        const uint32_t a = static_cast<uint32_t>(std::lround(std::clamp(share, 0.0f, 1.0f) * ring.dark.a));
        uint32_t out = 0;
        for (int byte = 0; byte < 4; ++byte) {
          const uint32_t d = (v >> (8 * byte)) & 0xff;
          out |= std::min<uint32_t>(255, div255(d * (255 - a)) + div255(source[byte] * a)) << (8 * byte);
        }
        p[x] = out;
      }
      BlendRow(p, xb, rect.x1, *table);
    }
  });
  return true;
}

void Renderer::DrawSpotlight(Rect local, const Affine2D& toScreen, Color dark, Vector2 centre, float radius,
                             float softEdge, const std::optional<Rect>& clip) {
  if (local.width <= 0 || local.height <= 0 || dark.a <= 0) return;
  // The darkened area is a ring mesh around the hole, cut to the rectangle by clipping to its screen bounds.
  Rect bounds = BoundsOf(toScreen, local);
  Rect cut = clip ? Intersect(*clip, bounds) : bounds;
  Mesh mesh;
  if (!(radius > 0)) {
    mesh.AddQuad(local, Rect{}, dark);
    DrawMesh(mesh, toScreen, nullptr, cut);
    return;
  }
  float farthest = 0;
  for (Vector2 corner : {local.Min(), local.Max(), Vector2{local.x, local.YMax()}, Vector2{local.XMax(), local.y}})
    farthest = std::max(farthest, Vector2::Distance(corner, centre));
  if (radius >= farthest) return;  // the hole covers the whole rectangle
  const bool upright = toScreen.b == 0 && toScreen.c == 0;
  if (upright) {
    // Upright: outside the square around the hole the dark area is plain rectangles, which are
    // cheap fills; only the square needs the ring mesh. The square is snapped to whole pixels so
    // that fills and ring meet without a seam.
    const float half = radius + 2;
    const Rect hole = BoundsOf(toScreen, {centre.x - half, centre.y - half, 2 * half, 2 * half});
    const float x0 = std::floor(hole.x), y0 = std::floor(hole.y);
    const Rect square = Intersect({x0, y0, std::ceil(hole.XMax()) - x0, std::ceil(hole.YMax()) - y0}, cut);
    Mesh fills;
    if (square.width <= 0 || square.height <= 0) {
      fills.AddQuad(cut, Rect{}, dark);  // the hole lies outside the rectangle
      DrawMesh(fills, Affine2D{}, nullptr, cut);
      return;
    }
    if (square.y > cut.y) fills.AddQuad({cut.x, cut.y, cut.width, square.y - cut.y}, Rect{}, dark);
    if (square.YMax() < cut.YMax()) fills.AddQuad({cut.x, square.YMax(), cut.width, cut.YMax() - square.YMax()}, Rect{}, dark);
    if (square.x > cut.x) fills.AddQuad({cut.x, square.y, square.x - cut.x, square.height}, Rect{}, dark);
    if (square.XMax() < cut.XMax()) fills.AddQuad({square.XMax(), square.y, cut.XMax() - square.XMax(), square.height}, Rect{}, dark);
    if (!fills.indices.empty()) DrawMesh(fills, Affine2D{}, nullptr, cut);
    cut = square;
    // The ring need only reach the square's corners: SDL visits every pixel of each triangle's
    // bounds, and slivers out to the rectangle's far corners cost a millisecond.
    const Affine2D toLocal = toScreen.Inverse();
    farthest = 0;
    for (Vector2 corner : {square.Min(), square.Max(), Vector2{square.x, square.YMax()}, Vector2{square.XMax(), square.y}})
      farthest = std::max(farthest, Vector2::Distance(toLocal.Apply(corner), centre));
  }

  const float pixelRadius = radius * std::max(toScreen.ScaleX(), 1e-3f);
  // Segments of about 16 pixels stray from the circle by a quarter of a pixel at most; each more
  // triangle costs SDL a blended pass over its bounds.
  const int segments = std::clamp(static_cast<int>(std::ceil(2 * kPi * pixelRadius / 16)), 48, 512);
  const float outer = farthest / std::cos(kPi / segments) + 2;
  const float soft = std::clamp(softEdge, 0.0f, radius);
  const float inner = radius - soft;
  const Color clear = dark.WithAlpha(0);
  const bool feather = soft > 0;

  // Per segment: the hole's inside edge (clear, when feathered), its outside edge, and the outer ring.
  const int ringSize = feather ? 3 : 2;
  mesh.vertices.reserve(static_cast<std::size_t>(segments * ringSize));
  for (int i = 0; i < segments; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
    Vector2 d{std::cos(a), std::sin(a)};
    if (feather) mesh.vertices.push_back({centre + d * inner, {}, clear});
    mesh.vertices.push_back({centre + d * radius, {}, dark});
    mesh.vertices.push_back({centre + d * outer, {}, dark});
  }
  for (int i = 0; i < segments; ++i) {
    int a = i * ringSize, b = ((i + 1) % segments) * ringSize;
    for (int ring = 0; ring + 1 < ringSize; ++ring) {
      mesh.indices.insert(mesh.indices.end(), {a + ring, a + ring + 1, b + ring + 1, a + ring, b + ring + 1, b + ring});
    }
  }
  RecordedFrame& recording = _impl->recording;
  const std::size_t before = recording.commands.size();
  DrawMesh(mesh, toScreen, nullptr, cut);
  if (recording.commands.size() == before || !upright) return;
  // Where the renderer writes pixels itself it draws the ring from its circle instead.
  const SDL_FPoint at = _impl->ToTarget(toScreen.Apply(centre));
  const SDL_FPoint right = _impl->ToTarget(toScreen.Apply(centre + Vector2{1, 0}));
  const SDL_FPoint up = _impl->ToTarget(toScreen.Apply(centre + Vector2{0, 1}));
  DrawCommand::Ring& drawn = recording.commands.back().ring;
  drawn.on = std::fabs(right.x - at.x) > 0 && std::fabs(up.y - at.y) > 0;
  drawn.cx = at.x;
  drawn.cy = at.y;
  drawn.sx = std::fabs(right.x - at.x);
  drawn.sy = std::fabs(up.y - at.y);
  drawn.inner = feather ? inner : radius;
  drawn.radius = radius;
  const SDL_Vertex& darkVertex = recording.vertices[recording.commands.back().firstVertex + (feather ? 1 : 0)];
  drawn.dark = darkVertex.color;
}

}  // namespace engine
