#pragma once
// The texts the test ad network's screens show, by term of the localisation table, with the
// English text where the table has none. Right-to-left texts come back in display order.
#include <string>
#include <string_view>

namespace platform::adnetwork::texts {

std::string Term(std::string_view term, std::string_view english);
// The term with "{0}" replaced by `value` before the text is put in display order.
std::string Term(std::string_view term, std::string_view english, std::string_view value);
bool RightToLeft();

}  // namespace platform::adnetwork::texts
