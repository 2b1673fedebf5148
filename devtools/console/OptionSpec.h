#pragma once
// A command or value row the data provider offers the view: its row address (page, "/", title),
// a fixed content text and an optional action.
#include <functional>
#include <string>

#include "devtools/console/OptionItemData.h"

namespace mavo::varozu::debugger {

class OptionSpec {
 public:
  OptionSpec(std::string optionName, std::string content, std::function<void()> handler = {})
      : OptionName(std::move(optionName)),
        ContentDelegate([content = std::move(content)] { return content; }),
        Handler(std::move(handler)) {}

  std::string OptionName;
  StringValueDelegate ContentDelegate;
  std::function<void()> Handler;
};

}  // namespace mavo::varozu::debugger
