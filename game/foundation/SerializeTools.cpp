/*
 * Helpers for the header's templates, which use them to report a null text apart from a parse
 * error.
 */
#include "game/foundation/SerializeTools.h"

namespace game {

// Trims a view, so nothing is copied; " null\n" matches, "NULL" does not.
bool SerializeTools::IsNullLiteral(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text == "null";
}

std::string SerializeTools::NothingFor(std::string_view statement, std::string_view text) {
  std::string message(statement);
  message += "\nDeserialize string is : ";
  message += text;
  return message;
}

}  // namespace game
