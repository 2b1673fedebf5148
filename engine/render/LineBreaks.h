#pragma once
// Where a line may end inside a paragraph, by the Unicode line-breaking rules (ICU's line break
// iterator): after spaces, between ideographs, at Thai and Lao word ends from ICU's dictionaries,
// and between Japanese phrases rather than between any two kana. Closing punctuation, marks and
// the like stay with their neighbours.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// breaks[k] (k = 1..size) says a line may end before code point k; breaks[0] and breaks[size]
// are set. Empty when ICU cannot segment the text (the caller keeps its own rule then).
// `language` is a code such as "ja" or "th"; "" is the root rules. Thread-safe.
std::vector<uint8_t> LineBreaks(std::u32string_view text, std::string_view language);

}  // namespace engine
