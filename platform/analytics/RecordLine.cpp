/*
 * Collects members as a key view plus a begin and end offset into one shared text buffer, where
 * each value is already encoded as JSON when it is added. Writing sorts a list of indices rather
 * than the members, then copies each value's span out between braces. Offsets are kept instead of
 * pointers because the buffer may reallocate as it grows. The index list is scratch space rebuilt
 * by each write, so even the const write changes state and must not run on one object from two
 * threads at once.
 */
#include "platform/analytics/RecordLine.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Utf8.h"

namespace platform::analytics {

void RecordLine::Clear() {
  _members.clear();
  _values.clear();
}

// The text is copied in escaped form here, so it may go away after the call; the key is only
// viewed.
void RecordLine::Add(std::string_view key, std::string_view text) {
  const std::size_t begin = _values.size();
  AppendString(_values, text);
  _members.push_back({key, begin, _values.size()});
}

void RecordLine::Add(std::string_view key, std::int64_t number) {
  const std::size_t begin = _values.size();
  // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run out
  // of room.
  std::array<char, 24> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
  _values.append(digits.data(), static_cast<std::size_t>(end - digits.data()));
  _members.push_back({key, begin, _values.size()});
}

void RecordLine::Add(std::string_view key, double number) {
  const std::size_t begin = _values.size();
  AppendNumber(_values, number);
  _members.push_back({key, begin, _values.size()});
}

void RecordLine::Add(std::string_view key, bool flag) {
  const std::size_t begin = _values.size();
  _values += flag ? "true" : "false";
  _members.push_back({key, begin, _values.size()});
}

void RecordLine::Add(std::string_view key, const RecordLine& object) {
  const std::size_t begin = _values.size();
  object.WriteTo(_values);
  _members.push_back({key, begin, _values.size()});
}

void RecordLine::WriteTo(std::string& out) const {
  _order.resize(_members.size());
  for (std::size_t i = 0; i < _order.size(); ++i) _order[i] = i;
  // In key order; of a repeated key, the member added last stands. A record has a few members,
  // mostly in order already: an insertion sort, stable and with no buffer of its own.
  const auto before = [&](std::size_t a, std::size_t b) { return _members[a].key < _members[b].key; };
  if (_order.size() > 64) {
    std::stable_sort(_order.begin(), _order.end(), before);
  } else {
    for (std::size_t i = 1; i < _order.size(); ++i) {
      const std::size_t moving = _order[i];
      std::size_t j = i;
      // The strict comparison leaves equal keys in the order they were added, which the duplicate
      // check below relies on. Keys b, a, b give the order 1, 0, 2; index 0 is then skipped and
      // the second b is written.
      for (; j > 0 && before(moving, _order[j - 1]); --j) _order[j] = _order[j - 1];
      _order[j] = moving;
    }
  }
  out += '{';
  bool first = true;
  for (std::size_t i = 0; i < _order.size(); ++i) {
    const Member& member = _members[_order[i]];
    if (i + 1 < _order.size() && _members[_order[i + 1]].key == member.key) continue;
    // A flag, not i, decides the comma, since the first entry may have been skipped as a
    // duplicate.
    if (!first) out += ',';
    first = false;
    AppendString(out, member.key);
    out += ':';
    out.append(_values, member.begin, member.end - member.begin);
  }
  out += '}';
}

void RecordLine::AppendString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  const std::size_t start = out.size();
  out += '"';
  bool checked = false;  // the bytes past the first non-ASCII one were found well formed
  std::size_t i = 0;
  while (i < text.size()) {
    // The run of bytes that go as they are, appended at once.
    std::size_t run = i;
    for (; run < text.size(); ++run) {
      // Where char is signed, bytes from 0x80 up would be negative and pass for control characters
      // without the cast.
      const auto c = static_cast<unsigned char>(text[run]);
      if (c >= 0x80) {
        if (!checked && !engine::Utf8::IsWellFormed(text.substr(run))) {
          // The library's own replacement of bad bytes, for the rare text that has them.
          out.resize(start);
          out += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
          return;
        }
        checked = true;
      } else if (c < 0x20 || c == '"' || c == '\\') {
        break;
      }
    }
    out.append(text.data() + i, run - i);
    if (run == text.size()) break;
    const auto c = static_cast<unsigned char>(text[run]);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    i = run + 1;
  }
  out += '"';
}

void RecordLine::AppendNumber(std::string& out, double number) {
  if (!std::isfinite(number)) {
    out += "null";
    return;
  }
  std::array<char, 64> digits{};
  // No terminating zero is written; the returned end gives the length.
  const char* end = nlohmann::detail::to_chars(digits.data(), digits.data() + digits.size(), number);
  out.append(digits.data(), static_cast<std::size_t>(end - digits.data()));
}

}  // namespace platform::analytics
