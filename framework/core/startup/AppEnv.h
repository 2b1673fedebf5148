#pragma once
// What the framework core starts from: the app description, the application's protocol and
// the root of the package tree.
#include <memory>

#include "framework/core/package/MavoPackage.h"
#include "framework/core/appspec/AppSpec.h"
#include "framework/core/appspec/IRevaRuvProtocol.h"

namespace mavo::sdk::framework {

struct AppEnv {
  std::shared_ptr<const framework::AppSpec> AppSpec;
  std::shared_ptr<IRevaRuvProtocol> Protocol;
  std::shared_ptr<MavoRoot> Root;
};

}  // namespace mavo::sdk::framework
