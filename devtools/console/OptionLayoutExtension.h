#pragma once
// Row helpers shared by the console's pages.
#include <functional>
#include <memory>
#include <string>

#include "devtools/console/OptionModel.h"

namespace mavo::varozu::debugger {

class OptionLayoutExtension {
 public:
  static constexpr const char* CopyButtonName = "btn_copy";

  // Appends a button "btn_copy" labelled `label` whose click puts the row's content as it is
  // then on the system clipboard ("" without content) and then runs `onClick`, when given.
  static std::shared_ptr<OptionModel> AddCopyButton(std::shared_ptr<OptionModel> model,
                                                    std::function<void()> onClick = {}, std::string label = {});
};

}  // namespace mavo::varozu::debugger
