#pragma once
// UTF-8 by code point: for text edited, measured or reordered by character.
#include <string>
#include <string_view>
#include <vector>

namespace engine::Utf8 {

// Code points of the text; a malformed sequence gives U+FFFD for each offending byte.
std::vector<char32_t> Decode(std::string_view text);
// Appends the code point; surrogate halves and values past U+10FFFF append U+FFFD.
void Append(std::string& out, char32_t codePoint);
std::string Encode(const std::vector<char32_t>& codePoints);
std::size_t CodePointCount(std::string_view text);
// Well-formed by RFC 3629, as strict JSON readers demand: no overlong forms, no surrogates,
// nothing past U+10FFFF, no sequence cut short.
bool IsWellFormed(std::string_view text);

}  // namespace engine::Utf8
