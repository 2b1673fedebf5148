/*
 * Turns JSON text into values and values back into text. Reader walks the text once: Peek
 * classifies what comes next, ReadValue consumes it, and ReadObject and ReadArray call ReadValue
 * again for what they contain. A false result travels up through these calls to ReadTop, which
 * then returns null, while the two throwing faults leave the reader at once. The writer recurses
 * over the value in SerializeTo and appends to one output string, with helpers for strings, floats
 * and integers.
 */
#include "devtools/rpc/MiniJson.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

namespace devtools {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Ends a bare word or number. Other characters stay part of the word, so "12abc" is judged as a
// whole instead of being read as 12 with a remainder.
bool IsWordBreak(char c) {
  return IsSpace(c) || c == '{' || c == '}' || c == '[' || c == ']' || c == ',' || c == ':' || c == '"';
}
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Code points (and lone surrogates, so a string of code units survives a round trip) as UTF-8.
void AppendUtf8(std::string& out, uint32_t cp) {
  // Each further byte carries six bits, the lead byte the rest: U+20AC takes the three-byte branch
  // and becomes E2 82 AC.
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// None stands both for the end of the text and for a word that is no literal; ReadValue fails on
// either.
enum class Token { None, CurlyOpen, CurlyClose, SquaredOpen, SquaredClose, Colon, Comma, String, Number, True, False, Null };

class Reader {
 public:
  explicit Reader(std::string_view text) : _p(text.data()), _end(text.data() + text.size()) {}

  // The partly filled value is dropped on failure, so a caller sees either a complete value or
  // null.
  JsonValue ReadTop() {
    JsonValue value;
    if (!ReadValue(Peek(), value)) return JsonValue();
    return value;
  }

 private:
  // The next token, after white space; punctuation and words are not consumed.
  Token Peek() {
    while (_p != _end && IsSpace(*_p)) ++_p;
    if (_p == _end) return Token::None;
    switch (*_p) {
      case '{': return Token::CurlyOpen;
      case '}': return Token::CurlyClose;
      case '[': return Token::SquaredOpen;
      case ']': return Token::SquaredClose;
      case ',': return Token::Comma;
      case ':': return Token::Colon;
      case '"': return Token::String;
      default: break;
    }
    // One character is enough to choose Number here; ReadNumber decides later whether the word
    // really is one.
    if (*_p == '-' || IsDigit(*_p)) return Token::Number;
    // The whole word must match, so "trueish" is no literal.
    const std::string_view word = PeekWord();
    if (word == "true") return Token::True;
    if (word == "false") return Token::False;
    if (word == "null") return Token::Null;
    return Token::None;
  }

  std::string_view PeekWord() const {
    const char* q = _p;
    while (q != _end && !IsWordBreak(*q)) ++q;
    return {_p, static_cast<std::size_t>(q - _p)};
  }

  // Expects the token Peek has just returned, with the read position still on its first character.
  // That is why the literals can be skipped by their fixed length and the brackets by one.
  bool ReadValue(Token token, JsonValue& out) {
    switch (token) {
      case Token::String: out = ReadString(); return true;
      case Token::Number: out = ReadNumber(); return true;
      case Token::True: _p += 4; out = true; return true;
      case Token::False: _p += 5; out = false; return true;
      case Token::Null: _p += 4; out = nullptr; return true;
      case Token::CurlyOpen: ++_p; return ReadObject(out);
      case Token::SquaredOpen: ++_p; return ReadArray(out);
      default: return false;  // a character that begins no value, or the end of the text
    }
  }

  // Runs once the opening bracket is consumed. The 128th open level is accepted and the 129th
  // throws, which bounds the recursion between ReadValue and the two container readers.
  void Enter() {
    if (++_depth > MiniJson::MaxDepth)
      throw MiniJsonError("JSON nested deeper than " + std::to_string(MiniJson::MaxDepth) + " levels");
  }

  bool ReadObject(JsonValue& out) {
    Enter();
    JsonObject object;
    for (;;) {
      Token token = Peek();
      if (token == Token::CurlyClose) {
        ++_p;
        break;
      }
      // The comma is optional and one is skipped before a key, so a leading comma passes too; two
      // in a row fail, because the second is not a string.
      if (token == Token::Comma) {
        ++_p;
        token = Peek();
        if (token != Token::String) return false;  // also a trailing comma before "}"
      }
      if (token != Token::String) return false;
      std::string key = ReadString();
      if (Peek() != Token::Colon) return false;
      ++_p;
      JsonValue value;
      if (!ReadValue(Peek(), value)) return false;
      // A key that occurs twice keeps its first position and its last value.
      object.Set(std::move(key), std::move(value));
    }
    // The failing returns skip this decrement, which does no harm: a false result ends the whole
    // reading.
    --_depth;
    out = std::move(object);
    return true;
  }

  bool ReadArray(JsonValue& out) {
    Enter();
    JsonArray array;
    for (;;) {
      Token token = Peek();
      if (token == Token::SquaredClose) {
        ++_p;
        break;
      }
      // As in objects, at most one comma is skipped before an element: [1 2] and [,1] are read,
      // [1,,2] fails on the second comma.
      if (token == Token::Comma) {
        ++_p;
        token = Peek();  // a trailing comma leaves "]" here, which begins no value
      }
      JsonValue value;
      if (!ReadValue(token, value)) return false;
      array.push_back(std::move(value));
    }
    --_depth;
    out = std::move(array);
    return true;
  }

  // Four hex digits after "\u" at `from`; -1 when there are fewer or one is not hexadecimal.
  int32_t HexUnit(const char* from) const {
    // The length is checked before any digit is read, so an escape cut off by the end of the text
    // gives -1.
    if (_end - from < 4) return -1;
    int32_t unit = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = HexValue(from[i]);
      if (digit < 0) return -1;
      unit = unit * 16 + digit;
    }
    return unit;
  }

  // Copies whole runs of plain characters and stops just at a quote or a backslash. Bytes inside a
  // run, raw line breaks and UTF-8 included, are taken unchanged.
  std::string ReadString() {
    ++_p;  // the opening quote
    std::string text;
    for (;;) {
      const char* run = _p;
      while (_p != _end && *_p != '"' && *_p != '\\') ++_p;
      text.append(run, static_cast<std::size_t>(_p - run));
      if (_p == _end) return text;
      if (*_p == '"') {
        ++_p;
        return text;
      }
      ++_p;  // the backslash
      if (_p == _end) return text;
      const char escaped = *_p++;
      switch (escaped) {
        case '"': case '\\': case '/': text.push_back(escaped); break;
        case 'b': text.push_back('\b'); break;
        case 'f': text.push_back('\f'); break;
        case 'n': text.push_back('\n'); break;
        case 'r': text.push_back('\r'); break;
        case 't': text.push_back('\t'); break;
        case 'u': {
          const int32_t unit = HexUnit(_p);
          if (unit < 0) {
            // Limited to what is left of the text, so the message never reads past its end.
            const std::size_t shown = std::min<std::size_t>(4, static_cast<std::size_t>(_end - _p));
            throw MiniJsonError("Invalid \\u escape \"\\u" + std::string(_p, shown) +
                                "\": four hexadecimal digits expected");
          }
          _p += 4;
          uint32_t cp = static_cast<uint32_t>(unit);
          if (cp >= 0xD800 && cp <= 0xDBFF && _end - _p >= 6 && _p[0] == '\\' && _p[1] == 'u') {
            const int32_t low = HexUnit(_p + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
              cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<uint32_t>(low) - 0xDC00);
              _p += 6;
            }
          }
          AppendUtf8(text, cp);
          break;
        }
        default: break;  // an unknown escape is dropped
      }
    }
  }

  // The word is consumed before it is parsed, so reading goes on behind it whatever the outcome.
  JsonValue ReadNumber() {
    const std::string_view word = PeekWord();
    _p += word.size();
    const char* first = word.data();
    const char* last = first + word.size();
    if (word.find('.') == std::string_view::npos) {
      int64_t whole = 0;
      const auto [end, ec] = std::from_chars(first, last, whole);
      // The parse must use up the whole word. "1e5" stops at the "e" and 99999999999999999999
      // overflows, so both fall through to the float parse below.
      if (ec == std::errc() && end == last) {
        // 2147483647 stays 32-bit, 2147483648 becomes 64-bit.
        if (whole >= std::numeric_limits<int32_t>::min() && whole <= std::numeric_limits<int32_t>::max())
          return JsonValue(static_cast<int32_t>(whole));
        return JsonValue(whole);
      }
    }
    double real = 0;
    const auto [end, ec] = std::from_chars(first, last, real);
    // Words such as "-inf" parse as a float but are not finite, and "1.5e999" is out of range;
    // both end as the integer 0.
    if (ec == std::errc() && end == last && std::isfinite(real)) return JsonValue(real);
    return JsonValue(static_cast<int32_t>(0));
  }

  const char* _p;
  const char* _end;
  int _depth = 0;
};

constexpr char kHex[] = "0123456789abcdef";

void AppendUnit(std::string& out, uint32_t unit) {
  const char escape[6] = {'\\', 'u', kHex[(unit >> 12) & 0xF], kHex[(unit >> 8) & 0xF], kHex[(unit >> 4) & 0xF],
                          kHex[unit & 0xF]};
  out.append(escape, 6);
}

// The next code point of UTF-8 text at `i` (advanced past it); U+FFFD for a malformed sequence,
// whose first byte alone is consumed. Three-byte surrogates are taken as they are.
uint32_t NextCodePoint(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char lead = byte(i);
  int length = 0;
  uint32_t cp = 0;
  // Lead bytes 0xC0 and 0xC1 could begin nothing but overlong forms, those above 0xF4 nothing
  // below 0x110000, and 0x80 to 0xBF are continuation bytes; all of them land in the malformed
  // branch.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, cp = lead & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  // Must come before the loop, which reads the continuation bytes without checking the length
  // again.
  if (i + static_cast<std::size_t>(length) > text.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k < length; ++k) {
    const unsigned char next = byte(i + static_cast<std::size_t>(k));
    if ((next & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  // Rejects overlong forms and values past Unicode's end: E0 80 80 decodes to 0, below 0x800. As
  // one byte is consumed per failure, those three bytes yield three U+FFFD.
  const uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  if (cp < least || cp > 0x10FFFF) {
    ++i;
    return 0xFFFD;
  }
  i += static_cast<std::size_t>(length);
  return cp;
}

// Alternates between copying a run of printable ASCII in one go and escaping the single character
// that ended the run. The output is therefore pure ASCII, whatever bytes the text holds.
void AppendString(std::string& out, std::string_view text) {
  out.push_back('"');
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t run = i;
    while (i < text.size()) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (c < 32 || c > 126 || c == '"' || c == '\\') break;
      ++i;
    }
    out.append(text.data() + run, i - run);
    if (i == text.size()) break;
    const unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"': out += "\\\""; ++i; continue;
      case '\\': out += "\\\\"; ++i; continue;
      case '\b': out += "\\b"; ++i; continue;
      case '\f': out += "\\f"; ++i; continue;
      case '\n': out += "\\n"; ++i; continue;
      case '\r': out += "\\r"; ++i; continue;
      case '\t': out += "\\t"; ++i; continue;
      default: break;
    }
    // What is left of ASCII here are control characters without a short escape, and 127.
    if (c < 0x80) {
      AppendUnit(out, c);
      ++i;
      continue;
    }
    const uint32_t cp = NextCodePoint(text, i);
    // The reverse of the pairing in ReadString: 0x1F600 less 0x10000 is 0xF600, which splits into
    // d83d and de00.
    if (cp >= 0x10000) {
      AppendUnit(out, 0xD800 + ((cp - 0x10000) >> 10));
      AppendUnit(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      AppendUnit(out, cp);
    }
  }
  out.push_back('"');
}

// The shortest digits that read back as the same double, written in fixed form from 0.0001 up to
// below 1E+15 and in exponent form ("1.5E+20", "1E-07") outside that range.
void AppendDouble(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char buffer[40];
  // Scientific form gives the shortest digits and the exponent separately; the code below then
  // places the point itself. 123.45 arrives as 1.2345e+02, that is digits 12345 and exponent 2.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const std::string_view sci(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t e = sci.find('e');
  std::string_view mantissa = sci.substr(0, e);
  int exponent = 0;
  // from_chars accepts a minus sign but no plus, so a plus is skipped.
  std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
  if (!mantissa.empty() && mantissa[0] == '-') {
    out.push_back('-');
    mantissa.remove_prefix(1);
  }
  std::string digits;
  for (char c : mantissa)
    if (c != '.') digits.push_back(c);
  if (exponent >= 15 || exponent < -4) {
    out.push_back(digits[0]);
    if (digits.size() > 1) {
      out.push_back('.');
      out.append(digits, 1);
    }
    out.push_back('E');
    out.push_back(exponent < 0 ? '-' : '+');
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) out.push_back('0');
    out += std::to_string(magnitude);
    return;
  }
  // 0.00012 has digits 12 and exponent -4: "0.", three zeros, then 12.
  if (exponent < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
    return;
  }
  // The number of digits before the point. 123.45 has 3 and is cut after 123; 1200.0 has digits 12
  // and needs 4, so two zeros are added. A whole float is written without a point, and the reader
  // then returns it as an integer.
  const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
  if (digits.size() <= whole) {
    out += digits;
    out.append(whole - digits.size(), '0');
  } else {
    out.append(digits, 0, whole);
    out.push_back('.');
    out.append(digits, whole);
  }
}

template <class Integer>
void AppendInteger(std::string& out, Integer value) {
  // The longest 64-bit value, -9223372036854775808, takes 20 characters.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

}  // namespace

// The reader keeps pointers into the text, which has to stay alive just for this call; the
// returned value owns its strings.
JsonValue MiniJson::Deserialize(std::string_view text) { return Reader(text).ReadTop(); }

std::string MiniJson::Serialize(const JsonValue& value) {
  std::string out;
  SerializeTo(out, value);
  return out;
}

// Appends to what the string already holds, which lets nested values share one buffer.
void MiniJson::SerializeTo(std::string& out, const JsonValue& value) {
  switch (value.GetKind()) {
    case JsonValue::Kind::Null: out += "null"; return;
    case JsonValue::Kind::Bool: out += value.AsBool() ? "true" : "false"; return;
    case JsonValue::Kind::Int32: AppendInteger(out, value.AsInt32()); return;
    case JsonValue::Kind::Int64: AppendInteger(out, value.AsInt64()); return;
    case JsonValue::Kind::Double: AppendDouble(out, value.AsDouble()); return;
    case JsonValue::Kind::String: AppendString(out, value.AsString()); return;
    case JsonValue::Kind::Array: {
      out.push_back('[');
      bool first = true;
      for (const JsonValue& element : value.AsArray()) {
        if (!first) out.push_back(',');
        first = false;
        SerializeTo(out, element);
      }
      out.push_back(']');
      return;
    }
    case JsonValue::Kind::Object: {
      out.push_back('{');
      bool first = true;
      // Members come out in insertion order, so equal objects give equal text.
      for (const auto& [key, member] : value.AsObject()) {
        if (!first) out.push_back(',');
        first = false;
        AppendString(out, key);
        out.push_back(':');
        SerializeTo(out, member);
      }
      out.push_back('}');
      return;
    }
  }
}

}  // namespace devtools
