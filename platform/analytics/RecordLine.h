#pragma once
// One JSON object written straight as text, byte for byte as the JSON library dumps it compactly
// (keys in byte order, a repeated key keeping its last value, texts unescaped beyond what JSON
// needs, a text that is not UTF-8 with U+FFFD in place of its bad bytes, a number that is not
// finite as null), without building the library's tree of nodes. Made to be reused: clearing
// keeps its buffers. Keys must outlive the object until it is written.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::analytics {

class RecordLine {
 public:
  void Clear();
  void Add(std::string_view key, std::string_view text);
  void Add(std::string_view key, const char* text) { Add(key, std::string_view(text)); }
  void Add(std::string_view key, std::int64_t number);
  void Add(std::string_view key, double number);
  void Add(std::string_view key, bool flag);
  // A member whose value is `object`'s text as it stands now.
  void Add(std::string_view key, const RecordLine& object);
  // Appends the object's text to `out`.
  void WriteTo(std::string& out) const;

  // `text` as a JSON string, quotes included.
  static void AppendString(std::string& out, std::string_view text);
  static void AppendNumber(std::string& out, double number);

 private:
  struct Member {
    std::string_view key;
    std::size_t begin;  // of the value's text in _values
    std::size_t end;
  };
  std::vector<Member> _members;
  std::string _values;
  mutable std::vector<std::size_t> _order;
};

}  // namespace platform::analytics
