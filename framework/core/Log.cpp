#include "framework/core/Log.h"

#include <string>

#include "engine/core/Log.h"
#include "platform/firebase/ExceptionInfo.h"

namespace mavo::sdk::framework {

void Log::E(std::string_view message, std::string_view tag, std::exception_ptr exception, bool) noexcept {
  try {
    std::string line = "[";
    line += tag;
    line += "] ";
    line += message;
    if (exception) {
      line += "\n";
      line += platform::firebase::ExceptionInfo::From(exception).FullText();
    }
    engine::Log::Error(line);
  } catch (...) {
  }
}

}  // namespace mavo::sdk::framework
