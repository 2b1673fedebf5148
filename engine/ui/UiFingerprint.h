#pragma once
// A digest of everything the UI of the loaded scenes draws and takes pointer hits with: the
// active hierarchy in order, each live component's class and enabled flag, and the fields of rect
// transforms, canvases, scalers, groups, masks and graphics (each graphic adds its own through
// Graphic::AddLook), with the screen size. Two equal digests mean an equal frame and equal hits,
// so a still frame can keep what it drew and the hover its answer.
//
// The fields are public and written from everywhere, so they are read afresh when asked, rather
// than trusting every writer to report: a change nobody reported cannot be missed. The hierarchy's
// shape (objects, order, activity, components) is walked again only when GameObject::HierarchyVersion
// moved.
// Resources count by what was made or changed since (Resources(): textures and sprites; a material
// by its own version), so a freed resource's address taken by a new one still reads as a change.
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>

#include "engine/core/Math.h"

namespace engine {

class UiFingerprint {
 public:
  UiFingerprint& Add(uint64_t value) {
    // One multiply-xorshift round per word: cheap, and every input bit reaches the whole state.
    _hash = (_hash ^ value) * 0x9E3779B97F4A7C15ull;
    _hash ^= _hash >> 29;
    return *this;
  }
  UiFingerprint& Add(int value) { return Add(static_cast<uint64_t>(static_cast<uint32_t>(value))); }
  UiFingerprint& Add(bool value) { return Add(uint64_t{value ? 1u : 2u}); }
  UiFingerprint& Add(float value);
  UiFingerprint& Add(const void* pointer) { return Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer))); }
  UiFingerprint& Add(std::string_view text);
  UiFingerprint& Add(Vector2 v) { return Add(v.x).Add(v.y); }
  UiFingerprint& Add(Vector3 v) { return Add(v.x).Add(v.y).Add(v.z); }
  UiFingerprint& Add(Vector4 v) { return Add(v.x).Add(v.y).Add(v.z).Add(v.w); }
  UiFingerprint& Add(Color c) { return Add(c.r).Add(c.g).Add(c.b).Add(c.a); }
  UiFingerprint& Add(Rect r) { return Add(r.x).Add(r.y).Add(r.width).Add(r.height); }
  template <class E>
    requires std::is_enum_v<E>
  UiFingerprint& Add(E value) {
    return Add(static_cast<uint64_t>(value));
  }

  uint64_t Value() const { return _hash; }

  // The loaded scenes' UI as it is now, resources aside. Main thread; reads every live component of
  // the active objects once.
  static uint64_t OfLoadedScenes();
  // Moves whenever any texture is made or changed or any sprite made, on any thread: graphics add
  // theirs by address, which with this stamp tells them apart. A drawer takes it after drawing, as
  // drawing makes textures of its own (rendered text) that change nothing drawn.
  static uint64_t Resources();
  // What a drawer found when it laid out and drew engine frame `frame` (OfLoadedScenes with
  // Resources after drawing), so the next frame's hover asks about what the pointer sees without a
  // walk of its own. Main thread.
  static void NoteDrawn(uint64_t look, int64_t frame);
  // The look noted for `frame`, or none (nothing drew it).
  static std::optional<uint64_t> DrawnIn(int64_t frame);

 private:
  uint64_t _hash = 0xCBF29CE484222325ull;
};

}  // namespace engine
