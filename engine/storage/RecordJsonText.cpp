/*
 * Writes JSON strings and decimals into a growing buffer, and pulls values out of JSON text one at
 * a time through a single forward cursor, building no tree. A caller peeks at the kind of the next
 * value, then calls the matching read or Skip. For an object or array it calls Begin, then
 * alternates Next with consuming one value until Next answers false. Malformed text throws from
 * wherever the cursor stands, which RecordFromJsonText turns into its error string.
 */
#include "engine/storage/RecordJsonText.h"

#include <charconv>
#include <stdexcept>

#include "engine/core/Utf8.h"
#include "engine/storage/Json.h"

namespace engine::record_text_detail {

void AppendQuoted(std::string& out, std::string_view text) {
  bool plain = true;
  // The loop variable is unsigned so that bytes from 0x80 up compare as large values; as a signed
  // char they would be negative and pass for control characters. Text without such bytes, quotes,
  // backslashes or controls is copied as it is, which spares a Json value per string.
  for (unsigned char c : text)
    if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) {
      plain = false;
      break;
    }
  if (!plain) {
    out += DumpJson(Json(std::string(text)));  // escapes, and invalid UTF-8 replaced, as the library does
    return;
  }
  out += '"';
  out += text;
  out += '"';
}

void AppendDecimal(std::string& out, double value) { out += DumpJson(Json(value)); }

void AppendDecimal(std::string& out, float value) { out += DumpJson(Json(json_detail::FloatForJson(value))); }

void TextReader::Fail(const std::string& why) const {
  throw std::runtime_error(why + " at byte " + std::to_string(_at));
}

void TextReader::Blanks() {
  while (_at < _text.size()) {
    const char c = _text[_at];
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return;
    ++_at;
  }
}

// Looks at the first character only and consumes nothing but blanks, so calling it twice gives the
// same answer. "tru" peeks as True and is refused later by ReadWord.
TextReader::Token TextReader::Peek() {
  Blanks();
  switch (At()) {
    case '{': return Token::Object;
    case '[': return Token::Array;
    case '"': return Token::Text;
    case 't': return Token::True;
    case 'f': return Token::False;
    case 'n': return Token::Null;
    case '-': case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
      return Token::Number;
    default:
      // At() gives NUL both at the end and for a real NUL byte, so the position decides which
      // message fits.
      if (_at >= _text.size()) Fail("the text ends where a value should start");
      Fail(std::string("no value starts with '") + At() + "'");
  }
}

void TextReader::Finish() {
  Blanks();
  // A NUL ends the text, as it does for the tree's parser: a file whose tail a crash left
  // zero-filled still reads.
  if (_at != _text.size() && _text[_at] != '\0') Fail("text after the value");
}

// Skips no blanks itself: the cursor must already stand on the word, as it does after Peek. Any
// token but True and False is matched against "null".
void TextReader::ReadWord(Token token) {
  const std::string_view word = token == Token::True ? "true" : token == Token::False ? "false" : "null";
  if (_text.substr(_at, word.size()) != word) Fail("expected " + std::string(word));
  _at += word.size();
}

TextReader::Number TextReader::ReadNumber() {
  Blanks();
  Number number;
  const std::size_t start = _at;
  auto digits = [this] {
    const std::size_t from = _at;
    while (_at < _text.size() && _text[_at] >= '0' && _text[_at] <= '9') ++_at;
    return _at - from;
  };
  if (At() == '-') {
    number.negative = true;
    ++_at;
  }
  // A leading zero stands alone: "01" reads as 0 and leaves the "1", which the next NextMember,
  // NextElement or Finish refuses.
  if (At() == '0') {
    ++_at;
  } else if (digits() == 0) {
    Fail("expected a number");
  }
  bool whole = true;
  if (At() == '.') {
    whole = false;
    ++_at;
    if (digits() == 0) Fail("expected digits after '.'");
  }
  if (At() == 'e' || At() == 'E') {
    whole = false;
    ++_at;
    if (At() == '+' || At() == '-') ++_at;
    if (digits() == 0) Fail("expected an exponent");
  }
  const char* first = _text.data() + start;
  const char* last = _text.data() + _at;
  if (whole) {
    // Whole numbers beyond 64 bits are read as decimals, as the library reads them.
    if (number.negative) {
      whole = std::from_chars(first, last, number.signedValue).ec == std::errc();
    } else {
      // 18446744073709551615 still fits here; one more overflows, clears `whole` and goes to the
      // decimal parse below. An integer field then drops it, while a floating-point field can take
      // it.
      whole = std::from_chars(first, last, number.unsignedValue).ec == std::errc();
    }
  }
  number.whole = whole;
  if (whole) {
    number.value = number.negative ? static_cast<double>(number.signedValue) : static_cast<double>(number.unsignedValue);
  } else if (std::from_chars(first, last, number.value).ec != std::errc() || !std::isfinite(number.value)) {
    Fail("a number out of range");
  }
  return number;
}

unsigned TextReader::Hex4() {
  // Checked once up front, so the loop can index four characters without a test of its own.
  if (_at + 4 > _text.size()) Fail("a short \\u escape");
  unsigned value = 0;
  for (int i = 0; i < 4; ++i) {
    const char c = _text[_at++];
    value <<= 4;
    if (c >= '0' && c <= '9') {
      value |= static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      value |= static_cast<unsigned>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      value |= static_cast<unsigned>(c - 'A' + 10);
    } else {
      Fail("a bad \\u escape");
    }
  }
  return value;
}

void TextReader::AppendCodePoint(std::string& out) {
  unsigned code = Hex4();
  if (code >= 0xD800 && code <= 0xDBFF) {
    if (_text.substr(_at, 2) != "\\u") Fail("a lone surrogate");
    _at += 2;
    const unsigned low = Hex4();
    if (low < 0xDC00 || low > 0xDFFF) Fail("a lone surrogate");
    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
  } else if (code >= 0xDC00 && code <= 0xDFFF) {
    Fail("a lone surrogate");
  }
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Well-formed UTF-8 only (RFC 3629), as the library's reader demands.
void TextReader::CheckUtf8(std::size_t from, std::size_t to) const {
  if (!Utf8::IsWellFormed(_text.substr(from, to - from))) Fail("invalid UTF-8 in a text");
}

std::string TextReader::ReadText() {
  Blanks();
  if (At() != '"') Fail("expected a text");
  ++_at;
  std::string out;
  for (;;) {
    const std::size_t from = _at;
    while (_at < _text.size()) {
      const unsigned char c = static_cast<unsigned char>(_text[_at]);
      if (c == '"' || c == '\\' || c < 0x20) break;
      ++_at;
    }
    // Checking run by run is enough: a run ends only at an ASCII byte, which is never part of a
    // multi-byte character, so no valid character is split.
    CheckUtf8(from, _at);
    out.append(_text.substr(from, _at - from));
    if (_at >= _text.size()) Fail("a text without its end");
    const char c = _text[_at++];
    if (c == '"') return out;
    if (c != '\\') Fail("a control character in a text");
    if (_at >= _text.size()) Fail("a text without its end");
    switch (const char e = _text[_at++]) {
      case '"': case '\\': case '/': out += e; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': AppendCodePoint(out); break;
      default: Fail("an unknown escape in a text");
    }
  }
}

// The depth limit also bounds the recursion of Skip and ReadValue; the Next call that consumes the
// closing bracket takes the level back.
void TextReader::Enter() {
  if (++_depth > kJsonMaxDepth) Fail("nested deeper than " + std::to_string(kJsonMaxDepth) + " levels");
  ++_at;
  // One flag serves all levels. In [[],1] the outer NextElement clears it before the inner array
  // sets it, and the inner NextElement clears it again, so the outer array goes on to expect a
  // comma.
  _first = true;
}

void TextReader::BeginObject() {
  Blanks();
  if (At() != '{') Fail("expected an object");
  Enter();
}

bool TextReader::NextMember(std::string_view& name) {
  Blanks();
  if (_first) {
    _first = false;
    if (At() == '}') {
      ++_at;
      --_depth;
      return false;
    }
  } else if (At() == ',') {
    ++_at;
    // A '}' after the comma is not accepted as an end, so {"a":1,} fails at the name check below.
    Blanks();
  } else if (At() == '}') {
    ++_at;
    --_depth;
    return false;
  } else {
    Fail("expected ',' or '}'");
  }
  if (At() != '"') Fail("expected a member name");
  // A name without escapes is read in place.
  std::size_t end = _at + 1;
  while (end < _text.size()) {
    const unsigned char c = static_cast<unsigned char>(_text[end]);
    if (c == '"' || c == '\\' || c < 0x20) break;
    ++end;
  }
  if (end < _text.size() && _text[end] == '"') {
    CheckUtf8(_at + 1, end);
    name = _text.substr(_at + 1, end - _at - 1);
    _at = end + 1;
  } else {
    // The cursor is still on the opening quote, so ReadText starts the name over, and also reports
    // an unterminated one. The view then points into `_name`, which the next escaped name
    // overwrites, even one in a nested object; use it before reading on.
    _name = ReadText();
    name = _name;
  }
  Blanks();
  if (At() != ':') Fail("expected ':'");
  ++_at;
  return true;
}

void TextReader::BeginArray() {
  Blanks();
  if (At() != '[') Fail("expected an array");
  Enter();
}

bool TextReader::NextElement() {
  Blanks();
  if (_first) {
    _first = false;
    if (At() == ']') {
      ++_at;
      --_depth;
      return false;
    }
    return true;
  }
  if (At() == ',') {
    ++_at;
    // [1,] is not caught here but by the Peek for the promised element, which finds ']'.
    return true;
  }
  if (At() == ']') {
    ++_at;
    --_depth;
    return false;
  }
  Fail("expected ',' or ']'");
}

// Dropped values pass through the same readers as kept ones, so malformed text inside an unknown
// member still refuses the whole document.
void TextReader::Skip() {
  switch (Peek()) {
    case Token::Object: {
      BeginObject();
      std::string_view name;
      while (NextMember(name)) Skip();
      break;
    }
    case Token::Array:
      BeginArray();
      while (NextElement()) Skip();
      break;
    case Token::Text: ReadText(); break;
    case Token::Number: ReadNumber(); break;
    default: ReadWord(Peek());
  }
}

}  // namespace engine::record_text_detail
