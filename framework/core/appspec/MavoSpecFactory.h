#pragma once
// The factory of the app description for a flavour; only "main" exists. The generated module
// of the product defines `Create` and also registers it under its type name, so services that need
// the app description before the framework core exists can find it by that name.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "framework/core/appspec/AppSpec.h"

namespace mavo::sdk::framework {

class MavoSpecFactory {
 public:
  struct Flavors {
    static constexpr const char* main = "main";
  };
  // The registered name of the generated factory.
  static constexpr const char* TypeName = "MavoSpecFactory, Mavo.SDK.Gen";

  // The product's description for "main"; any other flavour (also "Main"): the engine-log error
  // "Try to create AppSpec but flavor \"<flavour>\" is invalid" and none.
  static std::shared_ptr<const AppSpec> Create(std::string_view flavor);
};

// Factories found by their type name, for callers that may not name the generated module.
class SpecFactoryRegistry {
 public:
  using Factory = std::function<std::shared_ptr<const AppSpec>(std::string_view flavor)>;
  // Returns true, for a namespace-scope registration constant.
  static bool Register(std::string typeName, Factory factory);
  // None when no factory of that name is registered or it has no app description for the flavour.
  static std::shared_ptr<const AppSpec> CreateByName(std::string_view typeName, std::string_view flavor);
};

}  // namespace mavo::sdk::framework
