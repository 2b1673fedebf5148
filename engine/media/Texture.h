#pragma once
// CPU-side images. A texture keeps its RGBA8 pixels (rows bottom-up is NOT used:
// row 0 is the top row, as image files store them); the renderer uploads it and
// re-uploads when `Version()` changes.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Texture {
 public:
  Texture(int width, int height, std::string name = {});
  Texture(int width, int height, std::vector<uint8_t> rgba, std::string name = {});

  int Width() const { return _width; }
  int Height() const { return _height; }
  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }

  const std::vector<uint8_t>& Pixels() const { return _rgba; }  // width * height * 4, top row first
  Color GetPixel(int x, int y) const;                           // y counted from the top
  void SetPixel(int x, int y, Color color);
  void SetPixels(std::vector<uint8_t> rgba);
  void Fill(Color color);
  // Whether game code may read pixels back (the engine's readable flag; copies are always readable).
  bool IsReadable() const { return _readable; }
  void SetReadable(bool readable) { _readable = readable; }
  // Unique to these pixels among all textures: moves on with every change, so a new texture at a
  // freed one's address never reads as the old one.
  uint64_t Version() const { return _version; }
  // The newest version handed out: it moves whenever any texture is made or its pixels change.
  static uint64_t LatestVersion();
  std::shared_ptr<Texture> Copy() const;
  // Hands the pixel buffer over (for reuse by whoever made it), leaving an empty 0x0 texture.
  std::vector<uint8_t> TakePixels();

  // The pixels as the screen lays them out (32-bit words, alpha in the top byte, then red, green,
  // blue), with what a renderer would scan them for. Converting a big picture costs the frame that
  // first shows it milliseconds, so whoever decodes one on a worker prepares them there; the
  // renderer takes them at upload. Any change to the pixels drops them.
  struct ScreenPixels {
    std::vector<uint32_t> argb;
    bool opaque = false;              // every alpha is 255
    std::optional<uint32_t> uniform;  // every pixel is this one opaque word
  };
  // On any thread, while no other one uses the texture (before it is handed on).
  void PrepareScreenPixels();
  bool HasScreenPixels() const { return _screen != nullptr; }
  // The prepared pixels, once; null when none were prepared or the pixels changed since.
  std::unique_ptr<ScreenPixels> TakeScreenPixels() { return std::move(_screen); }

 private:
  int _width;
  int _height;
  std::string _name;
  std::vector<uint8_t> _rgba;
  bool _readable = true;
  uint64_t _version = NextVersion();
  static uint64_t NextVersion();
  std::unique_ptr<ScreenPixels> _screen;
};

// A sprite: a rectangle of a texture (pixels, origin bottom left like canvas space),
// a pivot (0..1 within the rectangle), and nine-slice borders (left, bottom, right, top) in pixels.
class Sprite {
  // Moves the count of sprites made on every construction, copy or assignment, so "the same
  // sprite pointer, no sprite made since" means the same sprite.
  struct Made {
    Made() { Count(); }
    Made(const Made&) { Count(); }
    Made& operator=(const Made&) {
      Count();
      return *this;
    }
    static void Count();
  };

 public:
  Sprite(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f}, Vector4 border = {},
         float pixelsPerUnit = 100.0f);
  // The whole texture, centred pivot.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, std::string name = {});

  const std::shared_ptr<Texture>& GetTexture() const { return _texture; }
  Rect GetRect() const { return _rect; }
  Vector2 Pivot() const { return _pivot; }
  Vector4 Border() const { return _border; }
  float PixelsPerUnit() const { return _pixelsPerUnit; }
  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  Vector2 Size() const { return {_rect.width, _rect.height}; }
  // Sprites made (constructed, copied or assigned) so far, on any thread.
  static uint64_t MadeCount();

 private:
  Made _made;
  std::shared_ptr<Texture> _texture;
  Rect _rect;
  Vector2 _pivot;
  Vector4 _border;
  float _pixelsPerUnit;
  std::string _name;
};

}  // namespace engine
