/*
 * Holds RecordLine to the exact bytes the JSON library produces. Each test builds the same value
 * both ways, through RecordLine and through nlohmann::json, and compares the texts, first for
 * single strings and numbers, then for whole objects. No expected text is written by hand except
 * the empty object's.
 */
#include "platform/analytics/RecordLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform::analytics {
namespace {

// Compact output with non-ASCII text left as it is. The replace handler turns invalid UTF-8 into
// U+FFFD, where the default handler would throw on the broken texts below.
std::string Dump(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Texts and numbers as the JSON library writes them, so the channel files keep their format.
TEST(RecordLine, WritesEachValueAsTheJsonLibraryDumpsIt) {
  // The explicit length 5 keeps the zero byte and the x after it. The broken texts cover a lead
  // byte without its continuation, an overlong form, a surrogate, a cut sequence, a code point
  // above U+10FFFF and a byte that UTF-8 doesn't use.
  const std::vector<std::string> texts = {
      "",          "level_start", "quote \" and \\ slash /", "\b\t\n\f\r", std::string("nul\0x", 5), "\x01\x1f\x7f",
      "مرحبا 日本語 é", "\xF0\x9F\x98\x80 emoji", "bad \xC3 end",     "\xC0\xAF overlong",  "\xED\xA0\x80 surrogate",
      "cut \xE6\x97",  "\xF4\x90\x80\x80 too high", "\xFF",
  };
  for (const auto& text : texts) {
    std::string out;
    RecordLine::AppendString(out, text);
    EXPECT_EQ(out, Dump(text)) << text;
  }
  // The library writes 1.0 with its ".0", keeps the sign of -0.0 and writes NaN and the infinities
  // as null, so RecordLine must too.
  const std::vector<double> numbers = {0.0,    -0.0,  1.0,     0.0025, 1.99,   1e21,   -1.5e-7,
                                        123456789.125, std::numeric_limits<double>::max(),
                                        std::numeric_limits<double>::denorm_min(), NAN, INFINITY, -INFINITY};
  for (double number : numbers) {
    std::string out;
    RecordLine::AppendNumber(out, number);
    EXPECT_EQ(out, Dump(number)) << number;
  }
}

// Keys sort by their bytes, not by alphabet or order of adding: Beta, alpha, ts, zeta, é. The
// second ts replaces the first, leaving 2.
TEST(RecordLine, AnObjectHasItsKeysInOrderAndTheLastOfARepeatedKey) {
  RecordLine params;
  params.Add("zeta", std::int64_t{-3});
  params.Add("alpha", "a");
  params.Add("Beta", true);
  params.Add("ts", std::int64_t{1});
  params.Add("ts", std::int64_t{2});
  params.Add("é", 1.5);
  RecordLine line;
  line.Add("params", params);
  line.Add("name", "x");
  line.Add("empty", RecordLine());
  std::string out;
  line.WriteTo(out);
  const nlohmann::json expected = {
      {"params", {{"zeta", -3}, {"alpha", "a"}, {"Beta", true}, {"ts", 2}, {"é", 1.5}}},
      {"name", "x"},
      {"empty", nlohmann::json::object()}};
  EXPECT_EQ(out, Dump(expected));

  line.Clear();
  out.clear();
  line.WriteTo(out);
  EXPECT_EQ(out, "{}") << "a cleared line holds nothing of before";

  // A large record, its keys backwards and each twice.
  std::vector<std::string> keys;
  // Keys run from k99 down to k0, while the output sorts them as text: k0, k1, k10, k11 and so on.
  for (int i = 0; i < 100; ++i) keys.push_back("k" + std::to_string(99 - i));
  nlohmann::json large = nlohmann::json::object();
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      // The second round must win for each key: k99 gets 0 and then 1000, k0 gets 99 and then
      // 1099. The 200 additions leave 100 keys.
      const auto value = static_cast<std::int64_t>(round * 1000 + static_cast<int>(i));
      line.Add(keys[i], value);
      large[keys[i]] = value;
    }
  }
  out.clear();
  line.WriteTo(out);
  EXPECT_EQ(out, Dump(large));
}

}  // namespace
}  // namespace platform::analytics
