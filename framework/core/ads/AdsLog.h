#pragma once
// Lines of the ads core whose text is built only when a log filter keeps them: units and keepers
// log on every event and poll, most of it below a release build's level.
#include <cstdint>
#include <string_view>

#include "framework/core/log/Log.h"

namespace mavo::sdk::framework {

template <class Text>
void AdsLogLine(int32_t level, std::string_view tag, Text&& text) {
  if (Log::IsLoggable(level)) Log::LogInternal(level, text(), tag, nullptr, nullptr);
}

}  // namespace mavo::sdk::framework
