// What later opaque rectangles hide, so it is not drawn, and the rectangles a frame that differs
// from the one on the target is redrawn in.
#include "engine/render/RendererImpl.h"

#include <algorithm>

namespace engine {

namespace {

// Finds how little of a frame has to be drawn. FindHidden walks the recording from its last
// command to its first, noting each command's bounds, the opaque covers, and which commands a
// later cover hides; VisiblePieces uses those covers to split an area into what still shows.
// FindDamage compares the new frame with the shown one and collects the rectangles that differ,
// then calls Probe to learn which commands cannot be cut and widens the rectangles around them. It
// reads bounds and hidden, so FindHidden must have run on the new frame first.
bool SameVertices(const SDL_Vertex* a, const SDL_Vertex* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i].position.x != b[i].position.x || a[i].position.y != b[i].position.y || a[i].tex_coord.x != b[i].tex_coord.x ||
        a[i].tex_coord.y != b[i].tex_coord.y || a[i].color.r != b[i].color.r || a[i].color.g != b[i].color.g ||
        a[i].color.b != b[i].color.b || a[i].color.a != b[i].color.a)
      return false;
  }
  return true;
}

// Whether two recorded commands ask for the same pixels, wherever in their frames they sit.
bool SameCommand(const RecordedFrame& nextFrame, const DrawCommand& next, const RecordedFrame& shownFrame,
                 const DrawCommand& shown) {
  // firstVertex and firstIndex are left out on purpose: a command inserted earlier shifts them
  // without changing what this one draws.
  if (next.key != shown.key || next.version != shown.version || next.vertexCount != shown.vertexCount ||
      next.indexCount != shown.indexCount || next.clipped != shown.clipped || next.group != shown.group ||
      next.groupAlpha != shown.groupAlpha)
    return false;
  if (next.clipped && !(next.clip.x == shown.clip.x && next.clip.y == shown.clip.y &&
                        next.clip.width == shown.clip.width && next.clip.height == shown.clip.height))
    return false;
  // An equal key does not prove it is the same texture. The shown frame keeps a weak reference,
  // which locks to null once its texture is gone and then matches no live one.
  if (next.key && shown.identity.lock() != next.texture) return false;
  // Indices count from the command's own first vertex, so they compare equal even when the two
  // commands sit at different places in their arrays.
  if (!std::equal(nextFrame.indices.begin() + static_cast<std::ptrdiff_t>(next.firstIndex),
                  nextFrame.indices.begin() + static_cast<std::ptrdiff_t>(next.firstIndex + next.indexCount),
                  shownFrame.indices.begin() + static_cast<std::ptrdiff_t>(shown.firstIndex)))
    return false;
  return SameVertices(nextFrame.vertices.data() + next.firstVertex, shownFrame.vertices.data() + shown.firstVertex,
                      next.vertexCount);
}

}  // namespace

// Stricter than SameCommand: the positions in the arrays must agree too, which lets the vertices
// and indices be compared once as whole arrays at the end.
bool rendering::SameFrame(const RecordedFrame& next, const RecordedFrame& shown) {
  if (next.clear.r != shown.clear.r || next.clear.g != shown.clear.g || next.clear.b != shown.clear.b ||
      next.clear.a != shown.clear.a)
    return false;
  if (next.commands.size() != shown.commands.size() || next.vertices.size() != shown.vertices.size() ||
      next.indices.size() != shown.indices.size())
    return false;
  for (std::size_t i = 0; i < next.commands.size(); ++i) {
    const DrawCommand& a = next.commands[i];
    const DrawCommand& b = shown.commands[i];
    if (a.key != b.key || a.version != b.version || a.firstVertex != b.firstVertex || a.vertexCount != b.vertexCount ||
        a.firstIndex != b.firstIndex || a.indexCount != b.indexCount || a.clipped != b.clipped || a.group != b.group ||
        a.groupAlpha != b.groupAlpha)
      return false;
    if (a.clipped && !(a.clip.x == b.clip.x && a.clip.y == b.clip.y && a.clip.width == b.clip.width &&
                       a.clip.height == b.clip.height))
      return false;
    if (a.key && b.identity.lock() != a.texture) return false;
  }
  return next.indices == shown.indices && SameVertices(next.vertices.data(), shown.vertices.data(), next.vertices.size());
}

// Losing a cover is harmless, as something hidden is then merely drawn. So a full list keeps its
// size, and a new cover gets in only by being larger than the smallest one, which it replaces.
void Renderer::Impl::AddCover(const PixelRect& cover, std::size_t by) {
  constexpr std::size_t kCovers = 128;  // a list's rows and their panels' slices
  if (cover.Empty()) return;
  if (covers.size() < kCovers) {
    covers.push_back({cover, by});
    return;
  }
  auto smallest = std::min_element(covers.begin(), covers.end(),
                                   [](const Cover& a, const Cover& b) { return a.rect.Area() < b.rect.Area(); });
  if (smallest->rect.Area() < cover.Area()) *smallest = {cover, by};
}

void Renderer::Impl::FindHidden(const RecordedFrame& recorded) {
  hidden.assign(recorded.commands.size(), 0);
  bounds.assign(recorded.commands.size(), PixelRect{});
  covers.clear();
  int groupDepth = 0;  // walking back: inside a fading group's layer, whose pixels are not final
  // Going backwards means that covers holds only rectangles from later commands when a command is
  // tested against it.
  for (std::size_t i = recorded.commands.size(); i-- > 0;) {
    const DrawCommand& command = recorded.commands[i];
    if (command.group) {
      // Walking back, an end marker enters a group and a begin marker leaves it; the depth does
      // not drop below 0 on a begin without an end.
      groupDepth += command.group == 2 ? 1 : (groupDepth > 0 ? -1 : 0);
      continue;
    }
    const SDL_Vertex* v = recorded.vertices.data() + command.firstVertex;
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    bool opaqueColour = true;
    for (std::size_t k = 0; k < command.vertexCount; ++k) {
      x0 = std::min(x0, v[k].position.x);
      x1 = std::max(x1, v[k].position.x);
      y0 = std::min(y0, v[k].position.y);
      y1 = std::max(y1, v[k].position.y);
      opaqueColour = opaqueColour && v[k].color.a == 255;
    }
    const PixelRect clip = ClipPixels(command.clipped ? std::optional<Rect>(command.clip) : std::nullopt);
    // Bounds are rounded outwards with a pixel to spare, while the cover below is rounded inwards.
    // With x from 10.3 to 20.6 inside a wide clip, the bounds run from 9 to 22 and the cover from
    // 12 to 19, so rounding cannot hide a pixel that shows.
    const PixelRect drawn = PixelRect{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
                                      static_cast<int>(std::ceil(x1)) + 1, static_cast<int>(std::ceil(y1)) + 1}
                                .Cut(clip);
    bounds[i] = drawn;
    bool covered = false;
    // One cover must hold the whole of the bounds; two that hide it only together do not count
    // here.
    for (std::size_t c = 0; c < covers.size() && !covered; ++c) covered = drawn.Inside(covers[c].rect);
    if (covered) {
      hidden[i] = 1;
      // No cover is added for a hidden command, since it would lie within the one that hides it.
      continue;
    }
    if (!opaqueColour || groupDepth > 0) continue;  // a faded opaque rectangle hides nothing
    if (command.indexCount > 6) {
      if (software) AddSliceCovers(recorded, command, i, clip);
      continue;
    }
    if (command.indexCount != 6) continue;
    int corner[4];
    if (!QuadCorners(recorded.indices.data() + command.firstIndex, 0, corner)) continue;
    // Each corner must lie at an extreme of both axes, or the bounding box would claim more than
    // is painted. A diamond with corners (5,0), (10,5), (5,10) and (0,5) fails, because x = 5 is
    // near neither 0 nor 10.
    bool upright = true;
    for (int c : corner)
      upright = upright && (Near(v[c].position.x, x0, 1e-3f) || Near(v[c].position.x, x1, 1e-3f)) &&
                (Near(v[c].position.y, y0, 1e-3f) || Near(v[c].position.y, y1, 1e-3f));
    if (!upright) continue;
    if (command.texture) {
      // The texture has to be uploaded before its opacity is known. If that fails the command
      // covers nothing.
      const CachedTexture* cached = Upload(command.texture);
      if (!cached || !cached->opaque) continue;
    }
    // Edges at or past the clip (the screen's edge, a scroll view's) are cut exactly there.
    const PixelRect cover{x0 <= static_cast<float>(clip.x0) ? clip.x0 : static_cast<int>(std::ceil(x0)) + 1,
                          y0 <= static_cast<float>(clip.y0) ? clip.y0 : static_cast<int>(std::ceil(y0)) + 1,
                          x1 >= static_cast<float>(clip.x1) ? clip.x1 : static_cast<int>(std::floor(x1)) - 1,
                          y1 >= static_cast<float>(clip.y1) ? clip.y1 : static_cast<int>(std::floor(y1)) - 1};
    AddCover(cover, i);
  }
}

// Adds a cover for each opaque slice of a command made of several quads, even if other slices are
// see-through. The caller has already checked that the vertex colours are opaque. Overwrites
// copies, which Probe also fills.
void Renderer::Impl::AddSliceCovers(const RecordedFrame& recorded, const DrawCommand& command, std::size_t at, const PixelRect& clip) {
  CachedTexture* cached = command.texture ? Upload(command.texture) : nullptr;
  if (command.texture && !cached) return;
  if (!AsCopies(recorded.vertices.data() + command.firstVertex, recorded.indices.data() + command.firstIndex,
                command.indexCount, cached ? cached->width : 0, cached ? cached->height : 0))
    return;
  for (const CopyQuad& quad : copies) {
    if (quad.flip != SDL_FLIP_NONE) continue;
    if (cached && !RegionOf(*cached, quad.source).opaque) continue;
    const PixelRect rect = PixelRectOf(quad.destination).Cut(clip);
    AddCover(rect, at);
  }
}

// Cuts the area into the rectangles that later covers leave visible. False means no such split:
// either no later cover meets the area, or there are too many pieces, and pieces must not be used
// then. True with no pieces means the area is wholly hidden.
bool Renderer::Impl::VisiblePieces(const PixelRect& area) {
  constexpr std::size_t kMaxPieces = 96;
  hits.clear();
  for (const Cover& cover : covers)
    if (cover.by > executing && cover.rect.Meets(area)) hits.push_back(cover.rect.Cut(area));
  if (hits.empty()) return false;
  edges.clear();
  edges.push_back(area.y0);
  edges.push_back(area.y1);
  for (const PixelRect& hit : hits) {
    edges.push_back(hit.y0);
    edges.push_back(hit.y1);
  }
  // The tops and bottoms of the hits cut the area into bands, and within a band each hit spans the
  // full height or is absent. An area of 100 by 100 with a hit at x 20 to 60, y 30 to 50 has bands
  // 0 to 30, 30 to 50 and 50 to 100, which give 1, 2 and 1 pieces.
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  pieces.clear();
  for (std::size_t e = 0; e + 1 < edges.size(); ++e) {
    const int y0 = edges[e], y1 = edges[e + 1];
    spans.clear();
    for (const PixelRect& hit : hits)
      if (hit.y0 <= y0 && hit.y1 >= y1) spans.push_back({hit.x0, hit.x1});
    std::sort(spans.begin(), spans.end());
    auto show = [&](int x0, int x1) {
      // The same columns as a piece of the band above: that piece grows down instead.
      for (PixelRect& piece : pieces)
        if (piece.x0 == x0 && piece.x1 == x1 && piece.y1 == y0) {
          piece.y1 = y1;
          return;
        }
      pieces.push_back({x0, y0, x1, y1});
    };
    int x = area.x0;
    for (const auto& [from, to] : spans) {
      if (from > x) show(x, from);
      // Spans may overlap or nest. After 0 to 50, a span of 10 to 30 must not pull x back to 30.
      x = std::max(x, to);
    }
    if (x < area.x1) show(x, area.x1);
    if (pieces.size() > kMaxPieces) return false;
  }
  return true;
}

// Bounds by the same rounding as in FindHidden, for the shown frame's commands, which the bounds
// array does not describe. A command without vertices gives an empty rectangle, which AddDamage
// ignores.
PixelRect Renderer::Impl::DrawnBounds(const RecordedFrame& recorded, const DrawCommand& command) const {
  if (command.vertexCount == 0) return {};
  const SDL_Vertex* v = recorded.vertices.data() + command.firstVertex;
  float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
  for (std::size_t k = 1; k < command.vertexCount; ++k) {
    x0 = std::min(x0, v[k].position.x);
    x1 = std::max(x1, v[k].position.x);
    y0 = std::min(y0, v[k].position.y);
    y1 = std::max(y1, v[k].position.y);
  }
  return PixelRect{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
                   static_cast<int>(std::ceil(x1)) + 1, static_cast<int>(std::ceil(y1)) + 1}
      .Cut(ClipPixels(command.clipped ? std::optional<Rect>(command.clip) : std::nullopt));
}

// Pays no heed to which command a cover came from, so yes holds only for pixels drawn before that
// cover.
bool Renderer::Impl::Covered(const PixelRect& rect) const {
  for (const Cover& cover : covers)
    if (rect.Inside(cover.rect)) return true;
  return false;
}

// Sets clipExact for commands that give the same pixels when drawn in parts under a clip, and due
// for those that must be drawn this frame even if no damage reaches them. Hidden commands keep 0
// in both, and FindDamage skips them.
void Renderer::Impl::Probe(const RecordedFrame& recorded) {
  const std::size_t n = recorded.commands.size();
  clipExact.assign(n, 0);
  due.assign(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    if (hidden[i]) continue;
    const DrawCommand& command = recorded.commands[i];
    CachedTexture* cached = nullptr;
    if (command.texture && !(cached = Upload(command.texture))) {
      clipExact[i] = 1;  // draws nothing
      continue;
    }
    if (!AsCopies(recorded.vertices.data() + command.firstVertex, recorded.indices.data() + command.firstIndex,
                  command.indexCount, cached ? cached->width : 0, cached ? cached->height : 0))
      continue;  // triangles
    // One quad that cannot be cut makes the whole command inexact, but the loop goes on so that
    // the kept copies of the other quads are still marked as used.
    bool exact = true;
    for (const CopyQuad& quad : copies) {
      if (!cached) continue;  // a fill
      const CachedTexture::Region region = RegionOf(*cached, quad.source);
      if (region.uniform) continue;  // a fill
      if (quad.flip != SDL_FLIP_NONE) {
        exact = false;
        continue;
      }
      if (Bilinear(quad.source, quad.destination, copies.size() == 1)) {
        // Each pixel of a bilinear stretch depends only on its place in the whole, so a part
        // stretched under a clip and the kept copy show the same pixels.
        ScaledCopy* copy = FindScaled(*cached, quad.source, quad.destination, quad.color, true,
                                      PictureFormat(true, region.opaque, quad.color.a));
        // Marked even though this command may lie outside the damage and not be drawn; otherwise a
        // copy still on the screen would look unused.
        if (copy && copy->texture) copy->lastUsed = frame;
        continue;
      }
      const bool oneToOne =
          quad.source.w == static_cast<int>(quad.destination.w) && quad.source.h == static_cast<int>(quad.destination.h);
      // With no kept copy, a stretch would be drawn afresh under each clip and could round
      // differently; a 1:1 copy has nothing to round.
      if (!KeepsCopy(quad.source, quad.destination, quad.color, region.opaque)) {
        if (!oneToOne) exact = false;
        continue;
      }
      ScaledCopy* copy = FindScaled(*cached, quad.source, quad.destination, quad.color, false, SDL_PIXELFORMAT_ARGB8888);
      if (copy && copy->texture) {
        copy->lastUsed = frame;  // a 1:1 copy of the kept one
        continue;
      }
      if (oneToOne) continue;  // its tinted copy is made as soon as it is drawn, whole or cut
      // A full redraw would start keeping this size, or make the copy now: drawn here too.
      exact = false;
      due[i] = 1;
    }
    clipExact[i] = exact ? 1 : 0;
  }
}

// Keeps the damage rectangles from meeting one another, so no pixel is redrawn or counted twice.
void Renderer::Impl::AddDamage(PixelRect rect) {
  if (rect.Empty()) return;
  for (bool joined = true; joined;) {
    joined = false;
    for (std::size_t k = 0; k < damage.size(); ++k) {
      if (!damage[k].Meets(rect)) continue;
      rect = rect.Join(damage[k]);
      damage.erase(damage.begin() + static_cast<std::ptrdiff_t>(k));
      joined = true;
      // Starts over after each join, because the grown rectangle may meet one that it missed
      // before.
      break;
    }
  }
  damage.push_back(rect);
  constexpr std::size_t kMaxRects = 8;
  if (damage.size() <= kMaxRects) return;
  std::size_t bestA = 0, bestB = 1;
  long long bestWaste = -1;
  for (std::size_t a = 0; a < damage.size(); ++a)
    for (std::size_t b = a + 1; b < damage.size(); ++b) {
      // Waste is the undamaged area that a join would add. Two 10 by 10 squares side by side with
      // a gap of 10 join into 30 by 10, so 300 - 200 = 100 is wasted.
      const long long waste = damage[a].Join(damage[b]).Area() - damage[a].Area() - damage[b].Area();
      if (bestWaste < 0 || waste < bestWaste) {
        bestWaste = waste;
        bestA = a;
        bestB = b;
      }
    }
  const PixelRect both = damage[bestA].Join(damage[bestB]);
  // bestB is the larger index, so it goes first and bestA still points at the right rectangle.
  damage.erase(damage.begin() + static_cast<std::ptrdiff_t>(bestB));
  damage.erase(damage.begin() + static_cast<std::ptrdiff_t>(bestA));
  // The joined rectangle may meet others, so it goes through the same merging. At most 8 remain by
  // now, and the call does not join a pair again.
  AddDamage(both);
}

long long Renderer::Impl::DamageArea() const {
  long long area = 0;
  for (const PixelRect& rect : damage) area += rect.Area();
  return area;
}

// Tells whether a texture in the cache has the same owner as the command but another version. It
// has to be asked before the cached version is brought up to date, since the two then agree. An
// entry under the same key with a different owner does not count.
bool Renderer::Impl::TextureChangedInPlace(const RecordedFrame& recorded) const {
  for (const DrawCommand& command : recorded.commands) {
    if (!command.key) continue;
    const auto it = textures.find(command.key);
    if (it != textures.end() && it->second.texture && it->second.version != command.version &&
        it->second.owner.lock() == command.texture)
      return true;
  }
  return false;
}

// Fills damage with the rectangles to redraw. False means the whole frame should be drawn, and
// damage may then be empty or incomplete.
bool Renderer::Impl::FindDamage(const RecordedFrame& next, const RecordedFrame& shown) {
  damage.clear();
  // A fading group changes all its pixels each frame of its fade: drawn with the whole frame.
  auto grouped = [](const RecordedFrame& f) {
    return std::any_of(f.commands.begin(), f.commands.end(), [](const DrawCommand& c) { return c.group != 0; });
  };
  if (grouped(next) || grouped(shown)) return false;
  if (next.clear.r != shown.clear.r || next.clear.g != shown.clear.g || next.clear.b != shown.clear.b ||
      next.clear.a != shown.clear.a)
    return false;
  // Commands equal at both ends change no pixel that the commands between them leave alone.
  const std::size_t n = next.commands.size(), m = shown.commands.size();
  std::size_t head = 0, tail = 0;
  while (head < n && head < m && SameCommand(next, next.commands[head], shown, shown.commands[head])) ++head;
  // The limits keep a command from counting in both head and tail. With one command now and two
  // equal ones shown, head is 1 and tail must stay 0, which leaves one shown command as damage.
  while (tail < n - head && tail < m - head &&
         SameCommand(next, next.commands[n - 1 - tail], shown, shown.commands[m - 1 - tail]))
    ++tail;
  if (n - tail - head == m - tail - head) {
    for (std::size_t i = head; i < n - tail; ++i) {
      if (SameCommand(next, next.commands[i], shown, shown.commands[i])) continue;
      // Both places are damaged: the new one has to be drawn, and the old one has to show what lay
      // beneath.
      AddDamage(bounds[i]);
      AddDamage(DrawnBounds(shown, shown.commands[i]));
    }
  } else {
    // With unequal counts the middle commands do not pair up, so all of them are damage. One
    // command inserted after the fourth of 10 gives head 4 and tail 6, and only its own bounds are
    // added.
    for (std::size_t i = head; i < n - tail; ++i) AddDamage(bounds[i]);
    for (std::size_t i = head; i < m - tail; ++i) AddDamage(DrawnBounds(shown, shown.commands[i]));
  }
  // Past 85 percent of the screen the whole frame is drawn instead: for 1000 by 800 that is more
  // than 680000 pixels. The cast comes first so that the product is worked out in 64 bits.
  const long long limit = static_cast<long long>(width) * height * 17 / 20;
  if (DamageArea() > limit) return false;
  Probe(next);
  // Stretches and triangles round differently when cut: each one drawn is redrawn whole.
  for (bool grown = true; grown;) {
    grown = false;
    for (std::size_t i = 0; i < n; ++i) {
      if (hidden[i] || clipExact[i] || bounds[i].Empty()) continue;
      bool meets = due[i] != 0, inside = false;
      for (const PixelRect& rect : damage) {
        meets = meets || bounds[i].Meets(rect);
        // It must fit in one rectangle: lying across two would still cut it at their edges.
        inside = inside || bounds[i].Inside(rect);
      }
      if (meets && !inside) {
        AddDamage(bounds[i]);
        grown = true;
      }
    }
    // The widening may have taken the damage over the limit, so it is checked again after each
    // pass.
    if (DamageArea() > limit) return false;
  }
  return true;
}

}  // namespace engine
