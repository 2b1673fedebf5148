#pragma once
// The bridge's own JSON reader and writer. Their exact behaviour is part of the wire format the
// desktop tool speaks, so they are not a general JSON library:
//
// Reading takes the first complete value of the text and ignores the rest. A failed object or
// array (a trailing comma, a key without ":", a character that can begin no value) makes the
// whole reading null; missing commas between members or elements are accepted; strings end at
// their closing quote or at the end of the text; an unknown escape is dropped. A number without
// "." is a 32-bit integer when it fits, else a 64-bit integer; with "." (or when it is no
// integer) a 64-bit float; a word that is no number at all ("12abc") reads as the integer 0.
// Two faults throw `MiniJsonError`: a "\u" escape whose four digits are not hexadecimal, and
// nesting deeper than `MaxDepth` objects and arrays (hostile nesting must not exhaust the stack).
// Every step consumes text, so reading always ends.
//
// Writing adds no white space; strings escape '"', '\', the control characters as "\b" "\f"
// "\n" "\r" "\t", keep every other character from 32 to 126 ("/" too) and write everything else
// as "\u" with four lower-case hex digits per UTF-16 code unit. Numbers are culture-free: whole
// numbers in decimal, floats in their shortest round-trip form ("1E+15", "1E-05" past the fixed
// range); a float that is not finite is written as null, which any reader takes.
#include <stdexcept>
#include <string>
#include <string_view>

#include "devtools/rpc/JsonValue.h"

namespace devtools {

class MiniJsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class MiniJson {
 public:
  static constexpr int MaxDepth = 128;

  static JsonValue Deserialize(std::string_view text);
  static std::string Serialize(const JsonValue& value);
  static void SerializeTo(std::string& out, const JsonValue& value);
};

}  // namespace devtools
