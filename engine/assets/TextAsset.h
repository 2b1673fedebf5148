#pragma once
// A packaged text or binary file as the engine hands it out: its name and its bytes,
// readable as text. Immutable once made, so one instance is shared by every holder.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class TextAsset {
 public:
  TextAsset(std::string name, std::string content) : _name(std::move(name)), _content(std::move(content)) {}

  const std::string& Name() const { return _name; }
  const std::string& Text() const { return _content; }
  std::span<const uint8_t> Bytes() const {
    return {reinterpret_cast<const uint8_t*>(_content.data()), _content.size()};
  }
  std::size_t Size() const { return _content.size(); }

 private:
  std::string _name;
  std::string _content;
};

}  // namespace engine
